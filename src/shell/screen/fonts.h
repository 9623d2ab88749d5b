// The two fonts: 8x8 for the on-screen display, 5x5 for the GUI, the clock and the chat lines.
// A glyph is one byte a row from the top, bit 7 the leftmost pixel.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

using SmallGlyph = std::array<u8, 5>;
using OsdGlyph = std::array<u8, 8>;

inline constexpr int smallGlyphAdvance = 6;
inline constexpr int osdGlyphAdvance = 8;

// Character (code page 437) to glyph number, for both fonts. The 8x8 font has only the first 48 glyphs.
extern const std::array<u8, 256> osdCharacterMap;
extern const std::array<SmallGlyph, 75> guiFontGlyphs;
extern const std::array<OsdGlyph, 48> osdGlyphs;

[[nodiscard]] inline const SmallGlyph& smallGlyphFor(char character) {
    return guiFontGlyphs[osdCharacterMap[static_cast<u8>(character)]];
}

[[nodiscard]] inline const OsdGlyph& osdGlyphFor(char character) {
    const u8 number = osdCharacterMap[static_cast<u8>(character)];
    return osdGlyphs[number < osdGlyphs.size() ? number : 0];
}

} // namespace tavro
