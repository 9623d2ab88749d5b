/*
 * Opens SDL game controllers and copies their state into `hostPads`, where the device at an index
 * feeds the pad at the same index. A controller keeps its place until it is detached, so the other
 * pads keep theirs when one goes.
 */
#include "platform/desktop/controllers.h"

#include <algorithm>

namespace tavro::platform {

namespace {

// SDL's letters stand for positions here, which holds because the desktop host turns the
// button-label hint off.
constexpr std::pair<PadControl, SDL_GameControllerButton> buttons[] = {
    {PadControl::south, SDL_CONTROLLER_BUTTON_A},
    {PadControl::east, SDL_CONTROLLER_BUTTON_B},
    {PadControl::west, SDL_CONTROLLER_BUTTON_X},
    {PadControl::north, SDL_CONTROLLER_BUTTON_Y},
    {PadControl::back, SDL_CONTROLLER_BUTTON_BACK},
    {PadControl::start, SDL_CONTROLLER_BUTTON_START},
    {PadControl::leftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {PadControl::rightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {PadControl::up, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {PadControl::down, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {PadControl::left, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {PadControl::right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

constexpr std::pair<PadControl, SDL_GameControllerAxis> axes[] = {
    {PadControl::leftX, SDL_CONTROLLER_AXIS_LEFTX},
    {PadControl::leftY, SDL_CONTROLLER_AXIS_LEFTY},
    {PadControl::rightX, SDL_CONTROLLER_AXIS_RIGHTX},
    {PadControl::rightY, SDL_CONTROLLER_AXIS_RIGHTY},
    {PadControl::leftTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {PadControl::rightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

} // namespace

void Controllers::plugIn(int deviceIndex) {
    read(); // frees the place of one that has just gone, which this may well be
    // A device index can change as devices come and go, so the instance ID tells whether this
    // controller is already open. Without the test it could take a second place.
    const SDL_GameController* known = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    // With no free place the controller is ignored. A failed open stores null, which leaves the
    // place free.
    if (const auto place = std::ranges::find(devices, nullptr); !known && place != devices.end())
        *place = SDL_GameControllerOpen(deviceIndex);
}

void Controllers::read() {
    for (std::size_t index = 0; index < devices.size(); ++index) {
        SDL_GameController*& device = devices[index];
        if (device && !SDL_GameControllerGetAttached(device)) {
            SDL_GameControllerClose(device);
            device = nullptr;
        }
        HostPad& pad = hostPads[index];
        // Replacing the whole pad also resets its controls, so nothing stays held from a
        // controller that has gone.
        pad = {.connected = device != nullptr};
        if (!device)
            continue;
        for (const auto& [control, button] : buttons)
            pad[control] = SDL_GameControllerGetButton(device, button);
        for (const auto& [control, axis] : axes)
            pad[control] = SDL_GameControllerGetAxis(device, axis);
    }
}

} // namespace tavro::platform
