// The controller ports: read a bit at a time after a strobe, or a word at a time from the automatic read.
#include "core/io/console_registers.h"
#include "core/io/io_state.h"
#include "core/joypads.h"
#include "core/session.h"

#include <bit>
#include <utility>

namespace tavro {
namespace {

using WrioLatch::adapterPairSelect;
using WrioLatch::strobeLine;

// While the strobe is up a pad loads its buttons again and again: every read gives the first of them, B, as it is now,
// and nothing moves on.
u8 shiftOut(unsigned joypad) {
    if (controllerPorts.wrioLatch & strobeLine)
        return joypadWords[joypad] >> 31;
    JoypadWord& word = controllerPorts.joypadShiftRegisters[joypad];
    word = std::rotl(word, 1);
    return word & 1;
}

u8 readPort1(u16) { return shiftOut(0); }

// The five-player adapter sends two pads at a time, and shows that it is there while the strobe is up.
u8 readPort2(u16) {
    // A mouse or a gun takes the adapter's place, unless it is plugged into only one of two linked machines.
    const bool displaced = controllerPorts.controllerPortDevice != PortDevice::none && !session.linked();
    if (!controllerPorts.multitapEnabled || displaced)
        return shiftOut(1);
    if (controllerPorts.wrioLatch & strobeLine)
        return 0xFF;
    const unsigned first = controllerPorts.wrioLatch & adapterPairSelect ? 1 : 3;
    return shiftOut(first) | shiftOut(first + 1) << 1;
}

// The automatic read clocks 16 bits out of each pad; with the strobe up, each of them is B.
u8 readAutoJoypad(u16 address) {
    // JOY4 is the second data line of port 2, where the adapter has player 3.
    constexpr unsigned joypadOfRegister[] = {0, 1, 3, 2};
    const unsigned index = address - 0x4218;
    JoypadWord word = joypadWords[joypadOfRegister[index / 2]];
    if (controllerPorts.autoReadWhileStrobed)
        word = word & Joypad::b ? ~JoypadWord{0} : 0;
    return lowByte(word >> (index % 2 ? 24 : 16));
}

// Down, the pads keep the buttons that they last loaded, whatever the automatic read or an earlier pulse took.
void writeStrobe(u16, u8 value) {
    ControllerPorts& ports = controllerPorts;
    const bool wasUp = ports.wrioLatch & strobeLine;
    ports.wrioLatch = (ports.wrioLatch & ~strobeLine) | (value & strobeLine);
    if (wasUp && !(value & strobeLine))
        ports.joypadShiftRegisters = joypadWords;
}

// The counters latch when the game's bit 7 falls, not the one that vertical blank sets for the adapter.
void writeWrio(u16, u8 value) {
    ControllerPorts& ports = controllerPorts;
    if (std::exchange(ports.wrioWritten, value) & adapterPairSelect && !(value & adapterPairSelect))
        latchBeamCounters();
    ports.wrioLatch = (ports.wrioLatch & ~adapterPairSelect) | (value & adapterPairSelect);
}

} // namespace

void latchJoypads() {
    constexpr std::size_t automaticallyRead = 3;
    for (std::size_t joypad = 0; joypad < joypadCount; ++joypad)
        controllerPorts.joypadShiftRegisters[joypad] =
            std::rotl(joypadWords[joypad], joypad < automaticallyRead ? 16 : 0);
}

void beginJoypadVblank() {
    controllerPorts.autoReadWhileStrobed = false;
    if (io.nmiTimerEnable & Nmitimen::autoJoypad) {
        latchJoypads();
        controllerPorts.autoReadWhileStrobed = controllerPorts.wrioLatch & strobeLine;
    }
    controllerPorts.wrioLatch |= adapterPairSelect; // the strobe stays where the game left it
    controllerPorts.autoJoypadBusy = 0;
}

void installJoypadReadHandlers() {
    ioReadTable[0x4016] = readPort1;                     // JOYSER0
    ioReadTable[0x4017] = readPort2;                     // JOYSER1
    ioReadTable.install(0x4218, 0x421F, readAutoJoypad); // JOY1L-JOY4H
}

void installJoypadWriteHandlers() {
    ioWriteTable[0x4016] = writeStrobe; // JOYWR
    ioWriteTable[0x4201] = writeWrio;
}

} // namespace tavro
