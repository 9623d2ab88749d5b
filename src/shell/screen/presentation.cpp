/*
 * Sends a finished frame to the screen through the blitter of the current mode. Game frames turn
 * the pages first and blit into the new draw page, while GUI frames end page flipping and tell the
 * platform where their picture lies. One routine goes the other way and reads the draw page back
 * into the frame buffer.
 */
#include "shell/screen/presentation.h"

#include "core/scheduler/scheduler.h"
#include "platform/clock.h"
#include "platform/mouse.h"
#include "settings/config.h"
#include "shell/screen/blitters.h"
#include "shell/screen/frame_lines.h"
#include "shell/screen/page_flipping.h"
#include "shell/screen/row_writer.h"

namespace tavro {

using namespace screen;

namespace {

// Where the GUI's picture lies on the screen, counted from its unseen line 0.
platform::PictureArea guiPictureArea() {
    const auto area = [](float x, float firstRow, float width, float rowsPerLine) {
        return platform::PictureArea{x, firstRow - rowsPerLine, width, rowsPerLine * normalLastLine};
    };
    const auto [fit, centred] = options.screenScaling;
    switch (options.videoModeIndex) {
    case 1: return options.scanlineMode == ScanlineMode::full ? area(0, 34, 256, 2) : area(0, 17, 256, 1);
    case 2:
    case 3: return fit ? area(0, 8, 320, 1) : area(32, 8, 256, 1);
    case 5:
        if (fit && !centred && outputFormat.vesaMode555) {
            // The interpolated picture fills all 640 columns and makes 29 rows of every 14 lines.
            const bool interpolated = options.interpolationMode && options.copyMethod == CopyMethod::mmx;
            return interpolated ? area(0, 0, 640, 29 / 14.0f) : area(64, 8, 512, 2);
        }
        [[fallthrough]];
    case 4: return centred ? area(192, 128, 256, 1) : fit ? area(0, 8, 640, 2) : area(64, 8, 512, 2);
    case 6:
    case 7: return area(0, 0, 512, 1.72f);
    case 8: return centred ? area(64, 8, 256, 1) : area(64, 8, 512, 2);
    case 9:
    case 10: return area(32, 8, 256, 2);
    default: return area(32, 8, 256, 1);
    }
}

} // namespace

void presentFrame() {
    if (!scheduler.skipFrameFlag) {
        queueDisplayPage();
        advanceDrawPage();
        blitFrameForMode(Picture::game);
        platform::showPicture(scheduler.framesPerSecond());
    }
    // Also runs for a skipped frame, since a flip by hand from an earlier frame may still be
    // waiting for the retrace.
    pollPageFlip();
}

void presentGuiFrame() {
    endPageFlipping();
    platform::pictureArea = guiPictureArea();
    // The GUI's picture has its own height, so the game's last line is set aside for the blit and
    // put back after it.
    const u16 gameLastLine = std::exchange(io.lastVisibleLine, normalLastLine);
    blitFrameForMode(Picture::gui);
    io.lastVisibleLine = gameLastLine;
    platform::showPicture(scheduler.framesPerSecond());
}

void readScreenIntoFrame16() {
    if (options.videoModeIndex != 3 || vesa.lfbSelector.empty())
        return;
    forgetDrawnFrame();
    for (int row = 0; row < io.lastVisibleLine; ++row) {
        // The 256 pixels start at column 32, which is 64 bytes into a row of 640 bytes. A 5:5:5
        // card's pixels are widened to the 5:6:5 form of the frame buffer.
        const auto shown =
            loadLe<Row<u16, lineWidth>>(&vesa.lfbSelector[vesa.drawPageOffset + screenOffset(32, topRow() + row)]);
        storeLe(frameLine16(firstShownLine + row),
                outputFormat.vesaMode555 ? mapColours<lineWidth>(from555, shown.data()) : shown);
    }
}

} // namespace tavro
