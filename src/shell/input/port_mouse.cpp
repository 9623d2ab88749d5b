#include "shell/input/port_mouse.h"

#include "core/io/io_state.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/mouse.h"

#include <algorithm>
#include <cstdlib>

namespace tavro {
namespace {

// One axis of the mouse's report: a direction bit and seven bits of distance. At rest the direction stays as it was.
class MouseAxis {
public:
    JoypadWord report(int count) {
        if (count != 0)
            backwards = count < 0;
        return backwards << 7 | std::abs(std::clamp(count, -127, 127));
    }

private:
    bool backwards = false; // left or up
};

MouseAxis horizontal, vertical;

constexpr JoypadWord mouseRightButton = 1u << 23, mouseLeftButton = 1u << 22;

namespace Scope {
constexpr JoypadWord fire = 1u << 31, cursor = 1u << 30, turbo = 1u << 29, pause = 1u << 28;
constexpr JoypadWord signature = 0x00FF0000;
constexpr int firstPictureDot = 40; // of the horizontal counter
} // namespace Scope

bool scopeTurboOn = false;
bool scopeTurboKeyHeld = false;

JoypadWord hostButtonsAs(JoypadWord left, JoypadWord right) {
    const u8 buttons = platform::readMouse().buttons;
    return (buttons & platform::leftButton ? left : 0) | (buttons & platform::rightButton ? right : 0);
}

} // namespace

JoypadWord readPortMouse() {
    const auto [dx, dy] = platform::readMouseMotion();
    return hostButtonsAs(mouseLeftButton, mouseRightButton) | Joypad::mouseSignature | vertical.report(dy) << 8 |
           horizontal.report(dx);
}

void forgetPortMouse() {
    horizontal = vertical = {};
    scopeTurboOn = scopeTurboKeyHeld = false;
}

JoypadWord readSuperScope() {
    if (keyHeld(Key::equals) && !scopeTurboKeyHeld) {
        scopeTurboOn = !scopeTurboOn;
        showMessage(scopeTurboOn ? "AUTOFIRE ACTIVE ." : "AUTOFIRE DESACT. .");
    }
    scopeTurboKeyHeld = keyHeld(Key::equals);

    const auto [dx, dy] = platform::readMouseMotion();
    GunCursor& aim = controllerPorts.gunCursor;
    aim = {static_cast<i16>(std::clamp(aim.x + dx, 0, 255)), static_cast<i16>(std::clamp(aim.y + dy, 0, 223))};
    // A link does not carry the aim, and the peer's game must see what ours does.
    if (!session.linked()) {
        io.latchedCounters.hPosition = aim.x + Scope::firstPictureDot;
        io.latchedCounters.line = aim.y;
        io.externalLatchFlag = externalLatchFlagSet;
    }

    return Scope::signature | hostButtonsAs(Scope::fire, Scope::cursor) | (scopeTurboOn ? Scope::turbo : 0) |
           (keyHeld(Key::backspace) ? Scope::pause : 0);
}

} // namespace tavro
