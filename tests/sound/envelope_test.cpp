/*
 * Checks how a voice's volume envelope moves, in two ways. Some tests play a note of constant
 * value and read the level back from the mixed output; others write DSP registers and compare the
 * envelope fields of voice 0 in soundMixerState with numbers worked out by hand, where no frame is
 * mixed between the write and the check. Both begin with start, whose playNote first resets the
 * voice's registers, so nothing carries over from the case before. The output kept for levelAt is
 * emptied there too.
 */
#include "sound/rig.h"

namespace tavro::test {
namespace {

// Numbered as for voice 0. setDsp takes them as they are, while playNote adds 16 for each voice.
constexpr int adsr1 = 5, adsr2 = 6, gain = 7, envx = 8;

// The level that a steady note has at a time, measured in the output.
class Envelope : public testing::Test {
protected:
    // At 32768 frames a second, mono and without interpolation, a steady sample comes out in
    // proportion to the level, and a millisecond is 32.768 frames.
    void SetUp() override { switchOnAtUnitRate(); }

    void start(Registers registers) {
        playNote(0, steady, registers);
        output.clear();
    }

    // A level of 127 comes out as fullNote, 15872, so the division turns a value back into a
    // level. Time 48 reads frame 1572. Time 0 is the first frame mixed here since start, after any
    // blocks that a test mixed itself and dropped.
    double levelAt(double milliseconds) {
        const auto frame = static_cast<std::size_t>(milliseconds * 32.768);
        // Frames already mixed are read again from the buffer, so a later time in the same case
        // carries the note on instead of restarting it.
        while (output.size() <= frame)
            std::ranges::copy(mixBlocks(1), std::back_inserter(output));
        return 127.0 * output[frame] / fullNote;
    }

