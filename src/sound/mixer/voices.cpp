/*
 * Starts and ends voices, and turns their pitch registers into the step by which they move through
 * a sample. A key-on takes the sample's addresses from the directory in sound RAM and leaves the
 * first block to be fetched when the voice is next played. Each voice keeps the pitch its step was
 * worked out for, so the division is repeated only when the pitch changes or a recomputation is
 * forced.
 */
#include "sound/mixer/voices.h"

#include "sound/mixer/envelope.h"
#include "sound/mixer/sound_rate.h"
#include "sound/spc/sound_cpu.h"

namespace tavro {
namespace {

using enum VoiceRegister;

u16 pitchOf(unsigned voice) { return makeWord(voiceRegister(voice, pitchLow), voiceRegister(voice, pitchHigh)); }

// A pitch of $1000 is one sample for each frame at a mixing rate of 32768.
void computePitchStep(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    voice.pitchCache = pitchOf(number);
    // One sample is 1 << 24 in a position: pitch 0x1000 at 32768 Hz gives 0x1000'0000'00 >> 15 = 1
    // << 23, doubled to 1 << 24. The mask applies to the step alone; the cache keeps all 16 bits
    // to compare with the registers.
    voice.sampleStep = 2 * static_cast<u32>((u64{voice.pitchCache & 0x3FFFu} << 26) / soundFormat.mixingRate);
}

// One sound effect, known by its registers, is better not heard at all than as this mixer would play it.
bool isSuppressedEffect(unsigned voice) {
    const auto is = [voice](VoiceRegister which, u8 value) { return voiceRegister(voice, which) == value; };
    return voiceRegister(voice, volumeLeft) < 0x40 && voiceRegister(voice, volumeRight) < 0x40 && is(source, 0x07) &&
           is(adsr1, 0xFF) && is(adsr2, 0x50) && is(gain, 0x00) && dspRegisterFile[DspRegister::directory] == 0x06;
}

void keyOnVoice(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    voice.brrHistoryNewer = voice.brrHistoryOlder = 0;
    // Flags left from the previous note would end the voice, or send it to the loop address, at
    // its first fetch.
    voice.blockEndFlag = voice.blockLoopFlag = false;
    voice.brrBlockClass = 0;
    voice.voiceSampleWindow = {};
    // Counts as a finished block, so playVoice() fetches from nextBlockAddress before it takes a
    // sample.
    voice.samplePosition = blockUsedUp;

    voice.voiceActive = !isSuppressedEffect(number);
    if (!voice.voiceActive) {
        // Still below 0x40, so another key-on with these registers is suppressed again.
        voiceRegister(number, volumeLeft) = voiceRegister(number, volumeRight) = 0x0F;
        return;
    }
    // An entry is four bytes, the start address and then the loop address: directory 0x06 and
    // source 0x07 give 0x0600 + 0x1C = 0x061C.
    const u16 entry = dspRegisterFile[DspRegister::directory] * 0x100 + voiceRegister(number, source) * 4;
    voice.nextBlockAddress = soundRamWord(entry);
    voice.loopBlockAddress = soundRamWord(entry + 2);
    voice.voiceEchoEnabled = hasVoiceBit(DspRegister::echoEnable, number);
    updateVoicePitchStep(number);
    startEnvelope(number);
}

} // namespace

void processPendingKeyOn(u8 voiceMask) {
    for (unsigned voice = 0; voice < voiceCount; ++voice) {
        if (voiceMask >> voice & 1) {
            keyOnVoice(voice);
            soundKeyOnSeen = true;
        }
    }
}

void endVoice(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    voice.voiceActive = false;
    voice.envelopeLevel = voice.envelopeDelta = 0;
    voiceRegister(number, envx) = 0;
    dspRegisterFile[DspRegister::endx] |= 1 << number;
}

// Unlike endVoice(), leaves the envelopes and the ENVX and ENDX registers as they are.
void stopAllVoices() {
    for (Voice& voice : soundMixerState.voices)
        voice.voiceActive = false;
}

void updateVoicePitchStep(unsigned voice) {
    if (pitchOf(voice) != soundMixerState.voices[voice].pitchCache)
        computePitchStep(voice);
}

// Skips the comparison with the cached pitch, because a step also depends on the mixing rate.
void recomputeVoicePitchSteps() {
    for (unsigned voice = 0; voice < voiceCount; ++voice)
        computePitchStep(voice);
}

} // namespace tavro
