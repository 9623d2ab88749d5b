/*
 * Enters the GUI's own windows in the registry, which must happen before any of them is opened or
 * told of an entry. Repeating it at each stay is harmless, as an id simply gets the same window
 * again.
 */
#include "gui/windows/built_in.h"

namespace tavro::gui {

void registerBuiltInWindows() {
    registerWindow(WindowId::fileChooser, fileChooserWindow());
    registerWindow(WindowId::slotPicker, slotPickerWindow());
    registerWindow(WindowId::controllers, controllerWindow());
    registerWindow(WindowId::options, optionsWindow());
    registerWindow(WindowId::video, videoWindow());
    registerWindow(WindowId::sound, soundWindow());
    registerWindow(WindowId::hotKeys, hotKeyWindow());
    registerWindow(WindowId::guiOptions, guiOptionsWindow());
    registerWindow(WindowId::information, informationWindow());
    registerWindow(WindowId::reset, resetWindow());
    registerWindow(WindowId::stateConfirmation, stateConfirmWindow());
}

} // namespace tavro::gui
