// Paints the demo's pictures and works out its tables. Usage: paint FOLDER
//
// It writes the whole of video memory, the palette and the HDMA tables, which demo.s includes as they are.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Painter = std::function<int(int x, int y)>;

// One full turn in radians.
constexpr double turn = 2 * std::numbers::pi;
constexpr int horizon = 99; // the first line of the flight's ground

struct Colour {
    double red, green, blue; // 0 to 31
};

// Indices are word addresses, 0x8000 words in all. The painters below fill parts that don't
// overlap: the islands the first 0x4000 words, the dusk's tiles and maps 0x4000 to 0x7BFF, and the
// sprites' tiles from 0x7C00 on.
std::array<std::uint16_t, 0x8000> vram;
std::array<std::uint16_t, 256> palette;

// Blends the two stops around `position` and packs the result as 15 bits, red lowest. There must
// be at least two stops. Clamping to just under 1 keeps `index + 1` inside the list: with three
// stops, position 1 scales to 1.9998, which gives index 1 and almost all of stop 2.
std::uint16_t alongRamp(const std::vector<Colour>& stops, double position) {
    const double scaled = std::clamp(position, 0.0, 0.9999) * static_cast<double>(stops.size() - 1);
    const auto index = static_cast<std::size_t>(scaled);
    const auto mix = [&](double Colour::*part) {
        return std::lround(std::lerp(stops[index].*part, stops[index + 1].*part, scaled - std::floor(scaled)));
    };
    return static_cast<std::uint16_t>(mix(&Colour::red) | mix(&Colour::green) << 5 | mix(&Colour::blue) << 10);
}

// `count` must be at least 2, as the positions divide by `count - 1`. A count of 3 samples
// positions 0, 0.5 and 1.
void setRamp(int first, int count, const std::vector<Colour>& stops) {
    for (int i = 0; i < count; ++i)
        palette[first + i] = alongRamp(stops, i / (count - 1.0));
}

// A hash instead of a random generator: the same point gives the same value in each run, from 0 to
// just under 1. The unsigned arithmetic wraps around by design.
double chance(int x, int y) {
    std::uint32_t hash = x * 374761393u + y * 668265263u + 77;
    hash = (hash ^ hash >> 13) * 1274126177u;
    return ((hash ^ hash >> 16) & 0xFFFF) / 65536.0;
}

// Smooth noise in 0..1 that repeats every 256 units, with `cells` bumps in between and finer ones on top.
double noise(double x, double y, int cells, int octaves) {
    // Takes the fraction and flattens it at both ends, so that neighbouring cells join without a
    // crease: 0.25 becomes 0.0625 * 2.5 = 0.156.
    const auto ease = [](double at) { return at -= std::floor(at), at * at * (3 - 2 * at); };
    const double u = x * cells / 256, v = y * cells / 256;
    // The remainders make the last cell blend into the first, which is what makes the noise
    // repeat. Adding `cells` gives each octave its own rows of the hash: 4 to 7 for four cells, 8
    // to 15 for eight. The casts round towards zero, so coordinates must not be negative.
    const auto corner = [&](int right, int down) {
        return chance((static_cast<int>(u) + right) % cells, (static_cast<int>(v) + down) % cells + cells);
    };
    const double value = std::lerp(std::lerp(corner(0, 0), corner(1, 0), ease(u)),
                                   std::lerp(corner(0, 1), corner(1, 1), ease(u)), ease(v));
    // The weights add up to 1, which keeps the sum in 0..1 however many octaves there are.
    return octaves > 1 ? 0.6 * value + 0.4 * noise(x, y, cells * 2, octaves - 1) : value;
}

// One of `count` colours from `first` on, dithered between neighbours.
int shade(int first, int count, double level, int x, int y) {
    // Thresholds for a 2 by 2 block of pixels. A scaled level of 2.5 becomes 2.625, 3.125, 3.375
    // and 2.875, so half of the pixels get colour 2 and half colour 3. Levels outside 0..1 end up
    // at the first or last colour.
    constexpr double order[2][2] = {{0.125, 0.625}, {0.875, 0.375}};
    return first + std::clamp(static_cast<int>(level * (count - 1) + order[y & 1][x & 1]), 0, count - 1);
}

// ---- Lettering: each letter is strokes through the points of a 5 by 7 grid.

