/*
 * Turns the sound side's live state into one flat block and back. listRegisters and listMixer each
 * name the offsets once and are run with a FieldWriter to save and a FieldReader to load, so both
 * directions share one layout. isValidSoundState reads into a mixer of its own and leaves the
 * running sound alone; readSoundState checks nothing, so a state has to pass the first before it
 * is given to the second.
 */
#include "sound/state.h"

#include "base/fields.h"
#include "sound/mixer/brr.h"
#include "sound/mixer/envelope.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_io.h"

#include <algorithm>

namespace tavro {
namespace {

constexpr std::size_t registersOffset = sizeof soundCpuRam;
constexpr std::size_t mixerOffset = soundCpuStateLength;

constexpr std::array<u8, 16> registerBlockFiller{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11,
                                                 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};

// Each of the sound CPU's registers has a 32-bit slot.
struct Slot {
    static constexpr std::size_t pc = 16, a = 20, x = 24, y = 28, psw = 32, nzFlags = 36, sp = 40, directPage = 44;
};

void listRegisters(auto field, auto& cpu) {
    field(Slot::pc, cpu.soundCpuPc);
    field(Slot::a, cpu.soundCpuA);
    field(Slot::x, cpu.soundCpuX);
    field(Slot::y, cpu.soundCpuY);
    field(Slot::psw, cpu.soundCpuPsw);
    field(Slot::nzFlags, cpu.soundCpuNzFlags);
    field(Slot::sp, cpu.soundCpuSp);
    field(Slot::directPage, cpu.soundCpuDirectPageBase);
    field(52, cpu.apuOutputPorts);
    field(56, cpu.timerEnableBits);
    field(57, cpu.timerTargets);
    field(60, cpu.timerDividers);
    field(63, cpu.timerPhase);
    field(64, cpu.bootRomShadowRam);
}

// Looks at whole 32-bit slots for these registers, so stray bytes above a narrow one are refused.
// The stack slot holds a full address, 0x0100 to 0x01FF, and the direct page is 0 or 0x100.
bool areValidRegisters(ByteView block) {
    const auto slot = [block](std::size_t offset) { return load32(&block[offset]); };
    return slot(Slot::pc) <= 0xFFFF && std::max({slot(Slot::a), slot(Slot::x), slot(Slot::y)}) <= 0xFF &&
           (slot(Slot::sp) & ~0xFFu) == soundCpuStackPage && (slot(Slot::directPage) & ~0x100u) == 0;
}

// In the file each field is an array over the voices. The older layout has four bytes for a position where the
// current one has eight, and so everything after the positions lies that much earlier.
void listMixer(auto field, auto& mixer, bool older) {
    const std::size_t positionWidth = older ? 4 : 8;
    const std::size_t shortfall = voiceCount * (8 - positionWidth);
    for (std::size_t number = 0; auto& voice : mixer.voices) {
        const auto entry = [&](std::size_t array, auto& value, std::size_t width) {
            field(array - shortfall + number * width, value);
        };
        // The positions start at 0x020 in both layouts, so only their spacing changes and no
        // shortfall is taken off.
        field(0x020 + number * positionWidth, voice.samplePosition);
        entry(0x060, voice.sampleStep, 4);
        entry(0x080, voice.pitchCache, 2);
        entry(0x090, voice.voiceActive, 1);
        entry(0x098, voice.nextBlockAddress, 4);
        entry(0x0B8, voice.loopBlockAddress, 4);
        entry(0x0D8, voice.cachedBlockPointer, 4);
        entry(0x100, voice.brrHistoryNewer, 4);
        entry(0x120, voice.brrHistoryOlder, 4);
        entry(0x140, voice.blockLoopFlag, 1);
        entry(0x148, voice.blockEndFlag, 1);
        entry(0x150, voice.voiceNoiseFlag, 1);
        entry(0x158, voice.voiceVolumeMono, 1);
        entry(0x160, voice.voiceVolumeLeft, 1);
        entry(0x168, voice.voiceVolumeRight, 1);
        entry(0x180, voice.envelopeState, 1);
        entry(0x188, voice.envelopeCount, 4);
        entry(0x238, voice.envelopeDelta, 4);
        entry(0x2D8, voice.envelopeLevel, 4);
        entry(0x338, voice.brrBlockClass, 1);
        entry(0x340, voice.envelopeCurveIndex, 1);
        entry(0x348, voice.envelopeSegmentTime, 4);
        entry(0x368, voice.envelopeStartLevel, 1);
        entry(0x370, voice.envelopeSegmentsLeft, 1);
        entry(0x378, voice.sustainSegmentTime, 4);
        ++number;
    }
    field(0x32C - shortfall, mixer.previousMixingRate);
}

void readMixer(ByteView state, SoundMixerState& mixer) {
    listMixer(FieldReader(state).at(mixerOffset), mixer, state.size() == olderSoundStateSize);
    // A pointer at or past the end of the sample cache is put to 0 instead of making the whole
    // state invalid.
    for (Voice& voice : mixer.voices) {
        if (voice.cachedBlockPointer >= sampleCacheBytes)
            voice.cachedBlockPointer = 0;
    }
}

} // namespace

void writeSoundState(ByteSpan state) {
    // Has to come before anything is copied: the owed step can change the registers, and the block
    // has no place to record it.
    endSoundCpuPortWait();
    // A longer buffer is cut to size, so that state.last below lands on the DSP block.
    state = state.first(soundStateSize);
    std::ranges::fill(state, 0);
    std::ranges::copy(soundCpuRam, state.begin());

    const FieldWriter registers = FieldWriter(state).at(registersOffset);
    registers(0, registerBlockFiller);
    listRegisters(registers, soundCpuRegisters);
    const u16 stackAddress = soundCpuStackPage + soundCpuRegisters.soundCpuSp;
    // Overwrites the bare stack pointer from listRegisters: 0xFF goes out as 0x01FF, which
    // areValidRegisters expects.
    registers(Slot::sp, stackAddress);

    listMixer(FieldWriter(state).at(mixerOffset), soundMixerState, false);

    DspRegisterFile asTheGameWroteThem = dspRegisterFile;
    swapVoiceVolumesForReverseStereo(asTheGameWroteThem);
    std::ranges::copy(asTheGameWroteThem, state.last(dspStateLength).begin());
}

// What a silent voice holds does not matter: key-on sets it all anew.
bool isValidSoundState(ByteView state) {
    if (state.size() != soundStateSize && state.size() != olderSoundStateSize)
        return false;
    SoundMixerState mixer;
    readMixer(state, mixer);
    const auto isValidVoice = [](const Voice& voice) { return !voice.voiceActive || isValidEnvelope(voice); };
    return areValidRegisters(state.subspan(registersOffset)) && std::ranges::all_of(mixer.voices, isValidVoice);
}

void readSoundState(ByteView state) {
    std::ranges::copy(state.first(soundCpuRam.size()), soundCpuRam.begin());
    listRegisters(FieldReader(state).at(registersOffset), soundCpuRegisters);
    // A step owed by the replaced program is dropped, not run: it would act on the registers just
    // loaded.
    forgetSoundCpuPortWait();
    soundCpuIdleReadCount = 0;
    readMixer(state, soundMixerState);

    std::ranges::copy(state.last(dspStateLength), dspRegisterFile.begin());
    // The block holds the volumes unswapped, so they are brought to the current direction before
    // the derived values are rebuilt from them.
    swapVoiceVolumesForReverseStereo(dspRegisterFile);
    reapplyDspRegisters();
    recomputeVoicePitchSteps();
}

} // namespace tavro
