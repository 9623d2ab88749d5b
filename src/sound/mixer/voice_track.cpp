#include "sound/mixer/voice_track.h"

#include "base/shortcuts.h"
#include "settings/gui_settings.h"
#include "sound/mixer/brr.h"
#include "sound/mixer/envelope.h"
#include "sound/mixer/interpolation.h"
#include "sound/mixer/noise.h"

#include <cstring>

namespace tavro {
namespace {

enum class Source { nearestSample, interpolated, noise };

// The output of the last voice that modulates its neighbour, by frame.
std::array<i8, maxSamplesPerHalf + 1> pitchModulationBuffer{};

// The effect is worth having only when the modulator is loud, and a different sound.
bool isModulated(unsigned voice) {
    return voice > 0 && hasVoiceBit(DspRegister::pitchModulation, voice) && isAudible(voice - 1) &&
           voiceRegister(voice - 1, VoiceRegister::envx) >= 0x40 &&
           voiceRegister(voice - 1, VoiceRegister::source) != voiceRegister(voice, VoiceRegister::source);
}

// The window's place for the samples of the block after the current one, once they have been fetched ahead.
constexpr std::size_t followingBlock = 3 + samplesPerBrrBlock;
using SampleWindow = decltype(Voice::voiceSampleWindow);
// Each block ahead makes runs longer for 32 bytes of window, up to the 64 samples that the lanes' six index bits reach:
// eight voices with echo take 222,621 host instructions a frame with none ahead, 205,135 with one, 198,800 with three.
constexpr std::size_t blocksAhead = (std::tuple_size_v<SampleWindow> - 3) / samplesPerBrrBlock - 1;

// Moves on to the sample's next block and fetches it, unless the current block ends the sample.
[[gnu::always_inline]] inline bool fetchFollowingBlock(unsigned number, i16* samples) {
    Voice& voice = soundMixerState.voices[number];
    if (voice.blockEndFlag) {
        if (!voice.blockLoopFlag)
            return false;
        dspRegisterFile[DspRegister::endx] |= 1 << number;
        voice.nextBlockAddress = voice.loopBlockAddress;
    }
    fetchBlockSamples(voice, voice.nextBlockAddress);
    voice.nextBlockAddress += brrBlockSize;
    const auto fetched = currentBlockSamples(voice);
    std::memcpy(samples, fetched.data(), fetched.size_bytes());
    return true;
}

// The block `blocks` after the current one becomes current, with the last three samples of the block before it.
void shiftWindow(SampleWindow& window, std::size_t blocks) {
    std::memmove(window.data(), &window[blocks * samplesPerBrrBlock], (3 + samplesPerBrrBlock) * sizeof(i16));
}

// Brings the position back inside a block. False if the sample ends first, with the position still past its end.
[[gnu::always_inline]] inline bool fetchNextBlock(unsigned number, u32& position) {
    i16* const following = &soundMixerState.voices[number].voiceSampleWindow[followingBlock];
    do {
        // The samples go where the block after the current one is kept, whose place is free until a fetch ahead.
        if (!fetchFollowingBlock(number, following))
            return false;
        position -= blockUsedUp;
        shiftWindow(soundMixerState.voices[number].voiceSampleWindow, 1);
    } while (position >= blockUsedUp);
    return true;
}

// The part of a voice that changes with every frame, held in the host's registers while the loop runs.
struct Cursor {
    u32 position;
    u32 level; // unsigned, because an overshooting segment may wrap
    u32 delta;
    u32 count;
    const i16* block;

    explicit Cursor(const Voice& voice)
        : position(voice.samplePosition), level(voice.envelopeLevel), delta(voice.envelopeDelta),
          count(voice.envelopeCount), block(currentBlockSamples(voice).data()) {}

