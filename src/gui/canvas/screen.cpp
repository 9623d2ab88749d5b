/*
 * Carries the GUI's canvas of colour indices to the screen. enterGuiVideo freezes the game's last
 * picture as grey levels in `background`, restoreGuiBackground copies that over the canvas, and
 * presentCanvas sends the canvas out through the frame buffer. The canvas holds indices in both
 * output formats: with 8-bit output the DAC turns them into colours, with 16-bit output
 * guiColourTo16Table does. setGuiPalette fills whichever of the two is in use, so it has to run
 * before the first presentCanvas.
 */
#include "gui/canvas/screen.h"

#include "core/io/display_registers.h"
#include "core/io/io_state.h"
#include "core/messages.h"
#include "gui/canvas/canvas.h"
#include "gui/canvas/palette.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/screen/page_flipping.h"
#include "shell/screen/presentation.h"
#include "shell/screen/screen_modes.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/video.h"

namespace tavro::gui {

namespace {

constexpr int componentMask = 31;
constexpr int overscanLinesSkipped = 8; // a picture of 239 lines shows its middle

// clang-format off
constexpr u8 mousePointerBitmap[8][8] = {
    {0x8A, 0x87, 0x85, 0x83, 0x82},
    {0x8D, 0x8C, 0x86, 0x82},
    {0x8F, 0x8E, 0x8E, 0x84},
    {0x91, 0x91, 0x90, 0x8C, 0x85},
    {0x93, 0,    0,    0x8F, 0x8A, 0x85},
    {0,    0,    0,    0,    0x8F, 0x8A, 0x85},
    {0,    0,    0,    0,    0,    0x8F, 0x8A, 0x87},
    {0,    0,    0,    0,    0,    0,    0x8C},
};
// clang-format on

Canvas background;
std::array<u16, 256> guiColourTo16Table{};

// Level 0 stays black whatever the tint, so the picture does not use it.
std::array<u8, 256> buildGuiGreyMap() {
    std::array<u8, 256> levels{};
    for (int index = 0; index < std::ssize(levels); ++index) {
        const u16 colour = index == 0 ? backdropColour() : frameColour(index);
        int sum = 0;
        for (const int shift : {0, 5, 10})
            sum += atBrightness(colour >> shift & componentMask, palette.frameMaxBrightness);
        levels[index] = std::max(sum / 3, 1);
    }
    if (messageLine.messageTimer != 0)
        levels[OverlayColour::white] = componentMask;
    return levels;
}

// The sum is made even before the division, so full white gives 30 and not 31: 3 * 31 = 93, 93 / 2
// * 2 = 92, 92 / 3 = 30.
u8 greyLevelOf(u16 pixel) {
    int sum = 0;
    for (const int shift : {hostRedShift, hostGreenShift, hostBlueShift})
        sum += pixel >> shift & componentMask;
    return std::max(sum / 2 * 2 / 3, 1);
}

void backupGamePicture() {
    const int firstLine = io.lastVisibleLine == normalLastLine ? 0 : overscanLinesSkipped;
    const std::array<u8, 256> guiGreyMap = buildGuiGreyMap();
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            background.plot({x, y}, outputFormat.sixteenBitOutput ? greyLevelOf(frameLine16(firstLine + y)[x])
                                                                  : guiGreyMap[frameLine8(firstLine + y)[x]]);
}

} // namespace

void enterGuiVideo() {
    if (options.deferredRendererEnabled && outputFormat.sixteenBitOutput)
        readScreenIntoFrame16();
    // The backup reads the frame buffer that the next line wipes, so these two cannot change
    // places.
    backupGamePicture();
    frameBuffer.fill(0);
    forgetDrawnFrame();
    hiResHalfLine.fill(false);
    resetPageFlipState();
    setOutputVideoMode();
    setGuiPalette();
}

void leaveGuiVideo() {
    frameBuffer.fill(0);
    forgetDrawnFrame();
    setOutputVideoMode();
    // With 8-bit output setGuiPalette has overwritten the DAC, so the game's colours must be sent
    // again. With 16-bit output it only filled the GUI's own table.
    if (!outputFormat.sixteenBitOutput)
        uploadFullPalette();
    palette.lastPaletteBrightness = stalePaletteBrightness;
}

void setGuiPalette() {
    const auto [red, green, blue] = guiSettings.guiBackgroundRgb;
    const std::array<Rgb, 256> colours = buildGuiPalette({red, green, blue});
    for (int index = 0; index < std::ssize(colours); ++index) {
        const Rgb& colour = colours[index];
        // Levels have six bits. Red and blue lose one to fit their five, green keeps all: 63, 63,
        // 63 becomes 31 << 11 | 63 << 5 | 31 = 0xFFFF.
        if (outputFormat.sixteenBitOutput)
            guiColourTo16Table[index] = colour.red / 2 << 11 | colour.green << 5 | colour.blue / 2;
        else
            setDacColour(index, colour.red, colour.green, colour.blue);
    }
}

void restoreGuiBackground() { canvas = background; }

// The shadow falls farthest on what lies deepest.
void drawMousePointer(Point at) {
    for (int y = 0; y < std::ssize(mousePointerBitmap); ++y)
        for (int x = 0; x < std::ssize(mousePointerBitmap[y]); ++x) {
            // Zero is transparent, which includes the ends of rows that the table leaves out.
            if (mousePointerBitmap[y][x] == 0)
                continue;
            // The offsets all lead to rows further down, which the loop has yet to reach, so the
            // pointer is plotted over its own shadow.
            const Point p = at + Point{x, y};
            if (guiSettings.guiMouseShadow && !canvas.shadowOnBackground(p + Point{8, 10}) &&
                !canvas.shadowOnMenu(p + Point{3, 4}))
                canvas.shadowOnWindow(p + Point{5, 7});
            canvas.plot(p, mousePointerBitmap[y][x]);
        }
}

void presentCanvas() {
    for (int y = 0; y < pictureHeight; ++y) {
        if (outputFormat.sixteenBitOutput)
            std::ranges::transform(canvas.row(y), frameLine16(y), [](u8 index) { return guiColourTo16Table[index]; });
        else
            std::ranges::copy(canvas.row(y), frameLine8(y));
    }
    presentGuiFrame();
}

} // namespace tavro::gui
