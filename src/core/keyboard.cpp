/*
 * Turns the keyboard's bytes into changes of `keyStateTable`. One byte comes per call, so a prefix
 * is remembered until the next call. The handler for a running game also holds back some releases
 * and acknowledges the byte.
 */
#include "core/keyboard.h"

#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "settings/gui_settings.h"

#include <utility>

namespace tavro {

using namespace platform;

namespace {

bool extendedKeyPrefix = false;

bool leavesRunLoop(KeyCode key) {
    for (const KeyCode exitKey :
         {KeyCode{Key::f1}, KeyCode{Key::escape}, guiSettings.keySaveState, guiSettings.keyLoadState,
          guiSettings.keyQuit, guiSettings.keyLoadRom, guiSettings.keyReset})
        if (key == exitKey)
            return true;
    return false;
}

} // namespace

void takeKeyboardByte(bool (*staysDown)(KeyCode)) {
    const u8 byte = readPort(keyboardDataPort);
    // The exchange makes a prefix count for exactly one following byte.
    const bool extended = std::exchange(extendedKeyPrefix, byte == extendedKeyByte);
    // Keyboards send a shift of their own before some extended keys.
    if (byte == extendedKeyByte || (extended && byte == Key::leftShift))
        return;

    // The prefix is dropped here, so an extended key shares the table entry of the plain key with
    // the same code.
    const KeyCode key = byte & ~keyReleaseBit;
    if (byte & keyReleaseBit) {
        if (!staysDown || !staysDown(key))
            setKeyState(key, KeyState::up);
    } else if (!keyHeld(key)) { // a repeat must not re-arm a consumed key
        setKeyState(key, KeyState::down);
    }
}

void emulationKeyboardInterrupt() {
    takeKeyboardByte(leavesRunLoop);

    constexpr u8 acknowledge = 0x80;
    const u8 control = readPort(keyboardControlPort);
    // The bit is raised and then put back, so the control port ends with the value it had.
    writePort(keyboardControlPort, control | acknowledge);
    writePort(keyboardControlPort, control);
    writePort(masterCommandPort, endOfInterrupt);
}

} // namespace tavro
