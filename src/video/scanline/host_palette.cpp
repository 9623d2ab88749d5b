#include "video/scanline/host_palette.h"

#include "core/io/display_registers.h"
#include "settings/config.h"
#include "video/output_format.h"
#include "video/palette.h"

#include <algorithm>

namespace tavro::scanline {
namespace {

constexpr unsigned maxComponent = 31;
constexpr unsigned noBrightness = 0x100;

// What `hostPalette16` was made from. No other converter shares it, so the palette is right after any change of
// screen mode or renderer.
struct ConvertedPalette {
    std::array<u16, 256> colours{};
    std::array<u8, maxComponent + 1> level{}; // of each component value, boosted and dimmed
    unsigned brightness = noBrightness;
    unsigned boost = 0;
};

ConvertedPalette converted;

unsigned dim(unsigned component) { return atBrightness(component, io.screenBrightness); }

u16 pack(unsigned red, unsigned green, unsigned blue) {
    return static_cast<u16>(red << hostRedShift | green << hostGreenShift | blue << hostBlueShift);
}

FixedColour unpack(u16 bgr555) {
    return {static_cast<u8>(bgr555 & maxComponent), static_cast<u8>(bgr555 >> 5 & maxComponent),
            static_cast<u8>(bgr555 >> 10 & maxComponent)};
}

void convertEntry(u8 index) {
    converted.colours[index] = io.colour(index);
    const auto [red, green, blue] = unpack(io.colour(index));
    const u16 colour = pack(converted.level[red], converted.level[green], converted.level[blue]);
    hostPalette16[index] = colour == 0 && io.screenBrightness != 0 ? nonZeroBlack : colour;
    ++hostPaletteVersion;
}

void convertPaletteFull16() {
    converted.brightness = io.screenBrightness;
    converted.boost = options.paletteBoost;
    for (unsigned value = 0; value <= maxComponent; ++value)
        converted.level[value] = dim(std::min(value + converted.boost, maxComponent));
    for (unsigned index = 0; index < hostPalette16.size(); ++index)
        convertEntry(index);
}

// A gradient changes one colour on every line, so the search for it goes four at a time.
void convertChangedEntries() {
#pragma GCC unroll 8
    for (unsigned first = 0; first < hostPalette16.size(); first += 4)
        if (load64(&io.cgram[first * 2]) != load64(&converted.colours[first])) [[unlikely]]
            for (unsigned index = first; index < first + 4; ++index)
                convertEntry(index);
}

} // namespace

void convertPalette16() {
    if (options.maskPaletteOption)
        maskPaletteColours();
    if (io.screenBrightness != converted.brightness || options.paletteBoost != converted.boost) {
        convertPaletteFull16();
    } else if (io.paletteChanged) {
        io.paletteChanged = false;
        convertChangedEntries();
    }
}

u16 hostColour(FixedColour colour) { return pack(dim(colour.red), dim(colour.green), dim(colour.blue)); }

u16 hostColour(u16 bgr555) { return hostColour(unpack(bgr555)); }

const HostPalette& directColourTable() {
    static HostPalette table{};
    static u8 directColourBrightness = 0;
    if (directColourBrightness != io.screenBrightness) {
        directColourBrightness = io.screenBrightness;
        // The two or three bits are dimmed before they become the top of a component.
        for (unsigned value = 0; value < table.size(); ++value)
            table[value] = pack(dim(value & 7) << 2, dim(value >> 3 & 7) << 2, dim(value >> 6) << 3);
    }
    return table;
}

const HostPalette& extbgHighPalette() {
    static HostPalette table{};
    std::copy_n(hostPalette16.begin(), table.size() / 2, table.begin() + table.size() / 2);
    return table;
}

} // namespace tavro::scanline
