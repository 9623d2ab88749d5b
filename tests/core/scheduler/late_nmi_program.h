// A program that enables the NMI in vertical blank, before RDNMI is read, and notes at $01 how many NMIs its handler
// has counted at $00; then turns the NMI off and on again, and notes the count at $02.
#pragma once

#include "core/cartridge.h"
#include "core/cpu/registers.h"
#include "core/memory.h"

#include <algorithm>

namespace tavro::test {

inline const Bytes noRead = {0xEA, 0xEA, 0xEA}; // three NOPs
inline const Bytes rdnmiRead = {0xAD, 0x10, 0x42};

// Each read is put in three bytes: after the first note, and in the handler.
inline void loadLateNmiProgram(const Bytes& mainRead = noRead, const Bytes& handlerRead = noRead) {
    Bytes program = {0x2C, 0x12, 0x42, 0x10, 0xFB, // wait for vertical blank, NMI off
                     0xA9, 0x80, 0x8D, 0x00, 0x42, // NMI on
                     0xA5, 0x00, 0x85, 0x01};      // NMIs so far at $01
    program.insert(program.end(), mainRead.begin(), mainRead.end());
    const Bytes again = {0x9C, 0x00, 0x42, 0xA9, 0x80, 0x8D, 0x00, 0x42, // off and on again
                         0xA5, 0x00, 0x85, 0x02,                         // NMIs so far at $02
                         0x9C, 0x00, 0x42, 0xDB,                         // off, STP
                         0xE6, 0x00};                                    // the handler: INC $00
    program.insert(program.end(), again.begin(), again.end());
    program.insert(program.end(), handlerRead.begin(), handlerRead.end());
    program.push_back(0x40); // RTI
    std::ranges::copy(program, romBuffer.begin());
    interruptVectors.emulation.nmi = 0x8021;
    cpuProgramCounter = 0x8000;
    workRam[0] = workRam[1] = workRam[2] = 0;
}

} // namespace tavro::test
