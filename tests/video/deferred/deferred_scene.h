// Hand-made scenes for the deferred renderer, whose pixels say where they came from.
#pragma once

#include "settings/config.h"
#include "video/deferred/deferred.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/scene.h"
#include "video/tile_cache.h"

#include <gtest/gtest.h>

namespace tavro::test {

// The 4-bit tiles of a DeferredScene.
namespace Tile {
inline constexpr u16 blank = 0;
inline constexpr u16 solid = 1;        // colour 1
inline constexpr u16 columnRuler = 2;  // colours 1 to 8 from left to right
inline constexpr u16 columnRuler2 = 3; // 9 to 15, then transparent
inline constexpr u16 rowRuler = 4;     // colours 1 to 8 from the top down
} // namespace Tile

[[nodiscard]] constexpr u16 withPalette(u16 tile, unsigned palette) { return tile | palette % 8 << 10; }

[[nodiscard]] inline Bytes pixelsAt(int line, int x, int count, Plane plane = Plane::main) {
    return {frameLine8(line, plane) + x, frameLine8(line, plane) + x + count};
}

[[nodiscard]] inline int pixelAt(int line, int x, Plane plane = Plane::main) { return frameLine8(line, plane)[x]; }

// Mode 1 with empty maps, and BG1 alone on the main screen.
class DeferredScene : public ::testing::Test {
protected:
    static constexpr unsigned firstMap = 0x8000;
    static constexpr unsigned mapBytes = 0x800;

    DeferredScene() {
        clearScene();
        options.deferredRendererEnabled = true;
        io.bgMode = 1;
        io.mainScreenLayers = LayerBit::bg1;
        for (unsigned bg = 0; bg < backgroundCount; ++bg)
            setBgMap(bg, (firstMap / mapBytes + bg) * 4);
        paintTile(Tile::solid, [](int, int) { return 1; });
        paintTile(Tile::columnRuler, [](int x, int) { return x + 1; });
        paintTile(Tile::columnRuler2, [](int x, int) { return (x + 9) % 16; });
        paintTile(Tile::rowRuler, [](int, int y) { return y + 1; });
    }

    static void paintTile(unsigned tile, const std::function<int(int x, int y)>& colourAt) {
        for (int y = 0; y < 8; ++y) {
            u32 planes = 0;
            for (int x = 0; x < 8; ++x)
                for (int plane = 0; plane < 4; ++plane)
                    planes |= static_cast<u32>(colourAt(x, y) >> plane & 1) << (plane * 8 + 7 - x);
            writeVramWord(tile * 32 + y * 2, planes);
            writeVramWord(tile * 32 + y * 2 + 16, planes >> 16);
        }
    }

    static void setEntry(unsigned bg, unsigned column, unsigned row, u16 entry) {
        writeVramWord(firstMap + bg * mapBytes + row * 64 + column * 2, entry);
    }

    static void fillMap(unsigned bg, const std::function<u16(unsigned column, unsigned row)>& entryAt) {
        for (unsigned i = 0; i < 32 * 32; ++i)
            setEntry(bg, i % 32, i / 32, entryAt(i % 32, i / 32));
    }

    static void fillMap(unsigned bg, u16 entry) {
        fillMap(bg, [entry](unsigned, unsigned) { return entry; });
    }

    // BG1 then shows rowColour(y) on its row y.
    static void showRowNumbers() {
        fillMap(0, [](unsigned, unsigned row) { return withPalette(Tile::rowRuler, row); });
    }

    [[nodiscard]] static int rowColour(int y) { return y / 8 % 8 * 16 + y % 8 + 1; }
};

} // namespace tavro::test
