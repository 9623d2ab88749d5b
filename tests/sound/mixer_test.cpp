#include "base/shortcuts.h"
#include "core/io/io_state.h"
#include "core/messages.h"
#include "core/session.h"
#include "sound/mixer/interpolation.h"
#include "sound/mixer/noise.h"
#include "sound/rig.h"
#include "sound/state.h"

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace tavro::test {
namespace {

using Values = std::vector<i32>;

Values firstFrame() {
    mixSoundBlock();
    return {mixBuffer.begin(), mixBuffer.begin() + soundFormat.channels()};
}

TEST(Interpolation, CurveHasTheDocumentedLandmarks) {
    const auto curve = gaussianCurve();
    EXPECT_TRUE(std::ranges::is_sorted(curve));
    EXPECT_EQ(std::ranges::count(curve, 0), 16);
    EXPECT_EQ((std::array<int, 4>{curve[255], curve[256], curve[510], curve[511]}), (std::array{370, 374, 1305, 1305}));
    for (const auto& weights : gaussTable) {
        const int sum = std::reduce(weights.begin(), weights.end());
        EXPECT_TRUE(sum >= 2043 && sum <= 2046) << sum;
    }
}

TEST(Interpolation, SmoothsTheStartOfANoteAndCarriesAcrossBlocks) {
    switchOnAtUnitRate();
    guiSettings.soundInterpolation = true;
    playNote(0, square);
    const Values values = mixBlocks(1);
    const auto weighted = [](int weight) { return 16384 * weight / 2048 * 124 / 128.0; };
    const std::pair<int, int> weightAtFrame[] = {{0, 0}, {1, 373}, {2, 373 + 1304}, {16, 2046}, {17, 369 + 1304 - 373}};
    for (const auto& [frame, weight] : weightAtFrame)
        EXPECT_NEAR(values[frame], weighted(weight), 1) << frame;
}

// Frames a few at a time, at any pitch and phase, and in the loudest windows too: each is the sum of four samples
// under the curve's points for its phase, each made one less. The level beside it moves by its delta at each frame.
TEST(Interpolation, WeighsFourSamplesAtEachFrameOfARun) {
    const auto curve = gaussianCurve();
    const auto weight = [&](unsigned point) { return std::max(curve[point] - 1, 0); };
    std::mt19937 random(19);
    // Three samples of the block before, then the block's sixteen and the sixteen of each of the three after it.
    std::array<i16, 67> window;
    for (unsigned trial = 0; trial < 300; ++trial) {
        for (i16& sample : window)
            sample = trial % 3 == 0 ? INT16_MIN : trial % 3 == 1 ? INT16_MAX : static_cast<i16>(random());
        const u32 position = random() % (4 * blockUsedUp);
        const u32 step = random() % 0x300'0000;
        const u32 inBlocks = step == 0 ? 17 : (4 * blockUsedUp - position + step - 1) / step;
        const std::size_t frames = 1 + random() % std::min<u32>(inBlocks, 17);
        const u32 level = static_cast<u32>(random()), delta = static_cast<u32>(random());
        std::array<i16, 20> out{}, levels{};
        interpolateFrames(window.data(), position, step, frames, out.data(), {level, delta, levels.data()});
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const u32 at = position + static_cast<u32>(frame) * step;
            const unsigned sample = at >> 24, phase = at >> 16 & 0xFF;
            const int sum = window[sample] * weight(255 - phase) + window[sample + 1] * weight(511 - phase) +
                            window[sample + 2] * weight(256 + phase) + window[sample + 3] * weight(phase);
            ASSERT_EQ(out[frame], sum >> 11) << trial << ' ' << frame;
            ASSERT_EQ(levels[frame], static_cast<i16>((level + static_cast<u32>(frame) * delta) >> 16)) << frame;
        }
    }
}

// Interpolating, a voice still stops where its sample ends and goes round its loop: one block of a click, and the
// two blocks of a square. At pitch $1000 every frame has phase 0, where the weights are 369, 1304, 373 and 0.
TEST(Interpolation, StopsAndLoopsWhereTheSampleDoes) {
    switchOnAtUnitRate();
    guiSettings.soundInterpolation = true;
    playNote(0, click);
    playNote(1, square);
    const Values values = mixBlocks(2);
    const auto heard = [](auto sample, int frame) {
        const int sum = 369 * sample(frame - 3) + 1304 * sample(frame - 2) + 373 * sample(frame - 1);
        return (sum >> 11) * 124 >> 7;
    };
    const auto click = [](int at) { return at >= 0 && at < 16 ? 16384 : 0; };
    const auto square = [](int at) { return at < 0 ? 0 : at % 32 < 16 ? 16384 : -16384; };
    for (int frame = 0; frame < static_cast<int>(values.size()); ++frame)
        ASSERT_EQ(values[frame], (frame < 16 ? heard(click, frame) : 0) + heard(square, frame)) << frame;
    EXPECT_EQ(dspRegisterFile[0x7C], 0b11);
    EXPECT_EQ(dspRegisterFile[0x08], 0);
    EXPECT_EQ(dspRegisterFile[0x18], 127);
}

TEST(Mixer, VolumesSetTheSidesAndTheirSigns) {
    switchOnAtUnitRate(true);
    playNote(0, steady, {{0, 0}});
    EXPECT_EQ(firstFrame(), (Values{0, fullNote}));

    // $40 is 96 on the curve and $C0 is -95: 96 -> 94 -> 93, -95 -> -94 -> -94.
    setDsp({{0, 0x40}, {1, 0xC0}});
    EXPECT_EQ(firstFrame(), (Values{93 * 128, -94 * 128}));

    config.reverseStereo = true;
    applyReverseStereoChange();
    EXPECT_EQ(firstFrame(), (Values{-94 * 128, 93 * 128}));
    setDsp({{0, 0x7F}, {0x1C, 0xFF}}); // a master volume of -1 counts as 0
    EXPECT_EQ(firstFrame(), (Values{0, fullNote}));
    config.reverseStereo = false;
    applyReverseStereoChange();
    EXPECT_EQ(firstFrame(), (Values{fullNote, 0}));

    options.stereoEnabled = false;
    setupSoundRate();
    EXPECT_EQ(mixBlocks(1).back(), 61 * 128); // 125 / 2 = 62 -> 61
}

TEST(Mixer, ASampleEndsOrLoopsAtItsEndBlock) {
    switchOnAtUnitRate();
    playNote(0, click);
    playNote(1, square);
    playNote(2, square);
    soundChannelEnable[2] = false;
    const Values values = mixBlocks(2);
    for (unsigned frame = 0; frame < values.size(); ++frame)
        ASSERT_EQ(values[frame], (frame < 16 ? 2 : frame % 32 < 16 ? 1 : -1) * fullNote) << frame;
    EXPECT_EQ(dspRegisterFile[0x7C], 0b011);
    EXPECT_EQ(dspRegisterFile[0x08], 0);
    EXPECT_EQ(dspRegisterFile[0x18], 127);

    session.movieState = MovieState::recording;
    mixBlocks(1);
    EXPECT_EQ(dspRegisterFile[0x7C], 0);
    EXPECT_EQ(dspRegisterFile[0x18], 0);
}

TEST(Mixer, KeyOnWaitsForTheSchedulerAndKeyOffCancelsIt) {
    switchOnAtUnitRate();
    io.latchedKeyOnMask = 0x82;
    setDsp({{0x5C, 0x01}, {0x4C, 0x01}, {0x4C, 0x06}, {0x5C, 0x02}});
    EXPECT_EQ(io.pendingKeyOnMask, 0x05);
    EXPECT_EQ(io.latchedKeyOnMask, 0x80);
    EXPECT_EQ(dspRegisterFile[0x7C], 0x02);
    EXPECT_FALSE(isAudible(0));
}

TEST(Mixer, KeyOnRefusesOneSoundEffect) {
    switchOnAtUnitRate();
    setDsp({{0x5D, 6}});
    for (const int left : {0x3F, 0x40, 0xF0}) {
        playNote(0, square, {{0, left}, {1, 0}, {4, 7}, {5, 0xFF}, {6, 0x50}, {7, 0}});
        EXPECT_EQ(isAudible(0), left != 0x3F);
        EXPECT_EQ(dspRegisterFile[0], left == 0x3F ? 0x0F : left);
    }
}

TEST(Mixer, ALoudDifferentNeighbourModulatesThePitch) {
    switchOnAtUnitRate();
    setDsp({{0x2D, 0x02}});
    const struct {
        Sample modulator;
        int level;
        double frequency;
    } cases[] = {
        {steady, 127, 1024 * (128 + 63) / 128.0},
        {steadyNegative, 127, 1024 * (128 - 64) / 128.0},
        {steady, 0x3F, 1024},
        {square, 127, 1024},
    };
    for (const auto& [modulator, level, frequency] : cases) {
        playNote(0, modulator, {{0, 0}, {1, 0}, {7, level}});
        playNote(1, square);
        EXPECT_NEAR(frequencyOf(mixBlocks(20), 32768), frequency, 2) << modulator << ' ' << level;
    }
}

TEST(Mixer, NoiseVoicesReadTheTableAtTheirClock) {
    switchOnAtUnitRate();
    setDsp({{0x3D, 0x01}, {0x6C, 0x3E}}); // 16000 Hz
    playNote(0, steady);
    const Values values = mixBlocks(1);
    for (unsigned frame = 0; frame < values.size(); ++frame)
        ASSERT_EQ(values[frame], noiseTable[(frame + 1) * 16000 / 32768] * 124 >> 7) << frame;
}

TEST(Mixer, LowPassAveragesEachSideAcrossBlocks) {
    switchOnAtUnitRate(true);
    guiSettings.soundLowPass = true;
    playNote(0, steady, {{0, 0}});
    const Values values = mixBlocks(2);
    EXPECT_EQ(values[1], fullNote / 2);
    for (unsigned index = 2; index < values.size(); ++index)
        ASSERT_EQ(values[index], index % 2 ? fullNote : 0) << index;
}

constexpr unsigned echoLength = 172 * (32768 / 16) / 689; // EDL 1
constexpr i32 firstEcho = 16384 * 126 / 128 * 63 / 128;   // EVOL $40

void clickWithEcho(Registers registers) {
    setDsp({{0x6C, 0}, {0x7D, 1}, {0x4D, 1}, {0x2C, 0x40}, {0x3C, 0}});
    setDsp(registers);
    playNote(0, click);
}

TEST(Echo, RepeatsWithFeedbackOnItsOwnSide) {
    switchOnAtUnitRate(true);
    clickWithEcho({{0x0D, 0x40}});
    const Values values = mixBlocks(5);
    for (unsigned frame = 16; frame < values.size() / 2; ++frame) {
        ASSERT_EQ(values[2 * frame], frame % echoLength < 16 ? firstEcho >> (frame / echoLength - 1) : 0) << frame;
        ASSERT_EQ(values[2 * frame + 1], 0) << frame;
    }
}

TEST(Echo, FilterTapsLieTwoFramesApart) {
    switchOnAtUnitRate();
    clickWithEcho({{0x0F, 0x40}, {0x7F, 0x80}}); // a half now, less the whole of 14 frames ago
    const Values values = mixBlocks(2);
    for (unsigned frame = 0; frame < 40; ++frame)
        ASSERT_EQ(values[echoLength + frame], (frame < 16) * (firstEcho / 2) - (frame >= 14 && frame < 30) * firstEcho);
}

// Five frames, less than a block and less than the filter reaches back: the taps hear values from earlier trips.
TEST(Echo, FiltersARingShorterThanItsTaps) {
    constexpr unsigned shortEcho = 2 * (32768 / 16) / 689; // EDL 0
    const auto mixClick = [](int echoVolume) {
        switchOnAtUnitRate();
        clickWithEcho({{0x7D, 0}, {0x2C, echoVolume}, {0x0F, 0x40}, {0x7F, 0x80}});
        return mixBlocks(1);
    };
    const Values dry = mixClick(0);
    const Values wet = mixClick(0x40);
    for (unsigned frame = 0; frame < 40; ++frame) {
        const i32 echo = wet[shortEcho + frame] - dry[shortEcho + frame];
        ASSERT_EQ(echo, (frame < 16) * (firstEcho / 2) - (frame >= 14 && frame < 30) * firstEcho) << frame;
    }
}

// Blocks enough for `rounds` trips around the ring; the last `echoLength` values are the last trip.
Values mixRounds(unsigned rounds) {
    return mixBlocks((rounds * echoLength + soundFormat.samplesPerHalf - 1) / soundFormat.samplesPerHalf);
}

Values lastRound(const Values& values) { return {values.end() - echoLength, values.end()}; }

TEST(Echo, ThatGainsStaysWithinSixteenBitsAndDiesWhenTheFeedbackIsLowered) {
    switchOnAtUnitRate();
    // Two taps of 127 and a feedback of 127: the click comes back almost twice as loud at each trip, and would pass
    // 32 bits after 18 of them.
    clickWithEcho({{0x0D, 0x7F}, {0x0F, 0x7F}, {0x1F, 0x7F}});
    const Values loud = mixRounds(40);
    for (std::size_t frame = 16; frame < loud.size(); ++frame)
        ASSERT_TRUE(loud[frame] >= 0 && loud[frame] <= INT16_MAX) << frame; // the echo alone, and all of it positive
    EXPECT_EQ(peakOf(lastRound(loud)), INT16_MAX);

    // A feedback of 32 takes away more than half at each trip: from 16 bits, nothing is left after 16 of them.
    setDsp({{0x0D, 0x20}});
    EXPECT_EQ(peakOf(lastRound(mixRounds(20))), 0);
}

TEST(Echo, KeepsItsRingWithinSixteenBitsWithoutAFilterToo) {
    switchOnAtUnitRate();
    // A steady note sent at full echo volume, fed back at 127: unbounded, the ring would settle near 128 times the
    // note. It holds 32767, heard on top of the note.
    setDsp({{0x6C, 0}, {0x7D, 1}, {0x4D, 1}, {0x2C, 0x7F}, {0x3C, 0x7F}, {0x0D, 0x7F}});
    playNote(0, steady);
    for (const i32 value : lastRound(mixRounds(20)))
        ASSERT_EQ(value, fullNote + INT16_MAX);
}

TEST(Echo, IsNotHeardWhenAnyoneSwitchesItOff) {
    switchOnAtUnitRate();
    const auto echoHeard = [](auto afterClick) {
        mixBlocks(1);
        afterClick();
        return peakOf(mixBlocks(3)) != 0;
    };
    clickWithEcho({});
    setDsp({{0x4D, 0}}); // too late for this note
    EXPECT_TRUE(echoHeard([] {}));
    clickWithEcho({{0x4D, 0}});
    EXPECT_FALSE(echoHeard([] {}));
    clickWithEcho({});
    EXPECT_FALSE(echoHeard([] {
        setDsp({{0x6C, 0x20}});
        mixBlocks(1);
        setDsp({{0x6C, 0}});
    }));
    clickWithEcho({});
    EXPECT_FALSE(echoHeard([] { config.echoDisabled = true; }));
}

TEST(Echo, KeepsItsDelayWhenTheFormatChanges) {
    options.sampleRateIndex = 3;
    soundBlasterSettings.dmaChannel16Bit = 5;
    guiSettings.soundInterpolation = false;
    switchOn();
    clickWithEcho({{0x7D, 15}});
    mixBlocks(21);
    for (const u8 rate : {3, 0}) {
        options.stereoEnabled = true;
        options.sampleRateIndex = rate;
        setupSoundRate();
        playNote(0, click);
        const Values values = mixBlocks(30);
        const auto echo = std::find_if(values.begin() + 100, values.end(), std::identity{});
        EXPECT_NEAR((echo - values.begin()) / 2.0 / soundFormat.mixingRate, 0.2344, 0.001);
    }
}

TEST(Volume, LevelZeroSilencesTheEchoToo) {
    switchOnAtUnitRate();
    clickWithEcho({});
    options.volumeLevel = 0;
    applyVolumeLevel();
    EXPECT_EQ(peakOf(mixBlocks(4)), 0);
    EXPECT_EQ(messageLine.messageText(), "VOLUME LEVEL : 0  ");
}

// Eight voices of random samples, volumes, pitches and envelopes, with noise, pitch modulation, key-offs and a
// filtered echo, keyed on again now and then, one of them on a sample whose blocks run across the end of sound RAM;
// what came out of each block, then the sound's saved state, with the shortcuts `off` switched off. At the low rate,
// 8000 Hz on an 8-bit card, a voice at the highest pitches steps over more than a block in a frame.
Values mixRandomVoices(unsigned seed, bool stereo, bool interpolated, bool lowRate, const std::vector<Shortcut>& off) {
    for (const Shortcut shortcut : off)
        shortcutsOff[static_cast<std::size_t>(shortcut)] = true;
    options.stereoEnabled = stereo;
    options.sampleRateIndex = lowRate ? 0 : 5;
    soundBlasterSettings.dmaChannel16Bit = lowRate ? 0 : 5;
    setupSoundRate();
    powerOnSound();
    setDsp({{0x5D, 0x02}, {0x0C, 0x7F}, {0x1C, 0x7F}, {0x6C, 0x20}});
    guiSettings.soundInterpolation = interpolated;
    // What the last run left behind: the noise, and the modulation of a voice whose modulator stopped early. The
    // noise that stands in for blocks that overflow runs on from run to run, so it is left out.
    guiSettings.soundNoiseOff = true;
    noiseGenerator.noisePosition = 0;
    soundMixerState = {};
    addSample(steady, {flatBlock(0xC3, 0x44)});
    setDsp({{0x2D, 0x02}});
    playNote(0, steady, {{7, 1}});
    mixBlocks(1);

    std::mt19937 random(seed);
    const auto byte = [&] { return static_cast<int>(random() % 256); };
    for (unsigned address = 0; address < 0x10000; ++address)
        soundCpuRam[address] = static_cast<u8>(byte());
    for (unsigned entry = 0; entry < 7; ++entry)
        poke(0x200 + 4 * entry, {0, static_cast<u8>(3 + random() % 0x70), static_cast<u8>(byte()), 0x30});
    poke(0x200 + 4 * 7, {0xF2, 0xFF, 0xFB, 0xFF}); // the second block begins at $FFFB and ends at $0003
    setDsp({{0x2D, byte()},
            {0x3D, byte() & byte()},
            {0x4D, byte()},
            {0x6C, byte() & 0x1F},
            {0x0D, byte()},
            {0x2C, byte()},
            {0x3C, byte()},
            {0x6D, 0xE0},
            {0x7D, 1}});
    for (u8 tap = 0; tap < 8; ++tap)
        setDsp({{static_cast<u8>(0x0F + 0x10 * tap), byte() % 0x40}});

    Values seen;
    for (unsigned block = 0; block < 24; ++block) {
        for (unsigned voice = 0; voice < voiceCount; ++voice)
            if (block == 0 || random() % 6 == 0)
                playNote(voice, square,
                         {{0, byte()},
                          {1, byte()},
                          {2, byte()},
                          {3, random() % 4 == 0 ? 0x3F : byte() % 0x40}, // a quarter at the highest pitches
                          {4, byte() % 8},
                          {5, byte()},
                          {6, byte()},
                          {7, byte()}}); // any of the eight samples
        setDsp({{0x5C, random() % 4 == 0 ? byte() & byte() : 0}});
        const Values values = mixBlocks(1);
        seen.insert(seen.end(), values.begin(), values.end());
    }
    EXPECT_GT(peakOf(seen), 0) << "the voices are heard";
    // Not the mixer's working copies, which a run fills further ahead than the plain rule.
    Bytes state(soundStateSize);
    writeSoundState(state);
    seen.insert(seen.end(), state.begin(), state.end());
    shortcutsOff = {};
    return seen;
}

// Each shortcut of the mixer, switched off alone, and all of them together, leave every block and the saved state as
// they are with all on.
TEST(Mixer, EachShortcutAddsWhatThePlainRuleAdds) {
    const std::vector<Shortcut> mixerShortcuts{Shortcut::oneMixerPass, Shortcut::voiceRuns, Shortcut::echoLanes,
                                               Shortcut::nibbleLanes, Shortcut::repeatedBlocks};
    std::vector<std::vector<Shortcut>> plainRuns;
    for (const Shortcut shortcut : mixerShortcuts)
        plainRuns.push_back({shortcut});
    plainRuns.push_back(mixerShortcuts);
    switchOnAtUnitRate();
    for (unsigned seed = 0; seed < 12; ++seed)
        for (const bool stereo : {false, true})
            for (const bool interpolated : {false, true})
                for (const bool lowRate : {false, true}) {
                    const Values usual = mixRandomVoices(seed, stereo, interpolated, lowRate, {});
                    for (const std::vector<Shortcut>& off : plainRuns)
                        ASSERT_EQ(mixRandomVoices(seed, stereo, interpolated, lowRate, off), usual)
                            << "seed " << seed << ", stereo " << stereo << ", interpolated " << interpolated
                            << ", low rate " << lowRate << ", "
                            << (off.size() == 1 ? shortcutNames[static_cast<std::size_t>(off[0])] : "all") << " off";
                }
}

} // namespace
} // namespace tavro::test