double distanceToText(const std::string& text, double x, double y) {
    // Two digits are one point, x before y, with y downwards: T is a bar from (0, 0) to (4, 0) and
    // a stem from (2, 0) to (2, 6). A letter that is missing here makes `at` throw.
    static const std::map<char, std::vector<std::string>> letters{
        {'A', {"062046", "1434"}},
        {'E', {"40000646", "0333"}},
        {'O', {"103041453616050110"}},
        {'P', {"06003041423303"}},
        {'R', {"06003041423303", "2346"}},
        {'S', {"40100102133344453606"}},
        {'T', {"0040", "2026"}},
        {'V', {"002640"}},
        {' ', {}},
    };
    double nearest = 99;
    for (const char letter : text) {
        for (const std::string& stroke : letters.at(letter)) {
            // Advances by one point, not two, so the end of one segment is the start of the next.
            for (std::size_t i = 0; i + 3 < stroke.size(); i += 2) {
                const double fromX = x - (stroke[i] - '0'), fromY = y - (stroke[i + 1] - '0');
                const double alongX = stroke[i + 2] - stroke[i], alongY = stroke[i + 3] - stroke[i + 1];
                // Where along the segment the nearest point lies, 0 at its start and 1 at its end.
                // A stroke must not name the same point twice in a row, or this divides by zero.
                const double at =
                    std::clamp((fromX * alongX + fromY * alongY) / (alongX * alongX + alongY * alongY), 0.0, 1.0);
                nearest = std::min(nearest, std::hypot(fromX - at * alongX, fromY - at * alongY));
            }
        }
        // Moves the origin to the next letter: four units of grid and a gap of two.
        x -= 6;
    }
    return nearest;
}

// ---- The pictures, as colour numbers within their palettes.

int titleAndStars(int x, int y) {
    const auto title = [](int atX, int atY) { return distanceToText("TAVRO", (atX - 65) / 4.5, (atY - 16) / 4.5); };
    if (title(x, y) < 0.6)
        return shade(1, 8, (y - 13) / 32.0, x, y);
    // The lettering again, one pixel to the right and two down and a little fatter. It has to come
    // second, so that it shows only where the letters themselves don't.
    if (title(x - 1, y - 2) < 0.75)
        return 9;
    if (distanceToText("PRESS START", x - 96, y - 53) < 0.4)
        return 10;
    return chance(x, y) < 0.0025 * (1 - y / 80.0) ? 10 + x % 2 : 0;
}

int mountains(int x, int y) {
    const auto crest = [](int atX, int range) {
        return 100 + range * 20 + std::abs(noise(atX + 256, range * 90 + 20, 5 + range, 4) - 0.5) * (110 - range * 50);
    };
    if (y >= 168)
        return 9;
    // Range 1 stands in front, so it is tested before range 0.
    if (y >= crest(x, 1))
        return shade(9, 4, (160 - y) / 40.0, x, y);
    const double depth = y - crest(x, 0);
    if (depth < 0)
        return 0;
    // The further below the crest, the more the column is shifted, by up to half the depth either
    // way, so the borders between light and shadow turn ragged.
    const int ridge = x + static_cast<int>(depth * (noise(x, y, 32, 2) - 0.5));
    // Lines count downwards, so a larger crest on the right means that the slope falls to the
    // right, and that side is lit.
    const bool sunlit = crest(ridge + 2, 0) > crest(ridge - 2, 0);
    if (y < 108 + 9 * noise(x, y, 32, 2))
        return sunlit ? 1 : 2;
    return shade(3, 6, (y - 104) / 50.0 + (sunlit ? 0.25 : 0), x, y);
}

// The picture repeats every 128 pixels. The ground's wave has exactly that period and the trees
// wrap around, so no seam shows.
int forest(int x, int y) {
    x %= 128;
    if (const double ground = 203 + 3 * std::sin(x * turn / 128); y >= ground)
        return y < ground + 1.5 ? 6 : shade(1, 4, (222 - y) / 24.0, x, y);
    // The seven near trees come first because the first hit wins, which puts them in front of the
    // other fourteen.
    for (int tree = 0; tree < 21; ++tree) {
        const bool near = tree < 7;
        const int trunk =
            static_cast<int>(near ? (tree + chance(tree, 1) * 0.7) * 128 / 7 : (tree + chance(tree, 1)) * 128 / 14);
        const int below = y - static_cast<int>(near ? 152 + chance(tree, 2) * 26 : 164 + chance(tree, 2) * 12);
        // Signed distance from the trunk by the shorter way round, -64 to 63: column 2 and a trunk
        // at 126 give 196 % 128 - 64 = 4. Far trunks reach 191, and 320 keeps the remainder's
        // operand positive even then.
        const int across = (x - trunk + 320) % 128 - 64;
        // A cone with a sawtooth on it: each tier of branches widens for six lines, then jumps
        // back in.
        const double reach = below * 0.19 + below % 6 * 0.55;
        if (below >= 0 && std::abs(across) <= reach)
            return !near ? 7 : across > reach - 2 ? 5 : across > 0 ? 3 : 2;
    }
    return y > 186 ? 7 : 0;
}

