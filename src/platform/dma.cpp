/*
 * Emulates eight channels kept in one array: port writes program them, peekDma() copies samples
 * out without moving anything, and advanceDma() moves the position on. A 16-bit register passes
 * through its 8-bit port low half first, and one flip-flop per controller tells which half is due.
 * A channel delivers only while it is unmasked and set to endless playback.
 */
#include "platform/dma.h"

#include "base/little_endian.h"
#include "platform/dpmi.h"

#include <algorithm>
#include <utility>

namespace tavro::platform {
namespace {

struct Channel {
    u16 address = 0;
    u16 count = 0; // one less than the number of units
    u8 page = 0;
    u8 mode = 0;
    bool masked = true;
    unsigned position = 0;

    [[nodiscard]] unsigned length() const { return count + 1u; }
    [[nodiscard]] bool running() const { return !masked && mode == dmaEndlessPlayback; }
};

std::array<Channel, 8> channels;
std::array<bool, 2> highByteIsNext{}; // each controller's flip-flop

bool flip(unsigned channel) { return std::exchange(highByteIsNext[channel / 4], !highByteIsNext[channel / 4]); }

void writeHalf(unsigned channel, u16& word, u8 value) {
    (flip(channel) ? setHighByte : setLowByte)(word, value);
    // Starting over at either half keeps the position below length(), which the subtraction in
    // readDmaController() relies on.
    channels[channel].position = 0;
}

// Word channels count their address in words, and ignore the page's lowest bit.
template <class Unit>
bool copyUnits(const Channel& channel, unsigned position, std::span<i16> units) {
    // For words the mask clears bit 16 as well: page 3 gives 0x20000, for bytes 0x30000.
    const std::size_t page = (channel.page << 16) & ~(0x10000 * sizeof(Unit) - 1);
    const std::size_t start = channel.address + position;
    const std::size_t end = start + units.size();
    // A 16-bit address cannot carry into the page, hence the limit of 0x10000 units.
    if (position + units.size() > channel.length() || end > 0x10000 ||
        page + sizeof(Unit) * end > conventionalMemory().size())
        return false;
    const u8* const source = &conventionalMemory()[page + sizeof(Unit) * start];
    if constexpr (std::is_same_v<Unit, i16>)
        std::memcpy(units.data(), source, units.size_bytes());
    else
        std::copy_n(source, units.size(), units.begin());
    return true;
}

} // namespace

u8 readDmaController(u16 port) {
    for (unsigned number = 0; number < channels.size(); ++number) {
        if (port == dmaPortsOf(number).count) {
            // Like the count itself, one less than what is left: count 0xFFF at position 0x100
            // reads as 0xFF, then 0x0E.
            const unsigned left = channels[number].count - channels[number].position;
            return flip(number) ? highByte(left) : lowByte(left);
        }
    }
    return 0xFF;
}

void writeDmaController(u16 port, u8 value) {
    for (unsigned number = 0; number < channels.size(); ++number) {
        const DmaPorts ports = dmaPortsOf(number);
        Channel& channel = channels[number];
        // Four channels share the mask and mode ports, and the value's low two bits pick one. The
        // stored mode drops them, so 0x59 for channel 1 is kept as 0x58.
        const bool selected = value % 4 == number % 4;
        if (port == ports.address)
            writeHalf(number, channel.address, value);
        else if (port == ports.count)
            writeHalf(number, channel.count, value);
        else if (port == ports.page)
            channel.page = value;
        else if (port == ports.mask && selected)
            channel.masked = value & dmaMaskBit;
        else if (port == ports.mode && selected)
            channel.mode = value & ~3;
        else if (port == ports.flipFlop)
            highByteIsNext[number / 4] = false;
    }
}

void advanceDma(unsigned number, unsigned units) {
    if (Channel& channel = channels[number % 8]; channel.running())
        channel.position = (channel.position + units) % channel.length();
}

bool peekDma(unsigned number, unsigned ahead, std::span<i16> units) {
    const Channel& channel = channels[number % 8];
    if (!channel.running())
        return false;
    // `ahead` may wrap, but the run after it may not.
    return (number & 4 ? copyUnits<i16> : copyUnits<u8>)(channel, (channel.position + ahead) % channel.length(), units);
}

void resetDmaController() { channels = {}; }

} // namespace tavro::platform