    void storeIn(Voice& voice) const {
        voice.samplePosition = position;
        voice.envelopeLevel = static_cast<i32>(level);
        voice.envelopeCount = count;
    }
};

// How many frames from `position` on still lie in the current block, up to `most`.
std::size_t framesLeftInBlock(u32 position, u32 step, std::size_t most) {
    if (position >= blockUsedUp)
        return 0;
    return step == 0 ? most : std::min<std::size_t>(most, (blockUsedUp - position + step - 1) / step);
}

// The plain rule, a frame at a time: the block's end is tested, the envelope takes its step, and the sample is taken,
// interpolated or from the noise, and given to the next voice as its modulation; then the position moves on. Returns
// the number of frames played.
template <Source source, bool modulated, bool modulatesNext>
std::size_t playFramesOneByOne(unsigned number, VoiceTrack& track) {
    Voice& voice = soundMixerState.voices[number];
    const std::size_t frames = soundFormat.framesPerBlock();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        if (voice.samplePosition >= blockUsedUp && !fetchNextBlock(number, voice.samplePosition)) {
            endVoice(number);
            return frame;
        }
        voice.envelopeLevel =
            static_cast<i32>(static_cast<u32>(voice.envelopeLevel) + static_cast<u32>(voice.envelopeDelta));
        if (--voice.envelopeCount == 0) {
            nextEnvelopeSegment(number);
            if (!voice.voiceActive)
                return frame;
        }
        const std::span<const i16, samplesPerBrrBlock> block = currentBlockSamples(voice);
        const i16 nearest = block[voice.samplePosition >> 24];
        track.levels[frame] = static_cast<i16>(voice.envelopeLevel >> 16);
        if constexpr (source == Source::noise) {
            track.samples[frame] = noiseGenerator.next();
        } else {
            if constexpr (modulatesNext)
                pitchModulationBuffer[frame] = static_cast<i8>(nearest * levelByte(voice.envelopeLevel) >> 15);
            track.samples[frame] = source == Source::interpolated
                                       ? interpolateFrame(voice.voiceSampleWindow.data(), voice.samplePosition)
                                       : nearest;
        }
        if constexpr (modulated)
            voice.samplePosition +=
                static_cast<u32>(u64{voice.sampleStep} * (pitchModulationBuffer[frame + 1] + 128) >> 7);
        else
            voice.samplePosition += voice.sampleStep;
    }
    return frames;
}

// The same in runs: the frames up to the next event, the end of a block or of an envelope's segment, need no tests.
template <Source source, bool modulated, bool modulatesNext>
std::size_t playFramesInRuns(unsigned number, VoiceTrack& track) {
    Voice& voice = soundMixerState.voices[number];
    const std::size_t frames = soundFormat.framesPerBlock();
    const u32 step = voice.sampleStep;
    Cursor cursor(voice);
    const auto stillPlaysAfter = [&](auto event) {
        cursor.storeIn(voice);
        event(number);
        cursor = Cursor(voice);
        return voice.voiceActive;
    };
    const auto modulateNext = [&](std::size_t frame) {
        const std::size_t index = cursor.position >> 24;
        pitchModulationBuffer[frame] = static_cast<i8>(cursor.block[index] * levelByte(cursor.level) >> 15);
    };
    // All of a frame but the tests and the envelope's step.
    const auto play = [&](std::size_t frame) {
        const std::size_t index = cursor.position >> 24;
        track.levels[frame] = static_cast<i16>(cursor.level >> 16);
        if constexpr (source == Source::noise)
            track.samples[frame] = noiseGenerator.next();
        else
            track.samples[frame] = cursor.block[index];

        if constexpr (modulatesNext && source != Source::noise)
            modulateNext(frame);
        if constexpr (modulated)
            cursor.position += static_cast<u32>(u64{step} * (pitchModulationBuffer[frame + 1] + 128) >> 7);
        else
            cursor.position += step;
    };
    // Frames whose envelope has taken its step for the first of them, and in which nothing needs testing.
    const auto playRun = [&](std::size_t frame, std::size_t run) {
        cursor.count -= static_cast<u32>(run - 1);
        if constexpr (source == Source::interpolated) {
            // The frames beyond the run that these fill are played again before they are heard.
            interpolateFrames(voice.voiceSampleWindow.data(), cursor.position, step, run, &track.samples[frame],
                              {cursor.level, cursor.delta, &track.levels[frame]});
            if constexpr (modulatesNext) {
                for (const std::size_t end = frame + run;; ++frame) {
                    modulateNext(frame);
                    cursor.position += step;
                    if (frame + 1 == end)
                        break;
                    cursor.level += cursor.delta;
                }
            } else {
                cursor.position += static_cast<u32>(run) * step;
                cursor.level += static_cast<u32>(run - 1) * cursor.delta;
            }
        } else {
            play(frame);
            for (const std::size_t end = frame + run; ++frame < end;) {
                cursor.level += cursor.delta;
                play(frame);
            }
        }
    };

    for (std::size_t frame = 0; frame < frames;) {
        if (cursor.position >= blockUsedUp) [[unlikely]] {
            if (!fetchNextBlock(number, cursor.position)) {
                cursor.storeIn(voice);
                endVoice(number);
                return frame;
            }
            cursor.block = currentBlockSamples(voice).data();
        }
        cursor.level += cursor.delta;
        if (--cursor.count == 0) [[unlikely]] {
            if (!stillPlaysAfter(nextEnvelopeSegment))
                return frame;
        }
        if constexpr (modulated) {
            play(frame++);
        } else {
            // This frame and those after it up to the end of the block and the last frame of the envelope's segment.
            std::size_t most = std::min<std::size_t>(frames - frame - 1, cursor.count - 1);
            std::size_t calm = framesLeftInBlock(cursor.position + step, step, most);
            std::size_t run = 1 + calm;
            if constexpr (source == Source::interpolated && !modulatesNext) {
                // When the block ends first, and within this block of output, its end is sure to be met with no
                // other event: the block after it is fetched now, which it would be there, and the run goes on
                // through it, and so on while the window has room.
                std::size_t fetched = 0;
                for (; fetched < blocksAhead && calm < most; ++fetched) {
                    const u32 following =
                        cursor.position + static_cast<u32>(run) * step - static_cast<u32>(fetched) * blockUsedUp;
                    if (following >= 2 * blockUsedUp ||
                        !fetchFollowingBlock(number, &voice.voiceSampleWindow[3 + (fetched + 1) * samplesPerBrrBlock]))
                        break;
                    // The frame at the block's end joins the run, and those after it up to the next end.
                    most -= calm + 1;
                    calm = framesLeftInBlock(following - blockUsedUp + step, step, most);
                    run += 1 + calm;
                }
                if (fetched > 0) {
                    playRun(frame, run);
                    frame += run;
                    cursor.position -= static_cast<u32>(fetched) * blockUsedUp;
                    cursor.block = currentBlockSamples(voice).data();
                    shiftWindow(voice.voiceSampleWindow, fetched);
                    continue;
                }
            }
            playRun(frame, run);
            frame += run;
        }
    }
    cursor.storeIn(voice);
    return frames;
}

// The runs come to the plain rule's frames. Within a run the envelope's level moves by its delta from frame to frame,
// the position by the step, and the samples are the block's; so a run's levels and positions are those of its frames
// one by one, and four frames interpolated in lanes are each the plain rule's sum of four products. A block fetched
// ahead is one that the plain rule fetches within this block of output, in the same order and with nothing between:
// the run reaches its end before any envelope event and before the block of output ends, and a fetch ahead stops at
// a block that ends the sample.
template <Source source, bool modulated, bool modulatesNext>
std::size_t playFrames(unsigned number, VoiceTrack& track) {
    if (shortcutOn(Shortcut::voiceRuns))
        return playFramesInRuns<source, modulated, modulatesNext>(number, track);
    return playFramesOneByOne<source, modulated, modulatesNext>(number, track);
}

template <bool modulated, bool modulatesNext>
std::size_t playFromSource(unsigned voice, VoiceTrack& track) {
    if (hasVoiceBit(DspRegister::noiseEnable, voice))
        return playFrames<Source::noise, modulated, false>(voice, track);
    if (!modulated && guiSettings.soundInterpolation)
        return playFrames<Source::interpolated, false, modulatesNext>(voice, track);
    return playFrames<Source::nearestSample, modulated, modulatesNext>(voice, track);
}

// By whether the voice is modulated, and whether it modulates the next.
constexpr decltype(&playFromSource<false, false>) players[2][2] = {
    {playFromSource<false, false>, playFromSource<false, true>},
    {playFromSource<true, false>, playFromSource<true, true>},
};

} // namespace

void playVoice(unsigned number, VoiceTrack& track) {
    updateVoicePitchStep(number);
    const bool modulatesNext = hasVoiceBit(DspRegister::pitchModulation, number + 1);
    const std::size_t played = players[isModulated(number)][modulatesNext](number, track);
    std::fill(track.levels.begin() + played, track.levels.begin() + wholeGroups(soundFormat.framesPerBlock()), 0);

    Voice& voice = soundMixerState.voices[number];
    voice.envelopeLevel = std::clamp(voice.envelopeLevel, 0, highestEnvelopeLevel);
}

} // namespace tavro
