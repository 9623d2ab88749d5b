/*
 * Paints the overlays into the frame buffer once a frame, adjusts the palette to them and presents
 * the result. drawOverlays reports what it drew, and that record decides which palette entries are
 * borrowed from the game and when they go back. The order is fixed: chat input, drawing, palette,
 * presenting, and last the message countdown. A FrozenPicture changes the same path through
 * `pictureFrozen`, which holds back the crosshair and the return of palette entries.
 */
#include "shell/screen/osd.h"

#include "base/text.h"
#include "core/frame_timer.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "core/session.h"
#include "platform/timer.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/screen/chat_line.h"
#include "shell/screen/crosshair.h"
#include "shell/screen/osd_drawing.h"
#include "shell/screen/presentation.h"
#include "shell/screen/screen_modes.h"
#include "shell/screen/slot_picker.h"
#include "sound/spc/dsp_registers.h"
#include "video/frame_buffer.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>
#include <utility>

namespace tavro {
namespace {

constexpr int messageFrameLine = 200;
constexpr int lastTextLine = 219;
// Eight characters of 6 columns and a column on the left make 49; the 5 glyph rows with one above
// and one below make 7.
constexpr OsdBox clockBox{223, 215, 49, 7};

// A flag and not a count, so two FrozenPictures must not overlap: the end of either clears it for
// both.
bool pictureFrozen = false;

struct FpsCounter {
    unsigned fpsFrameCount = 0; // in the current second
    unsigned fpsShown = 0;      // in the last whole one
} fps;

// The tens run on into letters, so 75 gives "75" and 120 gives "C0". The clamp keeps the index
// inside the table: from 160 on, the first digit stays F.
std::string twoDigits(unsigned value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[std::min(value / 10, 15u)], digits[value % 10]};
}

void drawFpsCounter() {
    const unsigned rate = scheduler.framesPerSecond();
    ++fps.fpsFrameCount;
    if (frameTimer.fpsTickCount >= rate) {
        fps.fpsShown = std::exchange(fps.fpsFrameCount, 0);
        // Subtracting instead of clearing keeps the ticks past the full second: at a rate of 60, a
        // count of 61 leaves 1 for the next.
        frameTimer.fpsTickCount -= rate;
    }
    drawOsdText(twoDigits(fps.fpsShown) + '/' + twoDigits(rate), osdTextColumn, 208);
}

void drawClock() {
    // Scales the day's ticks to its 86400 seconds, so half a day's ticks give 43200, shown as
    // 12:00:00. The product outgrows 32 bits, hence the u64, and multiplying first keeps the
    // precision.
    const auto seconds = static_cast<unsigned>(u64{platform::biosTickCount()} * 24 * 3600 / platform::biosTicksPerDay);
    fillOsdBox(clockBox, osdShadowColour);
    drawSmallText(twoDigits(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':' + twoDigits(seconds % 60),
                  clockBox.column + 1, clockBox.line + 1);
}

void drawDebugLine() {
    constexpr int bg3 = 2;
    const std::pair<int, u16> words[] = {
        {32, makeWord(io.subScreenLayers, io.mainScreenLayers)},
        {70, makeWord(lowByte(io.bgCharBase[bg3]), dspRegisterFile[0x07])},
        {108, io.bgVScroll[bg3]},
        {146, io.bgHScroll[bg3]},
    };
    for (const auto& [column, word] : words)
        drawOsdText(hexToText(word, 4), column, 216);
}

// Over the deferred renderer's 16-bit picture, which has no red to offer yet, the blitter draws it.
void drawCrosshair() {
    for (int line = 0; line < io.lastVisibleLine; ++line) {
        if (pictureHoldsColours())
            screen::drawCrosshairLine(line, frameLine16(line), osdPixel(31, 0, 0));
        else if (!outputFormat.sixteenBitOutput)
            screen::drawCrosshairLine(line, frameLine8(line), OverlayColour::red);
    }
}

OverlaysDrawn drawOverlays() {
    OverlaysDrawn drawn{
        .chat = !chatLine.inputText.empty() || !chatLine.receivedText.empty(),
        .clock = guiSettings.showClock && options.guiSeasonalEnabled,
        .crosshair = controllerPorts.controllerPortDevice == PortDevice::superScope && !pictureFrozen,
    };
    if (drawn.chat)
        drawChatLines();
    if (messageLine.messageTimer != 0) {
        drawOsdText(messageLine.messageText(), osdTextColumn, messageFrameLine);
        drawn.text = true;
    }
    if (!options.showFps) {
        // Or it would have seconds to catch up with when it is switched on, and frames of an earlier second.
        frameTimer.fpsTickCount = 0;
        fps.fpsFrameCount = 0;
    } else if (!scheduler.skipFrameFlag) {
        // Skipped frames do not get here, so the rate shown counts only frames that were not
        // skipped.
        drawFpsCounter();
        drawn.text = true;
    }
    if (drawn.clock)
        drawClock();
    if (drawn.crosshair)
        drawCrosshair();
    if (!options.debuggerKeyDisabled && options.videoModeIndex == 1) {
        drawDebugLine();
        drawn.text = true;
    }
    return drawn;
}

// The game gets its entries back in the first frame whose overlays can do without them.
void uploadPalette(OverlaysDrawn now) {
    static OverlaysDrawn before;
    // Text entries go back only when no overlay needs them: if a message ends while the clock is
    // shown, they stay borrowed. The crosshair's red is tracked apart from them.
    const bool returned = (before.needTextColours() && !now.needTextColours()) || (before.crosshair && !now.crosshair);
    if (returned && !pictureFrozen)
        uploadFullPalette();
    else
        uploadChangedPalette();
    // Left as it was during a freeze, so entries borrowed before it are still returned in the
    // first frame after it.
    if (!pictureFrozen)
        before = now;

    // The overlay entries must follow the upload, which could otherwise put the game's colours
    // over them.
    if (now.needTextColours())
        setOverlayColours();
    if (now.crosshair)
        setOverlayRed();
}

// From the screen, and from the two lines below the last one drawn, which filters and screenshots take in.
void eraseTallPicture() {
    setOutputVideoMode();
    for (int line = normalLastLine - 1; line <= normalLastLine; ++line) {
        if (pictureHoldsColours())
            std::fill_n(frameLine16(line), pictureWidth, 0);
        else
            std::fill_n(frameLine8(line), pictureWidth, 0);
    }
    // Clearing the flag makes this run once for each time the tall picture ends.
    io.overscanEndedFlag = false;
}

} // namespace

bool OverlaysDrawn::needTextColoursOn(int line) const {
    if (line < messageFrameLine)
        return chat && line >= ChatLine::inputFrameLine;
    return (text && line <= lastTextLine) || (clock && line < clockBox.line + clockBox.height);
}

void presentFrameWithOverlays() {
    // Before the drawing, so that a key typed now shows in this same frame.
    if (session.linked())
        handleChatLine();
    overlaysDrawn = drawOverlays();

    if (!scheduler.skipFrameFlag) {
        // The wait comes before the palette change, so that new colours are loaded during retrace
        // and do not split the visible picture.
        if (options.vsyncEnabled && !guiSettings.tripleBuffering)
            platform::waitForRetrace();
        if (!outputFormat.sixteenBitOutput)
            uploadPalette(overlaysDrawn);
    }
    if (io.overscanEndedFlag && !quirks.keepVideoModeOnOverscanChange)
        eraseTallPicture();
    presentFrame();

    // Counted after presenting, and in skipped frames too: a timer of 1 still gets its message
    // drawn once.
    if (messageLine.messageTimer != 0)
        --messageLine.messageTimer;
}

void runFrameOsdHook() {
    presentFrameWithOverlays();
    if (keyDown(guiSettings.keyPickSlot))
        showSaveSlotPicker();
}

FrozenPicture::FrozenPicture() : deferredRendererWasEnabled(options.deferredRendererEnabled) {
    // The screen is read back while the renderer option still has the game's setting; the lines
    // below change it.
    if (outputFormat.sixteenBitOutput && deferredRendererInUse())
        readScreenIntoFrame16();
    options.deferredRendererEnabled = false;
    pictureFrozen = true;
}

FrozenPicture::~FrozenPicture() {
    options.deferredRendererEnabled = deferredRendererWasEnabled;
    pictureFrozen = false;
}

} // namespace tavro
