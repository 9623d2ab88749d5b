/*
 * Runs the sound driver against the platform's emulated card and checks what a listener would
 * hear, and in one test the port writes themselves. The fixture is the platform's host: startAudio
 * begins a new recording, playAudio appends to it, and record wraps both in one start, wait and
 * stop of the output. A test switches the machine on, may choose a format, plays notes and then
 * records. Notes and echo live in the mixer, not in the recording, so a looping note sounds on
 * through several of them.
 */
#include "platform/dpmi.h"
#include "platform/exit.h"
#include "platform/host.h"
#include "platform/ports.h"
#include "platform/services.h"
#include "sound/rig.h"
#include "support/headless.h"

namespace tavro::test {
namespace {

using namespace std::chrono_literals;

// The driver on the platform's card, with this test as the loudspeaker.
class SoundBlaster : public testing::Test, public platform::Host {
protected:
    void SetUp() override { platform::useHost(*this); }
    bool startAudio(int rate, int channels) override {
        heard = {rate, channels, {}};
        return true;
    }
    void playAudio(std::span<const i16> block) override { std::ranges::copy(block, std::back_inserter(heard.samples)); }

    // The settings take effect through setupSoundRate, so it comes last. A 16-bit DMA channel of 0
    // selects 8-bit output.
    void choose(int bits, bool stereo, u8 rateIndex) {
        soundBlasterSettings.dmaChannel16Bit = bits == 16 ? 5 : 0;
        options.stereoEnabled = stereo;
        options.sampleRateIndex = rateIndex;
        setupSoundRate();
    }

    // The handler is installed before the output starts, so that it is there for the card's first
    // interrupt. The vector is asked for each time, as a test may have changed the settings. The
    // result refers to heard, which the next recording replaces.
    const Recording& record(platform::Duration time) {
        EXPECT_TRUE(platform::setInterruptVector(soundBlasterSettings.interruptVector(), soundCardInterrupt));
        startSoundOutput();
        platform::sleepFor(time);
        stopSoundOutput();
        return heard;
    }

