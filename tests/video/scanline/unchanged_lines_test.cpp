#include "base/shortcuts.h"
#include "settings/config.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/scanline/unchanged_lines.h"
#include "video/scene.h"
#include "video/tile_cache.h"
#include "video/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

namespace tavro::test {
namespace {

constexpr std::size_t unchangedLines = static_cast<std::size_t>(Shortcut::unchangedLines);

// The 16-bit picture as far as a frame draws it, and the lines that it marks as halves of 512 pixels; the blitter
// takes the marks off.
std::vector<u16> picture() {
    std::vector<u16> drawn;
    for (int line = 1; line < io.lastVisibleLine; ++line) {
        drawn.insert(drawn.end(), frameLine16(line), frameLine16(line) + pictureWidth);
        drawn.push_back(std::exchange(hiResHalfLine[line], false));
    }
    return drawn;
}

// What the on-screen display does to the picture after each frame.
void drawOverThePicture(unsigned seed) {
    for (int line = 1; line < normalLastLine; line += 5)
        std::fill_n(frameLine16(line), pictureWidth, static_cast<u16>(seed * 77 + line));
}

template <TileDepth depth>
void forgetDecodedTiles(TileCache<depth>& cache) {
    std::ranges::fill(cache.pixels, 0);
    std::ranges::fill(cache.classes, TileClass{});
}

void forgetDecodedTiles() {
    forgetDecodedTiles(tileCache<TileDepth::bpp2>);
    forgetDecodedTiles(tileCache<TileDepth::bpp4>);
    forgetDecodedTiles(tileCache<TileDepth::bpp8>);
}

void renderScanlineFrame(const LineHook& beforeLine = {}) {
    options.deferredRendererEnabled = false;
    renderFrame(beforeLine);
}

u16 scrollBefore = 0;
u16 colourBefore = 0;

struct Change {
    const char* what;
    std::function<void(RandomScene&)> make;
    LineHook beforeLine = {};
};

// Each thing that drawing a line reads, changed alone between two frames; and changes that leave it as it was.
const std::vector<Change> changes{
    {"nothing", [](RandomScene&) {}},
    {"a word of VRAM", [](RandomScene& scene) { writeVramWord(scene.below(vramSize / 2) * 2, scene.below(0x10000)); }},
    {"VRAM with the same bytes", [](RandomScene&) { writeVramWord(0x100, vram[0x100] | vram[0x101] << 8); }},
    {"VRAM halfway down the frame", [](RandomScene&) {},
     [](unsigned line) {
         if (line == 120)
             for (unsigned address = 0; address < vramSize; address += 2)
                 writeVramWord(address, static_cast<u16>(address * 7));
     }},
    {"VRAM before a frame with the screen blanked",
     [](RandomScene& scene) {
         writeVramWord(scene.below(vramSize / 2) * 2, scene.below(0x10000));
         io.forcedBlank = true;
         renderScanlineFrame();
         io.forcedBlank = false;
     }},
    {"a colour", [](RandomScene& scene) { setColour(scene.below(256), scene.below(0x8000)); }},
    {"a colour on one line, as a gradient does", [](RandomScene&) { colourBefore = io.colour(0); },
     [](unsigned line) { setColour(0, line == 90 ? colourBefore ^ 0x1234 : colourBefore); }},
    {"a sprite", [](RandomScene& scene) { setSprite(scene.below(128), scene.below(256), scene.below(224), 1, 0x30); }},
    {"a scroll on one line, as HDMA does", [](RandomScene&) { scrollBefore = io.bgHScroll[0]; },
     [](unsigned line) { io.bgHScroll[0] = scrollBefore + (line == 100 ? 3 : 0); }},
    {"the mode 7 matrix on one line", [](RandomScene&) {},
     [](unsigned line) { io.mode7Matrix.b = line == 60 ? 0x40 : 0; }},
    {"the brightness", [](RandomScene&) { io.screenBrightness = 7; }},
    {"the palette's boost", [](RandomScene&) { options.paletteBoost ^= 2; }},
    {"the half of a hi-res line shown", [](RandomScene&) { frameParity = !frameParity; }},
    {"hi-res output", [](RandomScene&) { outputFormat.hiResOutputLevel ^= 1; }},
    {"two rows a line", [](RandomScene&) { outputFormat.doubleHeightOutput = !outputFormat.doubleHeightOutput; }},
    {"the interlace field", [](RandomScene&) { io.interlaceField ^= 1; }},
    {"the screens", [](RandomScene& scene) { scene.screens(); }},
    {"the windows", [](RandomScene& scene) { scene.windows(); }},
    {"the mosaic", [](RandomScene& scene) { scene.mosaic(); }},
    {"colour math", [](RandomScene& scene) { scene.colourMath(); }},
    {"the fixed colour", [](RandomScene&) { io.fixedColour.green ^= 9; }},
    {"a layer's hot key", [](RandomScene&) { videoSwitches.layerDisableMask ^= LayerBit::bg2; }},
    {"the windows' hot key", [](RandomScene&) { videoSwitches.windowingDisabled = !videoSwitches.windowingDisabled; }},
    {"the last line", [](RandomScene&) { io.lastVisibleLine = overscanLastLine; }},
    {"the GUI's use of the picture",
     [](RandomScene&) {
         std::ranges::fill(frameBufferBytes(), 0x5A);
         forgetDrawnFrame();
     }},
};

// The pictures of a scene's frames: two to hold still, then both fields put back, and the change made before the
// last. The on-screen display draws over each.
std::vector<std::vector<u16>> playScene(unsigned seed, const Change& change) {
    // A tile that the game stores after its row was decoded is drawn as it was, from what the cache last held.
    forgetDecodedTiles();
    forgetDrawnFrame();
    scanline::forgetUnchangedLines(); // a line that moved in the last scene would be recorded only every few frames
    RandomScene scene(seed);
    scene.build(std::array{1, 2, 3, 5, 6, 7}[seed % 6]);
    scene.everyRegister();
    options.paletteBoost = 0;
    videoSwitches = {};
    frameParity = false;
    outputFormat = {.sixteenBitOutput = true,
                    .hiResOutputLevel = static_cast<u8>(seed / 2 % 2),
                    .doubleHeightOutput = seed / 4 % 2 == 1};
    if (seed % 3 == 0)
        io.screenSettings |= Setini::interlace;
    std::vector<std::vector<u16>> pictures;
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 4)
            change.make(scene);
        renderScanlineFrame(frame == 4 ? change.beforeLine : LineHook{});
        pictures.push_back(picture());
        drawOverThePicture(seed);
        io.interlaceField ^= 1;
    }
    return pictures;
}

