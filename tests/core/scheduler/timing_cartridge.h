// The test's side of cartridges/core/timing.s.
#pragma once

#include "core/io/io_state.h"
#include "core/memory.h"
#include "support/running_machine.h"

namespace tavro::test {

// start() writes the value into work RAM byte 0, where the cartridge's program takes its orders,
// so the order of these names is part of the agreement with that program.
enum class Task : u8 {
    wait,
    count,
    watchLines,
    maskUntilLine150,
    dodgeVblank,
    rewriteHtime,
    splitLine,
    pollSoundPort,
    sleep,
    widenInVblank
};

// Offsets in work RAM. Each is read as a 16-bit word, so nmiCount takes 0x10 and 0x11.
enum class Logged {
    nmiCount = 0x10,
    irqCount = 0x12,
    irqLine = 0x14,
    irqDot = 0x16,
    highestLine = 0x18,
    line = 0x1C,
    flagsOnWake = 0x1E
};

inline int logged(Logged what) { return load16(&workRam[static_cast<std::size_t>(what)]); }

class TimingMachine : public RunningMachine {
public:
    static constexpr u8 ntscCountry = 1, palCountry = 2;

    // Inserts the cartridge, and sets the interrupt registers for it.
    void start(Task task, u8 nmitimen, u16 vTime = 0, u8 country = ntscCountry) {
        // Written at every start, so a PAL start leaves nothing behind for the next one.
        image[0x7FD9] = country;
        insert(image);
        workRam[0] = static_cast<u8>(task);
        writeRegister(0x4200, {nmitimen});
        writeRegisterPair(0x4209, vTime);
    }

    Bytes image = cartridgeImage("core/timing");
};

} // namespace tavro::test
