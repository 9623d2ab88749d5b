#include "video/scanline/unchanged_lines.h"

#include "base/shortcuts.h"
#include "core/cartridge.h"
#include "core/game_quirks.h"
#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "video/output_format.h"
#include "video/pixel_line.h"
#include "video/scanline/host_palette.h"
#include "video/sprite_lists.h"
#include "video/still_picture.h"
#include "video/tile_cache.h"
#include "video/video.h"

#include <utility>
#include <vector>

namespace tavro::scanline {
namespace {

constexpr std::size_t lineCount = 256;
constexpr std::size_t lineBytes = lineWidth * sizeof(u16);

// A field that drawing a line reads, and the alignment of its type.
struct Field {
    InputBytes bytes;
    std::size_t alignment;
};

template <class T>
Field named(const T& value) {
    return {bytesOf(value), alignof(T)};
}

// The registers of the video chip that drawing a line reads, in the order in which they lie in the block. Some that it
// does not read lie among them, the frame-skip count, the sprite table's address and the product of the mode 7
// multiplier; they hold still with the picture, and are listed so that the rest is compared in two runs of bytes. The
// interlace field is not among them: it changes with every frame, and only the blitter reads it. What the block's
// registers make of the maps' sizes and the tiles' sizes outside it follows from these. Some of them drawing reads only
// through what the record watches besides: the brightness through the host's colours, the sprites' registers through
// the sprite lists, the maps' sizes through their quadrants' bases, and the blanking and the last line decide whether
// a line is drawn at all. A record without these would put back no wrong line; the test of the record finds any other
// left out.
std::vector<Field> lineRegisters() {
    return {
        named(io.screenBrightness),
        named(io.forcedBlank),
        named(io.screenSettings),
        named(io.lastVisibleLine),
        named(io.mainScreenLayers),
        named(io.subScreenLayers),
        named(io.frameSkipCounter),
        named(io.objNameBase),
        named(io.objNameSelectBase),
        named(io.objSmallTileCount),
        named(io.objLargeTileCount),
        named(io.objSmallTilesPerSide),
        named(io.objLargeTilesPerSide),
        named(io.objSmallRowSkip),
        named(io.objLargeRowSkip),
        named(io.oamAddress),
        named(io.oamAddressReload),
        named(io.objPriorityRotationStart),
        named(io.objPriorityRotationEnabled),
        named(io.bgMode),
        named(io.bg3Priority),
        named(io.bgTileSizeBits),
        named(io.mosaicEnable),
        named(io.mosaicSize),
        named(io.bgMapQuadrantBase),
        named(io.bgMapSize),
        named(io.bgCharBase),
        named(io.bgHScroll),
        named(io.bgVScroll),
        named(io.mode7Settings),
        named(io.mode7Matrix),
        named(io.mode7Product),
        named(io.windowPositions),
        named(io.windowSelect),
        named(io.windowLogic),
        named(io.mainWindowLayers),
        named(io.subWindowLayers),
        named(io.colourMathControl), // CGWSEL
        named(io.colourMathSelect),
        named(io.fixedColour),
    };
}

// A field that begins where its alignment puts it right after the one before is compared in one run with it. What lies
// between is padding, or at worst a byte that is compared with no need: a run leaves no listed byte out.
std::vector<InputBytes> runsOf(const std::vector<Field>& fields) {
    std::vector<InputBytes> runs;
    const u8* end = nullptr;
    for (const auto& [bytes, alignment] : fields) {
        const auto* const first = static_cast<const u8*>(bytes.data);
        if (end && first >= end && static_cast<std::size_t>(first - end) < alignment)
            runs.back().size = static_cast<std::size_t>(first + bytes.size - static_cast<const u8*>(runs.back().data));
        else
            runs.push_back(bytes);
        end = first + bytes.size;
    }
    return runs;
}

// Everything that drawing a line reads but VRAM, which is watched through its dirty marks, and the settings that
// stay as they are for a frame. The line's palette is read as the host's colours, which hold the brightness and the
// palette settings, and CGRAM only for the backdrop; its sprites from the sprite lists. Both are watched through
// their versions.
const std::vector<InputBytes> lineInputs = [] {
    std::vector<InputBytes> inputs = runsOf(lineRegisters());
    inputs.insert(inputs.end(),
                  {bytesOf(hostPaletteVersion), InputBytes{io.cgram.data(), 2}, bytesOf(spriteLineListsVersion)});
    return inputs;
}();

// Set by the host, the GUI and the hot keys between frames, and by the blitter, which takes turns at the halves of
// hi-res lines.
std::array<InputBytes, 9> frameInputs() {
    return {bytesOf(outputFormat),
            bytesOf(options.videoModeIndex),
            bytesOf(options.scanlineMode),
            bytesOf(options.paletteBoost),
            bytesOf(options.maskPaletteOption),
            bytesOf(videoSwitches),
            bytesOf(quirks),
            bytesOf(cartridge.sa1Present),
            bytesOf(frameParity)};
}

struct DrawnLine {
    InputRecord inputs;       // of the line as last drawn for the field
    u32 lastFrame = 0;        // the frame of the field in which the line was last drawn or put back
    bool pictureKept = false; // `pixels` hold what drawing `inputs` left in the line
    bool hiResHalf = false;   // and the drawing marked it as half of a 512-pixel line
    u8 changesInARow = 0;     // the frames since the line last held still, up to a point
    std::array<u8, lineBytes> pixels{};
};

std::array<std::vector<DrawnLine>, 2> lastDrawn; // by interlace field; taken when first needed
std::array<InputRecord, 2> lastFrameInputs;      // as the last frame of the field began
unsigned field = 0;
std::array<u32, 2> framesBegun{}; // by interlace field
bool vramStill = false;           // VRAM is as it was when the last frame of the field began
bool frameStill = false;          // and so are the settings
bool inputsStill = false;
bool hiResHalfBefore = false;        // the line's mark as the blitter left it
DrawnLine* lineBeingDrawn = nullptr; // the record that `restoreUnchangedLine` found, for `rememberDrawnLine`

[[gnu::noinline, gnu::cold]] void takeLines(std::vector<DrawnLine>& lines) { lines.resize(lineCount); }

DrawnLine* drawnLine() {
    const unsigned line = scheduler.currentScanline;
    if (line >= lineCount)
        return nullptr;
    std::vector<DrawnLine>& lines = lastDrawn[field];
    if (lines.empty()) [[unlikely]]
        takeLines(lines);
    return &lines[line];
}

// A line is kept only once it has held still for a frame, so that a moving one costs no copies. One that keeps
// moving has its inputs recorded only every few frames: it is seen to hold still a few frames late. Its record is
// worth comparing only in the frame after it was taken: the line has moved since.
// On the game in 16 bits a record every frame costs 4 % more a frame; every 32nd saves 0.6 %, but sees a stop later.
constexpr u8 recordEvery = 8;

bool recordWorthComparing(const DrawnLine& drawn) { return drawn.changesInARow % recordEvery <= 1; }

// Out of the way of the many lines that do not take a record.
[[gnu::noinline]] void takeInputs(DrawnLine& drawn) { drawn.inputs.take(lineInputs); }

} // namespace

void beginUnchangedLines() {
    field = shownField();
    ++framesBegun[field];
    vramStill = vramUnchangedSince(field);
    takeVramMarks(field);
    frameStill = lastFrameInputs[field].matches(frameInputs());
    if (!frameStill)
        lastFrameInputs[field].take(frameInputs());
    vramStoredInFrame = false;
}

bool restoreUnchangedLine(u16* line) {
    DrawnLine* const drawn = shortcutOn(Shortcut::unchangedLines) ? drawnLine() : nullptr;
    lineBeingDrawn = drawn;
    if (!drawn)
        return inputsStill = false;
    // The marks tell of VRAM since the last frame of the field began: a line that was not drawn then, being blank
    // or of the other depth, may have missed earlier stores.
    const bool drawnLastFrame = drawn->lastFrame + 1 == framesBegun[field];
    drawn->lastFrame = framesBegun[field];
    inputsStill = drawnLastFrame && vramStill && frameStill && !vramStoredInFrame && recordWorthComparing(*drawn) &&
                  drawn->inputs.matches(lineInputs);
    // The mark is taken off while the line is drawn, to see whether the drawing sets it.
    bool& hiResHalf = hiResHalfLine[lowByte(scheduler.currentScanline)];
    hiResHalfBefore = std::exchange(hiResHalf, false);
    if (!inputsStill || !drawn->pictureKept)
        return false;
    copyBytes(reinterpret_cast<u8*>(line), drawn->pixels.data(), lineBytes);
    hiResHalf = hiResHalfBefore || drawn->hiResHalf;
    return true;
}

void forgetUnchangedLines() {
    lastDrawn = {};
    lastFrameInputs = {};
}

void rememberDrawnLine(const u16* line) {
    DrawnLine* const drawn = lineBeingDrawn;
    if (!drawn)
        return;
    bool& hiResHalf = hiResHalfLine[lowByte(scheduler.currentScanline)];
    drawn->hiResHalf = hiResHalf;
    hiResHalf |= hiResHalfBefore;
    drawn->pictureKept = inputsStill;
    if (!inputsStill) {
        if (drawn->changesInARow++ % recordEvery == 0 || drawn->inputs.outdated())
            takeInputs(*drawn);
        return;
    }
    drawn->changesInARow = 0;
    copyBytes(drawn->pixels.data(), reinterpret_cast<const u8*>(line), lineBytes);
}

} // namespace tavro::scanline