// A line put back must be the line that drawing it gives, in any mode and on either field, whatever was changed alone
// before it and whatever the on-screen display drew over the last picture. The plain path plays the same scene from
// the start, as what a line leaves in the caches may differ.
TEST(UnchangedLines, AreDrawnAgainWhenAnythingTheyAreDrawnFromChanges) {
    for (unsigned seed = 0; seed < 24; ++seed) {
        for (const Change& change : changes) {
            const auto shortened = playScene(seed, change);
            shortcutsOff[unchangedLines] = true;
            const auto plain = playScene(seed, change);
            shortcutsOff = {};
            for (std::size_t frame = 0; frame < plain.size(); ++frame)
                ASSERT_TRUE(shortened[frame] == plain[frame])
                    << "seed " << seed << ", " << change.what << ", frame " << frame;
        }
    }
    options.paletteBoost = 0;
    videoSwitches = {};
}

// A line that moves is recorded only every few frames; once it holds still, it is put back as drawing it gives.
TEST(UnchangedLines, ThatMovedForAWhileArePutBackAsDrawn) {
    const auto play = [] {
        forgetDecodedTiles();
        forgetDrawnFrame();
        RandomScene scene(5);
        scene.build(1);
        outputFormat = {.sixteenBitOutput = true};
        std::vector<std::vector<u16>> pictures;
        for (unsigned frame = 0; frame < 30; ++frame) {
            const unsigned moved = std::min(frame, 11u);
            renderScanlineFrame([&](unsigned line) { io.bgHScroll[0] = line < 100 ? 0 : moved; });
            pictures.push_back(picture());
            drawOverThePicture(frame);
        }
        return pictures;
    };
    const auto shortened = play();
    shortcutsOff[unchangedLines] = true;
    const auto plain = play();
    shortcutsOff = {};
    for (std::size_t frame = 0; frame < plain.size(); ++frame)
        ASSERT_TRUE(shortened[frame] == plain[frame]) << "frame " << frame;
}

// Stores that the renderer does not see: a line drawn again shows them, a line put back does not.
void flipVramBehindTheRenderersBack() {
    for (unsigned address = 1; address < vramSize; address += 2)
        vram[address] ^= 0xFF;
}

// The bytes of a register block before OAM.
std::vector<u8> registerBytes(const IoStateBlock& block = io) {
    const auto* const bytes = reinterpret_cast<const u8*>(&block);
    return {bytes, bytes + offsetof(IoStateBlock, oam)};
}

// The registers of the video chip end where its ports to VRAM, CGRAM and work RAM begin.
constexpr std::size_t videoRegistersEnd = offsetof(IoStateBlock, vramControl);

// The bytes of the video chip's registers that no game can change, each with its reason. Every other byte is changed
// below but the padding; a field added to the registers must be changed too, or named here.
struct UnchangedByte {
    std::size_t offset;
    const char* reason;
};

