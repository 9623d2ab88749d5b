/*
 * Reads sticks and pads through port reads and writes, and marks their buttons and directions as
 * keys. calibrateJoysticks must run first: it rebuilds from the players' settings what each port
 * carries, then measures the sticks, and the pollers skip whatever was not counted there. After
 * that, each call of pollJoysticks moves on one of four phases, which spread the readers out. A
 * code keeps its last mark until its device is read again.
 */
#include "shell/input/joysticks.h"

#include "core/keyboard.h"
#include "platform/clock.h"
#include "platform/game_port.h"
#include "platform/parallel_port.h"
#include "platform/ports.h"
#include "shell/input/pad_codes.h"
#include "shell/input/pad_packets.h"
#include "shell/input/players.h"

#include <algorithm>
#include <bitset>

namespace tavro {
namespace {

using platform::GamePortProtocol;
using platform::readPort;
using platform::writePort;

// What the hardware last showed. It is kept apart from keyStateTable, which can be reset while a
// button is down, as calibrateJoysticks does.
std::bitset<keyCodeCount> heldAtLastRead;

// A press works a hot key once, as a key's does: a button that is still held after its code was put up comes back
// as consumed.
void markButton(KeyCode code, bool held) {
    if (!held)
        setKeyState(code, KeyState::up);
    else if (!keyHeld(code))
        setKeyState(code, heldAtLastRead[code] ? KeyState::consumed : KeyState::down);
    heldAtLastRead[code] = held;
}

// Fires the port's one-shots and counts how long each of the first `axisCount` axis bits stays set.
AxisTimes timeAxes(u16 address, int axisCount, u32 passLimit) {
    platform::expectOnGamePort(address, GamePortProtocol::sticks);
    AxisTimes times{};
    writePort(address, 0);
    for (u32 pass = 0; pass < passLimit; ++pass) {
        // With two axes, reads of 3, 3, 1 and 0 give X 3 and Y 2. If a bit is still set at the
        // pass limit, all times come back 0, even those of axes that had finished.
        const unsigned running = readPort(address) & ((1 << axisCount) - 1);
        if (running == 0)
            return times;
        for (int axis = 0; axis < axisCount; ++axis)
            times[axis] += running >> axis & 1;
    }
    return {};
}

// What is configured on one game port, and its readers.
struct GamePort {
    int index;
    int gamePortStickCount = 0;
    int gamePortButtonCount = 0;
    int gamePortAxisButtons = 0; // 1: two directions of the second stick are buttons; 2: all four
    int sidewinderPadCount = 0;
    int gamepadProCount = 0;
    // Kept between reads, since a pad whose bits fail the parity check leaves its old word in
    // place.
    std::array<PadWord, maxSidewinderPads> sidewinderWords{};

    [[nodiscard]] u16 address() const { return gamePortAddresses[index]; }
    void mark(KeyCode code, bool held) const { markButton(code + index * PadCode::secondPortOffset, held); }

    void markPacket(const PadCode::Packet& codes, PadWord word) const {
        for (std::size_t i = 0; i < codes.size(); ++i)
            mark(codes[i], word >> (i + 1) & 1);
    }

    [[nodiscard]] AxisTimes measureSticks() const {
        return gamePortStickCount == 2 ? readGamePortFourAxes(address()) : readGamePortTwoAxes(address());
    }

    void calibrateSticks() {
        AxisTimes centre{};
        platform::gamePortWiring[index].sticksAtRest = true;
        // If two sticks do not answer together, one is tried alone. If that fails too, the count
        // ends at 0, which turns stick polling off for this port.
        for (; gamePortStickCount > 0; --gamePortStickCount) {
            centre = measureSticks();
            platform::waitRefreshToggles(1000);
            if (centre != AxisTimes{})
                break;
        }
        platform::gamePortWiring[index].sticksAtRest = false;
        for (int stick = 0; stick < 2; ++stick) {
            const u32 x = centre[2 * stick], y = centre[2 * stick + 1];
            // A centre of 101 gives the limits 51 and 151. The comparisons are strict, so a time
            // of exactly 51 is still neutral.
            joystickThresholds[index][stick] = {x - x / 2, y - y / 2, x + x / 2, y + y / 2};
        }
        // Saved limits replace those of the first stick only, and a 0 in the first place means
        // that none are saved.
        if (const u32* saved = &guiSettings.joystickCalibration[4 * index]; saved[0] != 0)
            joystickThresholds[index][0] = {saved[0], saved[1], saved[2], saved[3]};
    }

