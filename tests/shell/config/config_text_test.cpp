/*
 * Checks the configuration text in both directions: parseConfigText sets the global settings from
 * it, and formatConfigText writes them out again. Most tests parse a few lines and then look up a
 * key in the written text, so one comparison covers both. The file's own values and the live
 * options are kept apart, and the directories are held as "/" paths but written with "C:" and
 * backslashes.
 */
#include "shell/config/config_text.h"

#include "settings/config.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "shell/config/default_keys.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavro {
namespace {

// Lines must end in CR LF: getline splits at the LF, and the CR is checked and then cut off.
std::vector<std::string> writtenLines() {
    std::vector<std::string> lines;
    std::istringstream text(formatConfigText());
    for (std::string line; std::getline(text, line);) {
        EXPECT_TRUE(line.ends_with('\r'));
        lines.push_back(line.substr(0, line.size() - 1));
    }
    return lines;
}

std::string writtenValue(const std::string& key) {
    for (const std::string& line : writtenLines()) {
        if (line.starts_with(key + " = "))
            return line.substr(key.size() + 3);
    }
    // A text that no expected value equals, so a misspelt key fails visibly.
    return "no such key";
}

// Parsing changes only what the text names, so settings from earlier cases would otherwise show up
// in the next.
void forgetSettings() {
    config = {};
    options = {};
    saveDirectory = gameDirectory = "/";
}

TEST(ConfigText, DefaultFileHasItsLinesInPlace) {
    // Line numbers count from 1. The string with \xE9 is split because the "c" after it is a
    // hexadecimal digit and would be read as part of the escape.
    const std::pair<int, std::string> expected[] = {
        {1, "; Fichier de Config. TAVRO"},
        {5, "FrameSkip = 0"},
        {9, "AutoFrameSkip = 1"},
        {21, "ScanKey1 = 77, 75, 80, 72, 28, 54, 79, 83, 71, 82, 73, 81"},
        {22, "ScanKey2 = 51, 49, 50, 37, 29, 56, 45, 44, 32, 31, 33, 46"},
        {30, "; % pour ex\xE9"
             "cuter    [50 .. 150]"},
        {42, "VideoMode = 1"},
        {100, "Volume = 75"},
        {109, "SaveDirectory = "},
        {114, "GameDirectory = C:\\"},
    };
    const std::vector<std::string> lines = writtenLines();
    // Must be an ASSERT, as the loop below would index past the end of a shorter list.
    ASSERT_EQ(lines.size(), 114u);
    for (const auto& [number, text] : expected)
        EXPECT_EQ(lines[number - 1], text);
}

TEST(ConfigText, TakesWhatItUnderstandsAndIgnoresTheRest) {
    // 203 characters. A directory may be this long, while a 5 that comes as the 129th character of
    // a Volume line is not read.
    const std::string longPath = "C:\\" + std::string(200, 'd');
    // Keys match without regard to case or spaces, and the French names work too. Of two valid
    // lines for a key the first wins. Bad numbers are ignored: 4294967306 is 2^32 + 10 and must
    // not wrap to 10. In a key list, an empty entry or 448 becomes 0, "4x47" is read as 447, and a
    // thirteenth value is dropped.
    const struct {
        std::string text, key, value;
    } cases[] = {
        {"frame skip = 3", "FrameSkip", "3"},
        {"SautImage=3;comment", "FrameSkip", "3"},
        {"AutoFrameSkip = 1\r\nFrameSkip = 3", "AutoFrameSkip", "1"},
        {"FrameSkip = 3\nAutoFrameSkip = 1", "AutoFrameSkip", "1"},
        {"Stereo = 1\nVolume = 100\n", "Volume", "100"},
        {"Stereo = 1\r\nStereo = 0", "Stereo", "1"},
        {"Volume = 101\r\nVolume = 300\r\nVolume = 4294967306\r\nVolume = 5=5\r\nVolume =", "Volume", "75"},
        {"; Volume = 5", "Volume", "75"},
        {"Volume = " + std::string(119, ' ') + "5", "Volume", "75"},
        {"ModeVideo = 10", "VideoMode", "10"},
        {"VideoMode = 11\rVideoMode = 03", "VideoMode", "1"},
        {"Player2Device = 18\rPlayer2Device = 19", "Player2Device", "18"},
        {"PasSauv. = 1", "DontSave", "1"},
        {"ScanKey1 = ,5", "ScanKey1", "0, 5, 80, 72, 28, 54, 79, 83, 71, 82, 73, 81"},
        {"ScanKey1 = 448,4x47,3,4,5,6,7,8,9,10,11,12,13", "ScanKey1", "0, 447, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12"},
        {"SaveDirectory =  c:\\My Saves/a=b ;comment", "SaveDirectory", "C:\\My Saves\\a=b"},
        {"SaveDirectory = saves", "SaveDirectory", ""},
        {"GameDirectory = " + longPath, "GameDirectory", longPath},
    };
    for (const auto& [text, key, value] : cases) {
        forgetSettings();
        parseConfigText(text);
        EXPECT_EQ(writtenValue(key), value) << text;
    }
}

TEST(ConfigText, SetsTheLiveOptionsButWritesTheFilesOwnValues) {
    parseConfigText("Volume = 20\nSound = 1\nGameDirectory = C:\\old");
    EXPECT_EQ(options.volumeLevel, 20);
    EXPECT_TRUE(options.soundRequested);
    EXPECT_EQ(gameDirectory, "/old");

    // Changes made while running are not written: Volume stays at the file's 20. A changed
    // directory is written, until dontSavePaths brings back the one from the file.
    options.volumeLevel = 90;
    gameDirectory = "/new";
    EXPECT_EQ(writtenValue("Volume"), "20");
    EXPECT_EQ(writtenValue("GameDirectory"), "C:\\new");
    guiSettings.dontSavePaths = true;
    EXPECT_EQ(writtenValue("GameDirectory"), "C:\\old");
}

TEST(ConfigText, ASemicolonInADirectorysNameIsNoComment) {
    const test::TemporaryFolder folder;
    // Makes the directory exist under its full name. The ";" below is then part of the name,
    // whereas in the last parse no such directory exists and it starts a comment.
    folder.write("Old ; new/game.smc", "");
    gameDirectory = folder.path("Old ; new");
    // The text must be taken before the settings are forgotten, because that also resets
    // gameDirectory.
    const std::string file = formatConfigText();
    forgetSettings();
    parseConfigText(file);
    EXPECT_EQ(gameDirectory, folder.path("Old ; new"));

    parseConfigText("GameDirectory = C:" + folder.path() + ";comment");
    EXPECT_EQ(gameDirectory, folder.path());
}

TEST(ConfigText, JoyMapRebuildsTheKeysOfBothPlayers) {
    parseConfigText("Player1Device = 3\nPlayer2Device = 5\nJoyMap1 = 4,5");
    // Builds the maps from the devices and the JoyMap just parsed, so it has to come after them.
    setDefaultKeyMaps();
    // A four-button pad has no button 5, so its Select, L and R stay on the keyboard.
    EXPECT_EQ(options.keyMapPlayer1, (KeyMap{54, 0x85, 0xCC, 0xCD, 0xCE, 0xCF, 0x84, 0x85, 73, 0x82, 0x83, 81}));
    // The maps differ in three places: player 1 has the keyboard codes 54, 73 and 81 where this
    // one has 0x86, 0x86 and 0x87.
    EXPECT_EQ(options.keyMapPlayer2, (KeyMap{0x86, 0x85, 0xCC, 0xCD, 0xCE, 0xCF, 0x84, 0x85, 0x86, 0x82, 0x83, 0x87}));
}

} // namespace
} // namespace tavro