std::vector<UnchangedByte> unchangedRegisterBytes() {
    std::vector<UnchangedByte> bytes{
        {offsetof(IoStateBlock, lastVisibleLine) + 1, "224 or 239, so the high byte is 0"},
        {offsetof(IoStateBlock, objNameBase) + 0, "OBSEL names multiples of 0x4000"},
        {offsetof(IoStateBlock, objNameSelectBase) + 0, "OBSEL names multiples of 0x2000"},
        {offsetof(IoStateBlock, objSmallRowSkip) + 1, "the skip of a sprite's rows is below 256"},
        {offsetof(IoStateBlock, objLargeRowSkip) + 1, "the skip of a sprite's rows is below 256"},
    };
    for (std::size_t map = 0; map < 4 * backgroundCount; ++map)
        bytes.push_back({offsetof(IoStateBlock, bgMapQuadrantBase) + 2 * map, "BGnSC names multiples of 0x800"});
    for (std::size_t bg = 0; bg < backgroundCount; ++bg)
        bytes.push_back({offsetof(IoStateBlock, bgCharBase) + 2 * bg, "BG12NBA and BG34NBA name multiples of 0x2000"});
    return bytes;
}

// The bytes of the video chip's registers that belong to no field, as the compiler lays the block out: a field put
// where padding was is no longer taken for it.
std::vector<std::size_t> registerPadding() {
    auto block = std::make_unique<IoStateBlock>();
    std::memset(static_cast<void*>(block.get()), 0xFF, sizeof(IoStateBlock));
    __builtin_clear_padding(block.get());
    const auto* const bytes = reinterpret_cast<const u8*>(block.get());
    std::vector<std::size_t> padding;
    for (std::size_t offset = 0; offset < videoRegistersEnd; ++offset)
        if (bytes[offset] == 0)
            padding.push_back(offset);
    return padding;
}

// The registers after random writes to every port of the video chip, from power-on: each twice, then OBSEL with the
// sprites' sizes `sizes`, OAMADD once more so that the rotation of the sprites' priority takes its start and may be
// enabled again, and the mode 7 product read.
std::vector<u8> afterRandomWrites(std::mt19937& random, unsigned sizes) {
    io = {};
    for (u16 port = 0x2100; port <= 0x2133; ++port)
        for (int write = 0; write < 2; ++write)
            writeIoRegister(port, static_cast<u8>(random()));
    writeIoRegister(0x2101, static_cast<u8>(sizes << 5 | (random() & 0x1F)));
    writeIoRegister(0x2102, static_cast<u8>(random()));
    writeIoRegister(0x2103, static_cast<u8>(random()));
    static_cast<void>(readIoRegister(0x2134));
    return registerBytes();
}

