/*
 * Turns writes to the DSP registers into mixer state. writeDspRegister sends each byte to a
 * per-voice or a common handler, which stores it in dspRegisterFile and then updates what depends
 * on it: scaled volumes, echo settings, key-on masks, noise flags. Since the file keeps the bytes,
 * the reapply functions can run them through the same handlers again after a setting changes.
 * Under reverse stereo the voice volumes are stored swapped, while the master and echo volumes are
 * stored as written and change sides only on their way to the mixer.
 */
#include "sound/spc/dsp_registers.h"

#include "core/io/io_state.h"
#include "settings/config.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/envelope.h"
#include "sound/mixer/mixer.h"
#include "sound/mixer/noise.h"
#include "sound/mixer/sound_rate.h"
#include "sound/mixer/volume.h"

#include <utility>

namespace tavro {
namespace {

// The mixer does without the sign of the master and echo volumes and of the feedback.
u8 magnitude(u8 value) { return value & 0x80 ? ~value : value; }

// The inequality acts as an exclusive or, so with reverse stereo on, a write for the right side
// lands in volume.left.
void writeMixerVolume(StereoVolume& volume, bool right, u8 value) {
    (right != config.reverseStereo ? volume.right : volume.left) = scaleByVolume(magnitude(value), masterVolumeScale());
}

// The voices start at the end of the next scanline.
void dspWriteKeyOn(u8 voices) {
    io.pendingKeyOnMask |= voices;
    dspRegisterFile[DspRegister::endx] &= ~voices;
}

void dspWriteKeyOff(u8 voices) {
    // Both masks are cleared, so that a key-on still waiting in either cannot start a voice after
    // its release.
    io.pendingKeyOnMask &= ~voices;
    io.latchedKeyOnMask &= ~voices;
    dspRegisterFile[DspRegister::endx] |= voices;
    for (unsigned voice = 0; voice < voiceCount; ++voice) {
        if (voices >> voice & 1) {
            releaseEnvelope(voice);
            voiceRegister(voice, VoiceRegister::envx) = 0;
        }
    }
}

void dspWriteFlags(u8 value) {
    // The reset bit acts once and is not stored, so reapplying the register cannot repeat a reset.
    // The mute bit is kept, and does stop the voices again.
    dspRegisterFile[DspRegister::flags] = value & ~DspFlags::softReset;
    if (value & (DspFlags::softReset | DspFlags::mute))
        stopAllVoices();
    updateNoiseStep();
}

void dspWriteNoiseEnable(u8 voices) {
    for (unsigned voice = 0; voice < voiceCount; ++voice)
        soundMixerState.voices[voice].voiceNoiseFlag = voices >> voice & 1;
}

void writeVoiceRegister(unsigned voice, VoiceRegister which, u8 value) {
    using enum VoiceRegister;
    if (config.reverseStereo && which <= volumeRight)
        which = which == volumeLeft ? volumeRight : volumeLeft;
    // The old byte must be taken after the sides are swapped. Writing an equal value leaves the
    // envelope alone.
    const u8 previous = std::exchange(voiceRegister(voice, which), value);
    if (value != previous && which >= adsr1 && which <= gain)
        followEnvelopeRegister(voice, which, previous);
}

void writeCommonRegister(u8 index, u8 value) {
    // The store comes before the switch because the cases for flags and endx then replace the
    // stored byte.
    dspRegisterFile[index] = value;
    switch (index) {
    case DspRegister::mainVolumeLeft: return writeMixerVolume(mixerVolumes.master, false, value);
    case DspRegister::mainVolumeRight: return writeMixerVolume(mixerVolumes.master, true, value);
    case DspRegister::echoVolumeLeft: return writeMixerVolume(mixerVolumes.echo, false, value);
    case DspRegister::echoVolumeRight: return writeMixerVolume(mixerVolumes.echo, true, value);
    case DspRegister::keyOn: return dspWriteKeyOn(value);
    case DspRegister::keyOff: return dspWriteKeyOff(value);
    case DspRegister::flags: return dspWriteFlags(value);
    case DspRegister::noiseEnable: return dspWriteNoiseEnable(value);
    case DspRegister::echoDelay: return updateEchoLength();
    case DspRegister::echoFeedback: echoSettings.echoFeedback = magnitude(value); return;
    case DspRegister::endx: dspRegisterFile[index] = 0; return;
    default:
        // The high digit is the tap number: $2F sets tap 2.
        if (index % 16 == DspRegister::fir0)
            echoSettings.echoFirTaps[index / 16] = static_cast<i8>(value);
    }
}

void reapply(std::initializer_list<u8> indexes) {
    for (const u8 index : indexes)
        writeCommonRegister(index, dspRegisterFile[index]);
}

void swapVoiceVolumes(DspRegisterFile& registers) {
    for (unsigned voice = 0; voice < voiceCount; ++voice)
        std::swap(registers[16 * voice], registers[16 * voice + 1]);
}

} // namespace

u8 readDspRegisterRepeatably(u8 index) {
    using enum VoiceRegister;
    const auto which = static_cast<VoiceRegister>(index % 16);
    // The mixer changes these at moments of the sound card's choosing. Even its clearing them would show when.
    if (which == envx || which == outx || index == DspRegister::endx)
        return 0;
    const bool swapped = config.reverseStereo && which <= volumeRight;
    // Flipping bit 0 exchanges the two volumes, so the game reads back the side it wrote.
    return dspRegisterFile[swapped ? index ^ 1 : index];
}

void writeDspRegister(u8 index, u8 value) {
    index &= 0x7F;
    if (const auto which = static_cast<VoiceRegister>(index % 16); which <= VoiceRegister::outx)
        writeVoiceRegister(index / 16, which, value);
    else
        writeCommonRegister(index, value);
}

void reapplyVolumes() {
    reapply({DspRegister::mainVolumeLeft, DspRegister::mainVolumeRight, DspRegister::echoVolumeLeft,
             DspRegister::echoVolumeRight});
}

void reapplyDspRegisters() {
    reapplyVolumes();
    // Key-on, key-off and endx are left out, because writing those again would start, release or
    // unmark voices.
    reapply({DspRegister::echoDelay, DspRegister::echoFeedback, DspRegister::flags, DspRegister::noiseEnable});
    for (u8 index = DspRegister::fir0; index < 0x80; index += 16)
        reapply({index});
}

void applyReverseStereoChange() {
    // The swap is its own inverse, so it serves for both directions. The option must already have
    // its new value, which reapplyVolumes reads.
    swapVoiceVolumes(dspRegisterFile);
    reapplyVolumes();
}

void swapVoiceVolumesForReverseStereo(DspRegisterFile& registers) {
    if (config.reverseStereo)
        swapVoiceVolumes(registers);
}

} // namespace tavro