    std::vector<i32> output;
};

TEST_F(Envelope, FollowsTheTimesOfItsRegisters) {
    const struct {
        const char* name;
        Registers registers;
        std::vector<std::pair<double, double>> levels; // by milliseconds
    } cases[] = {
        {"attack of 96 ms, decay of 290 ms to 47, held",
         {{adsr1, 0xB8}, {adsr2, 0x40}},
         {{0, 0}, {48, 63}, {95, 126}, {386, 47}, {2000, 46}}},
        {"no attack; after 37 ms the sustain takes 1163 ms to reach 12",
         {{adsr1, 0xFF}, {adsr2, 0xF0}},
         {{0, 127}, {37, 121}, {1200, 13}, {2400, 0}}},
        {"a sustain faster than the decay: one fall to 12 in 28 ms",
         {{adsr1, 0x8F}, {adsr2, 0xFF}},
         {{14, 38}, {28, 12}, {56, 0}}},
        {"the same at the decay's pace", {{adsr1, 0x8F}, {adsr2, 0x1F}}, {{600, 38}, {1200, 12}}},
        {"direct", {{gain, 0x1F}}, {{0, 31}, {500, 31}}},
        {"linear decrease in 160 ms", {{gain, 0x8F}}, {{0, 127}, {80, 63}, {161, 0}}},
        {"exponential decrease in 440 ms", {{gain, 0xB4}}, {{220, 40}, {440, 12}, {900, 0}}},
        {"linear increase in 160 ms", {{gain, 0xCF}}, {{80, 63}, {161, 127}, {500, 127}}},
        {"bent increase", {{gain, 0xEF}}, {{120, 95}, {200, 111}, {281, 127}}},
        {"rate 0 stands still", {{gain, 0x80}}, {{1000, 127}}},
    };
    for (const auto& [name, registers, levels] : cases) {
        start(registers);
        for (const auto& [time, level] : levels)
            EXPECT_NEAR(levelAt(time), level, 2) << name << ", at " << time;
        // Reaching level 0 does not end a voice: the cases that fall to 0 must still be audible
        // here, unlike a released note.
        EXPECT_TRUE(isAudible(0)) << name;
    }
}

TEST_F(Envelope, ChangesCourseWhenARegisterDoes) {
    // 122 ms into an attack of 640 ms the level is 127 * 122 / 640 = 24, and 80 ms later 40. Cases
    // that expect 24 and 40 thus show an undisturbed attack.
    const Registers attacking{{adsr1, 0x84}, {adsr2, 0xE0}, {gain, 0x8F}}; // takes 640 ms
    // A linear GAIN spends its whole 160 ms on the distance that is left. After 80 ms, half of it
    // is done: 80 falls to 40, or rises by (126 - 80) / 2 to 103.
    const struct {
        const char* name;
        Registers registers, changes;
        double atOnce, after80;
    } cases[] = {
        {"GAIN decreases from where it was", {{gain, 80}}, {{gain, 0x8F}}, 80, 40},
        {"and increases", {{gain, 80}}, {{gain, 0xCF}}, 80, 103},
        {"ADSR decays from where GAIN was", {{gain, 80}, {adsr2, 0xE0}}, {{adsr1, 0xF0}}, 80, 73},
        {"ADSR2 does nothing to GAIN", {{gain, 80}}, {{adsr2, 0x1F}}, 80, 80},
        {"a new ADSR1 ends the attack", attacking, {{adsr1, 0xF4}}, 127, 117},
        {"the same value does not", attacking, {{adsr1, 0x84}}, 24, 40},
        {"nor does GAIN", attacking, {{gain, 0x10}}, 24, 40},
        {"leaving the attack starts GAIN afresh", attacking, {{adsr1, 0x04}}, 127, 63},
        {"unless it has not been set", attacking, {{gain, 0xA0}, {adsr1, 0x04}}, 24, 40},
        {"nothing stops a release", {{gain, 80}}, {{0x5C, 1}, {gain, 0x7F}}, 80, 0},
    };
    for (const auto& [name, registers, changes, atOnce, after80] : cases) {
        start(registers);
        // These blocks are not added to output, so levelAt(0) below reads the first frame after
        // the change.
        mixBlocks(10); // 122 ms
        setDsp(changes);
        EXPECT_NEAR(levelAt(0), atOnce, 2) << name;
        EXPECT_NEAR(levelAt(80), after80, 2) << name;
    }
}

// The fields worked out by hand from the tables at 11025 Hz, scaled by floor(32768 / 16) / 689.
TEST_F(Envelope, ARegisterChangeStartsItsSegmentFromTheLevelReached) {
    Voice& voice = soundMixerState.voices[0];
    const auto decayingAt80 = [&] {
        start({{adsr1, 0x8F}, {adsr2, 0x00}}); // DR 0: 13230 * 2048 / 689 = 39325 frames
        // The level has 16 fraction bits. The fraction is set here to show that a new segment
        // drops it and starts from exactly 80.
        voice.envelopeLevel = 80 << 16 | 0x1234;
        voice.envelopeState = EnvelopeState::decay;
    };

    // SR 1: 418950 * 2048 / 689 = 1245296 frames, longer than the decay. SL 0: 58 segments, the first to 122 * 80 /
    // 128.
    decayingAt80();
    setDsp({{adsr2, 0x01}});
    EXPECT_EQ(voice.envelopeState, EnvelopeState::decay);
    EXPECT_EQ(voice.envelopeLevel, 80 << 16);
    EXPECT_EQ(voice.envelopeStartLevel, 80);
    EXPECT_EQ(voice.envelopeSegmentsLeft, 58);
    EXPECT_EQ(voice.envelopeCount, 39325u / 58);
    EXPECT_EQ(voice.envelopeDelta, -((80 - 76) << 16) / 678);
    // The decay's frames are taken off the sustain's before the rest is divided: 1205971 / 6 =
    // 200995.
    EXPECT_EQ(voice.sustainSegmentTime, (1245296u - 39325) / 6);

    // SR 31: 308 * 2048 / 689 = 915 frames, shorter. With SL 0 the fall takes the decay's time, in 32 segments
    // of which the first ends at 118 * 80 / 128.
    decayingAt80();
    setDsp({{adsr2, 0x1F}});
    EXPECT_EQ(voice.envelopeState, EnvelopeState::exponentialDecrease);
    EXPECT_EQ(voice.envelopeLevel, 80 << 16);
    EXPECT_EQ(voice.envelopeCount, 39325u >> 5);
    EXPECT_EQ(voice.envelopeSegmentTime, 39325u >> 5);
    EXPECT_EQ(voice.envelopeDelta, -((80 - 73) << 16) / 1228);

    // During the attack the decay starts from full level, whatever the level.
    start({{adsr1, 0x84}, {adsr2, 0x00}});
    voice.envelopeLevel = 30 << 16;
    // Just the attack rate differs, yet that is enough to end the attack. The first decay segment
    // then aims at 122 * 127 / 128 = 121.
    setDsp({{adsr1, 0x85}});
    EXPECT_EQ(voice.envelopeState, EnvelopeState::decay);
    EXPECT_EQ(voice.envelopeLevel, 127 << 16);
    EXPECT_EQ(voice.envelopeDelta, -((127 - 121) << 16) / 678);
}

TEST_F(Envelope, GainGoesOnFromTheLevelReached) {
    Voice& voice = soundMixerState.voices[0];
    start({{gain, 0x50}});
    setDsp({{gain, 0x1F}});
    EXPECT_EQ(voice.envelopeState, EnvelopeState::direct);
    EXPECT_EQ(voice.envelopeLevel, 0x1F0000);
    // A direct level has nowhere to go: its delta is 0, and the largest count lasts about 36 hours
    // at this rate.
    EXPECT_EQ(voice.envelopeCount, 0xFFFFFFFFu);
    EXPECT_EQ(voice.envelopeDelta, 0);

    // Linear increase at rate 15: 1764 * 2048 / 689 = 5243 frames, for the 126 - 31 levels still to go.
    setDsp({{gain, 0xCF}});
    EXPECT_EQ(voice.envelopeState, EnvelopeState::increaseToFull);
    EXPECT_EQ(voice.envelopeLevel, 0x1F0000);
    EXPECT_EQ(voice.envelopeCount, 5243u);
    EXPECT_EQ(voice.envelopeDelta, (95 << 16) / 5243);
    // Bent: the same slope for three quarters of the time.
    setDsp({{gain, 0xEF}});
    EXPECT_EQ(voice.envelopeState, EnvelopeState::bentIncrease);
    EXPECT_EQ(voice.envelopeCount, 5243u - 5243 / 4 - 1);
    // Linear decrease: the 31 levels in the same time.
    setDsp({{gain, 0x8F}});
    // The state is already silent while the level still has 31 steps to fall, so the state alone
    // does not tell that the level is 0.
    EXPECT_EQ(voice.envelopeState, EnvelopeState::silent);
    EXPECT_EQ(voice.envelopeDelta, -(31 << 16) / 5243);

    // From full level there is nothing left to rise.
    setDsp({{gain, 0x7F}, {gain, 0xC1}});
    EXPECT_EQ(voice.envelopeDelta, 0);

    // An inactive voice only stores GAIN.
    voice.voiceActive = false;
    setDsp({{gain, 0x05}});
    EXPECT_EQ(voice.envelopeLevel, 127 << 16);
}

TEST_F(Envelope, ReleaseEndsTheVoiceAfter255Frames) {
    start({});
    mixBlocks(1);
    EXPECT_EQ(dspRegisterFile[envx], 127);
    // Clearing $7C along with the key-off means that the bit found at the end was set while the
    // release was mixed.
    setDsp({{0x5C, 1}, {0x7C, 0}});
    const auto values = mixBlocks(1);
    // Halfway through a linear fall of 255 frames. The tolerance of 200 is less than two levels,
    // at 125 each.
    EXPECT_NEAR(values[127], fullNote / 2, 200);
    EXPECT_GT(values[245], 0);
    // From the 255th frame on there is silence. This needs a block longer than 254 frames.
    EXPECT_EQ(peakOf(std::span(values).subspan(254)), 0);
    EXPECT_FALSE(isAudible(0));
    EXPECT_EQ(dspRegisterFile[envx], 0);
    EXPECT_EQ(dspRegisterFile[0x7C], 1);
}

TEST_F(Envelope, StaysInRangeWhenTheRateChangesUnderIt) {
    options.sampleRateIndex = 0;
    setupSoundRate();
    start({{gain, 0xEF}});
    options.sampleRateIndex = 3; // the second half of the bend now runs five times too long
    setupSoundRate();
    const auto values = mixBlocks(30);
    // The sample is constant, so sorted output means that the level never fell back. Together with
    // the last value this also bounds the rest: nothing exceeds fullNote.
    EXPECT_TRUE(std::ranges::is_sorted(values));
    EXPECT_EQ(values.back(), fullNote);
}

} // namespace
} // namespace tavro::test
