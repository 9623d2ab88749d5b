#include "platform/game_port.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tavro::platform {
namespace {

using enum PadControl;

constexpr PadControl unwired = PadControl::count;

constexpr u8 idleLines = 0xFF;
constexpr u32 longAgo = std::numeric_limits<u32>::max();

struct PortState {
    GamePortProtocol protocol = GamePortProtocol::sticks;
    u32 reads = longAgo; // since the one-shots were fired or the packet began

    // Taken at that moment.
    u8 buttonLines = 0xF0;
    std::array<u32, 4> axisTimes{};
    std::array<u64, 2> packets{};
    u32 packetEdges = 0;
};

std::array<PortState, 2> ports;

int indexOf(u16 port) { return port >> 3 & 1; }

// Bit n is set when `buttons[n]` is pressed.
u32 pressedBits(PadSocket socket, std::initializer_list<PadControl> buttons) {
    u32 bits = 0;
    for (int bit = 0; const PadControl button : buttons)
        bits |= pressed(socket, button) << bit++;
    return bits;
}

// ---- Analog sticks: bits 0-3 stay set for a time that follows each axis; bits 4-7 are low for a pressed button ----

constexpr int centreTime = 100;

u32 stickTime(PadSocket socket, PadControl axis) {
    return socket ? centreTime + deflection(socket, axis) * (centreTime - 1) / 32768 : longAgo;
}

u32 buttonAxisTime(PadSocket socket, PadControl low, PadControl high) {
    return pressed(socket, low) ? 1 : pressed(socket, high) ? 2 * centreTime - 1 : centreTime;
}

void fireOneShots(PortState& state, const GamePortWiring& wiring) {
    const auto [first, second] = wiring.sticks;
    state.axisTimes = {stickTime(first, leftX), stickTime(first, leftY), stickTime(second, leftX),
                       stickTime(second, leftY)};
    if (wiring.stickButtons > 4) {
        const bool eight = wiring.stickButtons == 8;
        state.axisTimes[2] = buttonAxisTime(first, eight ? leftShoulder : rightShoulder, eight ? back : unwired);
        state.axisTimes[3] = buttonAxisTime(first, eight ? rightShoulder : leftShoulder, eight ? start : unwired);
    }
    if (wiring.sticksAtRest)
        std::ranges::replace_if(
            state.axisTimes, [](u32 time) { return time != longAgo; }, centreTime);
    const u32 upperPair =
        wiring.stickButtons > 2 ? pressedBits(first, {north, east}) : pressedBits(second, {west, south});
    state.buttonLines = ~(pressedBits(first, {west, south}) | upperPair << 2) << 4;
}

u8 stickLines(const PortState& state) {
    u8 lines = state.buttonLines;
    for (int axis = 0; axis < 4; ++axis)
        lines |= (state.reads < state.axisTimes[axis]) << axis;
    return lines;
}

// ---- SideWinder: after a write, a pause, then three bits on lines 5-7 with each pulse of the clock on line 4 ----

constexpr u32 sidewinderPause = 20;
constexpr u32 readsPerPulse = 4;

bool sendingSidewinderPacket(const PortState& state) {
    return state.reads < 2 * sidewinderPause + state.packetEdges * readsPerPulse;
}

// The pads are chained: those before the last one that is plugged in are there too.
void beginSidewinderPacket(PortState& state, const GamePortWiring& wiring) {
    state.packets = {};
    state.packetEdges = 0;
    for (int pad = 0; const PadSocket socket : wiring.sidewinders) {
        const u32 buttons = pressedBits(socket, {up, down, right, left, south, east, unwired, west, north, unwired,
                                                 leftShoulder, rightShoulder, start, back});
        const u64 parity = std::popcount(buttons) % 2 == 0;
        state.packets[0] |= (buttons | parity << 14) << 15 * pad++;
        if (socket)
            state.packetEdges = 5 * pad;
    }
}

u8 sidewinderLines(const PortState& state) {
    constexpr u8 clock = 0x10;
    if (state.packetEdges == 0 || state.reads < sidewinderPause || !sendingSidewinderPacket(state))
        return idleLines;
    const u32 pulse = (state.reads - sidewinderPause) / readsPerPulse;
    const bool clockLow = pulse >= state.packetEdges || (state.reads - sidewinderPause) % readsPerPulse < 2;
    return clockLow ? idleLines & ~clock : static_cast<u8>(~(state.packets[0] >> 3 * pulse << 5));
}

// ---- GamePad Pro: each pad repeats its packet without end, on a clock line and a data line of its own ----

constexpr u32 gamepadProPacketBits = 24;

// In the order of sending: five ones, then the buttons with a zero before every four and one after the last.
u32 gamepadProPacket(PadSocket socket) {
    return 0b11111 | pressedBits(socket, {back, start, unwired, north}) << 6 |
           pressedBits(socket, {unwired, east, south, west}) << 11 |
           pressedBits(socket, {leftShoulder, rightShoulder, up, down}) << 16 |
           pressedBits(socket, {right, left}) << 21;
}

u8 gamepadProLines(const PortState& state, const GamePortWiring& wiring) {
    u8 lines = idleLines;
    for (int pad = 0; pad < 2; ++pad) {
        const unsigned clockLow = state.reads % 2;
        const unsigned dataLow = ~state.packets[pad] >> (state.reads / 2 % gamepadProPacketBits) & 1;
        if (wiring.gamepadPros[pad])
            lines &= ~((clockLow | dataLow << 1) << (4 + 2 * pad));
    }
    return lines;
}

} // namespace

void expectOnGamePort(u16 port, GamePortProtocol protocol) {
    PortState& state = ports[indexOf(port)] = {protocol};
    if (protocol == GamePortProtocol::gamepadPro) {
        const auto [first, second] = gamePortWiring[indexOf(port)].gamepadPros;
        state.packets = {gamepadProPacket(first), gamepadProPacket(second)};
        state.reads = 0;
    }
}

u8 readGamePort(u16 port) {
    PortState& state = ports[indexOf(port)];
    const u8 lines = state.protocol == GamePortProtocol::sticks ? stickLines(state)
                     : state.protocol == GamePortProtocol::sidewinder
                         ? sidewinderLines(state)
                         : gamepadProLines(state, gamePortWiring[indexOf(port)]);
    state.reads += state.reads != longAgo;
    return lines;
}

void writeGamePort(u16 port, u8) {
    PortState& state = ports[indexOf(port)];
    const GamePortWiring& wiring = gamePortWiring[indexOf(port)];
    if (state.protocol == GamePortProtocol::sticks) {
        fireOneShots(state, wiring);
        state.reads = 0;
    } else if (state.protocol == GamePortProtocol::sidewinder && !sendingSidewinderPacket(state)) {
        beginSidewinderPacket(state, wiring);
        state.reads = 0;
    }
}

} // namespace tavro::platform