    Recording heard;
};

TEST_F(SoundBlaster, PlaysASquareOf32SamplesAt1000HzInEveryFormat) {
    const struct {
        int bits;
        bool stereo;
        // In 8 bits the card counts whole microseconds: 1000000 / 45 = 22222. Stereo shares them
        // between two channels, and its fastest rate here is 1000000 / (2 * 23) = 21739.
        std::array<int, 6> rates;
    } formats[] = {
        {16, false, {8192, 11289, 22579, 45158, 16384, 32768}},
        {16, true, {8192, 11289, 22579, 45158, 16384, 32768}},
        {8, true, {7937, 10870, 21739, 21739, 21739, 21739}},
        {8, false, {8000, 10989, 22222, 43478, 15873, 32258}},
    };
    switchOn();
    // Keyed on once for all formats, as the sample loops. At pitch $1000 the DSP plays 32000
    // samples a second, and 32000 / 32 = 1000 Hz.
    playNote(0, square);
    for (const auto& [bits, stereo, rates] : formats) {
        for (u8 index = 0; index < rates.size(); ++index) {
            SCOPED_TRACE(testing::Message() << bits << " bits, stereo " << stereo << ", rate " << int{index});
            choose(bits, stereo, index);
            auto wave = record(1s).channel(0);
            EXPECT_EQ(heard.rate, rates[index]);
            EXPECT_EQ(heard.channels, 1 + stereo);
            EXPECT_NEAR(wave.size(), heard.rate, soundFormat.framesPerBlock());
            // frequencyOf measures from the first rise to the last, so an irregular start would
            // shift the result.
            wave.erase(wave.begin(), wave.begin() + 2 * soundFormat.framesPerBlock());
            // The time constant cannot hit the rate exactly when it has to serve two channels.
            EXPECT_NEAR(frequencyOf(wave, heard.rate), 1000, bits == 8 && stereo ? 23 : 0.5);
            // 256 is one step of an 8-bit sample widened to 16 bits.
            EXPECT_NEAR(peakOf(wave), fullNote, 256);
        }
    }
}

TEST_F(SoundBlaster, AClickWithEdl4RepeatsAfter64Milliseconds) {
    switchOn();
    // The echo must be enabled for the voice before the note is keyed on. Each step of EDL is 16
    // ms, so 4 gives 64.
    setDsp({{0x6C, 0}, {0x7D, 4}, {0x4D, 1}, {0x2C, 0x7F}});
    for (u8 index = 0; index < sampleRateCount; ++index) {
        choose(16, true, index);
        playNote(0, click);
        const auto wave = record(300ms).channel(0);
        const auto isLoud = [](i16 value) { return value > 8000; };
        const auto first = std::ranges::find_if(wave, isLoud);
        ASSERT_GT(wave.end() - first, 100);
        // The click's 16 samples last half a millisecond, at most 23 frames, and the echo comes
        // after 524 frames or more. A skip of 100 lands between them at each rate.
        const auto second = std::find_if(first + 100, wave.end(), isLoud);
        EXPECT_NEAR(1000.0 * (second - first) / heard.rate, 64, 0.2) << heard.rate;
    }
}

TEST_F(SoundBlaster, ClampsAndSurroundsWithoutClicks) {
    switchOn();
    guiSettings.soundSurround = true;
    for (const auto& [bits, top] : {std::pair{16, 32767}, {8, 127 * 256}}) {
        choose(bits, true, 2);
        for (const Sample sample : {steady, steadyNegative}) {
            // Four notes add up to 4 * 15872 = 63488, far beyond 16 bits, so a missing clamp would
            // wrap to the other sign.
            for (unsigned voice = 0; voice < 4; ++voice)
                playNote(voice, sample);
            record(100ms);
            EXPECT_EQ(heard.channel(0).back(), sample == steady ? top : -32768);
            // The right side is the clamped left negated: 32767 gives -32767. The negative of
            // -32768 does not fit, so it becomes the top value.
            EXPECT_EQ(heard.channel(1).back(), sample == steady ? -top : top);
        }
    }
}

TEST_F(SoundBlaster, IsSilentFromTheStartAndWhilePaused) {
    switchOn();
    EXPECT_EQ(peakOf(record(100ms).samples), 0);
    // Silence in unsigned 8-bit samples is 0x80, not 0.
    EXPECT_EQ(platform::conventionalMemory()[0x20000 + 0x1FFF], 0x80);

    playNote(0, click);
    // The click is far shorter than this recording, so it would be used up if voices moved on
    // during the pause.
    soundPaused = true;
    EXPECT_EQ(peakOf(record(100ms).samples), 0);
    soundPaused = false;
    EXPECT_GT(peakOf(record(100ms).samples), 10000) << "the click has waited";
}

TEST_F(SoundBlaster, WorksWhereverItIsAndKeepsClearOfADmaBoundary) {
    // Taken before switchOn allocates the sound buffer, to shift where that lands. An 8-bit DMA
    // channel cannot count across a 64 KB boundary.
    ASSERT_TRUE(platform::allocateConventionalMemory(0xFF00));
    soundBlasterSettings = {.basePort = 0x240, .irq = 10, .dmaChannel8Bit = 3};
    switchOn();
    playNote(0, square);
    writeSoundRegister(0xF2, 0x08);
    EXPECT_NEAR(frequencyOf(record(1s).samples, 22222), 1000, 1);
    EXPECT_EQ(readSoundRegister(0xF3), 127) << "ENVX shows without being selected again";
}

TEST_F(SoundBlaster, IsProgrammedByTheBook) {
    using Writes = std::vector<std::pair<int, int>>;
    switchOn();
    Writes writes;
    // Set after switchOn, so that the list begins with the writes of startSoundOutput.
    platform::portWriteObserver = [&](u16 port, u8 value) { writes.emplace_back(port, value); };

    choose(16, true, 5);
    startSoundOutput();
    // After the reset come the rate, $8000 = 32768 with the high byte first, and the DMA channel,
    // which stays masked until its address and count are complete. Counts are one less than the
    // length: $05DB is 1500 words for the whole buffer and $02ED is 750 for the card, which
    // therefore interrupts at each half.
    EXPECT_EQ(std::exchange(writes, {}), (Writes{{0x226, 1},
                                                 {0x226, 0},
                                                 {0x22C, 0x41},
                                                 {0x22C, 0x80},
                                                 {0x22C, 0x00},
                                                 {0xD4, 5},
                                                 {0xD8, 0},
                                                 {0xD6, 0x59},
                                                 {0xC4, 0},
                                                 {0xC4, 0},
                                                 {0xC6, 0xDB},
                                                 {0xC6, 0x05},
                                                 {0x8B, 2},
                                                 {0x22C, 0xB6},
                                                 {0x22C, 0x30},
                                                 {0x22C, 0xED},
                                                 {0x22C, 0x02},
                                                 {0xD4, 1},
                                                 {0x22C, 0xD1}}));
    stopSoundOutput();
    EXPECT_EQ(writes, (Writes{{0x22C, 0xD3}, {0x22C, 0xD0}, {0x22C, 0xD9}, {0x22C, 0xD0}, {0xD4, 5}}));

    // The last write starts 8-bit playback: $1C at 22222 Hz, and the high-speed command $90 at
    // 32258 Hz.
    for (const auto& [rate, command] : {std::pair{2, 0x1C}, {5, 0x90}}) {
        choose(8, false, rate);
        startSoundOutput();
        EXPECT_EQ(writes.back(), std::pair(0x22C, command));
    }
}

// The card is needed when output starts, the buffer already at initialisation. Ending the program
// arrives here as an exception, which lets the test go on.
TEST_F(SoundBlaster, EndsTheProgramWithoutCardOrBuffer) {
    platform::refuse(platform::Service::soundCard);
    EXPECT_THROW(startSoundOutput(), platform::ProgramExit);
    platform::refuse(platform::Service::conventionalMemory);
    EXPECT_THROW(initSoundEmulation(), platform::ProgramExit);
}

} // namespace
} // namespace tavro::test
