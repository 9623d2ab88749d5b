#include "video/scanline/line_renderer.h"

#include "base/shortcuts.h"
#include "core/cartridge.h"
#include "core/game_quirks.h"
#include "video/layers.h"
#include "video/main_screen_clip.h"
#include "video/mosaic.h"
#include "video/scanline/colour_line.h"
#include "video/scanline/colour_window.h"
#include "video/scanline/layer_order.h"
#include "video/scanline/unchanged_lines.h"

#include <algorithm>

namespace tavro::scanline {
namespace {

constexpr u8 firstBlendedSpriteColour = 0xC0; // palettes 4 to 7

ColourLine mainScreen;
ColourLine subScreen;

// What the main pass draws on both screens reaches the sub screen only when that is next used: most of it comes
// after the last layer blended with the sub screen, and never needs to. A layer waits only if its pixels last the
// line, and only while what the sub screen holds waiting is of the plain palette too, so that adding it later makes
// no difference: an add of another palette would paint the sub screen first.
struct SubScreenWaiting {
    std::array<const IndexLine*, 16> layers;
    unsigned count = 0;
    bool plainPalette = true; // nothing of another palette waits on the sub screen
};

SubScreenWaiting subScreenWaiting;

void beginSubScreen() {
    subScreen.begin(subScreenLine.data(), subScreenDrawn.data());
    subScreenWaiting.count = 0;
    subScreenWaiting.plainPalette = true;
}

// The sub screen, with the layers that wait for it added.
ColourLine& subScreenNow() {
    for (unsigned n = 0; n < subScreenWaiting.count; ++n)
        subScreen.add(*subScreenWaiting.layers[n], {});
    subScreenWaiting.count = 0;
    return subScreen;
}

const u16* flushSubScreen() {
    const u16* const colours = subScreenNow().flush();
    subScreenWaiting.plainPalette = true;
    return colours;
}

// ---- The main screen clipped to black ----

// The drawing below exists twice: as it is, and for the pixels that are clipped to black, where every colour of the
// main screen is black and colour math on it halves nothing.
constexpr HostPalette clippedPalette = [] {
    HostPalette colours{};
    colours.fill(nonZeroBlack);
    return colours;
}();

[[nodiscard]] Blend clippedBlend(Blend rule) {
    const bool subtracts = rule == Blend::subtract || rule == Blend::halfSubtract;
    return clippedPixelTakesAddend(rule != Blend::none, subtracts) ? Blend::add : Blend::none;
}

// How an ink of the main screen draws.
template <bool clipped>
[[gnu::always_inline]] inline Ink onMainScreen(Ink ink) {
    if constexpr (clipped)
        return {clippedBlend(ink.blend), ink.firstBlended, &clippedPalette};
    return ink;
}

// ---- Drawing a layer ----

// A block repeats the finished colour of its first pixel, blended with the sub screen there. It takes the layer's
// parts, so that the layer can stay in registers wherever it is drawn.
void drawWithMosaic(ColourLine& screen, const IndexLine& pixels, const IndexLine* window, unsigned mosaicRepeat,
                    const Ink& ink) {
    static ColourLine work;
    std::array<u16, lineWidth> mosaicWorkLine16{};
    work.begin(mosaicWorkLine16.data());
    work.add(pixels, ink);
    copyMosaicLine16(screen.flush(), work.flush(), mosaicRepeat, window);

    // The marks go as the colours went.
    if (u16* const drawn = screen.drawnMarks()) {
        std::array<u16, lineWidth> blockMarks;
        std::ranges::transform(mosaicWorkLine16, blockMarks.begin(), [](u16 colour) { return colour ? 0xFFFF : 0; });
        copyMosaicLine16(drawn, blockMarks.data(), mosaicRepeat, window);
    }
}

[[gnu::always_inline]] inline void drawLayer(ColourLine& screen, const Layer& layer, const Ink& ink) {
    if (ink.blend != Blend::none)
        flushSubScreen();
    if (layer.mosaicRepeat == 1)
        screen.add(layer.visiblePixels(), ink);
    else
        drawWithMosaic(screen, layer.pixels, layer.window, layer.mosaicRepeat, ink);
}

// The layer also becomes the sub screen for those in front of it. The blended pixels that are still waiting on the
// main screen do not mind, as the sub screen changes only where this layer has covered them.
template <bool clipped>
[[gnu::always_inline]] inline void drawOnBothScreens(const Layer& layer, Blend rule) {
    drawLayer(mainScreen, layer, onMainScreen<clipped>({rule}));
    if (rule != Blend::none)
        mainScreen.flush();
    const bool lastsTheLine = layer.mosaicRepeat != 1 || !layer.window;
    const IndexLine& pixels = layer.mosaicRepeat == 1 ? layer.visiblePixels() : layer.pixels;
    SubScreenWaiting& waiting = subScreenWaiting;
    if (lastsTheLine && waiting.plainPalette && waiting.count < waiting.layers.size()) {
        waiting.layers[waiting.count++] = &pixels;
    } else {
        subScreenNow().add(pixels, {});
        waiting.plainPalette = true;
    }
}

// ---- Choosing how ----

bool addsSubScreen() { return io.colourMathControl & Cgwsel::addSubScreen; }

// Where nothing is drawn on the sub screen, the fixed colour is halved only without the sub screen's addition: then
// wherever colour math acts. The sub screen is marked there as drawn, so that the rule of a drawn sub screen halves.
bool halvesFixedColour() {
    const bool halvesUndrawn = halvedLanes<u16>(addsSubScreen(), 0) != 0;
    return io.colourMathSelect & Cgadsub::half && halvesUndrawn;
}

// With the sub screen added, a sum is halved where a layer drew the sub screen, so a line that has none on it halves
// nothing.
Blend lineBlend() {
    const bool halves =
        halvesFixedColour() || (io.colourMathSelect & Cgadsub::half && addsSubScreen() && io.subScreenLayers != 0);
    if (io.colourMathSelect & Cgadsub::subtract)
        return halves ? Blend::halfSubtract : Blend::subtract;
    return halves ? Blend::half : Blend::add;
}

// What the sinks read of the registers, taken once a line before its passes: the sinks run for every layer.
struct LineChoices {
    Blend blend; // of the line's blended layers
    // Of the plane, which direct colours leave unblended. Where neither the fixed colour nor anything drawn reaches
    // the sub screen, blending the plane with it gives its own colours, field by field.
    Blend mode7Blend;
    u8 selected;      // the layers that colour math takes
    u8 onBothScreens; // the layers of the sub screen that reach it when the main pass draws them
    bool tilesOnBothScreens;
    bool halvesFixedColour;
    bool directColour;
};

LineChoices choices{};

// The registers that they come from change seldom between lines. Where colour math may act is CGWSEL's, and the colour
// window's when CGWSEL names it: that is empty with neither window on. Switched off, the shortcut keeps no registers
// that a line could match.
void takeLineChoices() {
    static u32 takenFrom = ~0u;
    const u32 registers = io.colourMathSelect | io.colourMathControl << 8 | io.subScreenLayers << 16 |
                          u32{quirks.altColourMathPath} << 24;
    if (registers == takenFrom)
        return;
    takenFrom = shortcutOn(Shortcut::sameLineChoices) ? registers : ~0u;
    choices.blend = lineBlend();
    choices.directColour = io.colourMathControl & Cgwsel::directColour;
    choices.mode7Blend = choices.directColour ? Blend::none : choices.blend;
    choices.selected = io.colourMathSelect;
    choices.onBothScreens = addsSubScreen() ? io.subScreenLayers : 0;
    choices.tilesOnBothScreens = !quirks.altColourMathPath;
    choices.halvesFixedColour = halvesFixedColour();
}

[[gnu::always_inline]] inline Ink plainInk(const Layer& layer) {
    if (layer.kind == LayerKind::extbgHigh)
        return {.palette = &extbgHighPalette()};
    return {.palette = layer.kind == LayerKind::mode7 && choices.directColour ? &directColourTable() : &hostPalette16};
}

[[gnu::always_inline]] inline Ink blendingInk(const Layer& layer) {
    switch (layer.kind) {
    case LayerKind::sprites: return {choices.blend, firstBlendedSpriteColour};
    case LayerKind::mode7: return {choices.mode7Blend, 1, plainInk(layer).palette};
    case LayerKind::extbgHigh: return {choices.blend, 1, &extbgHighPalette()};
    default: return {.blend = choices.blend};
    }
}

// Such a layer is left out of the sub pass, and reaches the sub screen when the main pass draws it. Without the sub
// screen's addition nothing reaches it: the fixed colour alone is added.
bool isOnBothScreens(const Layer& layer) {
    if (!(choices.onBothScreens & layer.bit))
        return false;
    switch (layer.kind) {
    case LayerKind::tilesLow:
    case LayerKind::tilesHigh:
    case LayerKind::sprites: return choices.tilesOnBothScreens;
    case LayerKind::mode7: return true;
    default: return false;
    }
}

// ---- The three sinks ----

template <bool clipped>
[[gnu::always_inline]] inline void drawPlain(const Layer& layer) {
    drawLayer(mainScreen, layer, onMainScreen<clipped>(plainInk(layer)));
}

// In BG1's place the plane is blended with the sub screen that it is drawn on.
[[gnu::always_inline]] inline void drawInSubPass(const Layer& layer) {
    const bool blends = layer.kind == LayerKind::mode7 || layer.kind == LayerKind::extbgLowLate;
    const Ink ink = blends ? blendingInk(layer) : plainInk(layer);
    drawLayer(subScreenNow(), layer, ink);
    subScreenWaiting.plainPalette = subScreenWaiting.plainPalette && ink.palette == &hostPalette16;
}

template <bool clipped>
[[gnu::always_inline]] inline void drawInMainPass(const Layer& layer) {
    const bool selected = choices.selected & layer.bit;
    if (!isOnBothScreens(layer))
        return drawLayer(mainScreen, layer, onMainScreen<clipped>(selected ? blendingInk(layer) : plainInk(layer)));

    // Of what is on both screens only low-priority tiles are blended. Hi-res and offset-per-tile lines never reach
    // the sub screen.
    const Blend rule = selected && layer.kind == LayerKind::tilesLow ? choices.blend : Blend::none;
    if (layer.walk == MapWalk::plain)
        drawOnBothScreens<clipped>(layer, rule);
    else
        drawLayer(mainScreen, layer, onMainScreen<clipped>({rule}));
}

// ---- The line ----

// Where the sub screen is one colour, so is the backdrop blended with it.
template <bool clipped>
void fillColourMathBaseLine(u16* line) {
    const Ink ink = onMainScreen<clipped>({io.colourMathSelect & LayerBit::backdrop ? choices.blend : Blend::none});
    const u16 backdrop = (*ink.palette)[0];
    if (ink.blend == Blend::none)
        return mainScreen.fill(backdrop);
    const u16* sub = flushSubScreen();
    const bool subScreenOneColour = subScreenBackdrop && subScreen.nothingDrawn();
    if (ink.blend == Blend::add && (backdrop & hostFields.all) == 0) {
        if (subScreenOneColour)
            return mainScreen.fill(*subScreenBackdrop);
        std::memcpy(line, sub, sizeof subScreenLine);
    } else if (subScreenOneColour) {
        mainScreen.fill(blendWithBackdrop(backdrop, ink.blend));
    } else {
        fillColourLine(line, backdrop, ink.blend);
    }
}

// The old engine has no layers on both screens: it draws them in each pass. Mode 7's plane is not its concern.
u8 subPassLayers() {
    const u8 inEachPass = !quirks.altColourMathPath ? 0 : io.bgMode == 7 ? LayerBit::obj : 0xFF;
    return io.subScreenLayers & (~io.mainScreenLayers | inEachPass);
}

void beginColourMathLine16() {
    if (io.bgMode != 7)
        uncoverSubScreenSprites();
    setupColourWindowLine(subScreen.nothingDrawn());
    beginLineLayers(Road::colourMath);
}

template <bool clipped>
void drawColourMathLine16(u16* line) {
    beginSubScreen();
    if (choices.halvesFixedColour)
        markColourMathRegion(subScreen.drawnMarks());
    if (addsSubScreen())
        drawLayers(
            {subPassLayers(), io.subWindowLayers},
            [](const Layer& layer) __attribute__((always_inline)) { drawInSubPass(layer); });
    fillColourMathBaseLine<clipped>(line);
    drawLayers(
        {io.mainScreenLayers, io.mainWindowLayers},
        [](const Layer& layer) __attribute__((always_inline)) { drawInMainPass<clipped>(layer); });
}

// The fixed colour is black here, or the line would have colour math; adding it only skips the palette's boost.
template <bool clipped>
void fillBackdropLine16() {
    const bool backdropAdds = (io.colourMathSelect & (LayerBit::backdrop | Cgadsub::subtract)) == LayerBit::backdrop;
    if constexpr (clipped)
        return mainScreen.fill(clippedPalette[0]);
    mainScreen.fill(backdropAdds ? hostColour(io.colour(0)) : hostPalette16[0]);
}

// A mode 7 line without colour math shows the layers of both screens; one that only CGWSEL keeps colour math from
// shows the main screen alone.
template <bool clipped>
void drawPlainLine16(bool mainScreenAlone) {
    fillBackdropLine16<clipped>();
    const u8 layers = io.mainScreenLayers | (io.bgMode == 7 && !mainScreenAlone ? io.subScreenLayers : 0);
    drawLayers(
        {layers, io.mainWindowLayers},
        [](const Layer& layer) __attribute__((always_inline)) { drawPlain<clipped>(layer); });
}

// Two settings that particular games use, and that come out wrong as they are.
void applyGameFixes() {
    const u16 designation = makeWord(io.mainScreenLayers, io.subScreenLayers);
    if (cartridge.sa1Present && designation == 0x1317 && io.colourMathSelect == 0) {
        io.colourMathSelect = Cgadsub::half | LayerBit::bg3;
        io.colourMathControl = Cgwsel::addSubScreen;
    }
    if (designation == 0x0117 && io.colourMathControl == Cgwsel::addSubScreen &&
        io.colourMathSelect == (Cgadsub::subtract | LayerBit::bg2))
        io.mainScreenLayers &= ~LayerBit::bg1;
}

template <bool clipped = false>
void drawLine16(u16* line, bool hasColourMath, bool mainScreenAlone = false) {
    mainScreen.begin(line);
    if (hasColourMath)
        drawColourMathLine16<clipped>(line);
    else
        drawPlainLine16<clipped>(mainScreenAlone);
    mainScreen.flush();
}

// Where CGWSEL keeps colour math from some pixels, the line is drawn again without it, and that is taken there. Where
// the main screen is clipped, the line is drawn again, over the sub screen as it was set up, as it is where the main
// screen is black; and that is taken where it is clipped, but black where colour math is kept from it too. There black
// is black, as on a blanked line: it need not stand out from a transparent 0.
[[gnu::noinline]] void drawLineInRegions16(u16* line, bool hasColourMath, bool mainScreenAlone, const LineRegion& clip,
                                           const LineRegion& barred) {
    alignas(16) static std::array<u16, lineWidth> subScreenSetUp;
    subScreenSetUp = subScreenLine;
    if (!clip.everywhere) {
        drawLine16(line, hasColourMath, mainScreenAlone);
        subScreenLine = subScreenSetUp;
    }
    alignas(16) std::array<u16, lineWidth> again;
    if (barred.any() && !clip.everywhere) {
        changeLineRoad(Road::plain16);
        drawLine16(again.data(), false, true);
        changeLineRoad(Road::colourMath);
        subScreenLine = subScreenSetUp;
        for (unsigned x = 0; x < lineWidth; x += wordLanes) {
            const WordVector inBarred = widen(load64(barred.mask->pixels() + x));
            storeLe(line + x, selectLanes(inBarred, loadLe<WordVector>(&again[x]), loadLe<WordVector>(line + x)));
        }
    }
    if (!clip.any())
        return;
    drawLine16<true>(again.data(), hasColourMath);
    for (unsigned x = 0; x < lineWidth; x += wordLanes) {
        const WordVector inBarred = barred.any() ? widen(load64(barred.mask->pixels() + x)) : WordVector{};
        const WordVector colours = loadLe<WordVector>(&again[x]) & ~inBarred;
        const WordVector inClip = clip.everywhere ? ~WordVector{} : widen(load64(clip.mask->pixels() + x));
        const WordVector black = colours & isZero(colours ^ nonZeroBlack);
        storeLe(line + x, selectLanes(inClip, colours ^ black, loadLe<WordVector>(line + x)));
    }
}

} // namespace

void renderLine16(u16* line) {
    if (io.forcedBlank)
        return fillColourLine(line, 0);
    applyGameFixes();
    // A fixed colour that is halved darkens what it is added to, black as it may be. Whether CGWSEL then lets it act
    // anywhere is the next question: a line that it keeps from colour math everywhere is drawn as one without it, of
    // the main screen alone.
    const bool blends = addsSubScreen() || (io.colourMathSelect & Cgadsub::layers &&
                                            (io.fixedColour != FixedColour{} || io.colourMathSelect & Cgadsub::half));
    const LineRegion barred =
        blends && io.colourMathControl >> Cgwsel::mathRegionShift & 3 ? colourMathBarred() : LineRegion{};
    const bool hasColourMath = blends && !barred.everywhere;
    const bool mainScreenAlone = blends && barred.everywhere;

    convertPalette16();
    // What the line leaves in the registers and in the map rows' tiles comes first, and is the same for a line put
    // back.
    if (hasColourMath)
        beginColourMathLine16();
    else
        beginLineLayers(Road::plain16);
    if (restoreUnchangedLine(line))
        return;

    takeLineChoices();
    const LineRegion clip = io.colourMathControl >> Cgwsel::clipRegionShift ? mainScreenClip() : LineRegion{};
    if (clip.any() || (hasColourMath && barred.any()))
        drawLineInRegions16(line, hasColourMath, mainScreenAlone, clip, hasColourMath ? barred : LineRegion{});
    else
        drawLine16(line, hasColourMath, mainScreenAlone);
    rememberDrawnLine(line);
}

} // namespace tavro::scanline
