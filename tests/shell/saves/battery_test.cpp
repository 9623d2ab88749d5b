/*
 * Checks which memory is saved for a cartridge, when its file is written or left alone, and how
 * the names of save files are made. Loading a cartridge sets the names and reads the battery file
 * into sram or chipRam. A test then changes that memory, saves and compares the file, or loads
 * again to see what comes back.
 */
#include "shell/saves/battery.h"

#include "core/memory.h"
#include "core/messages.h"
#include "platform/services.h"
#include "settings/config.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "shell/loaded_machine.h"
#include "shell/saves/save_names.h"

namespace tavro::test {
namespace {

using Battery = LoadedMachine;
using SaveNames = LoadedMachine;

TEST_F(Battery, HoldsTheMemoryThatTheCartridgeKeeps) {
    // Size code 3 means 1024 << 3, or 8192 bytes, for the first two types. The last two keep the
    // chip's memory, whose size does not follow the code.
    const struct {
        u8 typeByte;
        u8* memory;
        std::size_t size;
    } cases[] = {{0x02, sram.data(), 8192},
                 {0x13, sram.data(), 8192},
                 {0x15, chipRam.data(), 65536},
                 {0x35, chipRam.data(), 131072}};
    for (const auto& [typeByte, memory, size] : cases) {
        const std::string name = std::to_string(typeByte);
        load({.typeByte = typeByte, .sramSizeCode = 3}, name + ".smc");
        EXPECT_NE(memory[8191], 42) << "left by the last game";
        // The last byte shows that the full size is saved and loaded. Byte 8191 lies within every
        // size, so the next case can check there that loading cleared it.
        memory[8191] = memory[size - 1] = 42;
        EXPECT_TRUE(saveSramAndGameCombos());
        EXPECT_EQ(read(name + ".SRM").size(), size);

        memory[size - 1] = 0;
        // Memory marked as not the game's own must not reach the file. The save reports success,
        // but loading brings back 42 and not the 0 set above.
        sramNotOwnFlag = true;
        EXPECT_TRUE(saveSramAndGameCombos());
        load({.typeByte = typeByte, .sramSizeCode = 3}, name + ".smc");
        EXPECT_EQ(memory[size - 1], 42) << name;
    }
}

TEST_F(Battery, ShortFileFillsOnlyItsLengthAndKeepsItsName) {
    // The extension is in lower case, and saving must go back to this file. The bytes that it does
    // not fill start as 0xFF.
    write("game.srm", Bytes(100, 7));
    load({});
    EXPECT_TRUE(saveBatteryFile());
    Bytes expected(2048, 0xFF);
    std::fill_n(expected.begin(), 100, 7);
    EXPECT_EQ(read("game.srm"), expected);
}

TEST_F(Battery, NoneIsWrittenForACartridgeWithout) {
    load({.sramSizeCode = 0});
    EXPECT_TRUE(saveBatteryFile());
    EXPECT_FALSE(exists("game.SRM"));
}

TEST_F(Battery, FailedWriteKeepsTheOldFileAndSaysSo) {
    write("game.SRM", Bytes(2048, 7));
    load({});
    // Makes memory differ from the file, so a write that got through would show.
    sram[0] = 8;
    platform::refuse(platform::Service::fileWrite);
    EXPECT_FALSE(saveSramAndGameCombos());
    EXPECT_EQ(messageLine.messageText(), "UNABLE TO SAVE.");
    EXPECT_EQ(read("game.SRM"), Bytes(2048, 7));
}

// A disk that fails while the game is loaded must not cost the player the save: the game starts blank, and neither
// the automatic save, the GUI's nor the exit's writes that over the file. Only another game that loads ends this.
TEST_F(Battery, UnreadableFileIsKeptWholeUntilAnotherGameLoads) {
    const Bytes saved(2048, 7);
    write("game.SRM", saved);
    load({});
    // Refused only now because loading the cartridge has to read its image first.
    platform::refuse(platform::Service::fileRead);
    loadBatteryFile();
    platform::refuse(platform::Service::fileRead, false);
    EXPECT_EQ(sram[0], 0xFF);
    EXPECT_EQ(messageLine.messageText(), "UNABLE TO LOAD SRAM.");

    sram[0] = 8;
    EXPECT_TRUE(saveSramAndGameCombos());
    EXPECT_TRUE(saveBatteryFile());
    EXPECT_EQ(messageLine.messageText(), "UNABLE TO LOAD SRAM.") << "said once";
    EXPECT_EQ(read("game.SRM"), saved);

    // A load that fails leaves the current game in place, and with it the protection of its file.
    EXPECT_FALSE(loadCartridge(path(), "missing.smc"));
    EXPECT_TRUE(saveBatteryFile());
    EXPECT_EQ(read("game.SRM"), saved) << "still the same game";

    load({}, "other.smc");
    sram[0] = 9;
    EXPECT_TRUE(saveBatteryFile());
    EXPECT_EQ(read("other.SRM").at(0), 9) << "a game without a file gets one";
    EXPECT_EQ(read("game.SRM"), saved);
}

TEST_F(SaveNames, ReplaceTheLastExtension) {
    saveDirectory = "/saves";
    // A relative path goes below the save directory and an absolute one stays where it is. A dot
    // in a directory's name starts no extension, and a backslash ends the search for one just as a
    // slash does.
    const std::pair<const char*, const char*> cases[] = {{"./game.v1.smc", "/saves/./game.v1.TST"},
                                                         {"/roms.v2/game", "/roms.v2/game.TST"},
                                                         {"a.b\\c", "/saves/a.b\\c.TST"}};
    for (const auto& [rom, state] : cases) {
        makeSaveFileNames(rom);
        EXPECT_EQ(stateFilePath(), state);
    }
    // Now even an absolute path loses its directory to the save directory.
    config.sramDirectoryFromConfig = true;
    makeSaveFileNames("/roms/game.1");
    options.stateSlot = 7;
    EXPECT_EQ(stateFilePath(), "/saves/game.TS7");
}

TEST_F(SaveNames, NewestSlotIsTheLowestOfTheLatest) {
    const auto now = std::filesystem::file_time_type::clock::now();
    // Ages in minutes. Slots 2 and 5 tie as the newest, and the lower one is chosen.
    for (const auto& [name, age] : {std::pair{"game.TST", 9}, {"game.TS2", 5}, {"game.TS5", 5}, {"game.TS9", 7}}) {
        write(name, "");
        std::filesystem::last_write_time(path(name), now - std::chrono::minutes(age));
    }
    guiSettings.loadLastSaveOption = true;
    load({});
    EXPECT_EQ(options.stateSlot, 2);
    load({}, "unplayed.smc");
    // A game without states starts at slot 0 and does not inherit slot 2 from the last game.
    EXPECT_EQ(options.stateSlot, 0);
}

} // namespace
} // namespace tavro::test
