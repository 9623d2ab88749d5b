// The games that need other timing or rendering than the rest. They are known by their whole title, by a few
// letters of it, or by four bytes of their code.
#pragma once

#include "base/types.h"

#include <array>
#include <string_view>

namespace tavro {

// What a listed title gets. The first two are looked for in the HiROM header, the others in the LoROM header.
enum class TitleRule {
    keepSoundPorts, // by the first four letters
    noFrameWrapIrq,
    longLines,
    shortLines,
    earlyVblankFlag,
    slightlyLongLines,
    hdmaAtFrameStart,
    undeclaredC4,
};

// Titles are kept scrambled.
using ScrambledTitle = std::array<u8, 20>;

// A short title is padded with spaces, as it is in a header.
[[nodiscard]] constexpr ScrambledTitle scrambleTitle(std::string_view title) {
    constexpr u8 mask = 0x5A;
    ScrambledTitle scrambled{};
    for (std::size_t i = 0; i < scrambled.size(); ++i)
        scrambled[i] = (i < title.size() ? title[i] : ' ') ^ mask;
    return scrambled;
}

struct RecognisedTitle {
    ScrambledTitle title;
    TitleRule rule;
};

// No game is listed yet.
inline std::vector<RecognisedTitle> recognisedTitles;

// Whether the image in the ROM buffer is listed for this rule.
[[nodiscard]] bool titleIs(TitleRule rule);

// Before detection: corrects the header of a game that has a C4 and does not say so.
void applyC4TitleFix();

// For a SuperFX game, once its memory map is built.
void applyRomTitleFixes();

// At every reset, over the defaults that it has just put in place.
void applyPerGameSettings();

} // namespace tavro
