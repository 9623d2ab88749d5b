/*
 * Checks that save states keep a fixed byte layout and that a file is either restored whole or
 * refused without effect. The tests set live registers, memory and flags, capture them into a byte
 * vector, then change the machine or the bytes and restore or read them back. The literal offsets
 * build on each other: the sound block starts at 199699 and ends at 266879, where a cartridge
 * chip's block follows.
 */
#include "shell/saves/save_state.h"

#include "base/text.h"
#include "core/cpu/registers.h"
#include "core/cpu/sound_interleave.h"
#include "core/io/io_state.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "platform/services.h"
#include "settings/config.h"
#include "shell/loaded_machine.h"
#include "sound/spc/dsp_registers.h"

namespace tavro::test {
namespace {

using SaveState = LoadedMachine;

TEST_F(SaveState, HasItsBlocksAtTheirOffsets) {
    load({});
    // With sound stopped the state ends after VRAM, at 199699 bytes; with it running, 67180 more
    // follow.
    scheduler.soundRunning = false;
    cpuRegisters.a = 0x1234;
    workRam.front() = 1;
    vram.back() = 2;
    const Bytes state = captureState();
    ASSERT_EQ(state.size(), 199699u);
    EXPECT_EQ(textOf(state).substr(0, 28), "TAVRO Save State File V0.6\x1A\x3C");
    EXPECT_EQ(load16(&state[31]), 0);
    EXPECT_EQ(load16(&state[41]), 0x1234);
    EXPECT_EQ(state[3091], 1);
    EXPECT_EQ(state.back(), 2);
}

TEST_F(SaveState, CarriesSoundAndTheCartridgesChip) {
    const struct {
        u8 typeByte;
        // For 0x13 the chip's RAM opens its block; for 0x35 another 2741 bytes come first.
        std::size_t size, chipRamOffset;
    } cases[] = {{0x13, 398643, 266879}, {0x35, 400692, 266879 + 2741}};
    Bytes state;
    for (const auto& [typeByte, size, chipRamOffset] : cases) {
        load({.typeByte = typeByte});
        chipRam[0] = 42;
        state = captureState();
        ASSERT_EQ(state.size(), size);
        EXPECT_EQ(state[chipRamOffset], 42);

        chipRam[0] = 0;
        scheduler.soundRunning = false;
        EXPECT_EQ(restoreState(state).value().length, size);
        EXPECT_TRUE(scheduler.soundRunning);
        EXPECT_EQ(chipRam[0], 42);
    }
    // The state still holds the 0x35 chip's block, but a machine without that chip reports only
    // the 266879 bytes before it, not the 400692 it was given.
    load({});
    EXPECT_EQ(restoreState(state).value().length, 266879u);
}

// With reverse stereo the live volumes are kept swapped, and only a state's own sound block is swapped to match.
TEST_F(SaveState, WithoutSoundLeavesTheLiveVolumesAsTheyAre) {
    load({});
    config.reverseStereo = true;
    scheduler.soundRunning = false;
    dspRegisterFile[0] = 1; // voice 0: VOL L, VOL R
    dspRegisterFile[1] = 2;
    const Bytes state = captureState();
    ASSERT_EQ(state.size(), 199699u);
    EXPECT_TRUE(restoreState(state));
    EXPECT_EQ(dspRegisterFile[0], 1);
    EXPECT_EQ(dspRegisterFile[1], 2);

    scheduler.soundRunning = true;
    const Bytes withSound = captureState();
    // The live pair 1, 2 is captured as 2, 1, and restoring swaps it back.
    EXPECT_EQ(withSound[199699 + 65856 + 1068], 2) << "as the game wrote them";
    EXPECT_TRUE(restoreState(withSound));
    EXPECT_EQ(dspRegisterFile[0], 1);
    EXPECT_EQ(dspRegisterFile[1], 2);
}

TEST_F(SaveState, RefusedFileChangesNothing) {
    load({});
    const Bytes good = captureState();
    const auto changed = [&good](std::size_t offset, u8 value) {
        Bytes state = good;
        state[offset] = value;
        return state;
    };
    // Makes the machine differ from the good state, so that a refusal after part of a file was
    // applied would show in the comparison with before.
    workRam[0] = 42;
    const Bytes before = captureState();
    hooks.moviesStopped = 0;

    const Bytes refused[] = {{},
                             Bytes(good.begin(), good.begin() + 40),
                             Bytes(good.begin(), good.end() - 1),
                             changed(0, 'X'),
                             changed(30, 0x7F) /* the scanline */};
    for (const Bytes& file : refused) {
        write("game.TST", file);
        EXPECT_FALSE(readSaveState(path("game.TST"))) << &file - refused;
        EXPECT_EQ(messageLine.messageText(), "UNABLE TO LOAD.");
        EXPECT_TRUE(captureState() == before);
    }
    EXPECT_EQ(hooks.moviesStopped, 0);
    EXPECT_TRUE(restoreState(good));
    EXPECT_EQ(hooks.moviesStopped, 1);
}

TEST_F(SaveState, OlderLayoutIsConverted) {
    load({});
    workRam[5] = 42;
    soundCpuStepCounter = 77;
    io.transferTime = {
        .frameCycles = 1, .owedCycles = 1000, .nmiHeld = true}; // where the older layout has reserved bytes
    Bytes older = captureState();
    // Runs from the last voice down because each erase shifts the bytes behind it. Voices 0 to 6
    // lose 4 bytes each and voice 7 loses 12.
    for (std::size_t voice = 8; voice-- > 0;) { // positions had four bytes, and eight more bytes were missing
        const auto slot = older.begin() + 199699 + 65856 + 32 + 8 * voice;
        older.erase(slot + 4, slot + (voice == 7 ? 16 : 8));
    }
    // These edits also go from back to front: inserting first would move the voice slots, and
    // erasing at 64 first would move offset 199699.
    older.insert(older.begin() + 199699, 2048, 9);
    older.erase(older.begin() + 64, older.begin() + 72);
    older[25] = '5';
    older[27] = 59;
    write("game.TST", older);
    workRam[5] = 0;

    EXPECT_TRUE(readSaveState(path("game.TST")));
    EXPECT_EQ(messageLine.messageText(), "STATE LOADED/CONVERTED");
    EXPECT_EQ(workRam[5], 42);
    EXPECT_EQ(sram[2047], 9);
    // Conversion leaves fixed values here, not the 77, 1000 and true that were live before it.
    EXPECT_EQ(soundCpuStepCounter, 0u);
    EXPECT_EQ(soundCpuStepRatio, 125u);
    EXPECT_EQ(io.transferTime.owedCycles, 0u);
    EXPECT_FALSE(io.transferTime.nmiHeld);
    EXPECT_EQ(textOf(captureState()).substr(25, 3), "6\x1A\x3C");
}

TEST_F(SaveState, FailedWriteKeepsTheOldFile) {
    load({});
    write("game.TST", "old");
    platform::refuse(platform::Service::fileWrite);
    EXPECT_FALSE(writeSaveState(path("game.TST")));
    EXPECT_EQ(messageLine.messageText(), "UNABLE TO SAVE.");
    EXPECT_EQ(readText("game.TST"), "old");
}

} // namespace
} // namespace tavro::test
