/*
 * Runs the program headless on the shell/boots cartridge from small scripts of waits and key taps,
 * then judges it by the exit code and the files left behind. The cartridge keeps its evidence in
 * the battery file: byte 0 goes up by one at each start, and the word at byte 4 stays 0xFFFF until
 * a sum is stored there. The cases build on this to compare forms of one image, saved states, and
 * ways of ending the program. Runs within a case share one folder, so their order matters and
 * counts carry over.
 */
#include "base/little_endian.h"
#include "settings/key_codes.h"
#include "shell/config/gui_settings_file.h"
#include "support/headless.h"
#include "support/rom_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace tavro::test {
namespace {

class Playing : public testing::Test, protected Headless {
protected:
    Playing() { addCartridge("shell/boots"); }

    void useSettings(const GuiSettings& settings) { write("config/tavro/TGUICFG.DAT", encodeGuiSettings(settings)); }

    // A missing battery file counts as no start at all, while an empty one fails the test through
    // at().
    int boots(std::string_view file = "game.SRM") const { return exists(file) ? read(file).at(0) : 0; }
    u16 sumOfFrame80() const { return load16(&read("game.SRM").at(4)); }
};

TEST_F(Playing, EveryFormOfAnImageRunsAlike) {
    Bytes program = cartridgeImage("shell/boots");
    // The block with the program comes second in the plain image, so this byte lands at 0xFFD5,
    // the map mode byte of a HiROM header, where 0x21 says HiROM.
    program[0x7FD5] = 0x21;
    const Bytes empty(0x8000, 0), third(0x8000, 3), fourth(0x8000, 4);
    const auto join = [](std::initializer_list<Bytes> blocks) {
        Bytes image;
        for (const Bytes& block : blocks)
            image.insert(image.end(), block.begin(), block.end());
        return image;
    };
    const Bytes plain = join({empty, program, third, fourth});
    write("here/plain.smc", plain);
    write("here/headered.swc", withCopierHeader(plain));
    write("here/split.1", withCopierHeader(join({empty, program})));
    write("here/split.2", join({third, fourth}));
    // Interleaving stores the upper half of every 64 KB bank first: blocks 1 and 3, then blocks 0
    // and 2.
    write("here/interleaved.078", join({program, fourth, empty, third}));
    writeArchive(path("a.v1.zip"), {{"inner.sfc", plain}});
    write("here/patched.smc", plain);
    // Offset 0x10000 is the first byte of the third block, which the cartridge copies to byte 1 of
    // its battery file. Hence the 9 in place of 3 below.
    write("here/patched.ips", makePatch(0x10000, 9));

    startFolder = "here";
    for (const char* name : {"plain.smc", "headered.swc", "split.1", "interleaved.078", "../a.v1.zip", "patched.smc"})
        play("wait 90", {name});

    Bytes expected = read("here/plain.SRM");
    EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 3), (Bytes{1, 3, 4}));
    EXPECT_NE(load16(&expected[4]), 0xFFFF);
    for (const char* name : {"here/headered.SRM", "here/split.SRM", "here/interleaved.SRM", "a.v1.SRM"})
        EXPECT_EQ(read(name), expected) << name;
    expected[1] = 9;
    EXPECT_EQ(read("here/patched.SRM"), expected);
}

TEST_F(Playing, StateContinuesIdenticallyInAnotherProcess) {
    for (const bool withSound : {true, false}) {
        useSettings({.soundDisabledOption = !withSound});
        play("wait 50\n tap f2\n wait 40");
        const u16 sum = sumOfFrame80();
        EXPECT_NE(sum, 0xFFFF);
        EXPECT_EQ(read("game.TST").size(), withSound ? 266879u : 199699u);

        // Too short a run to reach frame 80 without the state.
        std::filesystem::remove(path("game.SRM"));
        // The state was saved near frame 50, so 40 more frames pass frame 80, whereas 5 and 40
        // alone would not.
        play("wait 5\n tap f4\n wait 40");
        EXPECT_EQ(sumOfFrame80(), sum);
    }
}

TEST_F(Playing, GoesOnAfterATruncatedState) {
    // No state exists yet, so this run gives the sum of an undisturbed game. The same script must
    // give it again once the state is there but cut short.
    play("wait 70\n tap f4\n wait 15");
    const u16 sum = sumOfFrame80();
    EXPECT_NE(sum, 0xFFFF);
    play("wait 20\n tap f2");
    std::filesystem::resize_file(path("game.TST"), 100000);
    std::filesystem::remove(path("game.SRM"));
    play("wait 70\n tap f4\n wait 15");
    EXPECT_EQ(sumOfFrame80(), sum);
}

TEST_F(Playing, BatterySurvivesEveryWayOut) {
    const std::string rom = "./dir.v2/My Game (EU).smc", battery = "dir.v2/My Game (EU).SRM";
    addCartridge("shell/boots", rom);
    useSettings({.keyQuit = Key::q, .keyReset = Key::r, .sramCheckAndSave = true});

    // A screen shot that is there shows that the program outlived the key.
    play("wait 5\n tap q\n screen late.png", {rom});
    EXPECT_EQ(boots(battery), 1);
    play("wait 5\n tap esc\n screen late.png", {"-m", rom});
    EXPECT_EQ(boots(battery), 2);
    EXPECT_FALSE(exists("late.png"));

    play("wait 5\n tap r", {rom}); // a second start, then the window closes
    EXPECT_EQ(boots(battery), 4);

    // The start before the failed reset must still be counted, which takes 4 to 5.
    EXPECT_EQ(run("wait 5\n refuse setVector\n tap r", {rom}).exitCode, 1);
    EXPECT_EQ(boots(battery), 5);

    // SIGKILL leaves no chance to write on the way out, so that run gets 400 frames in which the
    // battery has to be saved during play.
    for (const auto& [signal, frames] : {std::pair{SIGTERM, "5"}, {SIGKILL, "400"}}) {
        const int before = boots(battery);
        const std::string marker = frames + std::string(".png");
        const pid_t process =
            start("wait " + std::string(frames) + "\n screen " + marker + "\n realtime\n wait 9000", {rom});
        // The screen shot proves that the frames before it have run. The wait for it gives up
        // after 6000 times 10 ms, a minute.
        for (int tries = 0; tries < 6000 && !exists(marker); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(process, signal);
        EXPECT_EQ(finish().exitCode, signal == SIGTERM ? 0 : 128 + SIGKILL);
        EXPECT_EQ(boots(battery), before + 1) << "signal " << signal;
    }
}

TEST_F(Playing, ExitTellsOfFilesThatItCouldNotWrite) {
    play("wait 5");
    const RunResult result = run("wait 5\n refuse fileWrite", {"game.smc"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Unable to write " + path("game.SRM")), std::string::npos) << result.output;
    // The refused write must leave the earlier file whole, with its count of 1.
    EXPECT_EQ(boots(), 1);
}

} // namespace
} // namespace tavro::test
