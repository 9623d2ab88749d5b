// One line of a background as two layers of colour indices, one for each tile priority. The map is walked once,
// however often and on whichever screen the layers are then drawn.
#pragma once

#include "video/pixel_line.h"
#include "video/scanline/background_setup.h"

namespace tavro::scanline {

// How the columns of the line are found. The last two are for 8x8 tiles only.
enum class MapWalk : u8 { plain, offsetPerTile, hiRes };

// A scrolled line touches 33 tile columns. Lists of them are rounded up to whole vectors.
inline constexpr unsigned columnCount = 33;
using ColumnList = std::array<u16, 40>;

class BgLine {
public:
    void draw(unsigned bg, const BgLineSetup& setup, MapWalk walk);

    [[nodiscard]] const IndexLine& layer(unsigned priority) const { return layers[priority]; }
    [[nodiscard]] bool hasPixels(unsigned priority) const { return used[priority]; }

private:
    void prepareColumns(const u16* entries, const BgLineSetup& setup); // a whole list of them
    template <bool hiRes>
    void drawColumns(const ColumnList& fineRows, const BgLineSetup& setup);

    std::array<IndexLine, 2> layers; // low priority, high priority
    std::array<bool, 2> used{};

    // What the columns' map entries say, ready for drawing. The eight lines of a row of tiles can share it.
    TileSet preparedTiles{};
    alignas(16) ColumnList preparedEntries{};
    alignas(16) ColumnList topRow{}; // counted in rows of the tile cache, after both flips
    alignas(16) std::array<u64, ColumnList{}.size()> colourBase{}; // these two hold a byte for each pixel
    alignas(16) std::array<u64, ColumnList{}.size()> highPriority{};
};

} // namespace tavro::scanline
