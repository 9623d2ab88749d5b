/*
 * Walks the bytes once and gives one font character for each UTF-8 sequence or stray byte.
 */
#include "gui/canvas/font_text.h"

namespace tavro::gui {

namespace {

constexpr u8 firstAccentedLetter = 0xC0;
constexpr std::string_view baseLetters = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY?Saaaaaaaceeeeiiiidnooooo/ouuuuy?y";
static_assert(baseLetters.size() == 0x100 - firstAccentedLetter);

bool isContinuation(u8 byte) { return (byte & 0xC0) == 0x80; }

} // namespace

char fontCharacter(u8 latin1) {
    if (latin1 >= firstAccentedLetter)
        return baseLetters[latin1 - firstAccentedLetter];
    return latin1 < 0x80 ? static_cast<char>(latin1) : '?';
}

std::string fontText(std::string_view utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const u8 lead = utf8[i++];
        const std::size_t tail = i;
        // No sequence starts with a byte below 0xC2, so such a byte stands alone even before
        // continuation bytes.
        while (lead >= 0xC2 && i < utf8.size() && isContinuation(utf8[i]))
            ++i;
        // 0xC3 0xA9 gives 0xA9 | 0x40 = 0xE9, the Latin-1 code, and so 'e'; other leads with a
        // tail give '?'.
        if (i == tail)
            text += fontCharacter(lead);
        else
            text += lead == 0xC3 ? fontCharacter(utf8[tail] | 0x40) : '?';
    }
    return text;
}

} // namespace tavro::gui
