// The whole program, with a cartridge that logs what it reads from the controller ports.

#include "base/little_endian.h"
#include "core/joypads.h"
#include "shell/config/gui_settings_file.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

using namespace Joypad;
using Words = std::vector<JoypadWord>;

// Runs the program with a script of keys and pointer moves, then reads what the cartridge logged
// into its battery memory, which the program leaves behind as game.SRM. Settings for a test must
// be written to the configuration folder before playScript.
struct Playing : testing::Test, Headless {
    // Offsets into a record of 12 bytes, which holds the words of both ports and the gun's
    // position for one frame.
    enum Field { port1 = 0, port2 = 4, counters = 8 };

    void SetUp() override { addCartridge("shell/pad_log"); }

    void playScript(const std::string& script, Arguments arguments = {}) {
        arguments.insert(arguments.end(), {"-e", "game.smc"});
        play("wait 10\n" + script + "\n wait 10", arguments);
    }

    // One word for each frame, without those equal to `idle`.
    Words logged(Field field, JoypadWord idle = connected) const {
        const Bytes log = read("game.SRM");
        Words words;
        // Battery memory that was not written is 0xFF, so a word of all ones marks the end of the
        // log.
        for (std::size_t record = 0; record + 12 <= log.size() && load32(&log[record]) != 0xFFFFFFFF; record += 12) {
            // A frame whose port 1 word is 0 is skipped whichever field is asked for, as a pad or
            // mouse there would set at least one bit.
            if (const u32 word = load32(&log[record + field]); word != idle && load32(&log[record]) != 0)
                words.push_back(idle == connected && field == port1 && !(word & mouseSignature) ? word ^ connected
                                                                                                : word);
        }
        return words;
    }

    static Words changes(Words words) {
        // Idle frames are already gone, so two presses of the same button in a row become one
        // here.
        words.erase(std::unique(words.begin(), words.end()), words.end());
        return words;
    }
};

TEST_F(Playing, TheDefaultKeysReachTheGame) {
    std::string script;
    for (const char* key : {"end", "delete", "rshift", "enter", "up", "down", "left", "right", "home", "insert",
                            "pageup", "pagedown", "x"})
        script += std::string("tap ") + key + '\n';
    // Player 2 gets device 1, the keyboard. The first twelve keys are player 1's, and X is player
    // 2's B.
    playScript(script, {"-2", "1"});
    EXPECT_EQ(changes(logged(port1)), (Words{b, y, Joypad::select, Joypad::start, up, down, left, right, a, x, l, r}));
    EXPECT_EQ(changes(logged(port2)), Words{b | connected});
}

TEST_F(Playing, TurboAndACombinationReachTheGameFrameByFrame) {
    guiSettings.turboKeys[0][2] = 0x11; // X on W
    write("config/tavro/TGUICFG.DAT", encodeGuiSettings(guiSettings));
    std::string record(66, 0);
    record.replace(20, 5, "\x0E\x26\x10\x25\x06"); // hold Down, two frames, hold Right, one frame, tap B
    record[62] = 0x10;                             // on Q
    write("config/tavro/DATA.CMB", "Key Combination File\x1A\x01\x01" + record);

    playScript("down q\n wait 20\n up q\n down w\n wait 8\n up w");
    // Two frames of Down, one with Right added and one with B, though Q is held for 20 frames: it
    // starts the combination once. Turbo then presses X on four of the eight frames that W is
    // held.
    EXPECT_EQ(logged(port1), (Words{down, down, down | right, down | right | b, x, x, x, x}));
}

TEST_F(Playing, AHostControllerReachesTheGameThoughItIsPluggedInLate) {
    // Does not use playScript, whose opening wait would run with the controller still plugged in.
    play("pad 1 plugged 0\n wait 20\n pad 1 plugged 1\n pad 1 a 1\n wait 8\n pad 1 a 0\n wait 8\n"
         "pad 1 leftx 30000\n wait 8",
         {"-1", "6", "-e", "game.smc"});
    EXPECT_EQ(changes(logged(port1)), (Words{b, right}));
}

