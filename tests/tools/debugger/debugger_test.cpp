// The debugger in the whole program, worked by its keys and read from its screen.
#include "tools/debugger/debugger.h"

#include "core/cpu/sound_interleave.h"
#include "core/joypads.h"
#include "core/session.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "shell/input/controllers.h"
#include "sound/spc/sound_io.h"
#include "support/gui_script.h"
#include "support/running_machine.h"
#include "tools/debugger/step_loop.h"

#include <sstream>

namespace tavro::test {
namespace {

// Typing begins only when a box has finished popping up.
std::string command(std::string_view key, std::initializer_list<std::string_view> answers) {
    std::string script = "tap " + std::string(key) + "\n wait 8\n";
    for (const std::string_view answer : answers)
        script += (answer.empty() ? "" : "type " + std::string(answer)) + "\n tap enter\n";
    return script;
}

class Debugger : public testing::Test {
protected:
    Debugger() { tavro.addCartridge("debugger/counter"); }

    enum Processors { mainCpuAlone, withSoundCpu };

    RunResult debug(const std::string& script, Processors processors = mainCpuAlone) {
        writeGuiSettings(tavro, {.soundDisabledOption = processors == mainCpuAlone});
        return tavro.play("wait 2\n" + script + "\n text screen", {"-d", "-v", "3", "game.smc"});
    }

    std::vector<std::string> rows(std::string_view file = "screen") const {
        std::vector<std::string> lines;
        std::istringstream text(tavro.readText(file));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Without the frame and the blanks around them.
    std::vector<std::string> log(std::string_view file = "screen") const {
        std::vector<std::string> lines;
        for (const std::string& row : rows(file)) {
            if (row.starts_with("│ ") && !row.starts_with("│  "))
                lines.push_back(row.substr(4, row.find_last_of("+-") - 3));
        }
        return lines;
    }

    testing::AssertionResult shows(std::string_view text, std::string_view file = "screen") const {
        const std::string screen = tavro.readText(file);
        return testing::AssertionResult(screen.find(text) != screen.npos) << screen;
    }

    Headless tavro;
};

TEST_F(Debugger, StepsAndLogsEachInstructionWithItsRegisters) {
    debug("tap enter\n tap enter\n tap f9\n tap enter\n tap enter\n tap enter");
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "008000 SEI           A:0000 X:0000 Y:0000 S:01FF DB:00 D:0000 P:34 E+",
                         "008001 CLC           A:0000 X:0000 Y:0000 S:01FF DB:00 D:0000 P:34 E+",
                         "008002 XCE           A:0000 X:0000 Y:0000 S:01FF DB:00 D:0000 P:34 E+",
                         "008003 REP #$10      A:0000 X:0000 Y:0000 S:01FF DB:00 D:0000 P:35 E-",
                         "008005 LDX #$1234    A:0000 X:0000 Y:0000 S:01FF DB:00 D:0000 P:25 E-",
                         "008008 LDA #$0F      A:0000 X:1234 Y:0000 S:01FF DB:00 D:0000 P:25 E-",
                     }));
    EXPECT_TRUE(rows()[0].starts_with("  - TAVRO debugger - "));
    EXPECT_TRUE(rows()[1].starts_with("╒═══ 65816 ═════ CC:"));
    EXPECT_TRUE(rows()[1].ends_with(" Y:  0 ═══════════════════ ----------5 ════════════════╕ "));
    EXPECT_TRUE(rows()[24].starts_with("(T)race for  (B)reakpoint  (Enter) Next  (M)odify  (F9) Signal  (F1) Run"));
}

TEST_F(Debugger, KeepsTheNewestTwentyLinesInView) {
    std::string script = "tap c\n";
    for (int step = 0; step < 21; ++step)
        script += "tap enter\n";
    debug(script);
    ASSERT_EQ(log().size(), 20u);
    EXPECT_TRUE(log().front().starts_with("008002"));
    EXPECT_TRUE(log().back().starts_with("008012"));
}

