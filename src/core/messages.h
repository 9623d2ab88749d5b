// The one line of text that is shown over the game for a while. Anyone may post to it; the on-screen display draws
// it and counts its time down.
#pragma once

#include "base/types.h"

#include <array>
#include <string_view>

namespace tavro {

struct MessageLine {
    std::array<char, 64> characters{};
    std::size_t length = 0;
    u32 messageTimer = 0;      // frames left to show it
    u32 messageDuration = 120; // two seconds of frames

    [[nodiscard]] std::string_view messageText() const { return {characters.data(), length}; }
};

inline MessageLine messageLine;

// Replaces the message. The text is copied.
inline void showMessage(std::string_view text, u32 frames = messageLine.messageDuration) {
    messageLine.length = text.copy(messageLine.characters.data(), messageLine.characters.size());
    messageLine.messageTimer = frames;
}

} // namespace tavro
