// Binds the generic 65816 to the SA-1's registers and to its view of bank $00.
#pragma once

#include "chips/sa1/sa1_state.h"
#include "core/cpu/processor.h"

namespace tavro::cpu {

struct Sa1Cpu {
    static constexpr bool isSa1 = true;
    static constexpr CpuRegisterBlock& registers = sa1CpuRegisters;
    static constexpr CpuRunContext& context = sa1Context;
    static constexpr u8* lowRam = iRam.data();
    static constexpr unsigned lowRamSize = iRamSize;
    static const OpcodeTableSelector opcodeSelector;

    // I-RAM shows at $0000 and again at $3000. Around it lie zeros, and BRK halts the SA-1.
    static constexpr u8* iRamWindow = lowRam - iRamWindowStart;
    // The image's first 32 KB at $8000, whatever the bank registers say.
    static constexpr u8* resetWindow = romBufferPointer - 0x8000;

    static u8* window(u8 bank, u16 pc) { return codeWindowIn(sa1CodeWindows, bank, pc); }
};

using Sa1Processor = Processor<Sa1Cpu>;

} // namespace tavro::cpu
