/*
 * Runs the text-mode debugger over a halted game. enterDebugger prepares the screen and hands over
 * to runDebuggerCommands, which looks up each key in the command table, runs the function found
 * there and gives its Outcome to show. F1 returns to the emulation; Escape leaves the whole
 * program by way of endProgram. The flags in debuggerPaneFlags are shared by the logging and by
 * step.
 */
#include "tools/debugger/debugger.h"

#include "chips/dsp1/dsp1.h"
#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "core/session.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/mouse.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"
#include "shell/screen/screen_modes.h"
#include "sound/spc/dsp_registers.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_io.h"
#include "tools/console_keys.h"
#include "tools/debugger/disassembler.h"
#include "tools/debugger/prompts.h"
#include "tools/debugger/screen.h"
#include "tools/debugger/step_loop.h"
#include "tools/movie/movie.h"

#include <algorithm>
#include <cstdlib>

namespace tavro {

using namespace debugger;

namespace {

// Whose instructions are logged.
struct Panes {
    bool mainCpu = true;
    bool soundCpu = true;
} debuggerPaneFlags;

void logMainCpuLine() {
    showStatusFields(debuggerInstructionCount, cpuSavedCycleCounter, scheduler.currentScanline);
    addToDebuggerLog(mainCpuLine());
}

void logSoundCpuLine() {
    if (options.soundEnabled && soundCpuIsDue())
        addToDebuggerLog(soundCpuLine());
}

void logNextInstructions() {
    if (debuggerPaneFlags.mainCpu)
        logMainCpuLine();
    if (debuggerPaneFlags.soundCpu)
        logSoundCpuLine();
}

// ---- The commands ----

struct Outcome {
    bool logsAgain = false;
    // Empty means success. The view keeps no copy of its text, so it has to point at something
    // lasting, such as a literal.
    std::string_view failure = {};
};

// For commands that were cancelled or leave the next instruction where it was. The log is still
// redrawn, which clears the way for the next prompt.
constexpr Outcome nothingNew{};
constexpr Outcome newLines{.logsAgain = true};

// An address holds the bank above a 16-bit offset: 0x7E1234 splits into bank 0x7E and offset
// 0x1234.
u8 bankOf(u32 address) { return static_cast<u8>(address >> 16); }
u16 offsetOf(u32 address) { return static_cast<u16>(address); }

Outcome step() {
    // Turning the main CPU's pane off therefore changes how Enter steps as well as what is logged,
    // provided that sound is enabled.
    stepDebuggerInstruction(options.soundEnabled && !debuggerPaneFlags.mainCpu);
    return newLines;
}

Outcome trace() {
    const std::optional<u32> count = askTraceCount();
    if (!count)
        return nothingNew;
    showTracingNotice();
    traceInstructions(*count);
    return newLines;
}

// The width is a template parameter so that each variant is a plain function without arguments, as
// the command table requires.
template <AddressWidth width>
Outcome findBreakpoint() {
    const std::optional<u32> address = askBreakpoint(width);
    if (!address)
        return nothingNew;
    showSearchNotice("Locating Breakpoint ... Press ESC to stop.");
    if (width == busAddress)
        runToBreakpoint(bankOf(*address), offsetOf(*address));
    else
        runToSoundBreakpoint(offsetOf(*address));
    return newLines;
}

Outcome findSignal() {
    showSearchNotice("Waiting for Signal .... Press ESC to stop.");
    waitForSignal();
    return newLines;
}

Outcome editMainMemory() {
    const std::optional<u32> address = askAddressToEdit(busAddress);
    if (!address)
        return nothingNew;
    loadRunContext(); // some registers look at the code that reaches them
    // The present value is read before the question is asked, so the read takes place even if no
    // new value is given. In that case nothing is written.
    if (const auto value = askNewValue(busAddress, readBusByte(bankOf(*address), offsetOf(*address)))) {
        // The flag is up for this single write, so that ROM can be edited here but is protected
        // again before the game goes on.
        romWritable = true;
        writeBusByte(bankOf(*address), offsetOf(*address), *value);
        romWritable = false;
    }
    return nothingNew;
}

Outcome editSoundMemory() {
    if (const std::optional<u32> address = askAddressToEdit(soundAddress)) {
        endSoundCpuPortWait(); // the edit may change the loop that it stands in
        u8& byte = soundCpuRam[*address];
        // Without a new value the old byte is stored back unchanged.
        byte = askNewValue(soundAddress, byte).value_or(byte);
    }
    return nothingNew;
}

// The registers as the game wrote them, whichever way round the loudspeakers are.
Outcome dumpSoundMemory() {
    // The swap works on a copy, so the live registers keep the order that the sound output uses.
    DspRegisterFile asTheGameWroteThem = dspRegisterFile;
    swapVoiceVolumesForReverseStereo(asTheGameWroteThem);
    if (!platform::replaceFile("SPCRAM.DMP", soundCpuRam))
        return {.failure = "Unable to write SPCRAM.DMP!"};
    // If this second write fails, SPCRAM.DMP has already been replaced.
    if (!platform::replaceFile("DSP.DMP", asTheGameWroteThem))
        return {.failure = "Unable to write DSP.DMP!"};
    return nothingNew;
}

Outcome saveState() {
    return writeSaveState(stateFilePath()) ? nothingNew : Outcome{.failure = "Unable to save the state!"};
}

Outcome loadState() {
    const std::string path = stateFilePath();
    // A missing file does not count as refused: the instructions are logged again and no failure
    // is shown.
    const bool refused = platform::fileExists(path) && !loadSaveState(path);
    return {.logsAgain = true, .failure = refused ? "Unable to load the state!" : ""};
}

Outcome clearCount() {
    debuggerInstructionCount = 0;
    return newLines;
}

template <bool Panes::*pane>
Outcome toggle() {
    debuggerPaneFlags.*pane = !(debuggerPaneFlags.*pane);
    return newLines;
}

struct Command {
    // Letters must be given in upper case, since readConsoleKey converts what is typed.
    ConsoleKey key;
    Outcome (*run)();
};

constexpr Command commands[] = {
    {Typed::enter, step},
    {'T', trace},
    {'B', findBreakpoint<busAddress>},
    {'S', findBreakpoint<soundAddress>},
    {'W', findSignal},
    {'M', editMainMemory},
    {'A', editSoundMemory},
    {'D', dumpSoundMemory},
    {Typed::f2, saveState},
    {Typed::f4, loadState},
    {'C', clearCount},
    {'1', toggle<&Panes::soundCpu>},
    {'2', toggle<&Panes::mainCpu>},
};

void show(Outcome outcome) {
    if (outcome.logsAgain)
        logNextInstructions();
    showDebuggerLog();
    // The notice is shown after the log has been redrawn, so that it is the last thing drawn.
    if (!outcome.failure.empty())
        showFailureNotice(outcome.failure);
}

// True when the game is to run on.
bool runDebuggerCommands() {
    // Logs the instruction at which the game stopped, before the first key is read.
    show(newLines);
    for (;;) {
        // This keeps the sound CPU from being parked. A movie must not notice the visit.
        if (!session.movieActive())
            soundCpuIdleReadCount = 0;
        const ConsoleKey key = readConsoleKey();
        if (key == Typed::f1 || key == Typed::escape)
            return key == Typed::f1;
        const Command* const command = std::ranges::find(commands, key, &Command::key);
        // An unknown key runs nothing and only has the log redrawn.
        show(command != std::end(commands) ? command->run() : nothingNew);
    }
}

[[noreturn]] void endProgram() {
    // The movie is finished first, but a failure is reported only once the BIOS video mode is
    // back, where the text can be read. It does not keep vram.dat from being written, and still
    // shows in the exit status.
    const bool movieWritten = stopMovie();
    restoreBiosVideoMode();
    if (!movieWritten)
        platform::printText("Unable to write the end of the movie!\r\n");
    if (!platform::replaceFile("vram.dat", dsp1CommandsSeen))
        platform::exitWithError("Unable to write vram.dat!\r\n");
    platform::exitToDos(movieWritten ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace

Activity enterDebugger() {
    scheduler.skipFrameFlag = true;
    stepper.debuggerStepping = true;
    platform::captureMouse(false);
    // The text mode has to be set before the debugger's screen is drawn.
    platform::setBiosMode(platform::BiosMode::text);
    drawDebuggerScreen();
    if (!runDebuggerCommands())
        endProgram();
    return Activity::runEmulation;
}

} // namespace tavro
