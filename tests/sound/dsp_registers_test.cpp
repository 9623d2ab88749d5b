/*
 * Writes DSP registers and checks both the stored byte and what the mixer derives from it, such as
 * volumes, echo settings, the noise step and voice envelopes. Each test begins with
 * switchOnAtUnitRate, and the expected numbers rest on its mixing rate of 32768 Hz. The two can
 * differ on purpose: a register may keep its byte while the mixer uses a part of it, or the mixer
 * may react while the register drops a bit.
 */
#include "core/io/io_state.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/envelope.h"
#include "sound/mixer/noise.h"
#include "sound/mixer/sound_rate.h"
#include "sound/mixer/time_tables.h"
#include "sound/mixer/volume.h"
#include "sound/rig.h"
#include "sound/state.h"

namespace tavro::test {
namespace {

// The sign of MVOL and EVOL is dropped in ones' complement, and the user's volume scales what is left:
// floor(scale * magnitude / 128).
TEST(DspRegisters, MasterAndEchoVolumesAreMagnitudesTimesTheUsersVolume) {
    switchOnAtUnitRate(true);
    struct Case {
        u8 value, expected;
    };
    constexpr Case cases[] = {{0x7F, 126}, {0x80, 126}, {0xFF, 0},
                              {0x40, 63},  {0x00, 0},   {0xC0, 62}}; // 0xC0 is -64, magnitude 63
    // At a scale of 127, 0x7F gives 127 * 127 / 128 = 126. 0x80 has all its other bits inverted to
    // the same magnitude of 127, and 0xFF is left with 0.
    for (const auto [value, expected] : cases) {
        setDsp({{0x0C, value}, {0x1C, value}, {0x2C, value}, {0x3C, value}});
        EXPECT_EQ(mixerVolumes.master.left, expected) << int{value};
        EXPECT_EQ(mixerVolumes.master.right, expected) << int{value};
        EXPECT_EQ(mixerVolumes.echo.left, expected) << int{value};
        EXPECT_EQ(mixerVolumes.echo.right, expected) << int{value};
    }

    // With the speakers reversed each volume lands on the other side.
    config.reverseStereo = true;
    // 0x0C and 0x2C are the left registers, 0x1C and 0x3C the right ones.
    setDsp({{0x0C, 0x40}, {0x1C, 0x7F}, {0x2C, 0x20}, {0x3C, 0x00}});
    EXPECT_EQ(mixerVolumes.master.right, 63);
    EXPECT_EQ(mixerVolumes.master.left, 126);
    EXPECT_EQ(mixerVolumes.echo.right, 31);
    EXPECT_EQ(mixerVolumes.echo.left, 0);
    config.reverseStereo = false;

    // The user's volume at 0 silences all four as they are applied again.
    options.volumeLevel = 0;
    applyVolumeLevel();
    EXPECT_EQ(mixerVolumes.master.left, 0);
    EXPECT_EQ(mixerVolumes.master.right, 0);
    EXPECT_EQ(mixerVolumes.echo.left, 0);
    EXPECT_EQ(mixerVolumes.echo.right, 0);
    // The volumes come back from 0 because they are worked out anew from the register values, not
    // from the last result. The sides are no longer swapped, so the right one follows 0x7F.
    options.volumeLevel = 50; // 64 / 128 of 0x7F: 63
    applyVolumeLevel();
    EXPECT_EQ(mixerVolumes.master.right, 63);
}

TEST(DspRegisters, FeedbackAndFilterTapsKeepTheirMeaning) {
    switchOnAtUnitRate();
    // Feedback loses its sign in the same way as the volumes: 0x80 becomes 127 and 0xFF becomes 0.
    setDsp({{0x0D, 0x80}});
    EXPECT_EQ(echoSettings.echoFeedback, 127);
    setDsp({{0x0D, 0xFF}});
    EXPECT_EQ(echoSettings.echoFeedback, 0);
    setDsp({{0x0D, 0x45}});
    EXPECT_EQ(echoSettings.echoFeedback, 0x45);

    for (int tap = 0; tap < 8; ++tap)
        setDsp({{16 * tap + 0x0F, 0x80 + tap}});
    // Unlike feedback, the taps stay signed in two's complement, so 0x80 is -128 and 0x83 is -125.
    for (int tap = 0; tap < 8; ++tap)
        EXPECT_EQ(echoSettings.echoFirTaps[tap], -128 + tap) << tap;
    setDsp({{0x0F, 0x7F}});
    EXPECT_EQ(echoSettings.echoFirTaps[0], 127);
}

// noiseStep = ((clock << 16) / mixingRate) << 2, and at 32768 Hz: 32000 Hz gives 64000 << 2, 1 Hz gives 2 << 2.
TEST(DspRegisters, FlagsStopTheVoicesAndSetTheNoiseClock) {
    switchOnAtUnitRate();
    ASSERT_EQ(soundFormat.mixingRate, 32768u);
    playNote(0, steady);
    playNote(3, steady);

    // The low five bits choose the noise clock, 0x1F being 32000 Hz.
    setDsp({{0x6C, 0x1F}});
    EXPECT_EQ(noiseGenerator.noiseStep, 256000u);
    EXPECT_TRUE(soundMixerState.voices[0].voiceActive) << "neither reset nor mute";

    // Reset stops the voices and leaves the whole register at 0, which selects the 1 Hz clock.
    setDsp({{0x6C, 0x80}});
    EXPECT_EQ(dspRegisterFile[0x6C], 0x00) << "the reset bit is never kept";
    EXPECT_EQ(noiseGenerator.noiseStep, 8u);
    EXPECT_FALSE(soundMixerState.voices[0].voiceActive);
    EXPECT_FALSE(soundMixerState.voices[3].voiceActive);

    playNote(0, steady);
    // Bit 6, mute, stops the voices as well but stays in the register, and the clock bits beside
    // it still count.
    setDsp({{0x6C, 0x5F}});
    EXPECT_EQ(dspRegisterFile[0x6C], 0x5F);
    EXPECT_EQ(noiseGenerator.noiseStep, 256000u);
    EXPECT_FALSE(soundMixerState.voices[0].voiceActive);

    // 1300 Hz: (1300 << 16) / 32768 = 2600.
    setDsp({{0x6C, 0x14}});
    EXPECT_EQ(noiseGenerator.noiseStep, 2600u * 4);
}

TEST(DspRegisters, EchoDelayUsesItsLowFourBits) {
    switchOnAtUnitRate();
    // 2584 frames at 11025 Hz, scaled by floor(32768 / 16) / 689.
    setDsp({{0x7D, 0x1F}});
    // The low four bits of 0x1F are 15, the longest delay: 2584 * 2048 / 689 = 7680 frames,
    // rounded down. The register itself keeps all its bits.
    EXPECT_EQ(echoSettings.echoLength, 2584u * 2048 / 689);
    EXPECT_EQ(dspRegisterFile[0x7D], 0x1F);
    setDsp({{0x7D, 0x00}});
    // Even a delay of 0 gives 5 frames, so the echo length does not become 0.
    EXPECT_EQ(echoSettings.echoLength, 2u * 2048 / 689);
}

TEST(DspRegisters, PlainRegistersAreStoredAndReadBack) {
    switchOnAtUnitRate();
    for (const int index : {0x02, 0x14, 0x2A, 0x3B, 0x4E, 0x1D, 0x2D, 0x4D, 0x6D}) {
        setDsp({{index, 0xA5}});
        // 0xF2 selects the register that a read of 0xF3 returns.
        writeSoundRegister(0xF2, index);
        EXPECT_EQ(readSoundRegister(0xF3), 0xA5) << index;
    }
    EXPECT_EQ(echoSettings.echoLength, envelopeTimeTables.echoDelayTimes[0]) << "ESA does not move the echo";
}

TEST(DspRegisters, ReversedVoiceVolumesAreStoredUnreversed) {
    switchOnAtUnitRate(true);
    config.reverseStereo = true;
    // The pair is swapped on the way in, so the left volume 0x40 is found in 0x31.
    setDsp({{0x30, 0x40}, {0x31, 0x11}});
    EXPECT_EQ(dspRegisterFile[0x31], 0x40);
    EXPECT_EQ(dspRegisterFile[0x30], 0x11);

    std::vector<u8> state(soundStateSize);
    writeSoundState(state);
    // The DSP registers are the last dspStateLength bytes of the state. Saving swaps the pair
    // back, so a state does not depend on the speaker setting.
    EXPECT_EQ(state[state.size() - dspStateLength + 0x30], 0x40);
    EXPECT_EQ(state[state.size() - dspStateLength + 0x31], 0x11);
    EXPECT_EQ(dspRegisterFile[0x31], 0x40) << "the live registers stay reversed";
    config.reverseStereo = false;
}

TEST(DspRegisters, KeyOffReleasesFromTheLevelReached) {
    switchOnAtUnitRate();
    playNote(2, steady, {{7, 0x7F}}); // direct GAIN: level 0x7F0000
    ASSERT_EQ(soundMixerState.voices[2].envelopeLevel, 0x7F0000);
    // A key-on write without a voice bit leaves nothing pending.
    setDsp({{0x4C, 0x00}});
    EXPECT_EQ(dspRegisterFile[0x4C], 0x00);
    EXPECT_EQ(io.pendingKeyOnMask, 0);

    setDsp({{0x5C, 0x04}});
    const Voice& voice = soundMixerState.voices[2];
    // The fall per step is the level reached over 256: 0x7F0000 / 256 = 0x7F00. A release from a
    // lower level thus has smaller steps.
    EXPECT_EQ(voice.envelopeDelta, -0x7F00);
    EXPECT_EQ(voice.envelopeCount, 255u);
    EXPECT_EQ(voice.envelopeState, EnvelopeState::release);
    EXPECT_EQ(dspRegisterFile[0x5C], 0x04);
    // Key-off also sets the voice's bit in 0x7C, and its envelope register 0x28 reads 0 at once,
    // although the release has yet to run.
    EXPECT_EQ(dspRegisterFile[0x7C], 0x04);
    EXPECT_EQ(dspRegisterFile[0x28], 0);

    // In release, the envelope registers are only stored.
    setDsp({{0x25, 0x8F}, {0x26, 0x00}, {0x27, 0x1F}});
    EXPECT_EQ(voice.envelopeDelta, -0x7F00);
    EXPECT_EQ(voice.envelopeState, EnvelopeState::release);
    EXPECT_EQ(dspRegisterFile[0x27], 0x1F);
}

} // namespace
} // namespace tavro::test
