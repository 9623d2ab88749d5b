// What the renderers need to know of the screen mode: its depth, what it can show, and the 16-bit pixel layouts.
#pragma once

#include "base/types.h"
#include "video/colour_fields.h"

#include <array>

namespace tavro {

// The host layout, in which 16-bit pictures are drawn whatever the card: five bits a component, bit 5 free.
constexpr int hostRedShift = 11;
constexpr int hostGreenShift = 6;
constexpr int hostBlueShift = 0;
constexpr u16 hostHalfMask = 0xF7DE;
constexpr u16 nonZeroBlack = 0x0020; // black, where 0 would mean transparent
constexpr ColourFields hostFields = colourFields(hostRedShift, hostGreenShift, hostBlueShift);

struct CardLayout {
    int cardRedShift, cardGreenShift, cardBlueShift;
    u16 cardHalfMask;
    ColourFields cardFields;
};

constexpr CardLayout cardLayout565{11, 6, 0, 0xF7DE, colourFields(11, 6, 0)};
constexpr CardLayout cardLayout555{10, 5, 0, 0x7BDE, colourFields(10, 5, 0)};

struct OutputFormat {
    bool sixteenBitOutput = false;
    u8 hiResOutputLevel = 0; // not 0 when the screen can show 512 pixels across
    bool doubleHeightOutput = false;
    bool vesaMode555 = false;
    bool wideScreenMode = false; // the screen mode is one that can show 512 pixels, whatever its blitter does now

    [[nodiscard]] const CardLayout& card() const { return vesaMode555 ? cardLayout555 : cardLayout565; }
};

inline OutputFormat outputFormat;

} // namespace tavro
