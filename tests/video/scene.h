// Scenes for the renderers' tests: video memory and registers set directly, by hand or from a seed.
#pragma once

#include "core/io/io_state.h"

#include <functional>
#include <random>

namespace tavro::test {

// The registers as at power-on, but with the display on at full brightness; VRAM empty, every sprite off screen.
void clearScene();

void writeVramWord(unsigned byteAddress, u16 value);
void setColour(u8 index, u16 bgr555);

// As writes of BGnSC and of OBSEL would.
void setBgMap(unsigned bg, u8 bgsc);
void setObjSelect(u8 obsel);

void setSprite(unsigned number, int x, u8 y, u8 tile, u8 attributes, bool large = false);

// Runs one frame through whichever renderer is on, over lines 1 to `lastVisibleLine` - 1. The hooks see
// `currentScanline` before and after it is rendered; the frame starts after the first has run for line 1.
using LineHook = std::function<void(unsigned line)>;
void renderFrame(const LineHook& beforeLine = {}, const LineHook& afterLine = {});

// Each method sets one group of registers to values that a game could write. The same seed gives the same scene.
class RandomScene {
public:
    explicit RandomScene(unsigned seed) : generator(seed) {}

    [[nodiscard]] unsigned below(unsigned limit) { return generator() % limit; }
    [[nodiscard]] bool oneIn(unsigned n) { return below(n) == 0; }

    // A cleared scene with memories(), backgrounds(), scrolls(), sprites() and mode7(), every layer on the main screen.
    void build(u8 bgMode);

    // VRAM with solid, holed and empty tiles, and CGRAM. No word names a tile above `highestTile`.
    void memories(unsigned highestTile = 0x3FF);
    void backgrounds(); // maps, tile bases, tile sizes, BG3's priority
    void scrolls();
    void sprites();
    void mode7();
    void screens(); // TM and TS
    void windows();
    void mosaic();
    void colourMath();

    // All the registers above, and the BG mode, EXTBG and the brightness.
    void everyRegister();

private:
    std::mt19937 generator;
};

} // namespace tavro::test
