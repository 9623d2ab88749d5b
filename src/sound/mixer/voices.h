// What the mixer needs to carry the eight voices from one block of output to the next, and how a note starts.
#pragma once

#include "sound/mixer/interpolation.h"
#include "sound/spc/dsp_registers.h"

namespace tavro {

inline constexpr unsigned samplesPerBrrBlock = 16;

// A play position counts the samples of the current BRR block in bits 24-27, above a 24-bit fraction.
inline constexpr u32 blockUsedUp = 0x1000'0000;

// The values are those of state files.
enum class EnvelopeState : u8 {
    off = 0,
    increaseToFull = 3,
    direct = 4,
    silent = 5,
    bentIncrease = 6,
    exponentialDecrease = 7,
    attack = 8,
    decay = 9,
    sustainDecay = 10,
    release = 200,
};

inline constexpr unsigned brrBlockSize = 9;

// A block as the voice last decoded it at one place. The same bytes from the same history decode the same again.
struct DecodedBlock {
    std::array<i16, samplesPerBrrBlock> samples{};
    i32 newerBefore = 0;
    i32 olderBefore = 0;
    i32 newerAfter = 0;
    i32 olderAfter = 0;
    std::array<u8, brrBlockSize> bytes{};
    bool clipped = false;
};

struct Voice {
    bool voiceActive = false;
    u32 samplePosition = 0;
    u32 sampleStep = 0; // for each output frame
    u16 pitchCache = 0; // the pitch that sampleStep was worked out for

    u16 nextBlockAddress = 0;
    u16 loopBlockAddress = 0;
    u32 cachedBlockPointer = 0; // byte offset of the current block's samples in sampleCache
    i32 brrHistoryNewer = 0;
    i32 brrHistoryOlder = 0;
    bool blockLoopFlag = false;
    bool blockEndFlag = false;
    u8 brrBlockClass = 0;

    bool voiceNoiseFlag = false;
    i8 voiceVolumeMono = 0;
    i8 voiceVolumeLeft = 0;
    i8 voiceVolumeRight = 0;

    // An envelope is a chain of straight segments.
    EnvelopeState envelopeState = EnvelopeState::off;
    i32 envelopeLevel = 0; // 0-127 in bits 16-22, above a fraction
    i32 envelopeDelta = 0; // for each output frame
    u32 envelopeCount = 0; // frames left in the segment
    u8 envelopeCurveIndex = 0;
    u8 envelopeStartLevel = 0; // scales the points of the curve
    u8 envelopeSegmentsLeft = 0;
    u32 envelopeSegmentTime = 0;
    u32 sustainSegmentTime = 0;

    // Not kept in state files.
    bool voiceEchoEnabled = false; // EON as it was at key-on
    // For interpolation: the last three samples of the block before, the current block and, when they have been
    // fetched ahead, the three blocks after it.
    std::array<i16, 3 + 4 * samplesPerBrrBlock> voiceSampleWindow{};
    // By the block's address: the blocks of a loop of up to 32 have a place each. Eight voices with echo take 272,675
    // host instructions a frame with 8 places, and 198,800 with 32 as with 128.
    std::array<DecodedBlock, 32> decodedBlocks{};
};

struct SoundMixerState {
    std::array<Voice, voiceCount> voices{};
    u32 previousMixingRate = 0;
};

inline SoundMixerState soundMixerState;

// The user's switch for each voice.
inline std::array<bool, voiceCount> soundChannelEnable{true, true, true, true, true, true, true, true};

[[nodiscard]] inline bool isAudible(unsigned voice) {
    return soundChannelEnable[voice] && soundMixerState.voices[voice].voiceActive;
}

// Set by every key-on, for the tools that wait for a song to start.
inline bool soundKeyOnSeen = false;

// Starts the voices whose bits are set, from their registers as they are now.
void processPendingKeyOn(u8 voiceMask);

// The voice has come to the end of its sample or of its envelope.
void endVoice(unsigned voice);

void stopAllVoices();

// Follows a change of the voice's pitch registers.
void updateVoicePitchStep(unsigned voice);
void recomputeVoicePitchSteps();

} // namespace tavro