TEST_F(Debugger, TracesFindsBreakpointsAndWaitsForTheNmi) {
    // $808014 is a mirror of $008014. Nine instructions lead to the loop, and each round of it has two.
    debug(command("b", {"808014"}) + "text found\n tap c\n" + command("t", {"1a01"}) + "text traced\n tap w");
    EXPECT_TRUE(log("found").back().starts_with("008014 BRA $8012"));
    EXPECT_TRUE(shows("-10 ", "found"));
    EXPECT_TRUE(log("traced").back().starts_with("008012 INC $10"));
    EXPECT_TRUE(shows("-101 ", "traced"));
    EXPECT_TRUE(log().back().starts_with("008016 STZ $2121"));
    EXPECT_TRUE(shows("Y:225"));
}

TEST_F(Debugger, FindsCodeInTheDmaRegistersAndStopsAtTheSoundProgramsSignal) {
    // JMP $4300, typed over the first instructions.
    debug(command("m", {"8000", "4C"}) + command("m", {"8001", ""}) + command("m", {"8002", "43"}) +
          command("m", {"4300", "EA"}) + command("b", {"4300"}) + "text found\n" + command("a", {"6", "40"}) + "tap w");
    EXPECT_TRUE(log("found").back().starts_with("004300 NOP"));
    EXPECT_TRUE(log().back().starts_with("004301"));
}

TEST_F(Debugger, CancelledPromptsChangeNothing) {
    debug(command("t", {""}) + command("b", {}) + "type 8012\n tap esc\n" + command("m", {"8000"}) +
          "type EA\n tap esc\n tap c");
    ASSERT_EQ(log().size(), 2u);
    EXPECT_TRUE(log()[1].starts_with("008000 SEI"));
}

TEST_F(Debugger, EntersNumbersFromTheRight) {
    // A leading zero, a letter that is no digit, F7 (whose scan code is an "A") and a seventh digit are ignored.
    debug(command("b", {}) + "type 07eg\n tap f7\n type 12345\n text full\n tap backspace\n tap backspace");
    EXPECT_TRUE(shows("│    Enter Address : 7E1234   │", "full"));
    EXPECT_TRUE(shows("Enter Address : 007E12"));
}

TEST_F(Debugger, EditsRamAndRomThroughTheBus) {
    debug(command("m", {"7E0020", "5A"}) + command("m", {"20"}) + "text mirror\n tap esc\n" +
          command("m", {"2140", "1"}) + command("m", {"801A", ""}) + command("m", {"801F", "7C"}) +
          "tap f1\n wait 4\n screen game.png\n tap f1");
    EXPECT_TRUE(shows("Previous Value: 5A", "mirror"));
    EXPECT_EQ(tavro.picture("game.png").at(160, 120), 0x0000FFu) << "the patched game paints blue";
    EXPECT_EQ(log().size(), 2u) << "F1 leads back, to the same log";
}

TEST_F(Debugger, FollowsTheSoundCpuAlone) {
    // Typed over the boot ROM's handshake: MOV A,#$77, INC A, and a BRA back to the INC.
    debug(command("a", {"FFC9", "E8"}) + command("a", {"FFCA", "77"}) + command("a", {"FFCB", "BC"}) +
              command("a", {"FFCC", "2F"}) + command("a", {"FFCD", "FD"}) + command("s", {"FFCC"}) +
              "tap 2\n tap enter\n tap enter\n tap enter\n text alone\n tap d\n tap 1\n tap enter",
          withSoundCpu);
    const std::vector<std::string> lines = log("alone");
    ASSERT_GE(lines.size(), 3u);
    for (auto line = lines.end() - 2; line != lines.end(); ++line)
        EXPECT_TRUE(line->starts_with("FFCB/BC INC   A   ") || line->starts_with("FFCC/2F BRA   $FFCB")) << *line;
    EXPECT_NE(lines.back().substr(0, 4), lines.end()[-2].substr(0, 4));
    EXPECT_TRUE(shows("A:79", "alone"));
    EXPECT_EQ(log(), lines) << "both panes are off";

    const Bytes ram = tavro.read("SPCRAM.DMP");
    ASSERT_EQ(ram.size(), 0x10000u);
    EXPECT_EQ(ram[0xFFCA], 0x77);
    EXPECT_EQ(tavro.read("DSP.DMP").size(), 256u);
}

