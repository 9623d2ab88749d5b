#include "sound/mixer/mixer.h"

#include "base/little_endian.h"
#include "base/shortcuts.h"
#include "core/session.h"
#include "settings/gui_settings.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/envelope.h"
#include "sound/mixer/sample_lanes.h"
#include "sound/mixer/voice_track.h"
#include "sound/mixer/volume.h"

#include <bit>
#include <cstdlib>
#include <span>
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

// What each voice played in this block, before its volumes.
std::array<VoiceTrack, voiceCount> tracks;
std::array<i32, 2> lowPassCarry{};

i8 curvedVolume(unsigned voice, VoiceRegister side) {
    const auto volume = static_cast<i8>(voiceRegister(voice, side));
    return volume < 0 ? ~voiceVolumeCurve[~volume] : voiceVolumeCurve[volume];
}

// A voice's part of the block: its track and the volumes with which it goes to the buses.
struct VoiceMix {
    const VoiceTrack* track;
    Pan dry;
    Pan send;
    bool feedsEcho;
};

// Eight frames of a track, laid out as a bus: in stereo each frame's sample and level stand twice, for its left
// and its right value.
template <bool stereo>
class TrackGroup {
public:
    static constexpr std::size_t values = stereo ? 16 : 8;
    using Sums = std::array<LongLanes, values / 4>;

    TrackGroup(const VoiceTrack& track, std::size_t frame) {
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
    [[gnu::always_inline]] void addTo(Sums& sums, WordLanes volumes) const {
#pragma GCC unroll 2
        for (std::size_t part = 0; part < samples_.size(); ++part) {
            const auto [first, second] = scaledProducts(samples_[part], levels_[part] * volumes >> 7);
            sums[2 * part] += first;
            sums[2 * part + 1] += second;
        }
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

template <bool stereo>
void storeSums(MixBuffer& bus, std::size_t frame, const typename TrackGroup<stereo>::Sums& sums) {
#pragma GCC unroll 4
    for (std::size_t quarter = 0; quarter < sums.size(); ++quarter)
        storeLe(&bus[frame * TrackGroup<stereo>::values / groupLength + 4 * quarter], sums[quarter]);
}

// All the voices' tracks go to both buses in one pass, which holds the sums of a group until all have been added.
template <bool stereo>
void mixTracksIn(std::span<const VoiceMix> voices) {
    std::array<std::array<WordLanes, 2>, voiceCount> volumes;
    for (std::size_t voice = 0; voice < voices.size(); ++voice)
        volumes[voice] = {laneVolumes<stereo>(voices[voice].dry), laneVolumes<stereo>(voices[voice].send)};
    const std::size_t frames = wholeGroups(soundFormat.framesPerBlock());
    for (std::size_t frame = 0; frame < frames; frame += groupLength) {
        typename TrackGroup<stereo>::Sums dry{}, sent{};
        for (std::size_t voice = 0; voice < voices.size(); ++voice) {
            const TrackGroup<stereo> group(*voices[voice].track, frame);
            group.addTo(dry, volumes[voice][0]);
            if (voices[voice].feedsEcho)
                group.addTo(sent, volumes[voice][1]);
        }
        storeSums<stereo>(mixBuffer, frame, dry);
        storeSums<stereo>(echoSendBuffer, frame, sent);
    }
}

// One voice's track to one bus.
template <bool stereo>
void addTrackIn(MixBuffer& bus, const VoiceTrack& track, Pan pan) {
    const WordLanes volumes = laneVolumes<stereo>(pan);
    const std::size_t frames = wholeGroups(soundFormat.framesPerBlock());
    for (std::size_t frame = 0; frame < frames; frame += groupLength) {
        typename TrackGroup<stereo>::Sums sums;
#pragma GCC unroll 4
        for (std::size_t quarter = 0; quarter < sums.size(); ++quarter)
            sums[quarter] = loadLe<LongLanes>(&bus[frame * TrackGroup<stereo>::values / groupLength + 4 * quarter]);
        TrackGroup<stereo>(track, frame).addTo(sums, volumes);
        storeSums<stereo>(bus, frame, sums);
    }
}

template <bool stereo>
void mixTracks(std::span<const VoiceMix> voices) {
    if (shortcutOn(Shortcut::oneMixerPass))
        return mixTracksIn<stereo>(voices);
    mixBuffer.fill(0);
    echoSendBuffer.fill(0);
    for (const VoiceMix& voice : voices) {
        addTrackIn<stereo>(mixBuffer, *voice.track, voice.dry);
        if (voice.feedsEcho)
            addTrackIn<stereo>(echoSendBuffer, *voice.track, voice.send);
    }
}

VoiceMix playVoiceBlock(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    const Pan send{curvedVolume(number, VoiceRegister::volumeLeft), curvedVolume(number, VoiceRegister::volumeRight)};
    voice.voiceVolumeLeft = static_cast<i8>(scaleByVolume(send.left, mixerVolumes.master.left));
    voice.voiceVolumeRight = static_cast<i8>(scaleByVolume(send.right, mixerVolumes.master.right));
    const Pan dry{voice.voiceVolumeLeft, voice.voiceVolumeRight};
    voice.voiceVolumeMono = dry.mono();

    playVoice(number, tracks[number]);
    const bool feedsEcho = isEchoOn() && voice.voiceEchoEnabled && !hasVoiceBit(DspRegister::noiseEnable, number);
    return {&tracks[number], dry, send, feedsEcho};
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

    std::array<VoiceMix, voiceCount> played;
    std::size_t playing = 0;
    for (unsigned voice = 0; voice < voiceCount; ++voice) {
        if (!isAudible(voice))
            continue;
        played[playing++] = playVoiceBlock(voice);
        voiceRegister(voice, VoiceRegister::envx) =
            hideProgress ? 0 : levelByte(soundMixerState.voices[voice].envelopeLevel);
    }
    const auto voices = std::span(played).first(playing);
    (soundFormat.stereo ? mixTracks<true> : mixTracks<false>)(voices);
    mixEcho();
    if (hideProgress)
        dspRegisterFile[DspRegister::endx] = 0;
    if (guiSettings.soundLowPass)
        applyLowPass();
}

} // namespace tavro
