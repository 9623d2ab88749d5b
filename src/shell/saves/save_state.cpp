/*
 * Turns the machine into one run of bytes and back: a heading, then blocks whose order and sizes
 * come from a single list. Capturing walks the list to write, checking walks it to validate, and
 * restoring checks the whole state before it walks the list again to read. The list depends on the
 * version byte, on whether the CPU's block tells of sound, and on the loaded cartridge, so a
 * change to it changes the file format. The functions that take a path add file access and
 * messages.
 */
#include "shell/saves/save_state.h"

#include "base/text.h"
#include "chips/sa1/sa1.h"
#include "chips/superfx/superfx.h"
#include "core/cartridge.h"
#include "core/io/io_state.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "core/state.h"
#include "platform/files.h"
#include "settings/config.h"
#include "shell/cartridge/per_game.h"
#include "shell/hooks.h"
#include "shell/saves/save_names.h"
#include "sound/state.h"

#include <functional>

namespace tavro {
namespace {

// The signature, an end-of-text mark and the version byte. Older files differ in the two versions.
constexpr std::string_view signature = "TAVRO Save State File V0.6\x1A";
// The search starts at 5 to pass the V in the first word and finds the one at 22, so the first 23
// characters must match and the version text behind them may differ.
constexpr std::size_t signatureFixedLength = signature.find('V', 5) + 1;
constexpr std::size_t versionOffset = signature.size();
constexpr std::size_t headingSize = versionOffset + 1;
constexpr u8 currentVersion = 60;

// One stretch of the file. `write` and `read` are given exactly `size` bytes; a block listed
// without an `isValid` accepts any content.
struct Block {
    std::size_t size;
    std::function<void(ByteSpan)> write;
    std::function<void(ByteView)> read;
    std::function<bool(ByteView)> isValid = [](ByteView) { return true; };
};

// Captures the span and not its bytes, so the memory itself is read or written when the block is
// used.
Block memoryBlock(ByteSpan memory) {
    return {memory.size(), [memory](ByteSpan block) { std::ranges::copy(memory, block.begin()); },
            [memory](ByteView block) { std::ranges::copy(block, memory.begin()); }};
}

void writeCpuBlock(ByteSpan block) {
    writeCpuState(block);
    // Set after `writeCpuState`, which fills the same block.
    block[cpuStateStartInDebuggerOffset] = options.startInDebugger;
}

// What follows the heading. The file says whether it has sound; the chips' blocks follow from the cartridge.
std::vector<Block> listBlocks(bool olderLayout, bool withSound) {
    std::vector<Block> blocks{{cpuStateSize, writeCpuBlock, readCpuState, isValidCpuState}};
    if (!olderLayout)
        blocks.push_back({interleaveStateSize, writeInterleaveState, readInterleaveState, isValidInterleaveState});
    blocks.push_back({ioStateSize, writeIoState, readIoState, isValidIoState});
    blocks.push_back(memoryBlock(workRam));
    blocks.push_back(memoryBlock(vram));
    // A current file has no block for SRAM.
    if (olderLayout)
        blocks.push_back(memoryBlock(sram.first(cartridge.sramSize)));
    if (withSound) {
        const std::size_t size = olderLayout ? olderSoundStateSize : soundStateSize;
        blocks.push_back({size, writeSoundState, readSoundState, isValidSoundState});
    }
    if (!olderLayout && cartridge.superFxPresent) {
        blocks.push_back(memoryBlock(chipRam.first(savedChipRamSize)));
        blocks.push_back({superFxStateSize, writeSuperFxState, readSuperFxState});
    }
    if (!olderLayout && cartridge.sa1Present) {
        blocks.push_back({sa1StateSize, writeSa1State, readSa1State});
        blocks.push_back(memoryBlock(savedBwRam));
    }
    return blocks;
}

// The file must hold at least its heading and the CPU's block.
std::vector<Block> listBlocksOf(ByteView file) {
    // Any version byte but 60 selects the older layout.
    return listBlocks(file[versionOffset] != currentVersion, cpuStateHasSound(file.subspan(headingSize, cpuStateSize)));
}

std::optional<StateExtent> restoreStateFile(const std::string& path) {
    const std::optional<Bytes> file = platform::readFile(path, largestState);
    const std::optional<StateExtent> extent = file ? restoreState(*file) : std::nullopt;
    if (!extent)
        showMessage("UNABLE TO LOAD.");
    return extent;
}

} // namespace

Bytes captureState() {
    Bytes file(signature.begin(), signature.end());
    file.push_back(currentVersion);
    for (const Block& block : listBlocks(false, scheduler.soundRunning)) {
        file.resize(file.size() + block.size);
        // The span is taken after the resize, which may have moved the buffer.
        block.write(ByteSpan(file).last(block.size));
    }
    return file;
}

std::optional<StateExtent> checkState(ByteView file) {
    // The size has to be checked before `listBlocksOf`, which reads the version byte and the CPU's
    // block.
    if (file.size() < headingSize + cpuStateSize ||
        !textOf(file).starts_with(signature.substr(0, signatureFixedLength)))
        return std::nullopt;
    std::size_t position = headingSize;
    for (const Block& block : listBlocksOf(file)) {
        // `position` never passes the end of the file, so the subtraction cannot wrap, and
        // `isValid` is given full-sized blocks only.
        if (file.size() - position < block.size || !block.isValid(file.subspan(position, block.size)))
            return std::nullopt;
        position += block.size;
    }
    return StateExtent{.length = position, .olderLayout = file[versionOffset] != currentVersion};
}

std::optional<StateExtent> restoreState(ByteView file) {
    // The check covers the last block before the first is read; a fault found while reading would
    // leave the machine half replaced.
    const std::optional<StateExtent> extent = checkState(file);
    if (!extent)
        return std::nullopt;

    shellHooks->stopMovie();
    std::size_t position = headingSize;
    for (const Block& block : listBlocksOf(file)) {
        block.read(file.subspan(position, block.size));
        position += block.size;
    }
    // The older layout's bytes where a transfer's time now lies are reserved, and no time of ours.
    if (extent->olderLayout) {
        // The older layout has no interleave block, so without this the state from before the load
        // would remain.
        assumeInterleaveState();
        io.transferTime = {};
    }
    restoreStateDerivedRegisters();
    if (extent->olderLayout)
        applyPerGameSettings();
    return extent;
}

bool writeSaveState(const std::string& path) {
    const bool saved = platform::replaceFile(path, captureState());
    showMessage(saved ? "STATE SAVED." : "UNABLE TO SAVE.");
    return saved;
}

bool readSaveState(const std::string& path) {
    const std::optional<StateExtent> extent = restoreStateFile(path);
    // `restoreStateFile` has already told of a failure, so only success is left to report.
    if (extent)
        showMessage(extent->olderLayout ? "STATE LOADED/CONVERTED" : "STATE LOADED.");
    return extent.has_value();
}

bool loadSaveState(const std::string& path) { return platform::fileExists(path) && restoreStateFile(path); }

void saveAutoState() { writeSaveState(stateFilePath(autoStateLetter)); }

void loadAutoState() { loadSaveState(stateFilePath(autoStateLetter)); }

} // namespace tavro
