/*
 * Parses command lines given as lists of words and checks two results: the returned CommandLine,
 * with ROM name, error, usage request and unknown letters, and the global options that the
 * switches set. A last test does the same for the text of a Blaster variable. Since options is
 * global, it is read after the parse it belongs to and before the next.
 */
#include "shell/config/command_line.h"

#include "settings/config.h"
#include "shell/config/blaster.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

// Resets the options first, so that a switch from an earlier parse can't satisfy a later check.
CommandLine parse(const std::vector<std::string>& words) {
    options = {};
    return parseCommandLine(words);
}

// Letters that need a value take the words after the group in their own order: F gets "3" and g
// gets "2". A frame skip of 3 is stored as 4.
TEST(CommandLine, SwitchesShareAWordAndTakeTheFollowingWordsInTurn) {
    const CommandLine line = parse({"-FgZx3w", "3", "2", "My Game.smc"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.romName, "My Game.smc");
    EXPECT_EQ(options.frameSkipSetting, 4);
    EXPECT_EQ(options.gammaLevel, 2);
    EXPECT_TRUE(options.stereoEnabled && options.vsyncEnabled);
    EXPECT_EQ(line.unknownLetters, (std::vector<std::string>{"x", "3"}));
}

// Letters that are no switch are ignored, but named; those that the usage lists, or that only lead to another, are not.
TEST(CommandLine, NamesTheLettersThatAreNoSwitch) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"-x", "-Q", "game.smc"}, {"x", "Q"}}, {{"-s-z", "-6", "--"}, {"6"}}, // a dash, and "--" alone, are no letters
        {{"-a9cb", "-0", "-v8"}, {}},           {{"-x?q"}, {"x"}},             // the usage ends the line
        {{"-\u00e9x", "-"}, {"\u00e9", "x"}},                                  // a letter of UTF-8 is named whole
    };
    // An unknown letter is reported but is not an error, so both results are checked for each
    // case.
    for (const auto& [words, letters] : cases) {
        const CommandLine line = parse(words);
        EXPECT_EQ(line.unknownLetters, letters) << words[0];
        EXPECT_EQ(line.error, "") << words[0];
    }
}

TEST(CommandLine, KnowsOneLongOption) {
    // The first request for the usage ends the parsing: "--bogus" is not complained about here,
    // and "-?" wins over the "--help" after it.
    EXPECT_EQ(parse({"--help", "--bogus"}).usage, Usage::list);
    EXPECT_EQ(parse({"-?", "--help"}).usage, Usage::pages);
    // Long options are matched exactly, case included. The error also stops the parse, so game.smc
    // is not taken as the ROM.
    for (const std::string word : {"--bogus", "--HELP", "---", "--s"}) {
        const CommandLine line = parse({"-s", word, "game.smc"});
        EXPECT_EQ(line.error, "Invalid Commandline!\ntavro: unknown option: " + word + " (tavro -? lists them)\n");
        EXPECT_EQ(line.usage, Usage::none);
        EXPECT_EQ(line.romName, "");
    }
}

// The list is the pages without their prompts, for a terminal or a pipe that cannot answer them.
TEST(CommandLine, UsageListIsThePagesWithoutTheirPrompts) {
    std::string pages;
    for (const std::string& page : usagePages())
        pages += page;
    constexpr std::string_view prompt = "Press any key to continue.\r";
    // find returns the first prompt still there, so two passes remove the first two. If one were
    // absent, erase would throw and the test would fail.
    for (int page = 1; page < 3; ++page)
        pages.erase(pages.find(prompt), prompt.size());
    EXPECT_EQ(usagePages(Usage::list), std::vector{pages});
}

TEST(CommandLine, TwoLetterSwitchesWinOverTheirFirstLetter) {
    // "-v8" is a switch of its own. Read as "v", it would take game.smc for a video mode and leave
    // no ROM name.
    EXPECT_EQ(parse({"-v8", "game.smc", "-SP", "-dd", "-cb"}).romName, "game.smc");
    EXPECT_TRUE(options.maskPaletteOption && options.printBlasterValues && options.soundDspDisabled);
    EXPECT_FALSE(options.soundRequested || options.startInDebugger || options.screenScaling.smallScreen);
    EXPECT_TRUE(options.screenScaling.fullScreen);

    // Apart from its number, "-v" does take the next word. "-sd" is no two-letter switch, so s and
    // d both count singly.
    EXPECT_EQ(parse({"-v", "8", "-sd"}).error, "");
    EXPECT_EQ(options.videoModeIndex, 8);
    EXPECT_TRUE(options.soundRequested && options.startInDebugger);
}

TEST(CommandLine, RefusesWhatIsOutOfRange) {
    // Values just past a limit, and some that would pass if badly converted: 256 becomes 0 in a
    // byte, and the long number fits no integer type. A switch without its value, such as a final
    // "-r", gives the general error.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-k", "256"}, "Volume must be a number from 0 to 100!\n"},
        {{"-k", "abc"}, "Volume must be a number from 0 to 100!\n"},
        {{"-f", "99999999999999999999999"}, "Frame Skip must be a value of 0 to 9!\n"},
        {{"-p", "49"}, "Percentage of instructions to execute must be a number from 50 to 150!\n"},
        {{"-p", "150"}, ""},
        {{"-v", "11"}, "Invalid Video Mode!\n"},
        {{"-2", "7"}, "Player Input must be a value from 0 to 6!\n"},
        {{"game.smc", "-r"}, "Invalid Commandline!\n"},
        {{"a.smc", "b.smc"}, "Limit yourself to one filename\n"},
    };
    for (const auto& [words, error] : cases)
        EXPECT_EQ(parse(words).error, error) << words[0] << ' ' << words[1];
}

TEST(CommandLine, SecondDeviceOfAKindGetsItsOwnCodes) {
    // The group "-12" takes one device number for each player. With the same number twice, player
    // 2 gets the second device of that kind.
    parse({"-12", "6", "6"});
    EXPECT_EQ(options.inputDevicePlayer2, InputDevice::sidewinder2);
    EXPECT_EQ(options.keyMapPlayer2, (KeyMap{0xD1, 0xD0, 0xDC, 0xDD, 0xDE, 0xDF, 0x94, 0x91, 0x96, 0x93, 0x90, 0x97}));
    parse({"-12", "2", "2"});
    EXPECT_EQ(options.keyMapPlayer2, (KeyMap{56, 29, 0xE8, 0xE9, 0xEA, 0xEB, 31, 32, 33, 0x84, 0x85, 46}));
}

TEST(Blaster, ReadsItsFourFields) {
    // The port is read as hexadecimal, the rest as decimal, in either case of letter; T and P are
    // ignored. IRQ 2 becomes 9, and H3 gives 0. Absent or impossible values fall back to 0x220, 5,
    // 1 and 0, as the last case shows.
    const std::pair<const char*, std::array<int, 4>> cases[] = {
        {"A240 I10 D3 H5 T6 P330", {0x240, 10, 3, 5}},
        {"a220 i2 d0 h3", {0x220, 9, 0, 0}},
        {"I99 D7", {0x220, 5, 1, 0}},
    };
    for (const auto& [value, expected] : cases) {
        const SoundBlasterSettings card = parseBlasterVariable(value);
        EXPECT_EQ((std::array<int, 4>{card.basePort, card.irq, card.dmaChannel8Bit, card.dmaChannel16Bit}), expected);
    }
}

} // namespace
} // namespace tavro
