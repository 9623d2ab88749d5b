// What the deferred renderer remembers of each line of a frame, and of the frame as a whole.
#pragma once

#include "core/io/io_state.h"
#include "video/layers.h"
#include "video/mosaic.h"

namespace tavro {

struct BgLineState {
    u16 hScroll;
    u16 vScroll;
    u16 charBase;
    u16 mapBase;
    u16 mapRightOffset; // from a 32x32 map to the one on its right; 0 when there is only one
    u16 mapLowerOffset;
    bool largeTiles;

    bool operator==(const BgLineState&) const = default;
};

struct WindowLineState {
    std::array<u8, 4> positions; // left and right of window 1, then of window 2
    std::array<u8, 2> logic;     // WBGLOG, WOBJLOG

    bool operator==(const WindowLineState&) const = default;
};

// How much of the machinery of colour math a 16-bit line needs.
enum class ColourMathMode : u8 {
    none,
    backdropOnly,
    wholeLine,    // every main-screen layer takes part, so the mask plane is not needed
    masked,       // the mask plane says which pixels take part
    sharedLayers, // as masked, and some layer is on both screens
};

struct DeferredLineState {
    PerBackground<BgLineState> bg;
    u8 mainScreenLayers;
    u8 subScreenLayers;
    u8 bgMode;
    bool forcedBlank;
    bool bg3Priority;
    u8 screenSettings; // SETINI
    u8 mosaicEnable;
    u8 mosaicSize;
    Mode7Matrix mode7Matrix;
    u8 mode7Settings;

    // 8-bit output only.
    PerBackground<u8> windowSelect; // 0 where the windows cannot hide any of the background
    WindowLineState windows;

    // 16-bit output only.
    ColourMathMode colourMathMode;
    u8 colourMathSelect; // CGADSUB
    bool addsSubScreen;  // CGWSEL bit 1; without it the fixed colour alone is added
    u8 paletteSlot;
    u16 fixedColour16;

    bool operator==(const DeferredLineState&) const = default; // not bytes: the record has holes

    // The layers that colour math finds on the sub screen.
    [[nodiscard]] u8 colourMathSubLayers() const { return addsSubScreen ? subScreenLayers : 0; }

    [[nodiscard]] bool interlaced() const { return screenSettings & Setini::interlace; }
    [[nodiscard]] bool hasOffsetPerTile() const { return bgMode == 2; } // modes 4 and 6 are drawn without
    [[nodiscard]] bool isHiRes() const { return bgMode == 5 || bgMode == 6; }
    [[nodiscard]] bool isMode7() const { return bgMode == 7; }
    [[nodiscard]] bool hasBg3OnTop() const { return bgMode == 1 && bg3Priority; }
    [[nodiscard]] bool showsExtbg() const { return isMode7() && (screenSettings & Setini::extbg); }

    // The side of a background's mosaic blocks; 1 without mosaic.
    [[nodiscard]] unsigned mosaicRepeat(unsigned bgIndex) const {
        return mosaicRepeatOf(bgLayerBit(bgIndex), mosaicEnable, mosaicSize);
    }
};

// Indexed by line. A line that is not captured keeps what an earlier frame left, perhaps one of the other depth.
inline constexpr unsigned deferredLineCount = 256;
inline std::array<DeferredLineState, deferredLineCount> deferredLines{};

// Gathered over the lines captured since the frame began, so that whole steps of the drawing can be left out.
struct DeferredFrameSummary {
    u8 frameModesUsed = 0; // a bit for each BG mode
    u8 frameColourMathSelectOr = 0;
    bool frameAllBlank = true;
    bool frameUsesExtbg = false;
    bool frameUsesSubPlane = false; // in 8 bits, for hi-res or in-between lines
};

inline DeferredFrameSummary deferredFrame;

} // namespace tavro
