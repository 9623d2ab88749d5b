/*
 * Moves a cartridge's battery memory between RAM and the game's .SRM file. Loading sets anew both
 * flags that hold back saving, then fills SRAM and the chip's memory; saving writes whichever
 * memory `batteryRam` picks for the cartridge.
 */
#include "shell/saves/battery.h"

#include "chips/sa1/sa1.h"
#include "core/cartridge.h"
#include "core/messages.h"
#include "platform/files.h"
#include "shell/input/combination_files.h"
#include "shell/saves/save_names.h"

#include <algorithm>

namespace tavro {
namespace {

void fillFrom(ByteView file, ByteSpan memory) {
    std::copy_n(file.begin(), std::min(file.size(), memory.size()), memory.begin());
}

} // namespace

ByteSpan batteryRam() {
    if (cartridge.sa1Present)
        return savedBwRam;
    if (cartridge.coprocessorRamFile)
        return chipRam.first(sram.size());
    return sram.first(cartridge.sramSize);
}

void loadBatteryFile() {
    sramNotOwnFlag = false;
    const std::string path = gameFilePath(".SRM");
    const std::optional<Bytes> contents = platform::readFile(path, savedBwRam.size());
    // A missing file is no failure: the flag needs a file that exists and a cartridge with memory
    // to keep.
    batteryFileUnread = !contents && !batteryRam().empty() && platform::fileExists(path);
    if (batteryFileUnread)
        showMessage("UNABLE TO LOAD SRAM.");
    fillBatteryRam(contents);
}

void fillBatteryRam(std::optional<ByteView> contents) {
    const bool superFx = cartridge.superFxPresent || cartridge.coprocessorRamFile;
    std::ranges::fill(sram, 0xFF);
    if (superFx)
        std::ranges::fill(chipRam, 0);
    if (cartridge.sa1Present)
        std::ranges::fill(bwRam, 0xFF);

    if (!contents)
        return;
    fillFrom(*contents, sram);
    // Copied from SRAM and not from the file, so that behind the end of a short file the chip's
    // RAM gets SRAM's 0xFF instead of keeping its 0.
    if (superFx)
        fillFrom(sram, chipRam);
    if (cartridge.sa1Present)
        fillFrom(*contents, savedBwRam);
}

bool saveBatteryFile() {
    return sramNotOwnFlag || batteryFileUnread || batteryRam().empty() ||
           platform::replaceFile(gameFilePath(".SRM"), batteryRam());
}

bool saveSramAndGameCombos() {
    const bool batterySaved = saveBatteryFile();
    // The combinations come first in this expression, so that a failed battery file does not keep
    // them from being written.
    const bool saved = saveRomComboFile() && batterySaved;
    if (!saved)
        showMessage("UNABLE TO SAVE.");
    return saved;
}

} // namespace tavro
