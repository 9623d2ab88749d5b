// The chat lines of a link game: the one being typed or just sent, and the last one received.
// The link exchange takes a finished line (not typing, text not empty, `sentTimer` 0) and stores those that arrive.
#pragma once

#include "base/types.h"

#include <string>
#include <string_view>

namespace tavro {

struct ChatLine {
    static constexpr std::size_t maxTyped = 23;
    static constexpr std::size_t maxReceived = 29;
    static constexpr u32 framesShown = 240;
    static constexpr u32 typingKeyCount = 0x40; // the keys below this type, and do not reach the game meanwhile
    static constexpr int inputFrameLine = 188;
    static constexpr int receivedFrameLine = 194;

    bool typing = false;
    std::string inputText; // '>', the typed characters and, while typing, the cursor; empty when no line is shown
    std::string receivedText;
    u32 receivedTimer = 0;
    u32 sentTimer = 0;
};

inline ChatLine chatLine;

// What the chat line needs of link play.
class ChatListener {
public:
    virtual ~ChatListener() = default;

    // The user finished a line: `text` is its echo for the link terminal, with its CR LF.
    virtual void echoToTerminal(std::string_view /*text*/) {}
};

inline ChatListener noChatListener;
inline ChatListener* chatListener = &noChatListener;

// Once a frame in a link game: opens the line on the chat key and types into it.
void handleChatLine();

void drawChatLines();

} // namespace tavro
