/*
 * Checks what the program does between its command line and the first frames of a game: which
 * options and settings it accepts, what it prints, and which files it creates or leaves alone.
 * Each case prepares a folder with cartridges, settings or environment variables, runs a short
 * script there, and compares output, exit code and directory listings. Settings written by one run
 * are read by the next in the same case, so several cases depend on the order of their runs. A
 * battery file serves as the sign that a game was really started, and its absence as the sign that
 * none was.
 */
#include "platform/scratch.h"
#include "shell/config/gui_settings_file.h"
#include "support/headless.h"
#include "support/rom_files.h"

#include <gtest/gtest.h>
#include <thread>

namespace tavro::test {
namespace {

constexpr std::string_view configFile = "config/tavro/TAVRO.CFG";

// Returns a result rather than a bool so that a failure prints the whole text that was searched,
// not just "false".
testing::AssertionResult contains(const std::string& text, std::string_view part) {
    return text.find(part) != text.npos ? testing::AssertionSuccess()
                                        : testing::AssertionFailure() << "no \"" << part << "\" in:\n"
                                                                      << text;
}

class StartUp : public testing::Test, protected Headless {
protected:
    StartUp() { addCartridge("shell/boots"); }
};

TEST_F(StartUp, OnlyTheFrameSkipAndTheDevicesOfTheCommandLineReachTheFile) {
    play("wait 2");
    std::string expected = readText(configFile);
    // The expected file is the default one with three values exchanged. The newline ties the first
    // match to the line FrameSkip itself, apart from AutoFrameSkip. Should a default ever differ,
    // find() returns npos and replace() throws, which fails the test.
    expected.replace(expected.find("\nFrameSkip = 0"), 14, "\nFrameSkip = 3");
    expected.replace(expected.find("AutoFrameSkip = 1"), 17, "AutoFrameSkip = 0");
    expected.replace(expected.find("Player2Device = 0"), 17, "Player2Device = 1");

    // A fixed frame skip also turns the automatic one off. The volume given with -k must leave no
    // trace in the file.
    play("wait 2", {"-f", "3", "-k", "10", "-2", "1", "game.smc"});
    EXPECT_EQ(readText(configFile), expected);
    EXPECT_TRUE(contains(expected, "NewGfx = 1"));
    EXPECT_EQ(read("config/tavro/TGUICFG.DAT").size(), 2332u);
    // The listing is exact, so a temporary or marker file left in the folder would fail here.
    EXPECT_EQ(list(), (Arguments{"config", "game.SRM", "game.smc"}));
}

TEST_F(StartUp, ErrorsEndTheProgramWithTheirMessage) {
    // 64 KB of zeros is large enough for a cartridge but holds no header from which to tell HiROM
    // from LoROM.
    write("noise.smc", Bytes(0x10000, 0));
    const std::pair<Arguments, std::string_view> cases[] = {
        {{"-k", "300", "game.smc"}, "Volume must be a number from 0 to 100!\n"},
        {{"missing.smc"}, "Error opening file!\n"},
        {{"noise.smc"}, "Cartridge name : Cannot detect whether cartridge is HiROM or LoROM.\nPlease use -h/-l\n"},
        {{"-m"}, "Usage : TAVRO"},
    };
    for (const auto& [arguments, message] : cases) {
        const RunResult result = run("wait 2", arguments);
        EXPECT_EQ(result.exitCode, 1) << message;
        EXPECT_TRUE(contains(result.output, message));
        EXPECT_FALSE(exists("game.SRM"));
    }
}

TEST_F(StartUp, AFailedLoadSaysWhichFileAndWhy) {
    write("empty.smc", "");
    // 0x5000 bytes are 20 KB, less than one 32 KB bank.
    write("cut.smc", Bytes(0x5000, 0xEA));
    // Writing a file below it makes folder.smc a directory that carries a cartridge's extension.
    write("folder.smc/file", "");
    std::filesystem::create_directory(path("roms"));
    // The entry is as large as a cartridge, so only its name can rule it out.
    writeArchive(path("roms/none.zip"), {{"readme.txt", Bytes(0x8000, 0xEA)}});
    write("roms/text.zip", "not an archive");
    const std::pair<std::string, std::string_view> cases[] = {
        {"missing.smc", "No such file or directory"},
        {"folder.smc", "Cannot be read"},
        {"empty.smc", "File is empty"},
        {"cut.smc", "Too small for a cartridge"},
        {"roms\\none.zip", "No cartridge in the archive"},
        {"roms/text.zip", "Damaged archive"},
    };
    for (const auto& [name, reason] : cases) {
        const RunResult result = run("wait 2", {name});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_TRUE(contains(result.output, "Error opening file!\ntavro: " + name + ": " + std::string(reason) + "\n"));
    }
    // None of the failures may leave a battery file, nor create the file that was missing.
    EXPECT_EQ(list(), (Arguments{"config", "cut.smc", "empty.smc", "folder.smc", "game.smc", "roms"}));
    EXPECT_EQ(list("roms"), (Arguments{"none.zip", "text.zip"}));
}

TEST_F(StartUp, EscapeAtAPromptEndsTheProgramAndWritesNothing) {
    // The escape character is what the program reads at its prompts, first at the information
    // screen, then at the one about the missing save directory.
    input = "\x1B";
    EXPECT_TRUE(play("wait 2").output.ends_with("Pressez touche maintenant."));
    const std::string missingFolder = "SaveDirectory = C:" + path("gone");
    write(configFile, missingFolder);
    EXPECT_EQ(run("wait 2", {"game.smc"}).exitCode, 1);
    // When that prompt is passed instead of escaped, the program empties the SaveDirectory line,
    // so the unchanged text shows that it stopped before saving its settings.
    EXPECT_EQ(readText(configFile), missingFolder);
    EXPECT_FALSE(exists("game.SRM"));
}

TEST_F(StartUp, AFirstRunThatEndsEarlyDoesNotSendTheChooserToTheRoot) {
    // The usage ends the program before a cartridge is named, and the settings are written with
    // the root as the game directory. The next run has to replace that with the test's own folder.
    play("wait 2", {"-?"});
    EXPECT_TRUE(readText(configFile).ends_with("GameDirectory = C:\\\r\n"));
    play("wait 2");
    EXPECT_TRUE(readText(configFile).ends_with(std::filesystem::path(path()).filename().string() + "\r\n"));
}

TEST_F(StartUp, ASmallerPcGetsLessOrIsRefused) {
    const std::pair<std::string, std::string_view> cases[] = {
        {"memory 7864320", "SuperFX/C4 support + 16bit New Gfx Engine\n"},
        {"memory 7864319", "Max 48mbit ROM support + SuperFX/C4 support\n"},
        {"memory 7000000", "Max 32mbit ROM support\n"},
        {"memory 4900000", "Max 16mbit ROM support\n"},
        {"memory 2800000", "You don't have enough memory to run this program!\n"},
        {"refuse selector", "Cannot find selector!\n"},
    };
    for (const auto& [machine, text] : cases)
        EXPECT_TRUE(contains(run(machine + "\n wait 1", {"game.smc"}).output, text));

    // The deferred renderer is on since those runs. Without its memory it is refused, with a message.
    for (const std::string memory : {"7864320", "7864319"})
        play("memory " + memory + "\n wait 10\n screen " + memory + ".png", {"-v", "3", "game.smc"});
    // The two runs differ by a single byte of memory, so a difference in colours can only come
    // from the renderer being kept in one and refused in the other.
    EXPECT_GT(picture("7864319.png").countColours(), picture("7864320.png").countColours());
}

TEST_F(StartUp, OnlyAMarkerThatWasLeftBehindSkipsTheProcessorCheck) {
    // Nobody holds the directory here, so the marker is taken as a left-over: the check is skipped
    // and the marker stays.
    write("nocputid.dat", "");
    EXPECT_FALSE(contains(play("wait 1").output, "MMX support enabled."));
    EXPECT_TRUE(exists("nocputid.dat"));

    { // now it is that of another copy, which is in the middle of its own check
        const platform::DirectoryLock otherCopy(path());
        start("wait 1", {"game.smc"});
        // Gives the program time to arrive at the lock while the marker still exists. Should it be
        // slower than this, it finds the marker gone and the test passes all the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The marker must go before the closing brace ends the lock's life. In the other order the
        // program could still see it and skip the check.
        std::filesystem::remove(path("nocputid.dat"));
    }
    EXPECT_TRUE(contains(finish().output, "MMX support enabled."));
}

TEST_F(StartUp, UsageComesInThreePages) {
    const std::string output = play("wait 2", {"-?"}).output;
    EXPECT_TRUE(output.starts_with("TAVRO v0.991   beta"));
    EXPECT_TRUE(contains(output, "Set Volume Level (0 .. 100)\nPress any key to continue."));
    EXPECT_TRUE(contains(output, "Enable VSync\nPress any key to continue."));
    EXPECT_TRUE(output.ends_with(".1,.USA,.JAP\n\n\n"));
}

// For a terminal or a pipe, which cannot answer the pages' prompts.
TEST_F(StartUp, HelpIsTheUsageWithoutItsPrompts) {
    std::string pages = play("wait 2", {"-?"}).output;
    const RunResult help = run("wait 2", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    constexpr std::string_view prompt = "Press any key to continue.\r";
    // Three pages have two prompts between them, and each pass erases the first one left. With
    // fewer prompts find() returns npos and erase() throws.
    for (int page = 1; page < 3; ++page)
        pages.erase(pages.find(prompt), prompt.size());
    EXPECT_EQ(help.output, pages);
}

// A word of two dashes is one long option, which ends the program; a letter that is no switch is only named.
TEST_F(StartUp, UnknownOptionsAreNamed) {
    const RunResult bogus = run("wait 2", {"-s", "--bogus", "game.smc"});
    EXPECT_EQ(bogus.exitCode, 1);
    EXPECT_TRUE(bogus.output.ends_with("Invalid Commandline!\ntavro: unknown option: --bogus (tavro -? lists them)\n"));
    EXPECT_FALSE(exists("game.SRM"));

    // In -qcb only the q is named: the NOTE follows its line directly, so c and b raise no
    // complaint. The game starts in spite of both unknown letters.
    const std::string output = play("wait 2", {"-x", "-qcb", "game.smc"}).output;
    EXPECT_TRUE(contains(output, "\ntavro: -x: unknown option, ignored\ntavro: -q: unknown option, ignored\nNOTE:"));
    EXPECT_TRUE(contains(output, "Cartridge name : "));
    EXPECT_TRUE(exists("game.SRM"));
}

TEST_F(StartUp, InformationScreenDescribesTheCartridge) {
    // The size codes are powers of two in kilobytes: 7 gives 128 KB of SRAM, and 11 gives 2048 KB
    // of ROM, which is shown as 16 megabits.
    write("pal.smc", makeRom({.hiRom = true, .typeByte = 0x25, .sramSizeCode = 7, .country = 2, .romSizeCode = 11}));
    const std::string output = play("wait 1", {"-f", "2", "pal.smc"}).output;
    EXPECT_TRUE(contains(output, "Nom         : pal.SRM\nSaut Image  : 2\nDebugueur   : OFF\n\nMem. libre :  "));
    EXPECT_TRUE(contains(output, "Cartridge name : TEST CARTRIDGE       \n"
                                 "ROM type       : HIROM/INCONNU (25)\n"
                                 "Memory Map     : 21\n"
                                 "ROM taille     : 16 Megabits\n"
                                 "taille .SRAM    : 128 Kilobytes\n"
                                 "Type ROM       : PAL\n"
                                 "NMI Vector Location   : 0101\n"
                                 "Reset Vector Location : 8123\n"
                                 "\nPressez touche maintenant.\n"));
}

TEST_F(StartUp, SaveDirectoryOfTheFileIsUsedOrGivenUp) {
    write(configFile, "SaveDirectory = C:" + path("My Saves") + "\n");
    // Exists only to create the folder, since a save directory that is missing would be given up.
    write("My Saves/keep", "");
    addCartridge("shell/boots", "roms/other.smc");
    play("wait 2\n tap f2", {"roms/other.smc"});
    EXPECT_EQ(list("My Saves"), (Arguments{"keep", "other.SRM", "other.TST"}));

    std::filesystem::remove_all(path("My Saves"));
    // With the folder gone, the prompt is passed, the battery goes beside the cartridge, and the
    // setting is emptied so that later runs do not ask again.
    EXPECT_TRUE(contains(play("wait 2").output, "Invalid SRAM Directory in TAVRO.CFG!\n\nPress any key to continue.\n"
                                                "tavro: SaveDirectory C:" +
                                                    path("My Saves") +
                                                    " does not exist: saves go beside the cartridge\n"));
    EXPECT_TRUE(exists("game.SRM"));
    EXPECT_TRUE(contains(readText(configFile), "SaveDirectory = \r\n"));
}

// A value without a drive is no directory to the file's reader, so the saves go where they would without it.
TEST_F(StartUp, SaveDirectoryThatIsNoneIsNamedOnce) {
    addCartridge("shell/boots", "roms/other.smc");
    for (const std::string& value : {path("My Saves"), std::string("saves"), std::string("~/My Saves/")}) {
        // The remark after the semicolon must not become part of the value that the message
        // repeats.
        write(configFile, "SaveDirectory = " + value + " ; mine\r\n");
        const std::string told = "tavro: SaveDirectory " + value + " does not exist: saves go beside the cartridge\n";
        const std::string output =
            play("wait 2\n tap f2\n tap esc\n wait 10\n tap esc\n wait 10", {"roms/other.smc"}).output;
        EXPECT_TRUE(contains(output, told));
        // The first and the last match coincide only if the message was printed once, although the
        // script goes on through two taps of escape.
        EXPECT_EQ(output.find(told), output.rfind(told));
        EXPECT_FALSE(contains(output, "Invalid SRAM Directory"));
        EXPECT_EQ(list("roms"), (Arguments{"other.SRM", "other.TST", "other.smc"})) << value;
        // Shows that no folder was created from the value, neither "saves" nor one named "~".
        EXPECT_EQ(list(), (Arguments{"config", "game.smc", "roms"})) << value;
        // Without this, the state of one value would satisfy the listing for the next even if that
        // run saved nothing.
        std::filesystem::remove(path("roms/other.TST"));
    }
    // A folder that is there, written without its drive, is not said to be missing: from the start folder, or from
    // the home folder, which are both the test's own here.
    for (const std::string& value : {path("roms"), std::string("roms"), std::string("~/roms")}) {
        // All three spellings mean the same folder, so the advice is the same full path behind C:
        // each time.
        write(configFile, "SaveDirectory = " + value + "\r\n");
        EXPECT_TRUE(contains(play("wait 2", {"roms/other.smc"}).output, "tavro: SaveDirectory " + value +
                                                                            " needs its drive, as C:" + path("roms") +
                                                                            ": saves go beside the cartridge\n"));
    }
    write(configFile, "SaveDirectory = \r\n");
    EXPECT_FALSE(contains(play("wait 2", {"roms/other.smc"}).output, "tavro: SaveDirectory"));
}

// "DERNIERE SAUVEGARDE" looks for the newest state in the save directory, and the ROM is still found where it was
// named: relative to the directory that the program started in.
TEST_F(StartUp, NewestSlotIsChosenForARomNamedRelatively) {
    write(configFile, "SaveDirectory = C:" + path("saves") + "\n");
    write("config/tavro/TGUICFG.DAT", encodeGuiSettings({.loadLastSaveOption = true}));
    addCartridge("shell/boots", "roms/other.smc");
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& [name, age] : {std::pair{"saves/other.TST", 9}, {"saves/other.TS4", 2}, {"saves/other.TS7", 5}}) {
        write(name, "old");
        // Has to follow the write, which sets the time to the present. The slot aged 2 minutes is
        // the newest, so the state saved below must replace TS4 and leave the other two as they
        // are.
        std::filesystem::last_write_time(path(name), now - std::chrono::minutes(age));
    }
    play("wait 2\n tap f2", {"roms/other.smc"});
    EXPECT_TRUE(readText("saves/other.TS4").starts_with("TAVRO Save State File"));
    EXPECT_EQ(readText("saves/other.TST"), "old");
    EXPECT_EQ(readText("saves/other.TS7"), "old");
    EXPECT_EQ(read("saves/other.SRM").at(0), 1);
}

// Save names come from ROM names, so a name that was cut could save over another game's files.
TEST_F(StartUp, LongNamesAreNeverCut) {
    std::string folder, name;
    // Folder and name grow to 240 characters each: 25 times 8, and 40 digits. With its extension
    // the name stays below the 255 bytes that common file systems allow, while the whole path is
    // far longer. The dots inside must not be taken for the start of the extension.
    for (int i = 0; i < 25; ++i) {
        folder += "Folder. " + std::to_string(i);
        name += "Game v1." + std::to_string(i);
    }
    addCartridge("shell/boots", folder + "/" + name + ".smc");
    const std::string output = play("wait 2\n tap f2", {folder + "\\" + name + ".smc"}).output;
    EXPECT_TRUE(contains(output, "Nom         : " + folder + "\\" + name + ".SRM\n"));
    EXPECT_EQ(list(folder), (Arguments{name + ".SRM", name + ".TST", name + ".smc"}));
}

TEST_F(StartUp, EnvironmentPlacesTheSettingsAndTheSoundCard) {
    environment = {"CMDLINE=", "BLASTER="};
    // DontSave is why the run may neither rewrite this file nor create TGUICFG.DAT.
    write("TAVRO.CFG", "Sound = 1\nDontSave = 1");
    const std::string output = play("wait 2").output;
    EXPECT_TRUE(contains(output, "SET CMDLINE LINE NOT FOUND!"));
    EXPECT_TRUE(contains(output, "ERROR : SET BLASTER environment NOT found!"));
    EXPECT_EQ(readText("TAVRO.CFG"), "Sound = 1\nDontSave = 1");
    EXPECT_FALSE(exists("TGUICFG.DAT"));

    // The assignment replaces the whole list, so the empty CMDLINE is gone as well. The letters A,
    // I, D and H give the port, the IRQ and the two DMA channels printed below.
    environment = {"BLASTER=A240 I10 D3 H6"};
    EXPECT_TRUE(
        contains(play("wait 2", {"-sp", "game.smc"}).output, "PORT  : 0240\nIRQ   : 10\nDMA   : 3\nHDMA  : 6\n"));
}

} // namespace
} // namespace tavro::test
