#include "video/deferred/palette_ring.h"

#include "video/output_format.h"

namespace tavro::deferred {
namespace {

constexpr unsigned fullBrightness = 15;

// What the slot in force was made from. The ring keeps this for itself, because other palette converters run
// whenever the screen mode or the renderer is changed.
struct {
    std::array<u8, cgramSize> cgram{};
    unsigned brightness = 0;
    const CardLayout* layout = nullptr;
} source;

u8 currentPaletteSlot = 0;

u16 cardColour(unsigned red, unsigned green, unsigned blue) {
    const auto dim = [](unsigned component) { return (component & 0x1F) * io.screenBrightness / fullBrightness; };
    const CardLayout& card = outputFormat.card();
    return dim(red) << card.cardRedShift | dim(green) << card.cardGreenShift | dim(blue) << card.cardBlueShift;
}

void takeNextSlot(bool convertAll) {
    const PaletteRingSlot& previous = paletteRing[currentPaletteSlot];
    PaletteRingSlot& slot = paletteRing[++currentPaletteSlot];
    slot = previous;

    // Usually a colour or two have changed, so they are looked for four at a time.
    constexpr unsigned group = sizeof(u64) / sizeof(u16);
    for (unsigned first = 0; first < slot.size(); first += group) {
        if (!convertAll && load64(&io.cgram[first * 2]) == load64(&source.cgram[first * 2]))
            continue;
        for (unsigned index = first; index < first + group; ++index) {
            const u16 colour = io.colour(index);
            slot[index] = cardColour(colour, colour >> 5, colour >> 10);
        }
    }
    source = {io.cgram, io.screenBrightness, &outputFormat.card()};
    io.paletteChanged = false;
}

} // namespace

void updateLinePalette16(DeferredLineState& state) {
    const bool allChanged = io.screenBrightness != source.brightness || &outputFormat.card() != source.layout;
    if (allChanged || io.paletteChanged)
        takeNextSlot(allChanged);
    state.paletteSlot = currentPaletteSlot;
    state.fixedColour16 = cardColour(io.fixedColour.red, io.fixedColour.green, io.fixedColour.blue);
}

} // namespace tavro::deferred
