#include "gui/input/mouse.h"

#include "gui/controls/capture.h"
#include "gui/menus.h"
#include "gui/session.h"
#include "platform/mouse.h"
#include "settings/config.h"
#include "settings/gui_settings.h"

#include <utility>

namespace tavro::gui {

namespace {

// A title bar cannot be dragged out of reach under the menu bar.
constexpr Rect belowMenuBar{0, 16, wholePicture.right, wholePicture.bottom};

bool mouseInitDone = false;

Point topWindowCorner() { return windowPosition(*topWindow()); }

Rect pointerRange() {
    if (capture.confinedTo)
        return *capture.confinedTo + topWindowCorner();
    return capture.titleGrip ? belowMenuBar : wholePicture;
}

void setDriverRange(Rect range) {
    platform::setMouseXRange(range.left, range.right);
    platform::setMouseYRange(range.top, range.bottom);
}

int wrap(int value, int first, int last) {
    const int span = last - first + 1;
    return first + ((value - first) % span + span) % span;
}

Point nextPointer() {
    // Read in either mode, so that no motion piles up for the moment the mode changes.
    const platform::MouseMotion motion = platform::readMouseMotion();
    if (!guiSettings.guiMouseRelative) {
        const platform::MouseState driver = platform::readMouse();
        return wholePicture.clamp({driver.x, driver.y});
    }
    const Rect range = capture.titleGrip ? belowMenuBar : wholePicture;
    const Point next{wrap(mouse.pointer.x + motion.dx, range.left, range.right),
                     wrap(mouse.pointer.y + motion.dy, range.top, range.bottom)};
    platform::setMousePosition(next.x, next.y); // and so that the pointer does not jump then
    return next;
}

// The click that opened the GUI has to end before another can close it.
void handleRightButton(bool down) {
    if (!down)
        session.guiClickLatch = false;
    else if (!session.guiClickLatch)
        requestReturnToGame();
}

void pressInTopWindow(WindowId id) {
    Window& window = *findWindow(id);
    const Point at = mouse.pointer - windowPosition(id);
    if (at.y >= titleBarHeight)
        pressControls(window.controls(), at);
    else if (at.x >= window.frame().width - iconSize)
        closeWindow(id);
    else
        capture = {.titleGrip = at};
}

void press() {
    mouse.guiMenuMouseLatch = true;
    if (pressOnMenus(mouse.pointer))
        return;
    const std::optional<WindowId> hit = windowAt(mouse.pointer);
    if (!hit)
        return;
    if (hit == topWindow()) {
        pressInTopWindow(*hit);
    } else { // the same press reaches it in the next frame
        raiseWindow(*hit);
        mouse.guiMenuMouseLatch = false;
    }
}

void hold() {
    mouse.pointer = pointerRange().clamp(mouse.pointer);
    if (capture.titleGrip) {
        moveWindow(*topWindow(), mouse.pointer - *capture.titleGrip);
    } else if (capture.button) {
        capture.pointerOnButton = capture.button->contains(mouse.pointer - topWindowCorner());
    } else if (const auto drag = capture.drag) { // a copy: it may end the capture
        drag(mouse.pointer - topWindowCorner());
    }
}

void release() {
    mouse.guiMenuMouseLatch = false;
    const Capture held = std::exchange(capture, {});
    setDriverRange(wholePicture); // at once, for the action may wait for a notice and the hand moves on meanwhile
    if (held.pointerOnButton)
        releaseButton(findWindow(*topWindow())->controls(), *held.button);
}

} // namespace

void takeMouse() {
    if (!std::exchange(mouseInitDone, true) && !options.guiNoMouse)
        options.guiNoMouse = !platform::initMouse();
    if (!options.guiNoMouse) { // what the mouse did during the game does not count
        platform::readMouseMotion();
        setDriverRange(wholePicture);
        platform::setMousePosition(mouse.pointer.x, mouse.pointer.y);
    }
    session.guiClickLatch = true;
}

void releaseMouse() {
    capture = {};
    setDriverRange(wholePicture);
    platform::captureMouse(false);
    session.guiClickLatch = true;
}

void handleGuiMouse() {
    platform::captureMouse(guiSettings.guiMouseRelative);
    setDriverRange(pointerRange());
    const u8 buttons = platform::readMouse().buttons;

    // A pointer at rest leaves the keyboard's choice of row alone.
    if (const Point next = nextPointer(); next != std::exchange(mouse.pointer, next))
        hoverOverMenu(next);

    if (guiSettings.guiClickEntersGame)
        handleRightButton(buttons & platform::rightButton);

    if (!(buttons & platform::leftButton))
        release();
    else if (!mouse.guiMenuMouseLatch)
        press();
    else
        hold();
}

} // namespace tavro::gui
