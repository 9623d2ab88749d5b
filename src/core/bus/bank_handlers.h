// The handlers of each kind of bank.
#pragma once

#include "core/bus/bus.h"

namespace tavro::bus {

struct BankHandlers {
    ReadByteHandler readByte;
    ReadWordHandler readWord;
    WriteByteHandler writeByte;
    WriteWordHandler writeWord;
};

extern const BankHandlers systemBankHandlers;
extern const BankHandlers romBankHandlers;
extern const BankHandlers romBankByHalfHandlers; // reads each half of the bank through its own base
extern const BankHandlers sramBankHandlers;      // $70-$77, or $78-$79 beside a SuperFX
extern const BankHandlers workRamBankHandlers;
extern const BankHandlers chipRamBankHandlers; // SuperFX RAM at $70-$73, BW-RAM at $40-$5F
extern const BankHandlers sa1SystemBankHandlers;
extern const BankHandlers sa1BitmapBankHandlers;
extern const BankHandlers sa1VectorBankHandlers; // bank $00 while the SA-1's vectors replace the header's

} // namespace tavro::bus
