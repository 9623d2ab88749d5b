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

// Linked, the exchange alone decides, so that both machines do the same in the same frame: a reset goes straight
// back to the game, and a stop goes to the lobby whatever keys are held.
TEST(LoopExit, WhileLinkedResetsOrStopsAsTheLinkExchangeSays) {
    struct Peer : RunningMachine {
        LinkOutcome exchangeLinkFrame(LinkRequest /*request*/) override { return outcome; }
        LinkOutcome outcome{};
    } machine;
    session.linkState = LinkState::linked;
    guiSettings.keyReset = Key::r;
    const struct {
        LinkOutcome outcome;
        bool resetKeyHeld;
        Activity next;
        u8 ram; // which the power-on fills with $FF
    } cases[] = {
        {LinkOutcome::reset, false, Activity::resumeEmulation, 0xFF},
        {LinkOutcome::stop, true, Activity::gui, 0x5A},
        {LinkOutcome::stop, false, Activity::gui, 0x5A},
    };
    for (const auto& [outcome, resetKeyHeld, next, ram] : cases) {
        SCOPED_TRACE(static_cast<int>(outcome) * 2 + resetKeyHeld);
        releaseAllKeys();
        setKeyState(Key::r, resetKeyHeld ? KeyState::down : KeyState::up);
        machine.outcome = outcome;
        workRam[0x100] = 0x5A;
        EXPECT_EQ(resumeKeepingKeys(), next);
        EXPECT_EQ(workRam[0x100], ram);
    }
    session.linkState = LinkState::idle;
    guiSettings.keyReset = 0;
}

} // namespace
} // namespace tavro::test
