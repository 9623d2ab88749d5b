/*
 * Turns host key strokes into scan code bytes and, in the BIOS's handler, into typed characters.
 * sendKeyStroke keeps the stroke, then raises IRQ 1 for each byte; whichever handler is installed
 * reads the byte from the data port.
 */
#include "platform/keyboard.h"

#include "base/ring_buffer.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

namespace tavro::platform {

namespace {

KeyStroke currentStroke;
u8 currentByte = 0;
RingBuffer<u8, 32> typedKeys;

void sendByte(u8 byte) {
    // Must be set before the interrupt, whose handler reads it.
    currentByte = byte;
    raiseIrq(1);
    deliverInterrupts();
}

u8 controlCharacter(u8 scanCode) {
    switch (scanCode) {
    case 0x01: return 0x1B;
    case 0x0E: return '\b';
    case 0x0F: return '\t';
    case 0x1C: return '\r';
    default: return 0;
    }
}

// The function keys and the cursor block, without the two locks between them.
bool typesExtendedKey(u8 scanCode) {
    return scanCode >= 0x3B && scanCode <= 0x58 && scanCode != 0x45 && scanCode != 0x46;
}

} // namespace

void sendKeyStroke(KeyStroke stroke) {
    currentStroke = stroke;
    if (stroke.extended)
        sendByte(extendedKeyByte);
    sendByte(stroke.down ? stroke.scanCode : stroke.scanCode | keyReleaseBit);
}

u8 readKeyboard(u16 port) { return port == keyboardDataPort ? currentByte : 0; }

void biosKeyboardInterrupt() {
    // Releases type nothing. The prefix 0xE0 also has this bit set, so it is passed over here too.
    if (!(currentByte & keyReleaseBit)) {
        const u8 control = controlCharacter(currentByte);
        if (const u8 character = control ? control : currentStroke.character) {
            typedKeys.push(character);
        } else if (typesExtendedKey(currentByte) && typedKeys.room() >= 2) {
            // Both bytes or neither, so a reader that takes a 0 finds the scan code next: F1 gives
            // 0, 0x3B.
            typedKeys.push(0);
            typedKeys.push(currentByte);
        }
    }
    writePort(masterCommandPort, endOfInterrupt);
}

bool typedKeyWaiting() { return !typedKeys.empty(); }

std::optional<u8> takeTypedKey() { return typedKeys.pop(); }

} // namespace tavro::platform
