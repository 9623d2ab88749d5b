// From a key-on to the ear, on virtual time: the mixer, the driver, the card and the desktop's reserve, in front of
// a model of an audio device.
#include "platform/audio_reserve.h"
#include "platform/host.h"
#include "sound/rig.h"

#include <deque>

namespace tavro::test {
namespace {

using namespace std::chrono_literals;
using platform::Duration;

class Playback : public testing::Test, public platform::Host {
protected:
    struct Outcome {
        int gaps = 0;
        int notesLost = 0;
        double longestDelay = 0; // seconds
    };

    void SetUp() override {
        platform::useHost(*this);
        guiSettings.soundInterpolation = false;
        soundBlasterSettings.dmaChannel16Bit = 5;
        switchOn();
        playNote(1, steady, {{7, 0x10}}); // a quiet floor, in which a gap shows
        ASSERT_TRUE(platform::setInterruptVector(soundBlasterSettings.interruptVector(), soundCardInterrupt));
    }

    bool startAudio(int rate, int channels) override {
        device = {rate, channels, static_cast<int>(rate * bufferSeconds)};
        reserve = platform::AudioReserve(rate, channels);
        queue.clear();
        nextPull = seconds();
        return true;
    }

    void playAudio(std::span<const i16> block) override {
        runDevice();
        std::ranges::copy(reserve.admit(block, queue.size() / device.channels), std::back_inserter(queue));
    }

    void start(bool stereo, u8 rateIndex) {
        stopSoundOutput();
        options.stereoEnabled = stereo;
        options.sampleRateIndex = rateIndex;
        setupSoundRate();
        startSoundOutput();
        play(30);
    }

    // A game that is deaf to interrupts for 10 ms of each frame, and clicks in every seventeenth.
    Outcome play(int frames) {
        outcome = {};
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % 17 == 0 && frame + 17 <= frames) {
                outcome.notesLost += 1;
                keyOnTime = seconds();
                playNote(0, click);
            }
            stall(10ms);
            platform::sleepFor(6667us);
        }
        return outcome;
    }

    void stall(Duration span) { sleepUntil(time() + span); }

    double deviceSpeed = 1;
    double bufferSeconds = platform::deviceBufferSeconds;

private:
    double seconds() { return std::chrono::duration<double>(time()).count(); }

    // The device takes a buffer while it still plays the one before.
    void runDevice() {
        const double frameTime = 1 / (device.rate * deviceSpeed);
        for (; nextPull <= seconds(); nextPull += device.bufferFrames * frameTime) {
            for (int frame = 0; frame < device.bufferFrames; ++frame) {
                const i16 value = queue.empty() ? 0 : queue.front();
                queue.erase(queue.begin(), queue.begin() + (queue.empty() ? 0 : device.channels));
                hear(value, nextPull + (device.bufferFrames + frame) * frameTime);
            }
        }
    }

    void hear(i16 value, double when) {
        constexpr i16 loud = 8000;
        outcome.gaps += value == 0 && lastValue != 0;
        if (value > loud && lastValue <= loud) {
            outcome.notesLost -= 1;
            outcome.longestDelay = std::max(outcome.longestDelay, when - keyOnTime);
        }
        lastValue = value;
    }

    struct {
        int rate, channels, bufferFrames;
    } device{};
    platform::AudioReserve reserve;
    std::deque<i16> queue;
    double nextPull = 0;
    double keyOnTime = 0;
    i16 lastValue = 0;
    Outcome outcome;
};

TEST_F(Playback, IsPromptAndUnbrokenThoughTheDevicesClockIsOff) {
    for (u8 format = 0; format < 2 * sampleRateCount; ++format) {
        const bool stereo = format >= sampleRateCount;
        SCOPED_TRACE(testing::Message() << "rate " << format % sampleRateCount << ", stereo " << stereo);
        deviceSpeed = format % 2 ? 0.998 : 1.002; // 20 ms in the time played
        start(stereo, format % sampleRateCount);
        const Outcome outcome = play(600);
        EXPECT_EQ(outcome.gaps, 0);
        EXPECT_EQ(outcome.notesLost, 0);
        // At 8000 Hz in mono, the driver's two blocks alone take 78 ms.
        EXPECT_LT(outcome.longestDelay, format == 0 ? 0.120 : 0.100);
    }
}

TEST_F(Playback, AStallCostsOneGapAndNoLastingDelay) {
    start(true, 5);
    stall(200ms);
    EXPECT_EQ(play(120).gaps, 1);
    EXPECT_LT(play(120).longestDelay, 0.075);
}

TEST_F(Playback, ADeviceThatInsistsOnALargerBufferIsKeptFed) {
    bufferSeconds = 1024 / 48000.0;
    start(true, 5);
    EXPECT_EQ(play(600).gaps, 0);
}

} // namespace
} // namespace tavro::test
