#include "shell/screen/slot_picker.h"

#include "core/frame_timer.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "settings/config.h"
#include "shell/input/joysticks.h"
#include "shell/saves/save_names.h"
#include "shell/screen/osd.h"
#include "shell/screen/osd_drawing.h"
#include "sound/mixer/sound_blaster.h"
#include "video/palette.h"

namespace tavro {
namespace {

constexpr OsdBox panel{70, 70, 150, 70};
constexpr OsdColour usedSlotColour{0xB0, 47, 0, 0, osdPixel(24, 0, 0)};
constexpr OsdColour newestSlotColour{0xD0, 50, 25, 0, osdPixel(25, 12, 0)};
constexpr unsigned togglesBetweenPolls = 2500; // about 37 ms

constexpr std::pair<int, std::string_view> texts[] = {
    {73, "CHOISISSEZ   "}, {83, "LA CASE D'ETAT "},  {108, "LE CURSEUR POUR"},
    {118, "BOUGER ET  "},  {128, "ENTER POUR SEL."},
};

// With its outline, which it shares with its neighbours.
OsdBox cellOf(int slot) { return {75 + 11 * slot, 93, 12, 12}; }

void drawPicker() {
    drawOsdPanelShadow(panel);
    drawOsdPanel(panel);
    borrowPaletteEntry(usedSlotColour);
    borrowPaletteEntry(newestSlotColour);
    for (const auto& [line, text] : texts)
        drawOsdText(text, 75, line);

    const int newest = findNewestStateSlot();
    for (int slot = 0; slot < stateSlotCount; ++slot) {
        const OsdBox cell = cellOf(slot);
        if (platform::fileExists(stateFilePath(stateSlotLetter(slot))))
            fillOsdBox(cell, slot == newest ? newestSlotColour : usedSlotColour);
        drawOsdText(std::to_string(slot), cell.column + 3, cell.line + 3);
        outlineOsdBox(cell, osdTextColour);
    }
}

int readSlotPickerKeys(int slot) {
    for (KeyCode key = Key::digit1; key <= Key::digit0; ++key) {
        if (consumeKey(key))
            slot = (key - Key::digit1 + 1) % stateSlotCount;
    }
    if (consumeKey(Key::left) && slot > 0)
        --slot;
    if (consumeKey(Key::right) && slot < stateSlotCount - 1)
        ++slot;
    return slot;
}

// The cursor is red for two polls of the keys, and like any other outline for two.
int chooseSlot(int slot) {
    for (unsigned poll = 0;; ++poll) {
        if (poll % 2 == 0) {
            outlineOsdBox(cellOf(slot), poll % 4 == 0 ? osdHighlightColour : osdTextColour);
            presentFrameWithOverlays();
            outlineOsdBox(cellOf(slot), osdTextColour);
        }
        platform::waitRefreshToggles(togglesBetweenPolls);
        pollJoysticks(); // or a pad button that opened the picker would still seem held when it closes
        slot = readSlotPickerKeys(slot);
        if (keyDown(Key::escape))
            return options.stateSlot;
        if (keyDown(Key::enter)) {
            setKeyState(Key::enter, KeyState::up);
            return slot;
        }
    }
}

} // namespace

void showSaveSlotPicker() {
    const FrozenPicture frozen;
    scheduler.skipFrameFlag = false;
    messageLine.messageTimer = std::min(messageLine.messageTimer, 1u);
    presentFrameWithOverlays();

    if (options.soundOutputOn()) {
        soundPaused = true;
        silenceDmaBuffer();
    }
    drawPicker();
    options.stateSlot = static_cast<u8>(chooseSlot(options.stateSlot));

    setKeyState(Key::escape, KeyState::up);
    frameTimer.timerTickCount = 0;
    soundPaused = false;
    // The picker stays on the screen until the next frame replaces it, and so do its colours.
    palette.lastPaletteBrightness = stalePaletteBrightness;
}

} // namespace tavro