int clouds(int x, int y) {
    const double band = 1 - std::pow(std::abs(y - 96) / 40.0, 2);
    const double thickness = (noise(x, y * 4, 4, 3) - 0.78 + 0.33 * band) * 5;
    return band <= 0 ? 0 : shade(0, 4, thickness, x, y);
}

int orb(int x, int y, double radius) {
    const double middle = radius - 0.5;
    if (std::hypot(x - middle, y - middle) > radius - 0.8)
        return 0;
    // Colour 1 lies up and to the left of the middle, and the numbers rise with the distance from
    // there.
    return shade(1, 8, std::hypot(x - middle * 0.75, y - middle * 0.65) / radius / 1.2, x, y);
}

// ---- Into video memory.

std::vector<std::uint16_t> encodeTile(const Painter& paint, int left, int top, int depth) {
    std::vector<std::uint16_t> words(depth * 4);
    // Planes go in pairs, eight words for each: the even plane in the low byte, the odd one in the
    // high byte, the leftmost pixel in bit 7. Colour 5 at the top left of a 4-bit tile sets 0x80
    // in words 0 and 8.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int plane = 0, colour = paint(left + x, top + y); plane < depth; ++plane)
                words[plane / 2 * 8 + y] |= (colour >> plane & 1) << (7 - x + plane % 2 * 8);
    return words;
}

// Stores each different tile once.
struct TileSet {
    int address, depth;
    std::size_t room;
    std::map<std::vector<std::uint16_t>, int> numbers{};

    void addRows(int mapAddress, int firstRow, int endRow, int paletteNumber, const Painter& paint) {
        for (int cell = firstRow * 32; cell < endRow * 32; ++cell) {
            const auto tile = encodeTile(paint, cell % 32 * 8, cell / 32 * 8, depth);
            // A new tile gets the count before its insertion, thus the next free number; a known
            // one keeps its own.
            const int number = numbers.try_emplace(tile, numbers.size()).first->second;
            // Checked before the copy, so that surplus tiles never overwrite what follows the set.
            if (numbers.size() > room)
                throw std::length_error("too many tiles");
            std::ranges::copy(tile, &vram[address + number * depth * 4]);
            vram[mapAddress + cell] = static_cast<std::uint16_t>(number | paletteNumber << 10);
        }
    }
};

void paintDusk() {
    // 640 tiles of 16 words end at 0x6800, exactly where the first map begins. The three pictures
    // share this room.
    TileSet land{0x4000, 4, 640};
    land.addRows(0x6800, 0, 32, 1, forest);
    land.addRows(0x6C00, 0, 8, 2, titleAndStars);
    land.addRows(0x6C00, 8, 32, 3, mountains);
    TileSet{0x7000, 2, 256}.addRows(0x7800, 0, 32, 0, clouds);

    setRamp(1, 3, {{4, 2, 3}, {12, 9, 8}});
    setRamp(16 + 1, 6, {{0, 1, 3}, {1, 4, 6}, {3, 8, 9}, {8, 14, 11}});
    // Forest uses colour 7 alone; a ramp needs two entries, so 8 becomes the same.
    setRamp(16 + 7, 2, {{5, 5, 12}, {5, 5, 12}});
    setRamp(32 + 1, 8, {{31, 31, 27}, {31, 25, 8}, {29, 11, 7}});
    setRamp(32 + 9, 3, {{3, 1, 8}, {27, 27, 31}, {17, 17, 26}});
    setRamp(48 + 1, 2, {{31, 25, 23}, {20, 16, 24}});
    setRamp(48 + 3, 6, {{11, 8, 17}, {23, 12, 17}});
    setRamp(48 + 9, 4, {{13, 8, 16}, {7, 5, 14}});
}

void paintSprites() {
    const auto store = [](int number, int left, int top, double radius) {
        const auto tile = encodeTile([radius](int x, int y) { return orb(x, y, radius); }, left, top, 4);
        std::ranges::copy(tile, &vram[0x6000 + number * 16]);
    };
    // One 16 by 16 picture as four tiles. The lower two have numbers 16 higher, as a large sprite
    // expects.
    for (int quarter = 0; quarter < 4; ++quarter)
        store(0x1C0 + quarter % 2 + quarter / 2 * 16, quarter % 2 * 8, quarter / 2 * 8, 6.5);
    store(0x1C2, 0, 0, 3.5);

    constexpr Colour hues[] = {{31, 8, 10}, {31, 17, 5}, {30, 27, 6},  {12, 28, 9},
                               {6, 27, 24}, {7, 18, 31}, {17, 11, 31}, {29, 10, 26}};
    for (int i = 0; i < 8; ++i) {
        const auto [red, green, blue] = hues[i];
        setRamp(128 + i * 16 + 1, 8, {{31, 31, 31}, hues[i], {red / 3, green / 3, blue / 2}});
    }
}

