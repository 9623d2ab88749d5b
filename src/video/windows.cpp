#include "video/windows.h"

#include "core/io/io_state.h"
#include "video/video.h"

namespace tavro {
namespace {

bool usesBothWindows(u8 select) { return (select & WindowSelect::enableBoth) == WindowSelect::enableBoth; }

WindowSpan spanOf(const std::array<u8, 4>& positions, unsigned window, u8 select) {
    return {positions[window * 2], positions[window * 2 + 1], (select >> window * 2 & 1) != 0};
}

// Everything that a mask is built from: two keys that are equal give the same mask, for any layer.
struct WindowKey {
    std::array<u8, 4> positions{};
    u8 select = 0; // 0 in a slot that was never built
    WindowLogic logic = WindowLogic::either;

    bool operator==(const WindowKey&) const = default;
};

struct WindowMaskCacheSlot {
    WindowKey key;
    LayerWindow window;
    IndexLine mask; // 0xFF where hidden, even where `window` has no mask
};

WindowMaskCacheSlot spriteSlot;
WindowMaskCacheSlot sharedSlot;

// One window alone does not heed the logic.
WindowKey keyOf(unsigned index) {
    const u8 select = io.windowSelect[index];
    return {io.windowPositions, select,
            usesBothWindows(select) ? windowLogicOf(io.windowLogic, index) : WindowLogic::either};
}

// Two windows always give a mask, even one that hides everything or nothing. A window alone gives none where it hides
// nothing, and hides the layer whole where it is inverted and has nothing inside it.
LayerWindow buildWindowMask(IndexLine& mask, const WindowKey& key) {
    mask.clear();
    LayerWindows(key.select, key.positions, key.logic).forEachHiddenRun([&](unsigned begin, unsigned end) {
        std::fill(mask.pixels() + begin, mask.pixels() + end, 0xFF);
    });
    if (usesBothWindows(key.select))
        return {.mask = &mask};
    const WindowSpan span = spanOf(key.positions, key.select & WindowSelect::enable1 ? 0 : 1, key.select);
    if (span.coversNone())
        return {};
    if (span.inverted && span.left > span.right)
        return {.hidesAll = true};
    return {.mask = &mask};
}

const WindowMaskCacheSlot& findOrBuild(const WindowKey& key, WindowMaskCacheSlot& slot) {
    if (key == spriteSlot.key)
        return spriteSlot;
    if (key != slot.key) {
        slot.key = key;
        slot.window = buildWindowMask(slot.mask, key);
    }
    return slot;
}

bool isWindowed(unsigned index) {
    return io.windowSelect[index] & WindowSelect::enableBoth && !videoSwitches.windowingDisabled;
}

} // namespace

LayerWindows::LayerWindows(u8 select, const std::array<u8, 4>& positions, WindowLogic logic)
    : windows{spanOf(positions, 0, select), spanOf(positions, 1, select)},
      logic(usesBothWindows(select) ? logic : WindowLogic::either) {
    constexpr WindowSpan none{1, 0, false};
    if (!(select & WindowSelect::enable1))
        windows[0] = none;
    if (!(select & WindowSelect::enable2))
        windows[1] = none;
}

WindowSpan singleWindow(u8 select) {
    return spanOf(io.windowPositions, select & WindowSelect::enable1 ? 0 : 1, select);
}

LayerWindow prepareObjWindow() {
    if (!((io.mainWindowLayers | io.subWindowLayers) & LayerBit::obj) || !isWindowed(objWindowIndex))
        return {};
    return findOrBuild(keyOf(objWindowIndex), spriteSlot).window;
}

LayerWindow prepareBgWindow(unsigned bg) {
    return isWindowed(bg) ? findOrBuild(keyOf(bg), sharedSlot).window : LayerWindow{};
}

void buildColourWindow(IndexLine& inside) {
    if (io.windowSelect[colourWindowIndex] & WindowSelect::enableBoth)
        inside = findOrBuild(keyOf(colourWindowIndex), sharedSlot).mask;
    else
        inside.clear();
}

void cutOutWindow(IndexLine& visible, const IndexLine& layer, const IndexLine& mask) {
    forEachVector([&](unsigned x) {
        storeLe(visible.pixels() + x, loadBytes(layer.pixels() + x) & ~loadBytes(mask.pixels() + x));
    });
}

} // namespace tavro
