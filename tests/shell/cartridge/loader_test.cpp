/*
 * Checks what loading a cartridge leaves behind: the ROM layout, the chips, save RAM, video
 * timing, and the line budgets and switches given to particular games. Most tests use the
 * LoadedMachine fixture, which loads an image built from a short description or from raw bytes,
 * and then read the global machine state. That state outlives a load, so many tests load twice and
 * check that nothing of the first game decides the second. Options such as a forced layout or
 * timing must be set before the load that is to use them.
 */
#include "shell/loaded_machine.h"

#include "core/cpu/registers.h"
#include "core/cpu/sound_interleave.h"
#include "core/game_quirks.h"
#include "core/io/io_tables.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "settings/directories.h"
#include "shell/cartridge/detection.h"
#include "shell/cartridge/rom_image.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"

namespace tavro::test {
namespace {

using Loader = LoadedMachine;

// Pits clues against each other to fix their rank. A word 0x8000 at 0x7FFC beats a checksum at
// 0xFFDC, and also beats 0x9000 at 0xFFFC. With checksums in both places the answer is hiRom,
// unless 0x7FEC holds 0x8000, which turns it to loRom. The title counts when nothing stronger is
// there.
TEST(Layout, FirstTestThatDecidesWins) {
    using enum RomMapType;
    using Words = std::vector<std::pair<u32, u16>>;
    // Stored low byte first, these words spell "AA  z9", which passes for a title. The undecided
    // case spells "AAAA!A", where the "!" spoils it.
    const Words loTitle{{0x7FC0, 0x4141}, {0x7FC2, 0x2020}, {0x7FC4, 0x397A}};
    const std::pair<Words, RomMapType> cases[] = {
        {{{0x7FFC, 0x8000}, {0xFFDC, 0xFFFF}}, loRom},
        {{{0xFFFC, 0x9000}, {0x7FEC, 0x8000}, {0x7FDC, 0xFFFF}}, hiRom},
        {{{0x7FEC, 0x8000}, {0x7FDC, 0xFFFF}, {0xFFDC, 0xFFFF}}, loRom},
        {{{0x7FDC, 0xFFFF}, {0xFFDC, 0xFFFF}}, hiRom},
        {loTitle, loRom},
        {{{0x7FC0, 0x4141}, {0x7FC2, 0x4141}, {0x7FC4, 0x4121}}, undecided},
        {{{0xFFC0, 0x4141}, {0xFFC2, 0x4141}, {0xFFC4, 0x4141}}, hiRom},
        {{{0x7FFC, 0x9000}, {0xFFFC, 0x8000}}, hiRom},
        {{{0x7FFC, 0x8000}, {0xFFFC, 0x9000}}, loRom},
    };
    for (const auto& each : cases) {
        // A fresh zeroed image for each case, so that no clue is left from the one before. 64 KB
        // is just enough to reach both headers, at 0x7FC0 and 0xFFC0.
        Bytes image(0x10000);
        for (const auto& [offset, word] : each.first)
            store16(&image[offset], word);
        EXPECT_EQ(guessRomMapType(image), each.second) << "case " << &each - cases;
    }
}

TEST_F(Loader, InterleaveIsUndoneUnlessASwitchSaysOtherwise) {
    Bytes interleaved = makeRom();
    // A map byte of 0x21 means HiROM, yet it stands where a LoROM header would be. That
    // contradiction marks the image as interleaved.
    interleaved[0x7FD5] = 0x21;
    options.forcedRomMapType = ForcedLayout::loRom;
    loadImage(interleaved);
    EXPECT_EQ(romBuffer[0], 0);

    loadImage(interleaved); // the forced layout was for one load only
    EXPECT_EQ(cartridge.romMapType, RomMapType::hiRom);
    // The first byte of each 32 KB block is its number, so a 2 at the start shows that the blocks
    // were put in order: the third block of the file now comes first.
    EXPECT_EQ(romBuffer[0], 2);

    // The switch inverts the decision, so the interleaved image is left as it is and the plain
    // HiROM image below is reordered.
    options.uninterleaveToggle = true;
    loadImage(interleaved);
    EXPECT_EQ(cartridge.romMapType, RomMapType::loRom);
    load({.hiRom = true});
    EXPECT_EQ(romBuffer[0], 2);
}

TEST_F(Loader, TypeByteNamesTheChip) {
    // The last two values match none of the chips below, and each load follows one with another
    // type, so a flag that is not cleared shows up as a second chip.
    for (const u8 type : {0x15, 0x35, 0x43, 0xF3, 0x05, 0x13, 0xF5, 0x02}) {
        load({.typeByte = type});
        SCOPED_TRACE(int{type});
        EXPECT_EQ(cartridge.superFxPresent, type == 0x15 || type == 0x13);
        EXPECT_EQ(cartridge.sa1Present, type == 0x35);
        EXPECT_EQ(cartridge.sdd1Present, type == 0x43);
        EXPECT_EQ(cartridge.c4Present, type == 0xF3);
        EXPECT_EQ(cartridge.dsp1MapType, type == 0x05 ? Dsp1MapType::banks : Dsp1MapType::none);
    }
    // With the HiROM layout the DSP-1 is mapped as a window, while type 0x05 in the loop got
    // banks.
    load({.hiRom = true, .typeByte = 0x03});
    EXPECT_EQ(cartridge.dsp1MapType, Dsp1MapType::window);
    EXPECT_EQ(cpuProgramCounter, 0x8123);
}

TEST_F(Loader, SuperFxStartsAfreshWithEachCartridgeAndStopsAtAReset) {
    const auto reg = [](u16 address) { return readIoRegister(address); };
    load({.typeByte = 0x13});
    ASSERT_TRUE(cartridge.superFxPresent);
    // The values are nonzero so that the zeros expected after the second load prove a clearing.
    writeIoRegister(0x3034, 0x05); // PBR
    writeIoRegister(0x303C, 0x02); // RAMBR
    writeIoRegister(0x3006, 0x77); // R3
    writeIoRegister(0x301F, 0x80); // R15's high byte starts a job
    ASSERT_TRUE(reg(0x3030) & 0x20);

    resetMachine();
    EXPECT_FALSE(reg(0x3030) & 0x20) << "a reset gives up the job";
    EXPECT_EQ(reg(0x3034), 0x05) << "and keeps the registers";

    // Starts a job again, because the reset ended the first one. The next load thus meets a
    // running chip whose PBR is still 5.
    writeIoRegister(0x301F, 0x80);
    load({.typeByte = 0x15}, "other.smc");
    EXPECT_EQ(reg(0x3030), 0x00) << "no job, and no flag before the first result";
    EXPECT_EQ(std::tuple(reg(0x3034), reg(0x303C), reg(0x3006), reg(0x301F)), std::tuple(0, 0, 0, 0));
}

// The size is 1024 shifted left by the code: code 3 gives 8192. Code 7 would give 131072 but is
// held to 65536, while 0, 8 and 255 give no save RAM. Country 2 means PAL, and a forced timing
// overrules the country in both directions.
TEST_F(Loader, HeaderGivesSramSizeAndTiming) {
    const struct {
        u8 sramSizeCode, country;
        ForcedTiming forced;
        u32 sramSize;
        bool pal;
    } cases[] = {
        {0, 0x01, ForcedTiming::none, 0, false},     {3, 0x02, ForcedTiming::none, 8192, true},
        {7, 0x0F, ForcedTiming::none, 65536, false}, {8, 0x02, ForcedTiming::ntsc, 0, false},
        {255, 0x00, ForcedTiming::pal, 0, true},
    };
    for (const auto& each : cases) {
        options.forcedTiming = each.forced;
        load({.sramSizeCode = each.sramSizeCode, .country = each.country});
        EXPECT_EQ(cartridge.sramSize, each.sramSize);
        EXPECT_EQ(scheduler.palTiming, each.pal) << int{each.sramSizeCode};
    }
}

TEST_F(Loader, FailedLoadChangesNothing) {
    load({});
    // A mark in save RAM, set before the snapshot so that the snapshot contains it too.
    sram[0] = 42;
    const Bytes before = captureState();
    // Compared as a difference, since the successful load above may have raised the count itself.
    const int stopped = hooks.moviesStopped;
    // Nine bytes are less than one 32 KB block, so the load fails while reading the file. The
    // separate folder would show up in gameDirectory if the paths were changed too early.
    write("other/short.smc", "too short");

    EXPECT_FALSE(loadCartridge(path("other"), "short.smc"));
    EXPECT_EQ(sram[0], 42);
    EXPECT_EQ(romBuffer[0x8000], 1);
    EXPECT_EQ(gameFilePath(".SRM"), path("game.SRM"));
    EXPECT_EQ(gameDirectory, path());
    EXPECT_EQ(hooks.moviesStopped, stopped);
    EXPECT_TRUE(captureState() == before);
}

TEST_F(Loader, LastGameDoesNotSwayDetection) {
    load({.hiRom = true});
    loadImage(Bytes(0x8000, 0xFF));
    EXPECT_EQ(cartridge.romMapType, RomMapType::loRom);
    // This offset lies past the 32 KB image. It must read 0xFF and not a byte of the HiROM game
    // loaded before.
    EXPECT_EQ(romBuffer[0x10000], 0xFF);
}

TEST_F(Loader, ImageThatDoesNotFitIsHalted) {
    // The buffer class and not the file is what fails here: the plain image at the end of the test
    // loads in the same class.
    romBufferClass = RomBufferClass::medium;
    load({.typeByte = 0x13});
    EXPECT_FALSE(cartridge.superFxPresent);
    EXPECT_EQ(cpuProgramCounter, 0x8000);
    // In memory order the bytes are 58 80 FE 00. On the 65816 that is CLI, then a BRA with offset
    // -2 that jumps to itself, so the processor idles at 0x8000.
    EXPECT_EQ(load32(&romBuffer[0]), 0x00FE8058u);
    EXPECT_EQ(messageLine.messageText(), "PAS ASSEZ MEMOIRE.");

    load({});
    EXPECT_FALSE(cartridge.romTooLarge);
    EXPECT_EQ(messageLine.messageTimer, 0u);
}

// Copies the table into an array, so that a test can compare the four budgets at once and see them
// printed when they differ.
std::array<int, 4> lineBudgets() {
    const auto [slowLine, fastLine, slowHblank, fastHblank] = scheduler.cyclesPerLineTable;
    return {slowLine, fastLine, slowHblank, fastHblank};
}

// "GAME B2" and the HiROM "GAME B" keep the ordinary 162, 156, 39, 39, so this rule needs the
// whole title and the LoROM layout. The last two titles are not in the list filled here, yet get
// budgets of their own.
TEST_F(Loader, TitlesChooseTheirLineBudgets) {
    recognisedTitles = {{scrambleTitle("GAME B"), TitleRule::longLines},
                        {scrambleTitle("GAME C"), TitleRule::shortLines},
                        {scrambleTitle("GAME D"), TitleRule::earlyVblankFlag},
                        {scrambleTitle("GAME E"), TitleRule::slightlyLongLines}};
    const std::pair<RomDescription, std::array<int, 4>> cases[] = {
        {{"GAME B"}, {187, 187, 39, 39}},
        {{"GAME C"}, {120, 100, 39, 39}},
        {{"GAME D"}, {220, 220, 64, 64}},
        {{"GAME E"}, {182, 177, 44, 44}},
        {{"GAME B2"}, {162, 156, 39, 39}},
        {{"GAME B", true}, {162, 156, 39, 39}},
        {{"Clay........2", true}, {187, 182, 47, 47}},
        {{"FRONT MI", true}, {226, 226, 44, 44}},
    };
    for (const auto& [description, budgets] : cases) {
        load(description);
        EXPECT_EQ(lineBudgets(), budgets) << description.title;
        // GAME E is loaded right after GAME D, so its 0 also shows that the lead of 4 lines is
        // taken back.
        EXPECT_EQ(quirks.vblankFlagLeadLines, description.title == "GAME D" ? 4 : 0);
    }
}

TEST_F(Loader, CodeSignaturesChooseBudgetsInOrder) {
    Bytes image = makeRom();
    store32(&image[0x8640], 0xE243728D);
    loadImage(image);
    EXPECT_EQ(lineBudgets(), (std::array{187, 182, 47, 47}));
    EXPECT_TRUE(quirks.keepVideoModeOnOverscanChange);

    // The first signature stays in the image, so the flag that is false below was withheld by the
    // order of the rules.
    store32(&image[0x640], 0xE2FA85F6); // raises the fast budget beyond what the other rule accepts
    loadImage(image);
    EXPECT_EQ(lineBudgets(), (std::array{187, 187, 47, 47}));
    EXPECT_FALSE(quirks.keepVideoModeOnOverscanChange);
}

TEST_F(Loader, TitlesSetTheirSwitchesForThatGameOnly) {
    recognisedTitles = {{scrambleTitle("PORT"), TitleRule::keepSoundPorts},
                        {scrambleTitle("WRAP"), TitleRule::noFrameWrapIrq},
                        {scrambleTitle("HDMA"), TitleRule::hdmaAtFrameStart},
                        {scrambleTitle("CHIP"), TitleRule::undeclaredC4}};
    // Each title is paired with the address of the one switch it should set. "PORTS AND MORE" is
    // found by its beginning, "PORT", unlike the whole-title match of the line budgets.
    const std::pair<RomDescription, const bool*> cases[] = {
        {{"PORTS AND MORE", true}, &quirks.soundPortClearDisabled},
        {{"WRAP", true}, &quirks.skipFrameWrapIrqTest},
        {{"HDMA"}, &quirks.hdmaStartAtFrameOnly},
        {{"CHIP"}, &cartridge.c4Present},
        {{"........EST6"}, &quirks.altColourMathPath},
        {{"Stun", false, 0x13}, &quirks.perGameNoDeferred},
    };
    for (const auto& [description, expected] : cases) {
        load(description);
        // Reads all six switches after each load. Comparing addresses tells which one must be
        // true, so a switch left on by the previous title fails as well.
        for (const auto& other : cases)
            EXPECT_EQ(*other.second, other.second == expected) << description.title << ", " << other.first.title;
    }
    load({"Donk", true});
    EXPECT_EQ(cartridge.sramSize, 4096u);
}

} // namespace
} // namespace tavro::test
