// What the program does when the run loop comes back.
#include "app/emulation.h"
#include "core/keyboard.h"
#include "core/memory.h"
#include "core/session.h"
#include "settings/gui_settings.h"
#include "settings/key_codes.h"
#include "support/gui_script.h"
#include "support/headless.h"
#include "support/running_machine.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

TEST(LoopExit, ForAStalledSoundCpuStartsTheGameTwiceMoreAndNoOftener) {
    Headless tavro;
    tavro.addCartridge("core/stall");
    tavro.play("wait 200");
    EXPECT_EQ(tavro.read("game.SRM").at(0), 2); // counted from $FF
}

TEST(LoopExit, ServesKeysPressedTogetherInTheirOrder) {
    struct Case {
        const char *first, *second;
        bool saved, goesOn;
        int starts;
    };
    // A state key swallows Esc but not the reset key, and a reset forgets the quit key.
    for (const auto [first, second, saved, goesOn, starts] : {Case{"esc", "f2", true, true, 1},
                                                              {"r", "f2", true, true, 2},
                                                              {"q", "f2", true, false, 1},
                                                              {"q", "r", false, true, 2}}) {
        SCOPED_TRACE(testing::Message() << first << " and " << second);
        Headless tavro;
        tavro.addCartridge("shell/boots");
        writeGuiSettings(tavro, {.keyQuit = Key::q, .keyReset = Key::r});
        // Without the GUI, an Esc that got through would end the program.
        tavro.play(std::string("wait 5\n down ") + first + "\n down " + second + "\n wait 9\n screen late.png",
                   {"-m", "game.smc"});
        EXPECT_EQ(tavro.exists("game.TST"), saved);
        EXPECT_EQ(tavro.exists("late.png"), goesOn);
        EXPECT_EQ(tavro.read("game.SRM").at(0), starts);
    }
}

// Linked, the run ends only when the peer and we both stop for the lobby: here, at the first exchange.
TEST(LoopExit, WhileLinkedTheResetKeyResetsThisMachineOnItsWayToTheLobby) {
    struct StoppingPeer : RunningMachine {
        bool exchangeLinkFrame(bool /*quit*/) override { return true; }
    } machine;
    session.linkState = LinkState::linked;
    guiSettings.keyReset = Key::r;
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        releaseAllKeys();
        setKeyState(Key::r, reset ? KeyState::down : KeyState::up);
        workRam[0x100] = 0x5A; // which the power-on fills with $FF
        EXPECT_EQ(resumeKeepingKeys(), Activity::gui);
        EXPECT_EQ(workRam[0x100], reset ? 0xFF : 0x5A);
        EXPECT_FALSE(keyDown(Key::r)) << "the reset is done once";
    }
    session.linkState = LinkState::idle;
    guiSettings.keyReset = 0;
}

} // namespace
} // namespace tavro::test
