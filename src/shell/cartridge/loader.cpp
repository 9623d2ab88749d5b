/*
 * Brings a ROM image from a file into the emulated machine. insertCartridge fills the ROM buffer,
 * detects the layout and loads the game's own files; connectCartridge then builds the memory map
 * and puts the blocks in their final order. loadCartridge runs both and resets the machine, while
 * loadRomFromCommandLine stops after the insertion. An image that cannot be read makes the former
 * return false and the latter end the program.
 */
#include "shell/cartridge/loader.h"

#include "chips/superfx/superfx.h"
#include "core/bus/memory_map.h"
#include "core/cpu/registers.h"
#include "core/game_quirks.h"
#include "core/io/io_tables.h"
#include "core/messages.h"
#include "core/reset.h"
#include "core/scheduler/scheduler.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "settings/config.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "shell/cartridge/block_order.h"
#include "shell/cartridge/per_game.h"
#include "shell/cartridge/rom_image.h"
#include "shell/cartridge/rom_information.h"
#include "shell/hooks.h"
#include "shell/input/combination_files.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/screen/screen_modes.h"

#include <limits>

namespace tavro {
namespace {

constexpr u32 patchMessageFrames = 240;
constexpr u16 haltAddress = 0x8000;

std::optional<std::string> patchFolder() {
    return config.sramDirectoryFromConfig ? std::optional(saveDirectory) : std::nullopt;
}

// As other programs of the system say it. The part at fault is named as the user named the image.
std::string describeLoadError(std::string_view givenName, const RomLoadError& error) {
    // Indexed by the fault's number, so the texts must stay in the order of that enumeration, and
    // a new fault needs a text here.
    static constexpr std::string_view reasons[] = {
        "No such file or directory",   "Cannot be read",  "File is empty", "Too small for a cartridge",
        "No cartridge in the archive", "Damaged archive",
    };
    const std::string part = std::string(platform::folderOf(givenName)).append(platform::baseName(error.path));
    return "tavro: " + part + ": " + std::string(reasons[static_cast<int>(error.fault)]) + "\r\n";
}

// Puts the image in the slot, with the game's own files. Nothing of the last game stays.
Detection insertCartridge(const RomImage& image, const std::string& name) {
    scheduler.soundRunning = !guiSettings.soundDisabledOption;
    messageLine.messageTimer = 0;
    if (image.patch != IpsResult::notAPatch)
        showMessage(image.patch == IpsResult::patched ? "IPS PATCHED." : "IPS IS CORRUPT.", patchMessageFrames);

    // A shorter image would otherwise leave the tail of the last one behind it. The copy checks no
    // bound, so the image must already fit the buffer.
    clearRomBuffer();
    std::copy_n(image.data.data(), image.data.size(), romBuffer.data());
    // Both fields must be set before detection, which deinterleaves by the block count and may
    // itself raise the too-large flag.
    cartridge.romBlockCount = image.blockCount;
    cartridge.romTooLarge = image.tooLarge;
    const Detection detection = detectRomLayout();
    // Has to follow detection, which loads the vectors from the header and would replace this
    // address.
    if (cartridge.romTooLarge)
        interruptVectors.reset = haltAddress;

    makeSaveFileNames(name);
    // The fill comes before the battery file is loaded, so that it cannot wipe what the file
    // brings.
    fillSramAndSoundCpuRam();
    loadBatteryFile();
    loadRomComboFile();
    return detection;
}

void arrangeBlocks(RomLayout layout) {
    quirks.superFxSpeedLimitFlag = false;
    if (layout == RomLayout::superFx) {
        // The title fixes come first, while the blocks still lie where the image has them.
        applyRomTitleFixes();
        spreadSuperFxImage(romBuffer);
    } else if (layout == RomLayout::large) {
        reorderRomUpperBlocks(romBuffer);
        if (cartridge.romMapType != RomMapType::loRom)
            reorderLargeRomLayout(romBuffer, cartridge.romBlockCount);
    }
}

} // namespace

// Call it once for each insertion: it rearranges the ROM buffer in place, and a second pass would
// move blocks that are already in their final order.
void connectCartridge() {
    restoreInitialIoState();
    resetSuperFx();
    initIoReadTable();
    initIoWriteTable();
    buildMemoryMap();
    arrangeBlocks(buildBankBasePointers());
    // Comes last because it writes code into the first two blocks, which the rearrangement could
    // still move.
    if (cartridge.romTooLarge)
        haltRomForLowMemory();
}

bool loadCartridge(const std::string& directory, const std::string& name) {
    const std::string savesFolder = config.sramDirectoryFromConfig ? saveDirectory : directory;
    const auto result =
        readRomImage(platform::joinPath(directory, name), {.temporary = savesFolder, .patches = patchFolder()});
    const RomImage* image = std::get_if<RomImage>(&result);
    // Directories and cartridge are untouched up to here, so after a failure the current game can
    // go on.
    if (!image)
        return false;

    shellHooks->stopMovie();
    gameDirectory = directory;
    // insertCartridge is given only the name, so both directories must be those of the new game
    // before it runs.
    saveDirectory = savesFolder;
    insertCartridge(*image, name);
    forgetLastGame();
    connectCartridge();
    resetMachine();
    return true;
}

void loadRomFromCommandLine(const std::string& name) {
    const std::string path = platform::joinPath(startDirectory, name);
    const auto result = readRomImage(path, {.temporary = startDirectory, .patches = patchFolder()});
    const RomImage* image = std::get_if<RomImage>(&result);
    // The lines below use `image` unchecked and so rely on exitWithError not returning.
    if (!image)
        platform::exitWithError("Error opening file!\r\n" + describeLoadError(name, std::get<RomLoadError>(result)));
    if (image->split)
        platform::printText("Multiple file format detected.\r\n\r\n");
    platform::printText("File opened successfully!\r\n");
    showRomInformation(insertCartridge(*image, name));
}

void haltRomForLowMemory() {
    // The branch offset 0xFE is -2, counted from 0x8003, so it leads back to the BRA at 0x8001.
    static constexpr u8 haltLoop[] = {0x58, 0x80, 0xFE}; // CLI, then BRA to itself
    // Sets the program counter as well as the vector, so the loop is entered with or without a
    // reset afterwards.
    interruptVectors.reset = cpuProgramCounter = haltAddress;
    // Whichever of the first two blocks the layout shows at that address.
    for (const std::size_t block : {0, 1})
        std::ranges::copy(haltLoop, &romBuffer[block * romBlockSize]);
    showMessage("PAS ASSEZ MEMOIRE.", std::numeric_limits<u32>::max());
}

// Keeps the inserted cartridge and its block order: nothing is read or connected again.
void resetEmulatedMachine() {
    setOutputVideoMode();
    shellHooks->stopMovie();
    resetMachine();
}

} // namespace tavro
