#include "sound/mixer/mixer.h"

#include "base/shortcuts.h"
#include "core/session.h"
#include "settings/gui_settings.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/envelope.h"
#include "sound/mixer/voice_track.h"
#include "sound/mixer/volume.h"

#include <cstdlib>
#include <utility>

namespace tavro {
namespace {

// Lifts quiet voices, which the coarse 8-bit products further on would otherwise lose.
constexpr std::array<i8, 128> voiceVolumeCurve{
    0,   3,   6,   9,   12,  15,  17,  18,  19,  21,  22,  23,  24,  24,  26,  28,  30,  31,  33,  35,  36,  38,
    40,  41,  43,  45,  46,  48,  49,  51,  52,  54,  56,  57,  58,  60,  61,  63,  64,  66,  67,  68,  70,  71,
    72,  74,  75,  76,  78,  79,  80,  81,  82,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  96,  96,
    97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 106, 107, 108, 109, 110, 110, 111, 112, 112, 113, 114, 114,
    115, 116, 116, 117, 117, 118, 118, 119, 120, 120, 120, 121, 121, 122, 122, 123, 123, 123, 124, 124, 124, 125,
    125, 125, 126, 126, 126, 126, 126, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
};

struct Pan {
    i8 left;
    i8 right;

    [[nodiscard]] i8 mono() const {
        const int mean = (std::abs(left) + std::abs(right)) / 2;
        return static_cast<i8>(left < 0 || right < 0 ? -mean : mean);
    }
};

VoiceTrack track;
std::array<i32, 2> lowPassCarry{};

i8 curvedVolume(unsigned voice, VoiceRegister side) {
    const auto volume = static_cast<i8>(voiceRegister(voice, side));
    return volume < 0 ? ~voiceVolumeCurve[~volume] : voiceVolumeCurve[volume];
}

// The level and the volume are multiplied first, in 16 bits.
i32 scaledByHeldLevel(i16 sample, i16 heldLevel, i16 volume) {
    const i16 gain = static_cast<i16>(heldLevel * volume) >> 7;
    return sample * gain >> 7;
}

i32 scaled(i16 sample, i16 level, i16 volume) {
    return scaledByHeldLevel(sample, std::clamp<i16>(level, 0, fullLevel), volume);
}

template <MixBuffer& bus>
void addTrack(Pan pan) {
    const std::size_t frames = wholeGroups(soundFormat.framesPerBlock());
    if (soundFormat.stereo) {
        for (std::size_t frame = 0; frame < frames; ++frame) {
            bus[2 * frame] += scaled(track.samples[frame], track.levels[frame], pan.left);
            bus[2 * frame + 1] += scaled(track.samples[frame], track.levels[frame], pan.right);
        }
    } else {
        const i8 volume = pan.mono();
        for (std::size_t frame = 0; frame < frames; ++frame)
            bus[frame] += scaled(track.samples[frame], track.levels[frame], volume);
    }
}

// The same sums as adding the track to both buses, one after the other, in one pass over the track.
void addTrackWithSend(Pan dry, Pan send) {
    const std::size_t frames = wholeGroups(soundFormat.framesPerBlock());
    if (soundFormat.stereo) {
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const i16 sample = track.samples[frame];
            const i16 level = std::clamp<i16>(track.levels[frame], 0, fullLevel);
            mixBuffer[2 * frame] += scaledByHeldLevel(sample, level, dry.left);
            mixBuffer[2 * frame + 1] += scaledByHeldLevel(sample, level, dry.right);
            echoSendBuffer[2 * frame] += scaledByHeldLevel(sample, level, send.left);
            echoSendBuffer[2 * frame + 1] += scaledByHeldLevel(sample, level, send.right);
        }
    } else {
        const i8 dryVolume = dry.mono();
        const i8 sendVolume = send.mono();
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const i16 sample = track.samples[frame];
            const i16 level = std::clamp<i16>(track.levels[frame], 0, fullLevel);
            mixBuffer[frame] += scaledByHeldLevel(sample, level, dryVolume);
            echoSendBuffer[frame] += scaledByHeldLevel(sample, level, sendVolume);
        }
    }
}

void mixVoice(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    const Pan send{curvedVolume(number, VoiceRegister::volumeLeft), curvedVolume(number, VoiceRegister::volumeRight)};
    voice.voiceVolumeLeft = static_cast<i8>(scaleByVolume(send.left, mixerVolumes.master.left));
    voice.voiceVolumeRight = static_cast<i8>(scaleByVolume(send.right, mixerVolumes.master.right));
    const Pan dry{voice.voiceVolumeLeft, voice.voiceVolumeRight};
    voice.voiceVolumeMono = dry.mono();

    playVoice(number, track);
    const bool feedsEcho = isEchoOn() && voice.voiceEchoEnabled && !hasVoiceBit(DspRegister::noiseEnable, number);
    if (feedsEcho && shortcutOn(Shortcut::oneMixerPass))
        return addTrackWithSend(dry, send);
    addTrack<mixBuffer>(dry);
    if (feedsEcho)
        addTrack<echoSendBuffer>(send);
}

// The mean of each value and the one before it.
void applyLowPass() {
    const unsigned channelMask = soundFormat.channels() - 1;
    for (unsigned index = 0; index < soundFormat.samplesPerHalf; ++index) {
        const i32 half = mixBuffer[index] >> 1;
        mixBuffer[index] = half + std::exchange(lowPassCarry[index & channelMask], half);
    }
}

} // namespace

void mixSoundBlock() {
    // The card decides when a block is mixed. A movie or a linked game must run the same whenever that is, so its
    // sound program is told nothing of the voices' progress.
    const bool hideProgress = session.mustBeRepeatable();

    mixBuffer.fill(0);
    echoSendBuffer.fill(0);
    for (unsigned voice = 0; voice < voiceCount; ++voice) {
        if (!isAudible(voice))
            continue;
        mixVoice(voice);
        voiceRegister(voice, VoiceRegister::envx) =
            hideProgress ? 0 : levelByte(soundMixerState.voices[voice].envelopeLevel);
    }
    mixEcho();
    if (hideProgress)
        dspRegisterFile[DspRegister::endx] = 0;
    if (guiSettings.soundLowPass)
        applyLowPass();
}

} // namespace tavro