// The boot program's wait is counted, not run, while the game plays; an edit of the loop that it stands in must
// reach the sound CPU all the same, as it does where every step runs.
TEST_F(Debugger, EditsTheSoundCpusWaitLoopAsItWaits) {
    // INC A and a BRA back to it, typed over the wait's CMP.
    // Steps in the debugger bring the sound CPU back into its wait, which leaving the game had ended.
    std::string steps;
    for (int step = 0; step < 8; ++step)
        steps += "tap enter\n";
    const std::string script = "tap f1\n wait 30\n tap f1\n wait 4\n" + steps + command("a", {"FFCF", "BC"}) +
                               command("a", {"FFD0", "2F"}) + command("a", {"FFD1", "FD"}) +
                               "tap f1\n wait 30\n tap f1\n wait 4\n tap 2\n tap enter\n tap enter";
    debug(script, withSoundCpu);
    const std::vector<std::string> shortcut = log();
    debug("plain port-wait\n" + script, withSoundCpu);
    const std::vector<std::string> plain = log();
    ASSERT_GE(plain.size(), 2u);
    EXPECT_TRUE(plain.back().starts_with("FFCF/BC INC   A") || plain.back().starts_with("FFD0/2F BRA")) << plain.back();
    EXPECT_EQ(shortcut, plain);
}

// The cartridge's sound program sets the first voice's volumes to $11 (left) and $22 (right) in its 200th frame.
TEST_F(Debugger, DumpsTheVoiceVolumesAsTheGameWroteThemWithTheSpeakersReversed) {
    tavro.addCartridge("capture/still");
    tavro.write("config/tavro/tavro.cfg", "ReverseStereo = 1\n");
    debug("tap f1\n wait 250\n tap f1\n wait 4\n tap d", withSoundCpu);
    const Bytes registers = tavro.read("DSP.DMP");
    ASSERT_EQ(registers.size(), 256u);
    EXPECT_EQ(registers[0x00], 0x11);
    EXPECT_EQ(registers[0x01], 0x22);
}

TEST_F(Debugger, StepsOnceWithoutASoundCpuToWaitFor) {
    debug("tap 2\n tap enter\n tap 2");
    EXPECT_TRUE(log().back().starts_with("008001 CLC"));
}

TEST_F(Debugger, SavesAndLoadsAStateInMidFrameAndTellsOfFailures) {
    debug("tap f4\n" + command("t", {"1000"}) + "tap f2\n text saved\n tap w\n tap f4\n text loaded\n" +
              "refuse fileWrite\n tap d\n text dump\n tap f2\n allow fileWrite",
          withSoundCpu);
    EXPECT_EQ(log("loaded").back(), log("saved").back());
    EXPECT_TRUE(shows("Unable to write SPCRAM.DMP!", "dump"));
    EXPECT_TRUE(shows("Unable to save the state!"));

    tavro.write("game.TST", "not a state");
    debug("tap f4");
    EXPECT_TRUE(shows("Unable to load the state!"));
}

