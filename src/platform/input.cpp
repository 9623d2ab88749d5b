#include "platform/input.h"

#include "platform/clock.h"

#include <array>
#include <deque>

namespace tavro::platform {

namespace {

// The program looks at keys and buttons once a frame, so each state lasts for two frames at least.
constexpr Duration shortestState = std::chrono::milliseconds(40);

struct Switch {
    bool down = false;
    Duration settled{};

    [[nodiscard]] bool tryChange(bool nowDown) {
        if (nowDown == down)
            return true; // a repeat
        if (now() < settled)
            return false;
        *this = {nowDown, now() + shortestState};
        return true;
    }
};

// Without a limit: a release lost behind a flood of mouse motion would leave its key down.
std::deque<InputEvent> events;
std::array<Switch, 128> keys;
std::array<Switch, 4> buttons;

bool tryDeliver(const KeyStroke& stroke) {
    if (!keys[stroke.scanCode % keys.size()].tryChange(stroke.down))
        return false;
    sendKeyStroke(stroke);
    return true;
}

bool tryDeliver(const ButtonChange& change) {
    if (!buttons[change.button % buttons.size()].tryChange(change.down))
        return false;
    setMouseButton(change.button, change.down);
    return true;
}

bool tryDeliver(const PointerPosition& position) {
    pointMouse(position.x, position.y);
    return true;
}

bool tryDeliver(const MouseMotion& motion) {
    moveMouse(motion);
    return true;
}

} // namespace

void queueInput(const InputEvent& event) { events.push_back(event); }

void deliverInput() {
    while (!events.empty() && std::visit([](const auto& event) { return tryDeliver(event); }, events.front()))
        events.pop_front();
}

void forgetInput() {
    events.clear();
    keys = {};
    buttons = {};
}

} // namespace tavro::platform
