/*
 * Runs the emulated machine inside the test's process for a given number of frames. The object
 * installs itself as `frameChores`; its frame hook counts, and at the last frame requests the
 * tools menu, which brings runMachine() back to runFrames(). The machine's state is global, so
 * only one such object can be in use at a time.
 */
#include "support/running_machine.h"

#include "core/cartridge.h"
#include "core/io/io_tables.h"
#include "core/reset.h"
#include "core/scheduler/scheduler.h"
#include "core/session.h"
#include "settings/config.h"
#include "shell/cartridge/loader.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

namespace tavro::test {

Bytes idleImage(std::size_t size, u8 chips, bool hiRom) {
    Bytes image(size);
    const std::size_t header = hiRom ? hiRomHeader : loRomHeader;
    image[header + 0x16] = chips;
    store16(&image[header + 0x3C], 0xFFB0); // the RESET vector
    // Stored as 80 FE, a branch by -2, back to its own start.
    store16(&image[header - 0x10], 0xFE80); // BRA to itself
    return image;
}

void writeRegister(u16 address, std::initializer_list<u8> values) {
    for (const u8 value : values)
        writeIoRegister(address, value);
}

void writeRegisterPair(u16 address, u16 value) {
    writeIoRegister(address, lowByte(value));
    writeIoRegister(address + 1, highByte(value));
}

u16 readRegisterPair(u16 address) {
    // Read in a statement of its own, because the order in which arguments are evaluated is not
    // fixed.
    const u8 low = readIoRegister(address);
    return makeWord(low, readIoRegister(address + 1));
}

RunningMachine::RunningMachine(ByteView image) {
    frameChores = this;
    options.frameSkipSetting = 1;
    initSoundEmulation();
    clearEmulationMemory();
    insert(image);
}

RunningMachine::~RunningMachine() { frameChores = &noFrameChores; }

void RunningMachine::insert(ByteView image) {
    folder.write("game.smc", image);
    EXPECT_TRUE(loadCartridge(folder.path(), "game.smc"));
    scheduler.soundRunning = false;
    selectSoundInterleave();
}

LoopExit RunningMachine::runFrames(int count) {
    // `frames` runs on between calls: after 2 frames, a count of 3 stops at 5.
    lastFrame = frames + count;
    const LoopExit reason = runMachine();
    session.toolsMenuRequest = ToolsMenuRequest::none;
    return reason;
}

void RunningMachine::runFrameOsdHook() {
    framesDrawn += !scheduler.skipFrameFlag;
    // Tests for equality after counting, so runFrames() needs a count of at least 1.
    if (++frames == lastFrame)
        session.toolsMenuRequest = ToolsMenuRequest::now;
}

} // namespace tavro::test
