/*
 * Checks the saved form of the sound system: where each field lies, that a loaded state plays on
 * exactly, and that impossible values are refused. A single note, mixed for three blocks, supplies
 * the known state for the first three tests. The last two feed random programs and random blocks
 * through saving, loading and mixing, with fixed seeds so that a failure can be repeated. Offsets
 * count from the start of the block, whose order is RAM, CPU registers, mixer, DSP registers.
 */
#include "core/io/io_state.h"
#include "sound/rig.h"
#include "sound/state.h"

#include <random>

namespace tavro::test {
namespace {

// RAM fills the first 65536 bytes, the registers the next 320 and the mixer 1068. The DSP's 256
// bytes bring the total to 67180.
constexpr std::size_t registers = 0x10000, mixer = 65856, dsp = 65856 + 1068;

Bytes savedState() {
    // Filled with 0xEE first, so that a byte the writer skips does not pass for a zero.
    Bytes state(soundStateSize, 0xEE);
    writeSoundState(state);
    return state;
}

// Voice 2 in its decay.
Bytes stateOfANote() {
    switchOnAtUnitRate(true);
    playNote(2, square, {{0, 0x20}, {2, 0x23}, {5, 0x8F}, {6, 0x48}});
    mixBlocks(3);
    return savedState();
}

TEST(SoundState, HasEveryFieldInItsPlace) {
    config.reverseStereo = true;
    const Bytes state = stateOfANote();
    ASSERT_EQ(state.size(), 266'879u - 199'699u);
    // The pitch is 0x1023, and three blocks advance the voice 375 steps each. The product
    // overflows 32 bits, but the remainder by 0x10000000 comes out right all the same, since that
    // divides 2 to the 32nd.
    const u32 step = 0x1023 << 12, travelled = 3 * 375;
    const std::pair<std::size_t, u32> fields[] = {
        {registers, 0xDDCCBBAA},
        {registers + 16, 0xFFC9},
        {registers + 40, 0x1EF},
        {registers + 64, 0xFFFFFFFF},
        {registers + 128, 0},
        {mixer + 32 + 2 * 8, step * travelled % 0x10000000},
        {mixer + 96 + 2 * 4, step},
        {mixer + 128 + 2 * 2, 0xFFFE1023},
        {mixer + 144, 0x010000},
        {mixer + 152 + 2 * 4, 0x309},
        {mixer + 184 + 2 * 4, 0x300},
        {mixer + 216 + 2 * 4, 4 * 0x301},
        {mixer + 256 + 2 * 4, 16384},
        {mixer + 384, 9 << 16},
        {mixer + 812, 32768},
        {mixer + 840 + 2 * 4, 13230 * 2048 / 689 / 27},
        {mixer + 872, 127 << 16},
        {mixer + 880, 27 << 16},
        {mixer + 888 + 2 * 4, (78277 * 2048 / 689 - 13230 * 2048 / 689) / 37},
        {dsp + 0x20, 0x10237F20}, // the volumes as the game wrote them
    };
    for (const auto& [offset, value] : fields)
        EXPECT_EQ(load32(&state[offset]), value) << offset;
}

TEST(SoundState, ResumesExactlyFromEitherLayout) {
    config.reverseStereo = true;
    const Bytes state = stateOfANote();
    const auto expected = mixBlocks(20);

    Bytes older = state;
    // The older layout lacks the mixer's last 8 bytes and the second half of each voice's 8-byte
    // entry, 40 bytes in all. Erasing from the back keeps the offsets still to be used valid.
    older.erase(older.begin() + dsp - 8, older.begin() + dsp);
    for (int voice = 7; voice >= 0; --voice)
        older.erase(older.begin() + mixer + 36 + 8 * voice, older.begin() + mixer + 40 + 8 * voice);

    for (const Bytes& layout : {state, older}) {
        // Silences and resets what the note had set, so that the sound below can come only from
        // the loaded state.
        setDsp({{0x0C, 0}, {0x6C, 0x80}});
        restartSoundCpu();
        soundMixerState = {};
        ASSERT_TRUE(isValidSoundState(layout));
        readSoundState(layout);
        // Only the pitch caches of the silent voices are new.
        EXPECT_TRUE(std::equal(state.begin(), state.begin() + mixer + 128, savedState().begin()));
        // Compares backwards from the end down to mixer + 144. With the line above, this leaves
        // out just the 16 bytes of pitch caches, two for each voice.
        EXPECT_TRUE(std::equal(state.rbegin(), state.rend() - mixer - 144, savedState().rbegin()));
        EXPECT_EQ(mixBlocks(20), expected);
    }
}

TEST(SoundState, RefusesWhatNoMachineCouldHold) {
    const Bytes good = stateOfANote();
    // Each entry spoils one field of a good state, so a refusal can be put down to that field. The
    // limits differ: 127 << 16 is a valid start level but too high for a curve index.
    const std::pair<std::size_t, u32> faults[] = {
        {registers + 16, 0x10000},       // PC
        {registers + 24, 0x100},         // X
        {registers + 40, 0x2EF},         // SP
        {registers + 44, 0x200},         // direct page
        {mixer + 728 + 2 * 4, 0x800000}, // level
        {mixer + 832, 127 << 16},        // curve index
        {mixer + 840 + 2 * 4, 0},        // segment time
        {mixer + 872, 128 << 16},        // start level
        {mixer + 888 + 2 * 4, 0},        // sustain segment time
    };
    for (const auto& [offset, value] : faults) {
        Bytes state = good;
        store32(&state[offset], value);
        EXPECT_FALSE(isValidSoundState(state)) << offset;
    }
    // One byte short fits neither layout, the older being 40 bytes shorter.
    EXPECT_FALSE(isValidSoundState(ByteView(good).first(good.size() - 1)));
}

void chooseRandomOptions(std::mt19937& random) {
    for (bool* option : {&options.stereoEnabled, &guiSettings.soundInterpolation, &guiSettings.soundBuffered,
                         &guiSettings.soundLowPass, &guiSettings.soundRaisePitch, &config.reverseStereo})
        *option = random() & 1;
    options.sampleRateIndex = random() % 6;
    soundBlasterSettings.dmaChannel16Bit = random() & 4;
    // Called after the choices above, so that the rate is set up from the new index and DMA
    // channel.
    setupSoundRate();
}

// Random bytes as a program, helped out of its halts and loops, with random DSP writes besides.
void runWild(std::mt19937& random) {
    for (int burst = 0; burst < 400; ++burst) {
        // A fresh address every ten steps gets the CPU out of an opcode that halts or a loop that
        // never ends.
        soundCpuRegisters.soundCpuPc = random();
        for (int step = 0; step < 10; ++step)
            stepSoundCpu();
        tickSoundTimers();
        if (burst % 40 == 0)
            mixSoundBlock();
        setDsp({{random() % 128, random() % 256}});
        // The exchange takes the waiting key-ons and clears them, so each is handled once.
        processPendingKeyOn(std::exchange(io.pendingKeyOnMask, 0));
    }
}

// The sanitizers judge these two.

TEST(SoundState, AWildProgramCanAlwaysBeSavedAndLoaded) {
    std::mt19937 random(1);
    switchOn();
    // Passed by reference, since a copy would leave `random` where it was and later rounds would
    // repeat the numbers already used for the RAM.
    std::ranges::generate(soundCpuRam, std::ref(random));
    for (int round = 0; round < 150; ++round) {
        chooseRandomOptions(random);
        runWild(random);
        ASSERT_TRUE(isValidSoundState(savedState())) << round;
    }
}

TEST(SoundState, RandomBlocksDoNoHarmEvenUnchecked) {
    std::mt19937 random(2);
    switchOn();
    Bytes state(soundStateSize);
    std::ranges::generate(state, std::ref(random));
    for (int round = 0; round < 150; ++round) {
        chooseRandomOptions(random);
        // The RAM is random only once, at the start. The rest is new each round, with about half
        // its bytes 0.
        std::generate(state.begin() + registers, state.end(), [&] { return random() % 2 ? random() : 0; });
        for (unsigned voice = 0; voice < voiceCount; ++voice) {
            // Even in this test these two fields stay in range, 0 to 10 for the byte and below 500
            // for the word.
            state[mixer + 384 + voice] = random() % 11;
            store32(&state[mixer + 392 + 4 * voice], random() % 500);
        }
        EXPECT_FALSE(isValidSoundState(state));
        // Loaded although the check has just refused it: the loader and mixer must withstand such
        // a block by themselves.
        readSoundState(state);
        runWild(random);
    }
}

} // namespace
} // namespace tavro::test
