/*
 * Gives each test the program as it was before the first one, though all of them share one process
 * and its globals. The constructor copies the environment, the big memory arena and a long list of
 * variables; `OnTestStart` puts these back and then has the modules reset whatever they keep to
 * themselves. The order there matters: connections close while the state they were opened with
 * still stands, then the copies return, and only then is anything rebuilt that depends on them. A
 * global that tests can change needs an entry in the list or a reset call, or it carries over into
 * the next test.
 */
#include "support/fresh_start.h"

#include "base/shortcuts.h"
#include "chips/dsp1/dsp1.h"
#include "chips/sa1/sa1.h"
#include "chips/sa1/sa1_state.h"
#include "chips/sa1/wait_loops.h"
#include "chips/superfx/interpreter.h"
#include "chips/superfx/pipeline.h"
#include "chips/superfx/plot.h"
#include "chips/superfx/registers.h"
#include "core/bus/bus.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/cpu/registers.h"
#include "core/cpu/sound_interleave.h"
#include "core/frame_chores.h"
#include "core/frame_timer.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/io/io_tables.h"
#include "core/joypads.h"
#include "core/keyboard.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/scheduler/frame_start.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "core/scheduler/sound_stall.h"
#include "core/session.h"
#include "gui/canvas/canvas.h"
#include "gui/controls/capture.h"
#include "gui/controls/scroll_list.h"
#include "gui/extension.h"
#include "gui/input/interrupts.h"
#include "gui/input/mouse.h"
#include "gui/menus.h"
#include "gui/roms/rom_loading.h"
#include "gui/session.h"
#include "gui/window.h"
#include "link/agreement.h"
#include "link/connection.h"
#include "link/frame_exchange.h"
#include "link/ipx_transport.h"
#include "link/lobby.h"
#include "link/receive_ring.h"
#include "link/serial.h"
#include "link/terminal.h"
#include "link/transport.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dma.h"
#include "platform/dpmi.h"
#include "platform/files.h"
#include "platform/game_port.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/interrupts.h"
#include "platform/mouse.h"
#include "platform/pads.h"
#include "platform/parallel_port.h"
#include "platform/ports.h"
#include "platform/services.h"
#include "platform/sound_card.h"
#include "platform/timer.h"
#include "platform/uart.h"
#include "platform/vbe.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "settings/key_combination.h"
#include "shell/cartridge/per_game.h"
#include "shell/cartridge/rom_image.h"
#include "shell/config/settings_files.h"
#include "shell/hooks.h"
#include "shell/input/controllers.h"
#include "shell/input/joysticks.h"
#include "shell/interrupt_setup.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/screen/chat_line.h"
#include "shell/screen/osd.h"
#include "shell/screen/page_flipping.h"
#include "shell/screen/screen_modes.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/mixer.h"
#include "sound/mixer/noise.h"
#include "sound/mixer/sound_blaster.h"
#include "sound/mixer/sound_rate.h"
#include "sound/mixer/time_tables.h"
#include "sound/mixer/voices.h"
#include "sound/mixer/volume.h"
#include "sound/spc/dsp_registers.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_cpu.h"
#include "sound/spc/sound_io.h"
#include "tools/cheats/cheat_table.h"
#include "tools/debugger/step_loop.h"
#include "video/deferred/deferred.h"
#include "video/deferred/line_state.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/scanline/colour_line.h"
#include "video/scanline/host_palette.h"
#include "video/scanline/layer_order.h"
#include "video/scanline/unchanged_lines.h"
#include "video/sprite_lists.h"
#include "video/still_picture.h"
#include "video/tile_cache.h"
#include "video/video.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

// POSIX defines this variable but leaves its declaration to the program.
extern char** environ;

