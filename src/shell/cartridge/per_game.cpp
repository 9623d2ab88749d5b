/*
 * Adjusts timing, rendering switches and save memory size for particular games, recognised from
 * the image already in the ROM buffer. Titles are read at both header places, whatever layout was
 * detected, and are compared through the scrambled list in titleIs or directly by a few letters.
 * applyPerGameSettings assigns its quirks anew on every call, so they do not carry over from one
 * game to the next. The line budgets change only where a rule matches, and so need their defaults
 * put back beforehand.
 */
#include "shell/cartridge/per_game.h"

#include "core/cpu/sound_interleave.h"
#include "core/game_quirks.h"
#include "core/scheduler/scheduler.h"
#include "settings/gui_settings.h"
#include "shell/cartridge/rom_header.h"

namespace tavro {
namespace {

std::string_view loRomTitle() { return RomHeader(romBuffer, RomMapType::loRom).title(); }
std::string_view hiRomTitle() { return RomHeader(romBuffer, RomMapType::hiRom).title(); }

// For a game that needs the fast ROM's pace before it has asked for it.
void startAtFastRomSpeed() {
    soundCpuStepRatio = scheduler.soundCpuRatioFastRom;
    scheduler.cyclesPerLine = scheduler.cyclesPerLineTable.fastLine;
}

// A later rule overrides an earlier one.
void applyTimingRules() {
    LineBudgets& budgets = scheduler.cyclesPerLineTable;
    if (titleIs(TitleRule::longLines))
        budgets.slowLine = budgets.fastLine = 187;
    if (titleIs(TitleRule::shortLines)) {
        budgets.slowLine = 120;
        budgets.fastLine = 100;
    }
    if (titleIs(TitleRule::earlyVblankFlag))
        budgets = {220, 220, 64, 64};
    if (load32(&romBuffer[0x640]) == 0xE2FA85F6) {
        budgets = {187, 187, 47, 47};
        // The table has to be filled before this call, which copies fastLine out of it.
        startAtFastRomSpeed();
    }
    // The budget test sees what the rules above left: a fastLine of 187 from the long-line rule
    // excludes this case, while 100 from the short-line rule lets it through.
    quirks.keepVideoModeOnOverscanChange = load32(&romBuffer[0x8640]) == 0xE243728D && budgets.fastLine <= 182;
    if (quirks.keepVideoModeOnOverscanChange) {
        budgets = {187, 182, 47, 47};
        startAtFastRomSpeed();
    }
    if (titleIs(TitleRule::slightlyLongLines))
        budgets = {182, 177, 44, 44};

    const std::string_view title = hiRomTitle();
    if (title.starts_with("\xCC\xDB\xDD\xC4\xD0\xAF\xBC\xAE") || title.starts_with("FRONT MI"))
        budgets = {226, 226, 44, 44};
    if (title.starts_with("Clay") && title[12] == '2')
        budgets = {187, 182, 47, 47};
}

} // namespace

bool titleIs(TitleRule rule) {
    const bool inHiRomHeader = rule == TitleRule::keepSoundPorts || rule == TitleRule::noFrameWrapIrq;
    const ScrambledTitle title = scrambleTitle(inHiRomHeader ? hiRomTitle() : loRomTitle());
    // Twenty of the header's 21 title bytes are compared, or just the first four for
    // keepSoundPorts.
    const std::size_t length = rule == TitleRule::keepSoundPorts ? 4 : title.size();
    return std::ranges::any_of(recognisedTitles, [&](const RecognisedTitle& listed) {
        return listed.rule == rule && std::equal(title.begin(), title.begin() + length, listed.title.begin());
    });
}

void applyC4TitleFix() {
    if (titleIs(TitleRule::undeclaredC4))
        romBuffer[loRomHeader + RomHeader::typeField] = c4TypeByte;
}

void applyRomTitleFixes() {
    quirks.perGameNoDeferred = loRomTitle().starts_with("Stun");
    quirks.superFxSpeedLimitFlag = quirks.perGameNoDeferred || loRomTitle().starts_with("FX S");
}

void applyPerGameSettings() {
    quirks.tileSkipTestDisabled = loRomTitle().substr(8, 4) == "EST6" || hiRomTitle().substr(8, 4) == "EST6";
    quirks.altColourMathPath = quirks.tileSkipTestDisabled || guiSettings.oldEngineOption;
    quirks.skipFrameWrapIrqTest = titleIs(TitleRule::noFrameWrapIrq);
    quirks.hdmaStartAtFrameOnly = titleIs(TitleRule::hdmaAtFrameStart);
    quirks.vblankFlagLeadLines = titleIs(TitleRule::earlyVblankFlag) ? 4 : 0;
    applyTimingRules();

    // The mask is one less than the size and must change with it. Once enlarged, the size no
    // longer passes this test, so a second reset leaves it alone.
    if (hiRomTitle().starts_with("Donk") && cartridge.sramSize == 2 * kilobyte) {
        cartridge.sramSize = 4 * kilobyte;
        cartridge.sramMask = cartridge.sramSize - 1;
    }
}

} // namespace tavro