TEST_F(Debugger, EscapeEndsTheProgramWithoutItsSettings) {
    tavro.play("wait 2\n tap esc\n text never", {"-d", "game.smc"});
    EXPECT_EQ(tavro.read("vram.dat"), Bytes(256));
    EXPECT_FALSE(tavro.exists("never"));
    EXPECT_FALSE(tavro.exists("config/tavro/TGUICFG.DAT"));

    const RunResult refused = tavro.run("wait 2\n refuse fileWrite\n tap esc", {"-d", "game.smc"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("Unable to write vram.dat!"), std::string::npos);
}

TEST_F(Debugger, EndlessSearchesYieldToEscapeAndToClosingTheWindow) {
    const RunResult result = debug(command("b", {"9000"}) + "tap x\n text searching\n tap esc\n text stopped\n" +
                                   command("t", {"999999999"}));
    EXPECT_TRUE(shows("Locating Breakpoint ... Press ESC to stop.", "searching"));
    EXPECT_EQ(log("stopped").size(), 2u);
    EXPECT_TRUE(shows("Tracing.  Press ESC to stop."));
    EXPECT_NE(result.output.find("Good-bye"), std::string::npos) << "the ordinary exit";
}

TEST_F(Debugger, SteppingAndLeavingEndARecordingWithAllItsFrames) {
    const auto movieAfter = [&](std::string_view keys) {
        constexpr Point recordButton{20, 38};
        std::filesystem::remove(tavro.path("game.TMV"));
        GuiScript script;
        script.tap("f1").enterGui().open(WindowId::movie).click(recordButton).leaveGui().wait(20).tap("f1");
        writeGuiSettings(tavro);
        tavro.play(script.add(keys), {"-d", "game.smc"});
        return tavro.read("game.TMV").size();
    };
    const std::size_t upToTheDebugger = movieAfter("");
    EXPECT_EQ(movieAfter("tap esc"), upToTheDebugger);
    EXPECT_EQ(movieAfter("tap enter\n tap f1\n wait 20"), upToTheDebugger);
    EXPECT_EQ(movieAfter("tap w\n tap f1\n wait 20"), upToTheDebugger);
    EXPECT_GT(movieAfter("tap f1\n wait 20"), upToTheDebugger) << "only looking leaves it running";
}

// Each chip does its work while the 65816 is stepped, and leaves its mark in the memory that both can see.
TEST_F(Debugger, RunsCartridgeChips) {
    tavro.addCartridge("sa1/teamwork");
    debug(command("t", {"50000"}) + command("m", {"400004"}));
    EXPECT_TRUE(shows("Previous Value: BD")) << "30000 / 7 is $10BD";

    tavro.addCartridge("superfx/picture");
    debug(command("t", {"50000"}) + command("m", {"700000"}));
    EXPECT_TRUE(shows("Previous Value: AA")) << "the lowest bits of colours 1 to 8";
}

// A resume or a loaded state interleaves the sound CPU even when it is parked.
TEST(DebuggerStep, DoesNotWaitForAParkedSoundCpu) {
    RunningMachine machine;
    parkSoundCpu();
    schedulerFlags |= SchedulerFlag::soundInterleaved;
    debugger::stepDebuggerInstruction(true);
    EXPECT_EQ(debugger::debuggerInstructionCount, 1u);
}

// The count decides when the sound CPU is parked, so a playback would not do the same.
TEST(DebuggerVisit, LeavesTheIdleCountToARunningMovie) {
    static platform::Host host;
    RunningMachine machine;
    platform::useHost(host);
    for (const auto& [movie, countAfterwards] : {std::pair{MovieState::recording, 3}, {MovieState::idle, 0}}) {
        session.movieState = movie;
        soundCpuIdleReadCount = 3;
        platform::sendKeyStroke({.scanCode = Key::f1, .down = true});
        std::ignore = enterDebugger();
        EXPECT_EQ(soundCpuIdleReadCount, countAfterwards);
    }
}

TEST(DebuggerMouse, IsSetFreeAlthoughTheGameUsesIt) {
    static struct : platform::Host {
        void captureMouse(bool captured) override { captures.push_back(captured); }
        std::vector<bool> captures;
    } host;
    struct : RunningMachine {
        void readControllers() override { tavro::readControllers(); }
    } machine;
    platform::useHost(host);
    controllerPorts.controllerPortDevice = PortDevice::mouseInPort1;
    machine.runFrames(1);

    platform::sendKeyStroke({.scanCode = Key::f1, .down = true});
    EXPECT_EQ(enterDebugger(), Activity::runEmulation);
    debugger::traceInstructions(100'000); // several frames, each of which reads the controllers
    EXPECT_EQ(host.captures, (std::vector{true, false}));
}

} // namespace
} // namespace tavro::test
