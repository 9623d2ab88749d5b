/*
 * Turns the command line and the settings into a machine ready to run. runInitSequence gathers the
 * settings, which later steps read from shared globals such as options and config. Memory,
 * processor and sound are settled next, before the emulated memory is cleared and the cartridge
 * loaded, connected and reset. Errors and usage pages end the program from inside the step that
 * meets them.
 */
#include "app/start_up.h"

#include "app/version.h"
#include "base/text.h"
#include "core/reset.h"
#include "core/scheduler/scheduler.h"
#include "core/session.h"
#include "platform/console.h"
#include "platform/dpmi.h"
#include "platform/environment.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/scratch.h"
#include "platform/services.h"
#include "settings/directories.h"
#include "settings/sound_mode.h"
#include "shell/cartridge/loader.h"
#include "shell/cartridge/rom_image.h"
#include "shell/config/blaster.h"
#include "shell/config/command_line.h"
#include "shell/config/default_keys.h"
#include "shell/config/settings_files.h"
#include "shell/input/joysticks.h"
#include "shell/saves/save_names.h"
#include "shell/screen/screen_modes.h"
#include "sound/sound.h"

namespace tavro {
namespace {

using platform::printText;
using platform::waitKey;

// Runs after the config file is read, whose flags tell which directories it named; the others fall
// back to the directory the program was started in.
void setStartDirectories() {
    startDirectory = platform::getCurrentDir();
    if (!config.sramDirectoryFromConfig)
        saveDirectory = startDirectory;
    // The root is what a file says that was written before any directory was known.
    if (!config.gameDirectoryFromConfig || gameDirectory == "/")
        gameDirectory = startDirectory;
}

[[noreturn]] void showUsage(Usage usage, int exitCode) {
    const std::vector<std::string> pages = usagePages(usage);
    for (const std::string& page : pages) {
        printText(page);
        // Compares addresses, not texts, so the wait is left out after the last page alone, and a
        // single page needs no key.
        if (&page != &pages.back())
            waitKey();
    }
    platform::exitToDos(exitCode);
}

// Returns the ROM's name, which may be empty.
std::string handleCommandLine(std::span<const std::string> arguments) {
    const CommandLine commandLine = parseCommandLine(arguments);
    for (const std::string& letter : commandLine.unknownLetters)
        printText("tavro: -" + letter + ": unknown option, ignored\n");
    if (!commandLine.error.empty())
        platform::exitWithError(commandLine.error);
    if (commandLine.usage != Usage::none)
        showUsage(commandLine.usage, EXIT_SUCCESS);
    // With the GUI disabled and no ROM named there is nothing to run, so this ends in failure,
    // while usage that was asked for is a success.
    if (options.guiDisabled && commandLine.romName.empty())
        showUsage(Usage::pages, EXIT_FAILURE);
    return commandLine.romName;
}

// Where a SaveDirectory value without its drive would lead, were it taken: from the start directory, or from the
// home folder for one that begins with "~".
std::string folderWithoutDrive(const std::string& value) {
    if (value.starts_with('/'))
        return value;
    // "~/saves" with HOME at /h gives /h/saves; without HOME it gives /saves. "~x" is not expanded
    // and counts as a relative name.
    if (value == "~" || value.starts_with("~/"))
        return platform::getEnvironment("HOME").value_or("") + value.substr(1);
    return (startDirectory.ends_with('/') ? startDirectory : startDirectory + '/') + value;
}

void sayWhereSavesGo(const std::string& value, std::string_view why) {
    printText("tavro: SaveDirectory " + value + " " + std::string(why) + ": saves go beside the cartridge\n");
}

void checkSaveDirectory() {
    // A value without its drive is never taken, so one that leads to a folder is told how to be written.
    if (const std::string& unusable = config.unusableSaveDirectory;
        !config.sramDirectoryFromConfig && !unusable.empty()) {
        const std::string folder = folderWithoutDrive(unusable);
        sayWhereSavesGo(unusable, platform::isDirectory(folder) ? "needs its drive, as C:" + folder : "does not exist");
    }
    if (platform::isDirectory(saveDirectory))
        return;
    // Copied before saveDirectory is replaced, so that the last message can name the missing
    // folder: /saves is shown as C:/saves.
    const std::string missing = saveDirectory.starts_with('/') ? "C:" + saveDirectory : saveDirectory;
    config.sramDirectoryFromConfig = false;
    saveDirectory = startDirectory;
    printText("Invalid SRAM Directory in TAVRO.CFG!\r\n\r\nPress any key to continue.");
    if (waitKey() == platform::escapeCharacter)
        platform::exitToDos(EXIT_FAILURE);
    printText("\r\n");
    sayWhereSavesGo(missing, "does not exist");
}

void printBlasterValues(const SoundBlasterSettings& card) {
    printText("Sound Blaster Detection Values : \n\r\n\rPORT  : " + hexToText(card.basePort, 4) +
              "\r\nIRQ   : " + std::to_string(card.irq) + "\r\nDMA   : " + std::to_string(card.dmaChannel8Bit) +
              "\r\nHDMA  : " + std::to_string(card.dmaChannel16Bit) + "\n\r\n\rPress any key to continue.");
    waitKey();
}

void readBlasterVariable() {
    const std::optional<std::string> value = platform::getEnvironment("BLASTER");
    if (!value) {
        options.soundDspDisabled = true;
        if (options.soundRequested) {
            printText("ERROR : SET BLASTER environment NOT found!\n\rUnable to enable sound.\n\r\n\r"
                      "Press any key to continue.");
            waitKey();
        }
        return;
    }
    soundBlasterSettings = parseBlasterVariable(*value);
    // Printed before force8BitSound clears the 16-bit channel, so the screen shows what the
    // variable says.
    if (options.printBlasterValues)
        printBlasterValues(soundBlasterSettings);
    if (options.force8BitSound)
        soundBlasterSettings.dmaChannel16Bit = 0;
}

// Each source of settings overrides those before it. Returns the ROM's name.
std::string runInitSequence(std::span<const std::string> arguments) {
    readCmdlineVariable();
    loadGuiSettings();
    readConfigFile();
    setStartDirectories();
    setDefaultKeyMaps();
    const std::string romName = handleCommandLine(arguments);
    checkSaveDirectory();
    readBlasterVariable();
    return romName;
}

// The buffers are static. The memory that the PC has free decides how much of them is used.
void allocateMemory() {
    constexpr std::size_t samplesSpritesAndPicture = (260 + 132 + 300) * kilobyte;
    constexpr std::size_t sixteenBitEngine = (296 + 512) * kilobyte;
    // The part of the ROM buffer beyond the largest capacity, which is needed whichever class is
    // chosen.
    constexpr std::size_t romSlack = romBufferSize - romCapacity(RomBufferClass::large);

    const std::size_t available = platform::getFreeMemoryInfo();
    // Tries the largest first, so the first that fits is the best. On top of the ROM's share each
    // needs 692 KB.
    for (const RomBufferClass size : {RomBufferClass::large, RomBufferClass::medium, RomBufferClass::small}) {
        const std::size_t needed = samplesSpritesAndPicture + romCapacity(size) + romSlack;
        if (available >= needed) {
            romBufferClass = size;
            // The 16-bit engine takes another 808 KB and goes with the large class alone: one byte
            // less leaves it off, as does a medium or small buffer.
            options.sixteenBitEngineMemory = size == RomBufferClass::large && available >= needed + sixteenBitEngine;
            return;
        }
    }
    platform::exitWithError(outOfMemoryText);
}

// A processor that does not survive the question leaves the marker behind, and is not asked again.
void checkProcessor() {
    constexpr std::string_view marker = "nocputid.dat";
    constexpr std::string_view note = "NOTE: If TAVRO crashes here, then please re-run. ";
    const platform::DirectoryLock lock(startDirectory); // or another copy's marker would be taken for a crash
    // The marker stays, so later starts skip the question too, and copyMethod keeps the value it
    // had.
    if (platform::fileExists(marker))
        return;
    // The marker has to exist before processorHasMmx is called and go after it has returned;
    // otherwise a crash in between would leave no trace.
    static_cast<void>(platform::File::open(marker, platform::File::Mode::create));
    printText(note);
    options.copyMethod = platform::processorHasMmx() ? CopyMethod::mmx : CopyMethod::plain;
    // The processor has survived: spaces cover the note, and the cursor returns to the start of
    // the line.
    printText("\r" + std::string(note.size(), ' ') + "\r");
    if (options.copyMethod == CopyMethod::mmx)
        printText("MMX support enabled.\r\n\r\n");
    platform::deleteFile(marker);
}

void deriveOptions() {
    decideSoundMode();
    // Copies soundEnabled as decideSoundMode leaves it, so the order matters.
    scheduler.soundRunning = options.soundEnabled;
    options.paletteBoost = options.gammaLevel / 2;
    computeCyclesPerLine(options.executePercent);
    if (currentScreenMode().bytesPerPixel == 1)
        options.deferredRendererEnabled = config.newGfx = true;
}

} // namespace

Activity startUp(std::span<const std::string> arguments) {
    if (platform::refused(platform::Service::selector))
        platform::exitWithError("Cannot find selector!\n\r");
    printText(banner);
    const std::string romName = runInitSequence(arguments);
    initSoundEmulation();
    allocateMemory();
    checkProcessor();
    deriveOptions();

    clearEmulationMemory();
    // Without a ROM, runEmulation sees this flag and goes to the GUI after setting the screen up.
    session.enterGuiFlag = romName.empty();
    if (!romName.empty())
        loadRomFromCommandLine(romName);
    // Relative names mean another folder from here on, so checkProcessor, whose marker is named
    // without a path, has to be done by now.
    platform::changeDir(captureFolder());
    calibrateJoysticks();
    connectCartridge();
    powerOnReset();
    selectSoundInterleave();
    // The debugger comes first just when a ROM was named; otherwise the request is passed over and
    // runEmulation leads to the GUI.
    return options.startInDebugger && !session.enterGuiFlag ? Activity::debugger : Activity::runEmulation;
}

} // namespace tavro
