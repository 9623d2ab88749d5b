// The two windows, and what they hide of a layer. Both renderers take a window's pixels and the logic that joins two
// from here. The registers seldom change between lines, so the scanline renderer keeps its last masks: one for the
// sprites, and one that the backgrounds and the colour window share.
#pragma once

#include "video/pixel_line.h"

#include <algorithm>

namespace tavro {

// The bits of a nibble of `windowSelect`.
namespace WindowSelect {
inline constexpr u8 invert1 = 0x01;
inline constexpr u8 enable1 = 0x02;
inline constexpr u8 invert2 = 0x04;
inline constexpr u8 enable2 = 0x08;
inline constexpr u8 enableBoth = enable1 | enable2;
} // namespace WindowSelect

// The last two entries of `windowSelect`; the backgrounds come first.
inline constexpr unsigned objWindowIndex = 4;
inline constexpr unsigned colourWindowIndex = 5;

// One window's registers. It covers the pixels from its left edge to its right edge, both included, and none when the
// left edge lies right of the right one; inverted, it covers all the others.
struct WindowSpan {
    unsigned left, right;
    bool inverted;

    [[nodiscard]] bool covers(unsigned x) const { return (left <= x && x <= right) != inverted; }
    [[nodiscard]] bool coversNone() const { return inverted ? left == 0 && right == lineWidth - 1 : left > right; }
    // The first pixel right of x where what the window covers may change; `lineWidth` if none.
    [[nodiscard]] unsigned nextEdge(unsigned x) const { return x < left ? left : x <= right ? right + 1 : lineWidth; }
};

// How two windows hide a layer, by its two bits of WBGLOG or WOBJLOG.
enum class WindowLogic : u8 { either, both, exactlyOne, bothOrNeither };

// The logic of layer `index`, in the order of the nibbles of `windowSelect`, from the two logic registers.
[[nodiscard]] inline WindowLogic windowLogicOf(const std::array<u8, 2>& logic, unsigned index) {
    return static_cast<WindowLogic>((logic[0] | logic[1] << 8) >> index * 2 & 3);
}

// What a layer's windows hide, from its nibble of `windowSelect`, the four edges and its logic. A window that is not
// enabled covers nothing, and a window alone hides what it covers.
class LayerWindows {
public:
    LayerWindows(u8 select, const std::array<u8, 4>& positions, WindowLogic logic);

    [[nodiscard]] bool hides(unsigned x) const {
        return hiddenByCount[static_cast<unsigned>(logic)][windows[0].covers(x) + windows[1].covers(x)];
    }

    // Calls `run(begin, end)` for each stretch of hidden pixels from `begin` up to `end`, from left to right. Two
    // stretches never touch.
    template <class Run>
    void forEachHiddenRun(Run run) const {
        unsigned begin = lineWidth; // of the stretch that is open, if any
        for (unsigned x = 0; x < lineWidth;) {
            if (!hides(x)) {
                if (begin != lineWidth)
                    run(begin, x);
                begin = lineWidth;
            } else if (begin == lineWidth) {
                begin = x;
            }
            x = std::min(windows[0].nextEdge(x), windows[1].nextEdge(x));
        }
        if (begin != lineWidth)
            run(begin, lineWidth);
    }

private:
    // By logic and by the number of windows that cover a pixel: is it hidden?
    static constexpr bool hiddenByCount[4][3] = {
        {false, true, true},
        {false, false, true},
        {false, true, false},
        {true, false, true},
    };

    std::array<WindowSpan, 2> windows;
    WindowLogic logic;
};

// What the windows do to a layer on this line.
struct LayerWindow {
    const IndexLine* mask = nullptr; // 0xFF where the layer is hidden; none if it is hidden nowhere
    bool hidesAll = false;
};

// The window that a nibble with just one enable bit names.
[[nodiscard]] WindowSpan singleWindow(u8 select);

// Once a line, and before the others, which take over the sprites' mask when their settings are the same.
[[nodiscard]] LayerWindow prepareObjWindow();

// The masks of these two last until either is called again.
[[nodiscard]] LayerWindow prepareBgWindow(unsigned bg);

// The colour window of any setting, 0xFF inside it. With neither window enabled it is empty.
void buildColourWindow(IndexLine& inside);

// Copies `layer`, transparent where the mask hides it.
void cutOutWindow(IndexLine& visible, const IndexLine& layer, const IndexLine& mask);

} // namespace tavro
