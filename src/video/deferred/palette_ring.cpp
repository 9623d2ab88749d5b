#include "video/deferred/palette_ring.h"

#include "core/io/display_registers.h"
#include "video/output_format.h"

namespace tavro::deferred {
namespace {

// What the slot in force was made from. The ring keeps this for itself, because other palette converters run
// whenever the screen mode or the renderer is changed.
struct {
    std::array<u16, 256> colours{};
    unsigned brightness = 0;
    const CardLayout* layout = nullptr;
} source;

u8 currentPaletteSlot = 0;

u16 cardColour(unsigned red, unsigned green, unsigned blue) {
    const auto dim = [](unsigned component) { return atBrightness(component & 0x1F, io.screenBrightness); };
    const CardLayout& card = outputFormat.card();
    return dim(red) << card.cardRedShift | dim(green) << card.cardGreenShift | dim(blue) << card.cardBlueShift;
}

// Usually a colour or two have changed, so they are looked for in groups.
constexpr unsigned groupSize = sizeof(u64) / sizeof(u16);

[[gnu::noinline]] void convertGroup(unsigned first) {
    for (unsigned index = first; index < first + groupSize; ++index) {
        const u16 colour = source.colours[index] = io.colour(index);
        paletteRing[currentPaletteSlot][index] = cardColour(colour, colour >> 5, colour >> 10);
    }
}

void convertAllColours() {
    source.brightness = io.screenBrightness;
    source.layout = &outputFormat.card();
    for (unsigned first = 0; first < source.colours.size(); first += groupSize)
        convertGroup(first);
}

void convertChangedColours() {
#pragma GCC unroll 64
    for (unsigned first = 0; first < source.colours.size(); first += groupSize)
        if (load64(&io.cgram[first * sizeof(u16)]) != load64(&source.colours[first])) [[unlikely]]
            convertGroup(first);
}

} // namespace

void updateLinePalette16(DeferredLineState& state) {
    const bool allChanged = io.screenBrightness != source.brightness || &outputFormat.card() != source.layout;
    if (allChanged || io.paletteChanged) {
        const PaletteRingSlot& previous = paletteRing[currentPaletteSlot];
        paletteRing[++currentPaletteSlot] = previous;
        allChanged ? convertAllColours() : convertChangedColours();
        io.paletteChanged = false;
    }
    state.paletteSlot = currentPaletteSlot;
    state.fixedColour16 = cardColour(io.fixedColour.red, io.fixedColour.green, io.fixedColour.blue);
}

} // namespace tavro::deferred
