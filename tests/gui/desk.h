// The GUI's mouse and keyboard steps, run by hand without a session or a screen.
#pragma once

#include "gui/input/keyboard.h"
#include "gui/input/mouse.h"
#include "gui/menus.h"
#include "gui/windows/built_in.h"
#include "platform/mouse.h"

#include <gtest/gtest.h>

namespace tavro::gui {

class Desk : public testing::Test {
protected:
    Desk() { registerBuiltInWindows(); }

    // Positions count from the corner of the window opened last.
    void open(WindowId id) {
        openGuiWindow(id);
        origin = windowPosition(id);
    }

    // Each is one frame.
    void moveTo(Point at) const {
        platform::pointMouse(origin.x + at.x, origin.y + at.y);
        handleGuiMouse();
    }
    static void setButton(bool down) {
        platform::setMouseButton(platform::leftButton, down);
        handleGuiMouse();
    }

    void press(Point at) const {
        moveTo(at);
        setButton(true);
    }
    static void release() { setButton(false); }
    void click(Point at) const {
        press(at);
        release();
    }

    static void key(Navigation navigation) { dispatchKeyInput({navigation}); }
    static void type(std::string_view text) {
        for (const char character : text)
            dispatchKeyInput({.character = character});
    }

    Point origin;
};

} // namespace tavro::gui
