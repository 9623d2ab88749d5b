#include "video/windows.h"

#include "core/io/io_state.h"
#include "video/video.h"

#include <algorithm>

namespace tavro {
namespace {

enum class WindowLogic : u8 { either, both, exactlyOne, bothOrNeither };

struct WindowKey {
    u32 positions = 0;
    u8 select = 0; // 0 in a slot that was never built
    WindowLogic logic = WindowLogic::either;

    bool operator==(const WindowKey&) const = default;
};

struct WindowMaskCacheSlot {
    WindowKey key;
    LayerWindow window;
    IndexLine mask;
};

WindowMaskCacheSlot spriteSlot;
WindowMaskCacheSlot sharedSlot;

bool usesBothWindows(u8 select) { return (select & WindowSelect::enableBoth) == WindowSelect::enableBoth; }

// The six layers have two bits of logic each, in the order of their nibbles.
WindowKey keyOf(unsigned index) {
    const u8 select = io.windowSelect[index];
    const unsigned logic = usesBothWindows(select) ? load16(io.windowLogic.data()) >> index * 2 & 3 : 0;
    return {load32(io.windowPositions.data()), select, static_cast<WindowLogic>(logic)};
}

WindowSpan spanOf(unsigned window, u8 select) {
    return {io.windowPositions[window * 2], io.windowPositions[window * 2 + 1], (select >> window * 2 & 1) != 0};
}

// A background's single window covers its left edge. Every other one starts a pixel later, unless that edge is 0.
enum class LeftEdge : bool { skipped, covered };

LayerWindow buildSpanMask(IndexLine& mask, WindowSpan span, LeftEdge edge) {
    const auto [left, right, inverted] = span;
    u8* const pixels = mask.pixels();
    if (inverted ? left <= 1 && right >= 0xFE : left == 0xFE || left >= right) {
        mask.clear();
        return {};
    }
    std::fill_n(pixels, lineWidth, inverted ? 0xFF : 0);
    if (left >= right)
        return {.hidesAll = true};
    const unsigned first = inverted || left == 0 || edge == LeftEdge::covered ? left : left + 1;
    std::fill(pixels + first, pixels + right + 1, inverted ? 0 : 0xFF);
    return {.mask = &mask};
}

void buildWindowMask(IndexLine& mask, const WindowKey& key) {
    static IndexLine second;
    buildSpanMask(mask, spanOf(0, key.select), LeftEdge::skipped);
    buildSpanMask(second, spanOf(1, key.select), LeftEdge::skipped);
    const auto combine = [&](auto logic) {
        forEachVector([&](unsigned x) {
            storeLe(mask.pixels() + x, logic(loadBytes(mask.pixels() + x), loadBytes(second.pixels() + x)));
        });
    };
    switch (key.logic) {
    case WindowLogic::either: return combine([](ByteVector a, ByteVector b) { return a | b; });
    case WindowLogic::both: return combine([](ByteVector a, ByteVector b) { return a & b; });
    case WindowLogic::exactlyOne: return combine([](ByteVector a, ByteVector b) { return a ^ b; });
    case WindowLogic::bothOrNeither: return combine([](ByteVector a, ByteVector b) { return ~(a ^ b); });
    }
}

LayerWindow findOrBuild(const WindowKey& key, WindowMaskCacheSlot& slot, LeftEdge edge) {
    if (key == spriteSlot.key)
        return spriteSlot.window;
    if (key != slot.key) {
        slot.key = key;
        if (usesBothWindows(key.select)) {
            buildWindowMask(slot.mask, key);
            slot.window = {.mask = &slot.mask};
        } else {
            slot.window = buildSpanMask(slot.mask, singleWindow(key.select), edge);
        }
    }
    return slot.window;
}

bool isWindowed(unsigned index) {
    return io.windowSelect[index] & WindowSelect::enableBoth && !videoSwitches.windowingDisabled;
}

} // namespace

WindowSpan singleWindow(u8 select) { return spanOf(select & WindowSelect::enable1 ? 0 : 1, select); }

LayerWindow prepareObjWindow() {
    if (!((io.mainWindowLayers | io.subWindowLayers) & LayerBit::obj) || !isWindowed(objWindowIndex))
        return {};
    return findOrBuild(keyOf(objWindowIndex), spriteSlot, LeftEdge::skipped);
}

LayerWindow prepareBgWindow(unsigned bg) {
    return isWindowed(bg) ? findOrBuild(keyOf(bg), sharedSlot, LeftEdge::covered) : LayerWindow{};
}

const IndexLine& buildColourWindowMask() {
    return *findOrBuild(keyOf(colourWindowIndex), sharedSlot, LeftEdge::skipped).mask;
}

// A single colour window has edges of its own: it never covers the last pixel, and covers one where left = right.
// Inverted, a window that reaches both ends but for a pixel leaves nothing outside it.
void buildColourWindow(IndexLine& inside) {
    const u8 select = io.windowSelect[colourWindowIndex];
    if (usesBothWindows(select)) {
        inside = buildColourWindowMask();
        return;
    }
    inside.clear();
    if (!(select & WindowSelect::enableBoth))
        return;
    const WindowSpan span = singleWindow(select);
    unsigned first = span.left;
    unsigned end = std::max(first, std::min(span.right + 1, lineWidth - 1));
    if (span.inverted && first <= 1 && end >= lineWidth - 2) {
        first = 0;
        end = lineWidth;
    }
    std::fill(inside.pixels() + first, inside.pixels() + end, 0xFF);
    if (span.inverted)
        forEachVector([&](unsigned x) { storeLe(inside.pixels() + x, ~loadBytes(inside.pixels() + x)); });
}

void cutOutWindow(IndexLine& visible, const IndexLine& layer, const IndexLine& mask) {
    forEachVector([&](unsigned x) {
        storeLe(visible.pixels() + x, loadBytes(layer.pixels() + x) & ~loadBytes(mask.pixels() + x));
    });
}

} // namespace tavro
