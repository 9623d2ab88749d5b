#include "sound/mixer/mixer.h"

#include "base/little_endian.h"
#include "base/shortcuts.h"
#include "core/session.h"
#include "settings/gui_settings.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/envelope.h"
#include "sound/mixer/voice_track.h"
#include "sound/mixer/volume.h"

#include <bit>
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

using WordLanes [[gnu::vector_size(16)]] = i16;
using LongLanes [[gnu::vector_size(16)]] = i32;

// (sample x gain) >> 7 in each lane, added to the bus's eight values from `values` on.
[[gnu::always_inline]] inline void addProducts(i32* values, WordLanes samples, WordLanes gains) {
    const WordLanes low = samples * gains;
    WordLanes high;
    for (unsigned lane = 0; lane < 8; ++lane)
        high[lane] = static_cast<i16>(samples[lane] * gains[lane] >> 16);
    const auto first = std::bit_cast<LongLanes>(__builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11));
    const auto second = std::bit_cast<LongLanes>(__builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15));
    storeLe(values, loadLe<LongLanes>(values) + (first >> 7));
    storeLe(values + 4, loadLe<LongLanes>(values + 4) + (second >> 7));
}

// Eight frames of the track, laid out as a bus: in stereo each frame's sample and level stand twice, for its left
// and its right value.
template <bool stereo>
class TrackGroup {
public:
    static constexpr std::size_t values = stereo ? 16 : 8;

    explicit TrackGroup(std::size_t frame) {
        const auto samples = loadLe<WordLanes>(&track.samples[frame]);
        auto levels = loadLe<WordLanes>(&track.levels[frame]);
        levels = levels < 0 ? 0 : levels;
        levels = levels > fullLevel ? fullLevel : levels;
        if constexpr (stereo) {
            samples_ = {__builtin_shufflevector(samples, samples, 0, 0, 1, 1, 2, 2, 3, 3),
                        __builtin_shufflevector(samples, samples, 4, 4, 5, 5, 6, 6, 7, 7)};
            levels_ = {__builtin_shufflevector(levels, levels, 0, 0, 1, 1, 2, 2, 3, 3),
                       __builtin_shufflevector(levels, levels, 4, 4, 5, 5, 6, 6, 7, 7)};
        } else {
            samples_ = {samples};
            levels_ = {levels};
        }
    }

    // The level and the volume are multiplied first, in 16 bits.
    void addTo(i32* bus, WordLanes volumes) const {
#pragma GCC unroll 2
        for (std::size_t part = 0; part < samples_.size(); ++part)
            addProducts(bus + 8 * part, samples_[part], levels_[part] * volumes >> 7);
    }

private:
    std::array<WordLanes, values / 8> samples_;
    std::array<WordLanes, values / 8> levels_;
};

template <bool stereo>
WordLanes laneVolumes(Pan pan) {
    if constexpr (stereo)
        return WordLanes{pan.left, pan.right, pan.left, pan.right, pan.left, pan.right, pan.left, pan.right};
    else
        return WordLanes{} + pan.mono();
}

// The track goes to each bus with its volumes, in one pass.
template <bool stereo, std::size_t buses>
void addTrackIn(std::array<MixBuffer*, buses> targets, std::array<Pan, buses> pans) {
    std::array<WordLanes, buses> volumes;
    for (std::size_t bus = 0; bus < buses; ++bus)
        volumes[bus] = laneVolumes<stereo>(pans[bus]);
    const std::size_t frames = wholeGroups(soundFormat.framesPerBlock());
    for (std::size_t frame = 0; frame < frames; frame += groupLength) {
        const TrackGroup<stereo> group(frame);
#pragma GCC unroll 2
        for (std::size_t bus = 0; bus < buses; ++bus)
            group.addTo(&(*targets[bus])[frame * TrackGroup<stereo>::values / groupLength], volumes[bus]);
    }
}

template <std::size_t buses>
void addTrack(std::array<MixBuffer*, buses> targets, std::array<Pan, buses> pans) {
    if (soundFormat.stereo)
        addTrackIn<true>(targets, pans);
    else
        addTrackIn<false>(targets, pans);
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
        return addTrack<2>({&mixBuffer, &echoSendBuffer}, {dry, send});
    addTrack<1>({&mixBuffer}, {dry});
    if (feedsEcho)
        addTrack<1>({&echoSendBuffer}, {send});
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
