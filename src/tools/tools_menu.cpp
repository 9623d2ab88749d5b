#include "tools/tools_menu.h"

#include "core/frame_timer.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "core/session.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "shell/interrupt_setup.h"
#include "shell/screen/osd.h"
#include "shell/screen/osd_drawing.h"
#include "shell/screen/presentation.h"
#include "tools/capture/screenshot.h"
#include "tools/capture/sound_snapshot.h"
#include "tools/console_keys.h"
#include "tools/debugger/step_loop.h"
#include "video/frame_buffer.h"
#include "video/palette.h"

#include <algorithm>
#include <utility>

namespace tavro {
namespace {

constexpr int loweredOffset = 90;

int toolsMenuRow = 0;    // highlighted; a menu that reopens by itself keeps it
int toolsMenuOffset = 0; // in lines

// ---- The game's picture under the menu ----

DacPalette savedPalette;

void savePalette() {
    platform::writePort(platform::VgaPort::dacReadIndex, 0);
    for (u8& level : savedPalette)
        level = platform::readPort(platform::VgaPort::dacData);
}

void restorePalette() {
    platform::writePort(platform::VgaPort::dacWriteIndex, 0);
    for (const u8 level : savedPalette)
        platform::writePort(platform::VgaPort::dacData, level);
}

// The game stopped between drawing a frame and showing it. Screen, palette and frame buffer must agree before any
// of them is read.
void showLastFrame() {
    if (!outputFormat.sixteenBitOutput) {
        if (!scheduler.skipFrameFlag)
            uploadChangedPalette();
        savePalette();
    }
    presentFrame();
}

// With page flipping, a picture comes into view only when the next one is drawn.
void present() {
    presentFrameWithOverlays();
    presentFrameWithOverlays();
}

// ---- The rows ----

void takeScreenshot() { saveScreenshot(savedPalette); }

void toggleFps() {
    if (options.frameSkipSetting != 0)
        showMessage("AUTO SAUT IMAGE REQUIS");
    else
        options.showFps = !options.showFps;
}

void takeSoundSnapshot() {
    if (!scheduler.soundRunning)
        return showMessage("SON DOIT ETRE ASCTIVE.");
    showMessage("RECH. DEBUT CHANSON     .");
    present();
    scheduler.skipFrameFlag = true;
    debugger::runUntilSongStart();
    const std::optional<char> last = saveSpcSnapshot();
    showMessage(last ? std::string("..SP") + *last + " SAUVE    ." : "ECHEC SAUVE .SPC.");
}

void dumpSamples() { showMessage(saveSoundBufferDump() ? "TAMPON SAUVE EN DUMP SON.RAW" : "ECHEC SAUVE DUMP SON.RAW"); }

// Until then the game's controllers keep what they held.
void reopen(ToolsMenuRequest when) {
    session.toolsMenuRequest = when;
    session.toolsMenuActive = true;
    frameTimer.timerTickCount = 0;
}

void advance() { reopen(ToolsMenuRequest::nextFrame); }

void captureAndAdvance() {
    takeScreenshot();
    advance();
}

void moveBox() {
    toolsMenuOffset = loweredOffset - toolsMenuOffset;
    reopen(ToolsMenuRequest::now);
}

struct Row {
    std::string_view text;
    void (*act)();
};

std::array<Row, 7> menuRows() {
    return {{
        {"SAUVE CAPTURE", takeScreenshot},
        {options.showFps ? "STOP FPS" : "VOIR FPS", toggleFps},
        {"SAUVER .SPC  ", takeSoundSnapshot},
        {"TAMPON SON. DUMPE", dumpSamples},
        {"CAPTURE/AJOUT IMA", captureAndAdvance},
        {"AJOUT FPS      ", advance},
        {"BOUGER FENETRE  ", moveBox},
    }};
}

// ---- The menu ----

void drawInGameToolsMenu() {
    constexpr int rowHeight = 10;
    const OsdBox panel{40, 20 + toolsMenuOffset, 150, 85};
    const int textColumn = panel.column + 5;

    drawOsdPanelShadow(panel);
    drawOsdPanel(panel);
    drawOsdText("AUTRES CHOIX", textColumn, panel.line + 3);
    fillOsdBox({panel.column, panel.line + 12, panel.width, 1}, osdTextColour);

    int line = panel.line + 15;
    fillOsdBox({panel.column + 1, line - 1 + rowHeight * toolsMenuRow, panel.width - 2, rowHeight - 1},
               osdHighlightColour);
    for (const Row& row : menuRows()) {
        drawOsdText(row.text, textColumn, line);
        line += rowHeight;
    }
}

// True when Enter has chosen `toolsMenuRow`. The game's picture is back on the screen afterwards.
bool chooseRow() {
    const int rowCount = static_cast<int>(menuRows().size());
    const std::vector<u16> gameScreen(frameBuffer.begin(), frameBuffer.end());
    const auto restoreGameScreen = [&] { std::ranges::copy(gameScreen, frameBuffer.begin()); };

    presentFrameWithOverlays(); // any colours that the game still has to upload would replace the menu's
    ConsoleKey key = 0;
    while (key != Typed::enter && key != Typed::escape) {
        restoreGameScreen();
        drawInGameToolsMenu();
        present();
        do
            key = readConsoleKey();
        while (key != Typed::up && key != Typed::down && key != Typed::enter && key != Typed::escape);
        if (key == Typed::up || key == Typed::down)
            toolsMenuRow = (toolsMenuRow + (key == Typed::up ? rowCount - 1 : 1)) % rowCount;
    }

    restoreGameScreen();
    forgetDrawnFrame();
    if (!outputFormat.sixteenBitOutput)
        restorePalette();
    present();
    return key == Typed::enter;
}

// The keyboard is the console's meanwhile, so the game's table of keys misses every release: it starts afresh.
Activity runMenu() {
    if (std::exchange(session.toolsMenuRequest, ToolsMenuRequest::none) == ToolsMenuRequest::none)
        toolsMenuRow = 0;
    restoreInterruptVectors();
    platform::dropWaitingKeys();
    releaseAllKeys();
    platform::captureMouse(false);
    scheduler.skipFrameFlag = false;
    if (chooseRow())
        menuRows()[toolsMenuRow].act();
    palette.lastPaletteBrightness = stalePaletteBrightness;
    return Activity::resumeEmulation;
}

// The game keeps its keyboard handler, or a button released just now would stay down.
Activity runWithoutMenu() {
    takeScreenshot();
    setKeyState(Key::escape, KeyState::up);
    setKeyState(Key::f1, KeyState::consumed);
    if (session.toolsMenuRequest != ToolsMenuRequest::none) // or we would be back at once, and take another
        consumeKey(Key::backspace);
    return Activity::resumeKeepingKeys;
}

} // namespace

Activity runInGameToolsMenu() {
    session.toolsMenuActive = false;
    showLastFrame();
    const FrozenPicture frozen;
    const bool screenshotOnly = std::exchange(session.toolsMenuKeyFlag, false) || keyDown(Key::backspace);
    const Activity next = screenshotOnly ? runWithoutMenu() : runMenu();

    // The game takes up the same frame again. It has been shown, and the frame buffer may no longer be the renderer's.
    scheduler.skipFrameFlag = true;
    return next;
}

} // namespace tavro
