// The two DMA controllers: channels 0-3 move bytes and channels 4-7 words. Ours only ever read memory, round and
// round, for the sound card.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro::platform {

struct DmaPorts {
    u16 address, count, page; // the channel's own
    u16 mask, mode, flipFlop; // its controller's
};

[[nodiscard]] constexpr DmaPorts dmaPortsOf(unsigned channel) {
    constexpr std::array<u16, 8> pagePorts{0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};
    const auto port = [channel](unsigned index) { return static_cast<u16>(channel & 4 ? 0xC0 + 2 * index : index); };
    const unsigned first = 2 * (channel % 4);
    return {port(first), port(first + 1), pagePorts[channel % 8], port(0x0A), port(0x0B), port(0x0C)};
}

constexpr u8 dmaMaskBit = 0x04;
constexpr u8 dmaEndlessPlayback = 0x58; // single transfers from memory, upwards, starting over at the end

u8 readDmaController(u16 port);
void writeDmaController(u16 port, u8 value);

// As at power-on, every channel masked; for tests, which start the PC again each.
void resetDmaController();

// For the card. Both count in the channel's units, bytes or words, and a masked channel stands still.
void advanceDma(unsigned channel, unsigned units);

// What the channel will deliver from `ahead` units past its position on; false if it will deliver nothing, or would
// have to wrap on the way.
[[nodiscard]] bool peekDma(unsigned channel, unsigned ahead, std::span<i16> units);

} // namespace tavro::platform
