/*
 * Routes each port access to the device that owns the port. readPort and writePort both look it up
 * with findDevice, which tries the fixed table and then the sound card, and call the device's
 * function with the full port number, so a device with several ranges can tell them apart.
 */
#include "platform/ports.h"

#include "platform/dma.h"
#include "platform/game_port.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/parallel_port.h"
#include "platform/sound_card.h"
#include "platform/timer.h"
#include "platform/uart.h"
#include "platform/vga.h"

namespace tavro::platform {

namespace {

// Both ends are inclusive. A null function means that the device does not answer in that
// direction.
struct PortRange {
    u16 first;
    u16 last;
    u8 (*read)(u16 port);
    void (*write)(u16 port, u8 value);
};

constexpr PortRange portMap[] = {
    {0x3C0, 0x3DA, readVga, writeVga},
    {0x201, 0x201, readGamePort, writeGamePort},
    {0x209, 0x209, readGamePort, writeGamePort},
    {0x378, 0x379, readParallelPort, writeParallelPort},
    {0x278, 0x279, readParallelPort, writeParallelPort},
    {0x020, 0x021, readInterruptController, writeInterruptController},
    {0x0A0, 0x0A1, readInterruptController, writeInterruptController},
    {0x040, 0x043, nullptr, writeTimer},
    {0x060, 0x061, readKeyboard, nullptr},
    {0x000, 0x00F, readDmaController, writeDmaController},
    {0x0C0, 0x0DF, readDmaController, writeDmaController},
    {0x081, 0x08F, nullptr, writeDmaController},
    {0x3F8, 0x3FF, readUart, writeUart},
    {0x2F8, 0x2FF, readUart, writeUart},
    {0x3E8, 0x3EF, readUart, writeUart},
    {0x2E8, 0x2EF, readUart, writeUart},
};

// Its jumpers say where.
constexpr PortRange soundCard{0, 0, readSoundCard, writeSoundCard};

const PortRange* findDevice(u16 port) {
    for (const PortRange& range : portMap)
        if (port >= range.first && port <= range.last)
            return &range;
    // Asked last, so a device in the table keeps its port if the card is set to the same one.
    return isSoundCardPort(port) ? &soundCard : nullptr;
}

} // namespace

u8 readPort(u16 port) {
    const PortRange* device = findDevice(port);
    return device && device->read ? device->read(port) : 0xFF;
}

void writePort(u16 port, u8 value) {
    // Runs before the device and for every write, also to ports where nothing answers.
    if (portWriteObserver)
        portWriteObserver(port, value);
    if (const PortRange* device = findDevice(port); device && device->write)
        device->write(port, value);
}

} // namespace tavro::platform
