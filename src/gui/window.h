// The windows and the stack they lie in. The sixteen kinds have fixed numbers, under which the settings file keeps
// their positions. To add one, derive from Window and register it:
//
//     registerWindow(WindowId::movie, theOnly<MovieWindow>());
#pragma once

#include "gui/controls/controls.h"
#include "gui/input/key_input.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace tavro::gui {

enum class WindowId {
    fileChooser = 1,
    slotPicker,
    controllers,
    options,
    video,
    sound,
    cheatList,
    link,
    hotKeys,
    guiOptions,
    information,
    reset,
    cheatSearch,
    stateConfirmation,
    movie,
    keyCombinations,
};

class Window {
public:
    struct Frame {
        std::string_view title;
        int width;
        int height; // of the body, below the title bar
    };

    virtual ~Window() = default;

    // Both are asked at least once in every frame that the window is open, the frame first, and again for each press
    // and key. Their answers may change at any time.
    [[nodiscard]] virtual Frame frame() = 0;
    [[nodiscard]] virtual Controls controls() = 0;

    // A row of a pull-down, counted from 0, has just opened or raised the window.
    virtual void chosenFromMenu(int /*row*/) {}

    // A stay in the GUI begins, with the window open or not.
    virtual void guiEntered() {}

    // The top window has the first say on every key. When it returns false, Escape closes it, and a typed character
    // goes to its active text field or to the control that has it as its shortcut.
    virtual bool key(KeyInput) { return false; }
};

// Keeps the way to make a window again as at first.
void rememberHowToRemake(std::function<void()> remake);

// The one instance of a window's class, made when it is first asked for. What it keeps between openings (a list's
// cursor, an edit) lives on until the program ends, or until remakeWindows().
template <class Kind>
[[nodiscard]] Kind& theOnly() {
    static Kind& window = []() -> Kind& {
        static Kind made;
        rememberHowToRemake([] {
            std::destroy_at(&made);
            std::construct_at(&made);
        });
        return made;
    }();
    return window;
}

// Makes every window that has been made again, in the same place, as it was when first made. None may be open.
void remakeWindows();

// A window that nobody has registered does not open.
void registerWindow(WindowId id, Window& window);
[[nodiscard]] Window* findWindow(WindowId id);
void tellWindowsOfEntry();

// Closes the pull-down, and opens the window or raises it.
void openGuiWindow(WindowId id);
void raiseWindow(WindowId id);
void closeWindow(WindowId id);

// From the bottom to the top.
[[nodiscard]] std::span<const WindowId> windowStack();
[[nodiscard]] std::optional<WindowId> topWindow();
[[nodiscard]] bool isWindowOpen(WindowId id);

[[nodiscard]] Point windowPosition(WindowId id);
void moveWindow(WindowId id, Point to);
void moveWindowToDefault(WindowId id);
// The highest window that covers a point of the picture.
[[nodiscard]] std::optional<WindowId> windowAt(Point at);

void drawOpenWindows();

} // namespace tavro::gui