    void pollStickAxes() const {
        if (gamePortStickCount == 0)
            return;
        const AxisTimes times = measureSticks();
        for (int stick = 0; stick < gamePortStickCount; ++stick) {
            const u32 x = times[2 * stick], y = times[2 * stick + 1];
            const StickThresholds& limit = joystickThresholds[index][stick];
            // Up, Down, Left, Right, the order of the code tables. The odd ones, Down and Right,
            // go unused when only two directions serve as buttons.
            const std::array beyond{(y < limit.up), (y > limit.down), (x < limit.left), (x > limit.right)};
            const bool asButtons = stick == 1 && gamePortAxisButtons != 0;
            for (int direction = 0; direction < 4; ++direction) {
                const bool unused = asButtons && gamePortAxisButtons == 1 && direction % 2 == 1;
                const KeyCode code =
                    asButtons ? PadCode::axisButtons[direction] : PadCode::stickDirections[stick] + direction;
                // A failed read has all times 0, which would pass for Up and Left, so it releases
                // every direction instead.
                mark(code, beyond[direction] && !unused && times != AxisTimes{});
            }
        }
    }

    void pollStickButtons() const {
        if (gamePortStickCount == 0)
            return;
        platform::expectOnGamePort(address(), GamePortProtocol::sticks);
        writePort(address(), 0);
        // A pressed button reads as 0, hence the inversion. Only bits 4 to 7 carry buttons; the
        // others of a six- or eight-button device arrive as directions of the second stick.
        const u8 pressed = ~readPort(address());
        for (int button = 0; button < std::min(gamePortButtonCount, 4); ++button)
            mark(PadCode::stickButtons + button, pressed >> (4 + button) & 1);
    }

    void readSideWinderPads() {
        if (sidewinderPadCount == 0)
            return;
        platform::expectOnGamePort(address(), GamePortProtocol::sidewinder);
        std::array<u8, 200> samples;
        // All samples are taken first and decoded afterwards, because time spent between two reads
        // could miss a clock edge.
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (i == 0 || !guiSettings.sidewinderFix)
                writePort(address(), 0);
            samples[i] = readPort(address());
        }
        decodeSidewinderPacket(samples, sidewinderPadCount, sidewinderWords);
        for (int pad = 0; pad < sidewinderPadCount; ++pad)
            markPacket(PadCode::sidewinder(pad), sidewinderWords[pad]);
    }

