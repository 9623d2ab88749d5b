// Binds the generic 65816 to the console's own processor.
#pragma once

#include "core/cpu/processor.h"

namespace tavro::cpu {

struct MainCpu {
    static constexpr bool isSa1 = false;
    static constexpr CpuRegisterBlock& registers = cpuRegisters;
    static constexpr CpuRunContext& context = cpuContext;
    // Operands in bank $00 below `lowRamSize` are read and written through this pointer, not over
    // the bus.
    static constexpr u8* lowRam = workRam.data();
    static constexpr unsigned lowRamSize = workRamMirrorSize;
    // Defined apart, because its value needs handler tables that are templates over this struct.
    static const OpcodeTableSelector opcodeSelector;

    static u8* window(u8 bank, u16 pc) { return codeWindowIn(mainCodeWindows, bank, pc); }
};

} // namespace tavro::cpu
