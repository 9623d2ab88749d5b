#include "chips/sdd1/sdd1.h"

#include "core/bus/bus.h"
#include "core/io/io_state.h"
#include "core/io/io_tables.h"

#include <algorithm>
#include <optional>

namespace tavro {
namespace {

constexpr u16 dmaEnableRegister = 0x4801;
constexpr u16 firstBankRegister = 0x4804;
constexpr u16 lastBankRegister = 0x4807;

constexpr unsigned firstMappedBank = 0xC0;
constexpr unsigned banksPerBlock = megabyte / bankSize;
constexpr unsigned blockCount = 8;
static_assert(blockCount * megabyte <= arena::romReach);

void mapQuarter(unsigned quarter) {
    u8* const block = romBufferPointer + io.sdd1BankValues[quarter] % blockCount * megabyte;
    for (unsigned index = 0; index < banksPerBlock; ++index) {
        const unsigned bank = firstMappedBank + quarter * banksPerBlock + index;
        bankBaseLow[bank] = bankBaseHigh[bank] = block + index * bankSize;
    }
}

u8 readBankRegister(u16 address) { return io.sdd1BankValues[address - firstBankRegister]; }

void writeBankRegister(u16 address, u8 value) {
    io.sdd1BankValues[address - firstBankRegister] = value;
    mapQuarter(address - firstBankRegister);
}

// The source of the transfer being served: the first that was read after arming.
struct LatchedSource {
    u8 bank;
    u16 address;
    u16 nextAddress;
};

std::optional<LatchedSource> sdd1LatchedSource;

void setMappedBankReaders(ReadByteHandler handler) {
    std::fill(bankReadByteTable.begin() + firstMappedBank, bankReadByteTable.end(), handler);
}

// Any read but that of the one transfer takes the trap out again, so that it costs nothing while it is not wanted.
u8 readSdd1DmaTrap(u8 bank, u16 address) {
    if (io.fixedSourceDmaFlag) {
        if (!sdd1LatchedSource)
            sdd1LatchedSource = {bank, address, address};
        if (sdd1LatchedSource->bank == bank && sdd1LatchedSource->address == address)
            return readByteRomBank(bank, sdd1LatchedSource->nextAddress++);
    }
    setMappedBankReaders(readByteRomBank);
    return readByteRomBank(bank, address);
}

void writeSdd1DmaEnable(u16, u8 value) {
    if (value == 0)
        return;
    io.fixedSourceDmaFlag = false;
    sdd1LatchedSource.reset();
    setMappedBankReaders(readSdd1DmaTrap);
}

} // namespace

void installSdd1ReadHandlers() { ioReadTable.install(firstBankRegister, lastBankRegister, readBankRegister); }

void installSdd1WriteHandlers() {
    ioWriteTable[dmaEnableRegister] = writeSdd1DmaEnable;
    ioWriteTable.install(firstBankRegister, lastBankRegister, writeBankRegister);
}

void disarmSdd1() { setMappedBankReaders(readByteRomBank); }

void reapplySdd1BankMaps() {
    // Four zeros are what a state holds in which the registers were never set.
    if (io.sdd1BankValues == std::array<u8, 4>{})
        return;
    for (unsigned quarter = 0; quarter < io.sdd1BankValues.size(); ++quarter)
        mapQuarter(quarter);
}

} // namespace tavro