namespace tavro::test {
namespace {

// Rebuilds the environment from nothing. Setting the old variables alone would give changed ones
// their value back but leave those a test had added.
void putBackEnvironment(const std::vector<std::string>& variables) {
    clearenv();
    for (const std::string& variable : variables) {
        // Splits at the first equals sign only, since a value may hold more of them: "A=b=c" gives
        // the name A and the value b=c.
        const std::size_t equals = variable.find('=');
        setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
}

// A copy of a variable as it was when the tests began, and the way to put it back.
template <class Variable>
std::function<void()> keep(Variable& variable) {
    // Holds the variable by reference, so it must outlive the listener, as globals do. The copy
    // sits behind a shared pointer because the functions are themselves copied out of the braced
    // list into `variables`, and some hold a great deal, the sound RAM among them. It is const, so
    // one copy serves for every test.
    return [&variable, start = std::make_shared<const Variable>(variable)] { variable = *start; };
}

} // namespace

// Whatever holds at this moment is what each test will start from, so the object has to be made
// before any test or other code has changed the state. The folder, the host and the free memory
// are taken in the initialisers, the rest in the body.
FreshStartForEachTest::FreshStartForEachTest()
    : workingFolder(std::filesystem::current_path()), startHost(platform::host()),
      freeMemoryAtStart(platform::getFreeMemoryInfo()) {
    // The array ends with a null pointer. The strings are copied, since `setenv` and `clearenv`
    // may change or drop the ones it points to.
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    // The arena is kept as one run of raw bytes and needs no entry for each memory inside it.
    // Variables outside it have to be listed one by one below.
    memoriesAtStart.assign(arena::bytes, arena::bytes + arena::size);
    // The machine's records, the settings, and what the program keeps beside them, each in the header of its module.
    // Not the versions of kept results: they only ever go up, lest an old result be taken for a new one. Nor the
    // results that know themselves what they were last built from: the colour adder's table and the sprite lists.
    variables = {
        keep(sa1),
        keep(sa1CpuRegisters),
        keep(sa1Context),
        keep(sa1Running),
        keep(sa1SliceCounter),
        keep(sa1Waits),
        keep(dsp1CommandsSeen),
        keep(mode7InBetweenLines),
        keep(superfx::slice),
        keep(superfx::plotWriters),
        keep(superfx::superFxRegisters),
        keep(superfx::superFxIrqDelayCounter),
        keep(dspRegisterFile),
        keep(timerExtraStepCount),
        keep(soundCpuIdleReadCount),
        keep(soundCpuPortWriteCount),
        keep(soundCpuPortWait),
        keep(soundCpuRam),
        keep(soundCpuRegisters),
        keep(noiseGenerator),
        keep(soundFormat),
        keep(mixerVolumes),
        keep(envelopeTimeTables),
        keep(soundBlasterSettings),
        keep(soundPaused),
        keep(mixBuffer),
        keep(echoSettings),
        keep(echoSendBuffer),
        keep(soundMixerState),
        keep(soundChannelEnable),
        keep(soundKeyOnSeen),
        keep(platform::portWriteObserver),
        keep(platform::gamePortWiring),
        keep(platform::parallelPortWiring),
        keep(platform::soundCardJumpers),
        keep(platform::uartIrqJumper),
        keep(platform::hostPads),
        keep(platform::pictureArea),
        keep(platform::display),
        keep(platform::textScreen),
        keep(platform::vbeCard()),
        keep(gui::chooserDirectory),
        keep(gui::capture),
        keep(gui::timers),
        keep(gui::mouse),
        keep(gui::menus),
        keep(gui::canvas),
        keep(gui::guiExitRequest),
        keep(gui::extensions),
        keep(configFilePath),
        keep(guiSettingsFilePath),
        keep(comboFilePath),
        keep(recognisedTitles),
        keep(romBufferClass),
        keep(joystickThresholds),
        keep(guiPadNavigationState),
        keep(chatLine),
        keep(overlaysDrawn),
        keep(pageFlipState),
        keep(vesa),
        keep(romFileName),
        keep(sramFileName),
        keep(sramNotOwnFlag),
        keep(batteryFileUnread),
        keep(startDirectory),
        keep(saveDirectory),
        keep(gameDirectory),
        keep(guiSettings),
        keep(comboGlobalList),
        keep(comboGameList),
        keep(config),
        keep(options),
        keep(link::serialPortType),
        keep(link::agreement),
        keep(link::linkTerminal),
        keep(link::linkReceiveRing),
        keep(link::modemPhoneNumber),
        keep(link::localLinkId),
        keep(link::peerLinkId),
        keep(link::wishes),
        keep(debugger::debuggerInstructionCount),
        keep(cheatTable),
        keep(videoSwitches),
        keep(frameParity),
        keep(hiResHalfLine),
        keep(palette),
        keep(outputFormat),
        keep(vramStoredInFrame),
        keep(scanline::layer_walk::current),
        keep(scanline::subScreenMarked),
        keep(scanline::subScreenBackdrop),
        keep(deferredLines),
        keep(deferredFrame),
        keep(deferredFrameDrawn),
        keep(deferredFrameReady),
        keep(bankReadByteTable),
        keep(bankReadWordTable),
        keep(bankWriteByteTable),
        keep(bankWriteWordTable),
        keep(bankBaseHigh),
        keep(bankBaseLow),
        keep(romWritable),
        keep(sramAutoSaveCountdown),
        keep(keyStateTable),
        keep(joypadWords),
        keep(controllerPorts),
        keep(stepper),
        keep(idleWaitDetector),
        keep(frameClock),
        keep(stallDetector),
        keep(scheduler),
        keep(cartridge),
        keep(interruptVectors),
        keep(messageLine),
        keep(schedulerFlags),
        keep(soundCpuStepCounter),
        keep(soundCpuStepRatio),
        keep(cpuRegisters),
        keep(cpuContext),
        keep(cpuProgramCounter),
        keep(cpuSavedStatusFlags),
        keep(cpuSavedCycleCounter),
        keep(cpuSavedOpcodeTable),
        keep(lineBudget),
        keep(interruptBank),
        keep(inNmiHandler),
        keep(waiState),
        keep(mainCpuActivity),
        keep(quirks),
        keep(session),
        keep(ioReadTable),
        keep(ioWriteTable),
        keep(io),
        keep(vram),
        keep(frameTimer),
        keep(chatListener),
        keep(shellHooks),
        keep(link::linkTransport),
        keep(frameChores),
        keep(shortcutsOff),
    };
}

// Runs before each test rather than after it, so a test that breaks off halfway cannot spoil the
// next one. The first test goes through it as well.
void FreshStartForEachTest::OnTestStart(const testing::TestInfo&) {
    // With what the last test left them, before the line or network that they were opened on is forgotten.
    link::serialClose();
    // Like the serial line, the network link needs its old transport and settings to close
    // properly. Those are among the variables overwritten further down, so closing it later would
    // be done with the wrong ones.
    link::closeIpxLink();
    putBackEnvironment(environment);
    platform::freeFiles();
    // A test may have moved into a folder of its own. This throws if the first working folder no
    // longer exists.
    std::filesystem::current_path(workingFolder);
    // A plain copy of bytes, which is enough because the arena stays at the same address and keeps
    // its size.
    std::memcpy(arena::bytes, memoriesAtStart.data(), arena::size);
    // Each call assigns one variable the value it had in the constructor. Work that reads these
    // variables, such as the window and module resets below, has to come after this loop.
    for (const auto& putBack : variables)
        putBack();
    markAllTilesDirty(); // the decoded tiles follow VRAM
    // Lifts every refusal a test may have asked for, to see how the program copes when a platform
    // service fails. The loop relies on the services being numbered from 0 without gaps, with
    // `count` last.
    for (std::size_t service = 0; service < static_cast<std::size_t>(platform::Service::count); ++service)
        platform::refuse(static_cast<platform::Service>(service), false);
    platform::freeConventionalMemory();
    // A test can put its own host in place. The first one is back before the clock, the timer and
    // the devices are reset.
    platform::useHost(startHost);
    // From here on come modules with state that is not in `variables`. Each offers a function that
    // resets or forgets it, so a module that gains hidden state of this kind needs a call here
    // too.
    platform::restartClock();
    platform::resetTimer();
    platform::resetInterrupts();
    // Belongs with the interrupt reset just before it: the program's record of the handlers it has
    // installed must not outlast the interrupts themselves.
    forgetInstalledHandlers();
    forgetControllerReadings();
    platform::resetDmaController();
    platform::resetSoundCard();
    platform::resetUarts();
    platform::resetMouse();
    platform::forgetInput();
    // Closes from the top down and asks again each time, until `topWindow` has nothing to give.
    // The loop ends only because closing a window takes it off the top.
    while (const auto window = gui::topWindow())
        gui::closeWindow(*window);
    // Needs the old windows gone and the GUI's variables already put back, so that the new ones
    // are made from the starting state.
    gui::remakeWindows();
    gui::ScrollList::restartRepeat();
    // The SA-1's public records came back with the variables. This clears what its module keeps
    // besides them, as the DSP-1 call below does for that chip.
    forgetSa1State();
    link::beginFrameExchange(); // with no failure of an earlier one
    forgetDsp1State();
    // Otherwise a line drawn in the last test could count as unchanged in this one.
    scanline::forgetUnchangedLines();
    // Puts back the figures read in the constructor, in case a test has pretended to have more or
    // less memory.
    platform::setFreeMemory(freeMemoryAtStart);
}

} // namespace tavro::test
