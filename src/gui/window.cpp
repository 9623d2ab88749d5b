/*
 * Keeps a registry from ids to windows, which it does not own, and a stack of the open ids with
 * the top window last. Drawing walks the stack upwards and the search for a window under a point
 * walks it downwards. Both use the result of findWindow() unchecked, so an id must be registered
 * before it is put on the stack.
 */
#include "gui/window.h"

#include "gui/controls/capture.h"
#include "gui/menus.h"
#include "settings/gui_settings.h"

#include <map>
#include <utility>
#include <vector>

namespace tavro::gui {

namespace {

std::map<WindowId, Window*> registry;
std::vector<WindowId> stack;

// Ids start at 1, so the position arrays need one element more than there are windows.
std::size_t slot(WindowId id) { return static_cast<std::size_t>(id); }

// Asked for by theOnly(), which may run before this file's variables are made.
std::vector<std::function<void()>>& remakers() {
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void registerWindow(WindowId id, Window& window) { registry[id] = &window; }

void rememberHowToRemake(std::function<void()> remake) { remakers().push_back(std::move(remake)); }

// The registry needs no update, since each window is built again at its old address.
void remakeWindows() {
    for (const auto& remake : remakers())
        remake();
}

Window* findWindow(WindowId id) {
    const auto found = registry.find(id);
    return found == registry.end() ? nullptr : found->second;
}

void tellWindowsOfEntry() {
    for (const auto& [id, window] : registry)
        window->guiEntered();
}

void openGuiWindow(WindowId id) {
    if (!findWindow(id))
        return;
    closePullDown();
    // A window that is already open keeps its place and is only raised, even when the settings ask
    // for default places.
    if (!isWindowOpen(id) && guiSettings.guiDefaultWindowPlacement)
        moveWindowToDefault(id);
    raiseWindow(id);
}

void raiseWindow(WindowId id) {
    // Taking the id out first keeps it in the stack just once. The capture is dropped because it
    // may belong to a window that is no longer on top.
    std::erase(stack, id);
    stack.push_back(id);
    capture = {};
}

void closeWindow(WindowId id) {
    std::erase(stack, id);
    capture = {};
}

std::span<const WindowId> windowStack() { return stack; }

std::optional<WindowId> topWindow() { return stack.empty() ? std::nullopt : std::optional(stack.back()); }

bool isWindowOpen(WindowId id) { return std::ranges::find(stack, id) != stack.end(); }

// A position has 16 bits, whatever the settings file holds.
Point windowPosition(WindowId id) {
    // The cast brings back the sign: a stored 65526 is read as -10.
    return {static_cast<i16>(guiSettings.guiWindowX[slot(id)]), static_cast<i16>(guiSettings.guiWindowY[slot(id)])};
}

void moveWindow(WindowId id, Point to) {
    guiSettings.guiWindowX[slot(id)] = to.x;
    guiSettings.guiWindowY[slot(id)] = to.y;
}

void moveWindowToDefault(WindowId id) { moveWindow(id, {windowDefaultX[slot(id)], windowDefaultY[slot(id)]}); }

std::optional<WindowId> windowAt(Point at) {
    for (auto id = stack.rbegin(); id != stack.rend(); ++id) {
        const Window::Frame frame = findWindow(*id)->frame();
        if (Rect{1, 1, frame.width - 1, titleBarHeight + frame.height - 1}.contains(at - windowPosition(*id)))
            return *id;
    }
    return std::nullopt;
}

void drawOpenWindows() {
    for (std::size_t i = 0; i < stack.size(); ++i) {
        // Counts from the top: with three open windows the depths are 2, 1 and 0. Only the window
        // at depth 0 can show a button as pressed.
        const int depth = static_cast<int>(stack.size() - 1 - i);
        const Painter painter(canvas, windowPosition(stack[i]), depth);
        Window& window = *findWindow(stack[i]);
        const Window::Frame frame = window.frame();
        painter.windowFrame(frame.title, frame.width, frame.height);
        drawControls(window.controls(), painter, depth == 0 && capture.pointerOnButton ? capture.button : std::nullopt);
    }
}

} // namespace tavro::gui
