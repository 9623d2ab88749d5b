/*
 * Sends the frame's colours to the VGA's DAC, dimmed by its highest brightness. Both public
 * uploads share one routine, which compares each colour with the cache in `palette` and skips
 * those that have not changed. The cache holds colours before dimming, so a change of brightness
 * has to force a full upload.
 */
#include "video/palette.h"

#include "core/io/display_registers.h"
#include "core/io/io_state.h"
#include "core/messages.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "video/layers.h"

#include <algorithm>

namespace tavro {

namespace {

constexpr u8 fullLevel = 63;

void uploadColour(unsigned index, u16 colour) {
    // Doubling takes five bits to the DAC's six: a dimmed 20 with a gamma level of 5 gives 45,
    // while 31 would give 67 and is capped at 63.
    const auto level = [colour](int shift) {
        const int dimmed = atBrightness(colour >> shift & 31, palette.frameMaxBrightness);
        return static_cast<u8>(std::min<int>(fullLevel, 2 * dimmed + options.gammaLevel));
    };
    palette.paletteCache[index] = colour;
    setDacColour(static_cast<u8>(index), level(0), level(5), level(10));
}

void upload(bool everything) {
    // Has to come first, as the colours below are read from the registers that this overwrites.
    if (options.maskPaletteOption)
        maskPaletteColours();
    const u16 backdrop = options.colourZeroUnmodified ? 0 : backdropColour();
    if (everything || backdrop != palette.paletteCache[0])
        uploadColour(0, backdrop);
    for (unsigned index = 1; index < palette.paletteCache.size(); ++index)
        if (const u16 colour = frameColour(static_cast<u8>(index)); everything || colour != palette.paletteCache[index])
            uploadColour(index, colour);
    palette.lastPaletteBrightness = palette.frameMaxBrightness;

    // The loop above may have overwritten the entries that the message is drawn with.
    if (messageLine.messageTimer == 0)
        return;
    if (everything)
        setOverlayColours();
    else
        setDacColour(OverlayColour::white, fullLevel, fullLevel, fullLevel);
}

} // namespace

void setDacColour(u8 index, u8 red, u8 green, u8 blue) {
    // The DAC moves on by itself after each write, so the index is sent once and the order of the
    // components matters.
    platform::writePort(platform::VgaPort::dacWriteIndex, index);
    for (const u8 level : {red, green, blue})
        platform::writePort(platform::VgaPort::dacData, level);
}

void setOverlayColours() {
    setDacColour(OverlayColour::white, fullLevel, fullLevel, fullLevel);
    setDacColour(OverlayColour::black, 0, 0, 0);
}

void setOverlayRed() { setDacColour(OverlayColour::red, fullLevel, 0, 0); }

u16 backdropColour() {
    const u16 colour = io.colour(0);
    if ((io.colourMathSelect & (LayerBit::backdrop | Cgadsub::subtract)) != LayerBit::backdrop)
        return colour;
    // Capped per component: 20 plus a fixed 15 stays at 31 and cannot carry into the next field.
    const auto add = [colour](int shift, u8 fixed) { return std::min((colour >> shift & 31) + fixed, 31) << shift; };
    return static_cast<u16>(add(0, io.fixedColour.red) | add(5, io.fixedColour.green) | add(10, io.fixedColour.blue));
}

u16 frameColour(u8 index) {
    return index == palette.blankedLineIndex && palette.frameHasBlankedLine ? 0 : io.colour(index);
}

void maskPaletteColours() {
    io.fixedColour.red = io.fixedColour.blue = 0;
    for (std::size_t offset = 0; offset < io.cgram.size(); offset += 2)
        store16(&io.cgram[offset], io.cgram[offset] & 0x1F);
}

void uploadFullPalette() { upload(true); }

void uploadChangedPalette() { upload(palette.frameMaxBrightness != palette.lastPaletteBrightness); }

} // namespace tavro
