#include "video/deferred/screen_pass.h"

namespace tavro::deferred {

ScreenPass::ScreenPass(Screen which, bool sixteenBitFrame, unsigned frameLines, unsigned field)
    : screen(which), sixteenBit(sixteenBitFrame), lineCount(frameLines), interlaceFieldOffset(field) {
    for (unsigned line = 0; line < lineCount; ++line) {
        lineLayers[line] = layersOf(deferredLines[line]);
        frameDesignationMask |= lineLayers[line];
    }
}

u8 ScreenPass::layersOf(const DeferredLineState& state) const {
    if (state.forcedBlank)
        return 0;
    if (!sixteenBit)
        return screen == Screen::main ? state.mainScreenLayers : state.subScreenLayers & ~state.mainScreenLayers;
    // Without colour math nothing of the sub screen shows.
    if (state.colourMathMode < ColourMathMode::wholeLine)
        return screen == Screen::main ? state.mainScreenLayers : 0;

    // Colour math sees only the sub screen's layers that the game adds.
    const u8 subLayers = state.colourMathSubLayers();
    if (state.colourMathMode == ColourMathMode::sharedLayers)
        return screen == Screen::main ? state.mainScreenLayers | subLayers : 0;
    return screen == Screen::main ? state.mainScreenLayers : subLayers & ~state.mainScreenLayers;
}

LineTarget ScreenPass::colourMathTarget(unsigned line, u8 layerBit) const {
    const DeferredLineState& state = deferredLines[line];
    if (state.colourMathMode < ColourMathMode::wholeLine)
        return {frameLine8(line)};
    if (!(state.mainScreenLayers & layerBit))
        return {frameLine8(line, Plane::subScreen)};
    if (state.colourMathMode == ColourMathMode::wholeLine)
        return {frameLine8(line)};
    // Sprites on both screens are drawn as they are, and only become what the layers in front blend with.
    const bool onBothScreens = state.colourMathSubLayers() & layerBit;
    const bool blends = state.colourMathSelect & layerBit && !(onBothScreens && layerBit == LayerBit::obj);
    return {frameLine8(line), onBothScreens ? Planes::mainSubAndMask : Planes::mainAndMask, blends};
}

} // namespace tavro::deferred
