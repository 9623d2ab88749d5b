#include "sound/mixer/sound_rate.h"

#include "core/messages.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "sound/mixer/brr.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/mixer.h"
#include "sound/mixer/noise.h"
#include "sound/mixer/sound_blaster.h"
#include "sound/mixer/time_tables.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tavro {
namespace {

constexpr SoundRate soundRateTables[sampleRateCount] = {
    {8000, 131, 193, 8192, 320, 320},   // "8000Hz"
    {10989, 165, 210, 11289, 320, 320}, // "11025Hz"
    {22222, 211, 233, 22579, 320, 500}, // "22050Hz"
    {43478, 233, 0, 45158, 500, 900},   // "44100Hz"
    {15874, 193, 0, 16384, 320, 400},   // "16000Hz"
    {32258, 225, 0, 32768, 400, 750},   // "32000Hz"
};

constexpr u8 lastEightBitStereoRate = 2;
constexpr u16 noCachedPitch = 0xFFFE;

SoundFormat chosenFormat() {
    const bool stereo = options.stereoEnabled;
    const bool sixteenBit = soundBlasterSettings.sixteenBit();
    const u8 lastRate = stereo && !sixteenBit ? lastEightBitStereoRate : sampleRateCount - 1;
    options.sampleRateIndex = std::min(options.sampleRateIndex, lastRate);

    // The mixer takes the DSP's rate for 32768 Hz. Overstating the card's rate as much brings the pitch back to true.
    const SoundRate& rate = soundRateTables[options.sampleRateIndex];
    const u32 cardRate = sixteenBit ? rate.cardRate16Bit : rate.cardRate8Bit;
    return {.rate = rate,
            .stereo = stereo,
            .mixingRate = guiSettings.soundRaisePitch ? cardRate : cardRate * 1024 / 1000,
            .samplesPerHalf = stereo ? rate.stereoBlockValues : rate.monoBlockValues};
}

} // namespace

void setupSoundRate() {
    const SoundFormat before = std::exchange(soundFormat, chosenFormat());
    soundMixerState.previousMixingRate = soundFormat.mixingRate;
    scaleTimeTablesToRate(soundFormat.mixingRate);
    for (Voice& voice : soundMixerState.voices)
        voice.pitchCache = noCachedPitch;
    updateEchoLength();
    updateNoiseStep();

    // Sound that was mixed for another format would come out at the wrong pitch, or on the wrong side.
    if (soundFormat.mixingRate != before.mixingRate || soundFormat.stereo != before.stereo) {
        clearEcho();
        mixBuffer = {};
    }
    // The options that shape the decoded samples may have changed as well.
    clearSampleCache();
}

u8 masterVolumeScale() { return std::min(options.volumeLevel * 128 / 100, 127); }

void applyVolumeLevel() {
    reapplyVolumes();
    std::string level = std::to_string(options.volumeLevel);
    level.resize(3, ' ');
    showMessage("VOLUME LEVEL : " + level);
}

} // namespace tavro
