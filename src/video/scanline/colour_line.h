// A line of host colours that layers of indices are drawn into.
//
// Looking a colour up and blending it costs far more than stacking indices, and most pixels are covered again. So
// the layers wait as one line of indices, and only the pixel that ends on top is turned into a colour.
#pragma once

#include "video/scanline/blend.h"
#include "video/scanline/host_palette.h"

#include <optional>

namespace tavro::scanline {

// What the main screen is blended with. 0 means that there is nothing at that pixel.
alignas(16) inline std::array<u16, lineWidth> subScreenLine{};
// All ones where a layer or a sprite drew `subScreenLine`, 0 where it holds the fixed colour or nothing.
alignas(16) inline std::array<u16, lineWidth> subScreenDrawn{};
// False while `subScreenDrawn` is all 0: from the start of a line until something draws on it.
inline bool subScreenMarked = true;
// What `subScreenLine` holds wherever `subScreenDrawn` is 0, when the line has one colour there: the fixed colour
// with no colour window. A blend over such pixels can then be worked out once for the line.
inline std::optional<u16> subScreenBackdrop;

// How a layer's indices become colours.
struct Ink {
    Blend blend = Blend::none; // with `subScreenLine`, as that is when the layer is flushed
    u8 firstBlended = 1;       // lower indices are drawn as they are
    const HostPalette* palette = &hostPalette16;
};

class ColourLine {
public:
    // Starts on 256 colours, and drops whatever was waiting. Given `newDrawnMarks`, it marks there the pixels that its
    // layers draw, starting with none.
    void begin(u16* newColours, u16* newDrawnMarks = nullptr);

    // Covers the line with one colour, and drops whatever was waiting. The colour waits too: the first flush paints
    // each pixel once, with the layers or with it.
    void fill(u16 colour);

    // For drawing on the marks, which then count as drawn.
    [[nodiscard]] u16* drawnMarks() {
        setMarked(true);
        return drawn;
    }
    // No pixel has been marked since `begin`.
    [[nodiscard]] bool nothingDrawn() const { return !marked; }

    void add(const IndexLine& layer, const Ink& ink);

    // Draws the waiting layers, and gives the finished colours.
    u16* flush();

private:
    // What a transparent pixel shows: what the line holds, or the waiting fill.
    enum class Under : u8 { line, fill, fillIsEntry0 };

    template <Blend rule, bool marksDrawn, Under under>
    void paint();

    void setMarked(bool nowMarked) {
        marked = nowMarked;
        if (marksOnSubScreen)
            subScreenMarked = nowMarked;
    }

    // The rest of `flush`, when something waits.
    [[gnu::noinline]] u16* drawWaiting();

    // The rest of `add`, once whatever waits under another ink has been drawn.
    [[gnu::noinline]] void stack(const u8* pixels, const Ink& ink);

    IndexLine indices;
    IndexLine blended; // 0xFF for the indices that `waitingBlend` applies to, 0 for the others
    u16* colours = nullptr;
    u16* drawn = nullptr;
    const HostPalette* waitingPalette = nullptr;
    Blend waitingBlend = Blend::none;
    bool waiting = false;
    bool marked = false;
    bool marksOnSubScreen = false; // the marks are `subScreenDrawn`
    bool fillWaiting = false;
    u16 fillColour = 0;
};

// Fills a line with one colour, blended with `subScreenLine`.
void fillColourLine(u16* line, u16 colour, Blend rule = Blend::none);

// A colour blended with `subScreenBackdrop`, as it is where no layer drew the sub screen.
[[nodiscard]] u16 blendWithBackdrop(u16 colour, Blend rule);

// Eight bytes of a mask or of indices, each repeated to fill a lane.
[[nodiscard]] inline WordVector widen(u64 bytes) {
    const ByteVector vector = joinRows(bytes, 0);
    return reinterpret_cast<WordVector>(
        __builtin_shufflevector(vector, vector, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
}

// Blends eight colours with the sub screen at pixel x.
template <Blend rule>
[[nodiscard]] inline WordVector blendWithSubScreen(WordVector colours, std::size_t x) {
    return blend<rule>(colours, loadLe<WordVector>(&subScreenLine[x]), loadLe<WordVector>(&subScreenDrawn[x]));
}

} // namespace tavro::scanline