// Each of the 256 tiles slopes between four corners of four possible heights.
void paintIslands() {
    // The remainder makes column 128 equal column 0, and rows likewise, so the map's opposite
    // edges meet.
    const auto height = [](int x, int y) {
        return std::clamp(static_cast<int>((noise(x % 128 * 2, y % 128 * 2, 8, 3) - 0.36) * 11), 0, 3);
    };
    for (int cell = 0; cell < 0x4000; ++cell) {
        const int x = cell % 128, y = cell / 128;
        // Two bits for each corner's height: 1, 2, 0 and 3 give 1 + 8 + 0 + 192 = tile 201.
        const int number = height(x, y) | height(x + 1, y) << 2 | height(x, y + 1) << 4 | height(x + 1, y + 1) << 6;
        // One word serves two purposes: its low byte is a map entry, its high byte a pixel of a
        // tile that has nothing to do with that entry.
        const int tile = cell / 64;
        const double across = cell % 8 / 8.0, down = cell / 8 % 8 / 8.0;
        const double level =
            std::lerp(std::lerp(tile & 3, tile >> 2 & 3, across), std::lerp(tile >> 4 & 3, tile >> 6, across), down);
        // At most 64 + 3 * 19 + 3 = 124, within the ramp that ends at 125.
        vram[cell] =
            static_cast<std::uint16_t>(number | (64 + static_cast<int>(level * 19 + chance(cell, 3) * 4)) << 8);
    }
    setRamp(64, 62, {{3, 6, 16}, {4, 11, 21}, {7, 18, 23}, {27, 23, 15}, {10, 18, 8}, {5, 13, 7}, {2, 8, 6}});
}

// ---- The tables.

void appendWord(Bytes& bytes, long word) {
    // Low byte first. Negative numbers come out in two's complement: -878 becomes 0x92, 0xFC.
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
}

// HDMA to CGADD and CGDATA. 256-colour screens show one sky for the whole picture: the last.
Bytes skyTable(int bands, int linesEach) {
    const std::vector<Colour> sky{{1, 1, 8}, {5, 4, 14}, {14, 6, 17}, {26, 11, 14}, {31, 22, 11}};
    Bytes table;
    for (int band = 0; band <= bands; ++band) {
        // A line count, the colour's number twice, then the colour. The entry after the last band
        // sets the colour that stays when the table has ended.
        table.insert(table.end(), {static_cast<std::uint8_t>(band == bands - 1 ? 40 : linesEach), 0, 0});
        appendWord(table, alongRamp(sky, band < bands ? band / (bands - 1.0) : 0.3));
    }
    table.push_back(0);
    return table;
}

// For each of 256 headings, 256 bytes of HDMA: the ground's scale on each line, times the heading's cosine.
Bytes perspectiveTables() {
    Bytes tables;
    for (int heading = 0; heading < 256; ++heading) {
        // The first 99 lines share one zero word. The set top bit of the next count then asks for
        // a new word on each of the 125 remaining lines.
        tables.insert(tables.end(), {horizon, 0, 0, 0x80 | (224 - horizon)});
        for (int line = horizon; line < 224; ++line)
            appendWord(tables, std::lround(256 * 48.0 / (line - horizon + 14) * std::cos(heading * turn / 256)));
        // The first zero ends the table and the second fills it up to 256 bytes: 4 + 250 + 2.
        appendWord(tables, 0);
    }
    return tables;
}

// Signed bytes: step 64 holds 44, and step 192 holds -44 as 212.
Bytes sineTable() {
    Bytes table;
    for (int step = 0; step < 256; ++step)
        table.push_back(static_cast<std::uint8_t>(std::lround(44 * std::sin(step * turn / 256))));
    return table;
}

template <class Data>
bool save(const std::string& path, const Data& data) {
    std::ofstream file(path, std::ios::binary);
    // Flushed before the check, so that a failure to write out the buffer counts too. A file that
    // did not open also gives false.
    return file.write(reinterpret_cast<const char*>(data.data()), std::ssize(data) * sizeof data[0]).flush().good();
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = std::string(argc > 1 ? argv[1] : ".") + "/";
    paintIslands();
    paintDusk();
    paintSprites();
    const bool saved = save(folder + "vram.bin", vram) && save(folder + "palette.bin", palette) &&
                       save(folder + "dusk_sky.bin", skyTable(36, 4)) &&
                       save(folder + "flight_sky.bin", skyTable(24, 4)) &&
                       save(folder + "perspective.bin", perspectiveTables()) && save(folder + "sine.bin", sineTable());
    return saved ? 0 : 1;
}