// A still picture, then each byte of the register block, of OAM and of CGRAM changed alone between two frames: the
// picture then drawn must be the one that drawing without kept lines gives. A byte that drawing reads and the record
// of a line leaves out would have the line put back as it was. A byte of the video chip's registers takes in turn each
// other value that it has in another scene, after random writes to the video chip's ports or at power-on, so that it
// stays a value that a game could give it, and one change that the scene does not show is not the only one; the
// frame-skip count and the interlace field, which no port writes, take the next value of their own. Every byte of
// these registers is changed so but those named as unchanged, and every other byte of the block at least once. OAM and
// CGRAM take any other value, CGRAM through the palette's conversion as a write of CGDATA would. Scenes in BG mode 1
// and in mode 7, both with colour math on the sub screen, read every register between them.
TEST(UnchangedLines, AreDrawnAgainWhenAnyByteOfTheRegistersOamOrCgramChanges) {
    outputFormat = {.sixteenBitOutput = true};
    std::mt19937 random(41);
    RandomScene other(40);
    other.build(3);
    other.everyRegister();
    std::vector<std::vector<u8>> sources{registerBytes()};
    io = {};
    sources.push_back(registerBytes());
    initIoWriteTable();
    initIoReadTable();
    for (unsigned sizes = 0; sizes < 8; ++sizes)
        sources.push_back(afterRandomWrites(random, sizes));

    std::vector<std::size_t> named = registerPadding();
    EXPECT_FALSE(named.empty()) << "the registers' padding is found";
    for (const UnchangedByte& byte : unchangedRegisterBytes())
        named.push_back(byte.offset);
    std::ranges::sort(named);

    std::size_t changeCount = 0, seen = 0;
    for (const u8 bgMode : {1, 7}) {
        forgetDecodedTiles();
        RandomScene scene(42 + bgMode);
        scene.build(bgMode);
        scene.everyRegister();
        io.bgMode = bgMode;
        io.screenBrightness = 15;
        // Colour math with the sub screen, never barred, and no main screen clipped to black, which would hide most
        // changes.
        io.colourMathControl = (io.colourMathControl & 0x0D) | 0x02;
        io.colourMathSelect |= 0x1F;
        for (u8& select : io.windowSelect)
            select |= 0x0A; // both windows on every layer and the colour window, so that their logic shows
        auto* const block = reinterpret_cast<u8*>(static_cast<IoStateBlock*>(&io));
        IoStateBlock stepped = io;
        ++stepped.frameSkipCounter;
        stepped.interlaceField ^= 1;
        sources.push_back(registerBytes(stepped));

        std::vector<std::pair<std::size_t, u8>> changes; // offsets into the block, new values
        std::vector<std::size_t> unchanged;
        const std::vector<u8> own = registerBytes();
        for (std::size_t offset = 0; offset < own.size(); ++offset) {
            std::vector<u8> values; // each other value that the sources give the byte, in their order
            for (const std::vector<u8>& bytes : sources)
                if (bytes[offset] != own[offset] && std::ranges::find(values, bytes[offset]) == values.end())
                    values.push_back(bytes[offset]);
            // Beyond the video chip's registers lie its ports and the processor's, which drawing does not read: one
            // value is enough there, and the lowest bit flipped where no source gives another, which keeps a flag a
            // flag.
            if (offset >= videoRegistersEnd)
                values = {values.empty() ? static_cast<u8>(own[offset] ^ 1) : values.front()};
            for (const u8 value : values)
                changes.emplace_back(offset, value);
            if (values.empty() && offset < videoRegistersEnd)
                unchanged.push_back(offset);
        }
        sources.pop_back();
        EXPECT_EQ(unchanged, named) << "mode " << unsigned{bgMode} << ": the registers' bytes left as they are";
        // Drawing reads OAM and CGRAM in every mode through the sprite lists and the host's colours, whose versions the
        // record holds, and the backdrop: mode 1 reads every byte of them.
        if (bgMode == 1)
            for (std::size_t offset = offsetof(IoStateBlock, oam); offset < sizeof(IoStateBlock); ++offset)
                changes.emplace_back(offset, static_cast<u8>(block[offset] ^ (1 + random() % 255)));

        // Each change from the same start, so that the still picture's lines are put back: a line that moved in the
        // frames of the last change would be recorded only every few frames.
        const auto holdStill = [] {
            scanline::forgetUnchangedLines();
            forgetDrawnFrame();
            for (int frame = 0; frame < 2; ++frame)
                renderScanlineFrame();
            return picture();
        };
        const std::vector<u16> first = holdStill();
        flipVramBehindTheRenderersBack();
        renderScanlineFrame();
        ASSERT_TRUE(picture() == first) << "mode " << unsigned{bgMode} << ": the still picture is put back";
        shortcutsOff[unchangedLines] = true;
        renderScanlineFrame();
        shortcutsOff = {};
        ASSERT_FALSE(picture() == first) << "mode " << unsigned{bgMode} << ": and drawn, it shows the stores";
        flipVramBehindTheRenderersBack();

        for (const auto& [offset, value] : changes) {
            const std::vector<u16> still = holdStill();
            const u8 before = std::exchange(block[offset], value);
            io.paletteChanged |= offset >= offsetof(IoStateBlock, cgram);
            renderScanlineFrame();
            const std::vector<u16> shortened = picture();
            shortcutsOff[unchangedLines] = true;
            renderScanlineFrame();
            shortcutsOff = {};
            ASSERT_TRUE(picture() == shortened)
                << "mode " << unsigned{bgMode} << ", byte " << offset << " of the block";
            block[offset] = before;
            io.paletteChanged |= offset >= offsetof(IoStateBlock, cgram);
            if (offset < videoRegistersEnd || offset >= offsetof(IoStateBlock, oam)) {
                seen += shortened != still;
                ++changeCount;
            }
        }
    }
    EXPECT_GT(seen, changeCount / 2) << "most changes of the video chip's registers, OAM and CGRAM show in the picture";
}

// Mode 7 reads VRAM itself. A byte stored behind the renderer's back shows whether the lines were put back at all.
TEST(UnchangedLines, ArePutBackWhenNothingHasChanged) {
    forgetDrawnFrame();
    outputFormat = {.sixteenBitOutput = true};
    RandomScene scene(3);
    scene.build(7);
    // A line that kept moving in an earlier scene has its inputs recorded only every few frames.
    for (int frame = 0; frame < 10; ++frame)
        renderScanlineFrame();
    const std::vector<u16> still = picture();
    flipVramBehindTheRenderersBack();

    renderScanlineFrame();
    EXPECT_TRUE(picture() == still);
    shortcutsOff[unchangedLines] = true;
    renderScanlineFrame();
    shortcutsOff = {};
    EXPECT_FALSE(picture() == still);
}

} // namespace
} // namespace tavro::test