TEST_F(Playing, APadButtonOpensThePickerOnce) {
    guiSettings.keyPickSlot = 0x8C; // the SideWinder's X
    write("config/tavro/TGUICFG.DAT", encodeGuiSettings(guiSettings));
    // Y stays down for eight frames, during which the picker must open once. Right then moves from
    // slot 0 to 1, Enter takes it and F2 saves, so the file's name shows that a single picker got
    // the keys.
    playScript("pad 1 y 1\n wait 8\n pad 1 y 0\n tap right\n wait 8\n tap enter\n tap f2", {"-1", "6"});
    EXPECT_TRUE(exists("game.TS1"));
}

TEST_F(Playing, TheMouseReachesTheGame) {
    playScript("move -50 50\n tap 7\n move 130 -5\n wait 4\n press left");
    // The motion before key 7 plugs in the mouse is not reported, so the first word shows it at
    // rest. Then come 130 right, cut to 0x7F, and 5 up, 0x85. The sign of the upward motion stays,
    // and the left button adds 0x40 to the upper half.
    EXPECT_EQ(changes(logged(port1)), (Words{0x00010000, 0x0001857F, 0x00018000, 0x00418000}));
}

TEST_F(Playing, TheGunReachesTheGame) {
    playScript("tap 7\n tap 7\n tap 7\n move 100 -12\n click left");
    const Words gun = changes(logged(port2));
    ASSERT_GE(gun.size(), 3u);
    // The earlier presses of 7 pass through other devices on port 2, so the last three words are
    // what counts: at rest, the trigger, at rest.
    EXPECT_EQ(Words(gun.end() - 3, gun.end()), (Words{0x00FF0000, 0x80FF0000, 0x00FF0000}));
    // The line is in the upper half and the column, 40 ahead, in the lower. The gun starts at 128,
    // 112, so the move puts it at 228, 100.
    EXPECT_EQ(logged(counters).back(), 100u << 16 | (228 + 40));
}

TEST_F(Playing, ThePickerChoosesTheSlotThatIsSaved) {
    const std::string otherRenderer = "tap 8\n wait 130\n";
    for (const auto& [mode, prelude] : {std::pair{"2", std::string()}, {"3", ""}, {"3", otherRenderer}}) {
        SCOPED_TRACE(mode + prelude);
        write("game.TS4", "an old state");
        // An hour old, so the state saved during the run is the newest and slot 4 merely a used
        // one.
        std::filesystem::last_write_time(path("game.TS4"),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        std::filesystem::remove(path("game.TS1"));
        // Slot 1 is chosen and saved. The second visit picks 7 but leaves with Esc, so the last F2
        // must save to slot 1 again, and a game.TS7 would show that the choice was kept.
        playScript(prelude + "tap f3\n tap right\n tap enter\n tap f2\n screen saved.png\n"
                             "tap f3\n screen picker.png\n tap 7\n tap esc\n wait 4\n screen after.png\n tap f2",
                   {"-v", mode});
        EXPECT_TRUE(exists("game.TS1"));
        EXPECT_FALSE(exists("game.TST") || exists("game.TS7"));
        EXPECT_EQ(picture("saved.png").crop(48, 207, 96, 8).countColours(), 3u); // green, white and black

        // The corner of each slot's cell: blue when empty, red when used, orange for the newest.
        const Screenshot picker = picture("picker.png");
        const auto cell = [&](int slot) { return picker.at(16 + 76 + 11 * slot, 7 + 94) & 0xC0C0C0; };
        // The masks allow for shades: blue may be 0x80 or 0xC0 here, as may the red of slot 4
        // below.
        EXPECT_EQ(cell(0) & 0xFFFF80, 0x000080u);
        EXPECT_EQ(cell(1), 0xC04000u);
        EXPECT_EQ(cell(4) & 0x80FFFF, 0x800000u);
        // A point outside the picker's box, where the game's picture must be unchanged.
        EXPECT_EQ(picker.at(40, 20), picture("saved.png").at(40, 20));
        EXPECT_EQ(picture("after.png").crop(32, 8, 256, 222).countColours(), 1u);
        // The keys typed into the picker did not reach the game.
        EXPECT_EQ(logged(port1), Words{});
    }
}

} // namespace
} // namespace tavro::test
