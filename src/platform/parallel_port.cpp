/*
 * Plays the shift register of two pads on each port. Writes to the data port latch and clock,
 * which moves both pads on together, and reads of the status port give the current button of each.
 */
#include "platform/parallel_port.h"

namespace tavro::platform {
namespace {

using enum PadControl;

constexpr std::array serialOrder{south, west,  back, start, up,           down,
                                 left,  right, east, north, leftShoulder, rightShoulder};
constexpr u8 clockLine = 0x01;
constexpr u8 latchLine = 0x02;

struct PortState {
    u8 data = 0;
    std::size_t shifted = 0; // buttons clocked out since the latch
};

std::array<PortState, 2> ports;

// Clearing bit 0 joins data and status: 0x279 becomes 0x278, index 1.
int indexOf(u16 port) { return (port & ~1) == parallelPortAddresses[1]; }
bool isStatus(u16 port) { return port & 1; }

} // namespace

u8 readParallelPort(u16 port) {
    const PortState& state = ports[indexOf(port)];
    if (!isStatus(port))
        return state.data;
    const PadControl button = state.shifted < serialOrder.size() ? serialOrder[state.shifted] : PadControl::count;
    const auto [first, second] = parallelPortWiring[indexOf(port)];
    // Pressed reads as 0: the first pad alone gives 0xBF. Past the twelfth button both lines stay
    // 1.
    return ~(pressed(first, button) << 6 | pressed(second, button) << 5);
}

void writeParallelPort(u16 port, u8 value) {
    PortState& state = ports[indexOf(port)];
    if (isStatus(port))
        return;
    if (value & latchLine)
        state.shifted = 0;
    else if (value & ~state.data & clockLine)
        ++state.shifted;
    state.data = value;
}

} // namespace tavro::platform
