/*
 * Runs a one-line chat editor and draws it along with the last received line. While `typing` is
 * set, the text is a prompt, the typed characters and a cursor. Enter hands the line to
 * `chatListener` and leaves it standing; escape drops it. `handleChatLine` counts down the sent
 * line's time and `drawChatLines` the received one's, so each must keep being called for its text
 * to go.
 */
#include "shell/screen/chat_line.h"

#include "core/keyboard.h"
#include "settings/gui_settings.h"
#include "shell/screen/osd_drawing.h"

namespace tavro {
namespace {

constexpr char escape = '\x02';
constexpr char backspace = '\b';
constexpr char enter = '\r';
constexpr char cursor = '_';

// By scan code, on a US keyboard; 0 for a key that types nothing.
constexpr char plainKeys[ChatLine::typingKeyCount] =
    "\0\x02"
    "1234567890-=\b\0QWERTYUIOP[]\r\0ASDFGHJKL;'`\0\\ZXCVBNM,./\0\0\0 ";
// The typing loop looks for 0 in the plain table only, so both tables need their zeros in the same
// places.
constexpr char shiftedKeys[ChatLine::typingKeyCount] =
    "\0\x02!@#$%^&*()_+\b\0QWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0\0\0 ";

// The key is put up rather than consumed, so that the keyboard's own repeat types it again.
bool takeKey(KeyCode key) {
    if (!keyDown(key))
        return false;
    setKeyState(key, KeyState::up);
    return true;
}

void type(char character) {
    std::string& text = chatLine.inputText;
    // Without prompt and cursor this would wrap. The text ">AB_" has 4 - 2 = 2 typed characters,
    // and index 2 is the B that backspace erases.
    const std::size_t typed = text.size() - 2; // between the prompt and the cursor
    switch (character) {
    case backspace:
        if (typed != 0)
            text.erase(typed, 1);
        break;
    case enter:
        chatLine.typing = false;
        text.pop_back();
        chatListener->echoToTerminal('L' + text + "\r\n");
        break;
    case escape:
        chatLine.typing = false;
        text.clear();
        break;
    default:
        if (typed < ChatLine::maxTyped)
            text.insert(text.end() - 1, character);
    }
}

} // namespace

void handleChatLine() {
    const bool mayOpen = chatLine.sentTimer != 0 || chatLine.inputText.empty();
    if (chatLine.sentTimer != 0 && --chatLine.sentTimer == 0)
        chatLine.inputText.clear();

    if (mayOpen) {
        if (takeKey(guiSettings.keyChat)) {
            chatLine.sentTimer = 0;
            chatLine.typing = true;
            chatLine.inputText = {'>', cursor};
        }
        return;
    }

    const bool shifted = keyDown(Key::leftShift) || keyDown(Key::rightShift);
    // Enter and escape end the loop through `typing`. Otherwise Q, scan code 16, held together
    // with enter, 28, would still be put into the finished line.
    for (int key = ChatLine::typingKeyCount - 1; key >= 0 && chatLine.typing; --key) {
        // The table is asked first, so that shift, which types nothing, is not put up by
        // `takeKey`.
        if (plainKeys[key] != 0 && takeKey(key))
            type(shifted ? shiftedKeys[key] : plainKeys[key]);
    }
}

void drawChatLines() {
    drawSmallText(chatLine.inputText, osdTextColumn, ChatLine::inputFrameLine);
    if (chatLine.receivedText.empty())
        return;
    drawSmallText(chatLine.receivedText, osdTextColumn, ChatLine::receivedFrameLine);
    if (chatLine.receivedTimer != 0 && --chatLine.receivedTimer == 0)
        chatLine.receivedText.clear();
}

} // namespace tavro