    // A damaged packet changes nothing. A pad whose clock stands still is gone, and holds no button.
    void readGamepadPro(int pad) const {
        constexpr int maxChanges = 200, patience = 255;
        // Pad 0 has clock 0x10 and data 0x20, pad 1 has 0x40 and 0x80.
        const u8 clock = 0x10 << 2 * pad, data = clock << 1;
        platform::expectOnGamePort(address(), GamePortProtocol::gamepadPro);

        std::array<u8, 50> bits;
        std::size_t count = 0;
        u8 before = readPort(address());
        // Ends after 200 line changes, 255 equal reads in a row or 50 bits, so it finishes even
        // when no pad drives the lines.
        for (int changes = 0, unchanged = 0; changes < maxChanges && unchanged < patience && count < bits.size();) {
            const u8 lines = readPort(address());
            unchanged = lines == before ? unchanged + 1 : 0;
            changes += lines != before;
            if (before & ~lines & clock)
                bits[count++] = (lines & data) != 0;
            before = lines;
        }
        if (const auto word = decodeGamepadProPacket({bits.data(), count}); word || count == 0)
            markPacket(PadCode::gamepadPro[pad], word.value_or(0));
    }
};

std::array<GamePort, 2> gamePorts{{{0}, {1}}};
u8 parallelPadMask = 0; // LPT1's two pads, then LPT2's
u8 joystickPollPhase = 0;

// The pad is the console's own: a latch pulse, then a clock pulse for each button after the first.
void readParallelPad(int pad) {
    constexpr u8 rest = 0xF8, clock = 0x01, latch = 0x02;
    const u16 data = platform::parallelPortAddresses[pad / 2], status = data + 1;
    // The two pads of a port are clocked by the same data lines and answer on separate status
    // bits, where 0 means pressed.
    const u8 answer = pad % 2 == 0 ? 0x40 : 0x20;
    for (int button = 0; button < PadButton::count; ++button) {
        writePort(data, rest | (button == 0 ? latch : clock));
        writePort(data, rest);
        markButton(PadCode::parallel(pad) + button, !(readPort(status) & answer));
    }
}

// Adds the device's needs to its port. Returns the socket that it is plugged into, if any.
platform::PadSocket* classifyJoystickDevice(InputDevice device, bool usePort209) {
    using enum InputDevice;
    GamePort& port = gamePorts[usePort209];
    platform::GamePortWiring& wiring = platform::gamePortWiring[usePort209];
    // Sets the counts, where the two-button case below adds to them: such a device has the port's
    // sticks to itself. Eight buttons are four real ones and the four directions of a second
    // stick.
    const auto oneStick = [&](int buttons, int axisButtons) {
        port.gamePortStickCount = axisButtons != 0 ? 2 : 1;
        port.gamePortButtonCount = wiring.stickButtons = buttons;
        port.gamePortAxisButtons = axisButtons;
        return &wiring.sticks[0];
    };

    if (device == joystick2Buttons) {
        // The first such player on a port gets stick 0 with codes 0x82 and 0x83, the next one
        // stick 1 with 0x84 and 0x85.
        port.gamePortStickCount = std::min(port.gamePortStickCount + 1, 2);
        port.gamePortButtonCount += 2;
        return &wiring.sticks[port.gamePortStickCount - 1];
    }
    if (device == gamepad || device == joystick4Buttons)
        return oneStick(4, 0);
    if (device == joystick6Buttons)
        return oneStick(6, 1);
    if (device == joystick8Buttons)
        return oneStick(8, 2);
    if (device >= sidewinder1 && device <= sidewinder4) {
        const int pad = padNumber(device, sidewinder1);
        // A packet holds its pads in order, so choosing only the third still means decoding three.
        port.sidewinderPadCount = std::max(port.sidewinderPadCount, pad + 1);
        return &wiring.sidewinders[pad];
    }
    if (device >= gamepadPro0 && device < lpt1Pad1) {
        const int pad = padNumber(device, gamepadPro0);
        port.gamepadProCount = std::max(port.gamepadProCount, pad + 1);
        return &wiring.gamepadPros[pad == 1]; // a port has no third or fourth: only the first is read for those
    }
    if (device >= lpt1Pad1 && device <= lpt2Pad2) {
        const int pad = padNumber(device, lpt1Pad1);
        parallelPadMask |= 1 << pad;
        return &platform::parallelPortWiring[pad / 2][pad % 2];
    }
    return nullptr;
}

} // namespace

AxisTimes readGamePortTwoAxes(u16 address) { return timeAxes(address, 2, 0xFFFF); }
AxisTimes readGamePortFourAxes(u16 address) { return timeAxes(address, 4, 0x1FFFF); }

void calibrateJoysticks() {
    gamePorts = {{{0}, {1}}};
    parallelPadMask = 0;
    platform::gamePortWiring = {};
    platform::parallelPortWiring = {};
    std::fill(keyStateTable.begin() + firstPadCode, keyStateTable.end(), KeyState::up);

    // The host's controllers go to the players who need one, in order.
    int hostPad = 0;
    for (int player = 0; player < localPlayerCount; ++player) {
        platform::PadSocket* socket = classifyJoystickDevice(inputDeviceOf(player), guiSettings.usePort209[player]);
        if (socket && !*socket)
            *socket = hostPad++;
    }
    // Every player must be classified before this, because the number of sticks decides which axes
    // are measured.
    for (GamePort& port : gamePorts)
        port.calibrateSticks();
}

// The slow readers take turns.
void pollJoysticks() {
    // Port 0 has its axes read in phase 0 and its buttons in 1 and 3; port 1 has its axes read in
    // phase 1 and its buttons in 0 and 2. No port does both in one call.
    const int phase = joystickPollPhase = (joystickPollPhase + 1) % 4;
    const bool oddPhase = phase % 2 == 1;
    for (GamePort& port : gamePorts) {
        if (phase == port.index)
            port.pollStickAxes();
        if (phase % 2 != port.index)
            port.pollStickButtons();
        if (oddPhase)
            port.readSideWinderPads();
        if (phase == 3 && port.gamepadProCount != 0)
            port.readGamepadPro(0);
        // The second pad is read in three phases of four, the first only in phase 3.
        if (phase != 0 && port.gamepadProCount == 2)
            port.readGamepadPro(1);
    }
    for (int pad = 0; pad < 4; ++pad) {
        if (oddPhase && (parallelPadMask >> pad & 1))
            readParallelPad(pad);
    }
}

} // namespace tavro
