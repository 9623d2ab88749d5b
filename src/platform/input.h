// Keys and mouse events on their way from the host to the devices, in the order in which they happened.
#pragma once

#include "platform/keyboard.h"
#include "platform/mouse.h"

#include <variant>

namespace tavro::platform {

struct ButtonChange {
    u8 button = 0;
    bool down = false;
};

struct PointerPosition {
    int x = 0;
    int y = 0;
};

using InputEvent = std::variant<KeyStroke, ButtonChange, PointerPosition, MouseMotion>;

void queueInput(const InputEvent& event);
// Nothing queued and nothing held; for tests, which start the PC again each.
void forgetInput();
void deliverInput();

} // namespace tavro::platform
