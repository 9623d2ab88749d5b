/*
 * Gathers the sound CPU's registers, its RAM and the DSP registers into an SPC file, and the
 * mixer's decoded samples into a raw one. Both are built in memory and written by replaceFile,
 * whose result decides what the caller is told.
 */
#include "tools/capture/sound_snapshot.h"

#include "base/fields.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "shell/cartridge/rom_header.h"
#include "shell/saves/save_names.h"
#include "sound/mixer/brr.h"
#include "sound/spc/sound_cpu.h"

namespace tavro {
namespace {

// A set bit is a voice that is switched off: with 0 and 2 off, the mask is 5.
u8 mutedVoices() {
    u8 mask = 0;
    for (unsigned voice = 0; voice < voiceCount; ++voice)
        mask |= !soundChannelEnable[voice] << voice;
    return mask;
}

// Version 0.30 of the format, with a binary ID666 tag.
Bytes encodeSpcSnapshot() {
    const SoundCpuRegisterBlock& cpu = soundCpuRegisters;
    const platform::SystemDate date = platform::getSystemDate();
    DspRegisterFile asTheGameWroteThem = dspRegisterFile;
    swapVoiceVolumesForReverseStereo(asTheGameWroteThem);

    Bytes file(0x10200);
    const auto put = [field = FieldWriter(file)](std::size_t offset, const auto& value) { field(offset, value); };
    put(0x00, bytesOf("SNES-SPC700 Sound File Data v0.30"));
    put(0x21, std::array<u8, 4>{26, 26, 26, 10}); // the third says that there is a tag
    put(0x25, cpu.soundCpuPc);
    // fullPsw works out N and Z, which soundCpuPsw alone does not hold.
    put(0x27, std::array{cpu.soundCpuA, cpu.soundCpuX, cpu.soundCpuY, cpu.fullPsw(), cpu.soundCpuSp});
    put(0x4E, bytesOf(RomHeader(romBuffer, cartridge.romMapType).title().substr(0, 20)));
    put(0x9E, static_cast<u8>(date.day));
    put(0x9F, static_cast<u8>(date.month));
    put(0xA0, static_cast<u16>(date.year));
    put(0xD0, mutedVoices());
    put(0x100, soundCpuRam);
    // 0xC0 bytes reach exactly to 0x101C0, where the shadow RAM starts. That part keeps what the
    // boot ROM hides in soundCpuRam while it is mapped.
    put(0x10100, std::span(asTheGameWroteThem).first(0xC0));
    put(0x101C0, cpu.bootRomShadowRam);
    return file;
}

// When every name is taken, the last is used again.
std::string freeSnapshotName() {
    std::string name = gameFilePath(".SPC");
    // Only the last letter changes, from .SPC to .SP1 and on to .SP9, which is not tested.
    for (char digit = '1'; digit <= '9' && platform::fileExists(name); ++digit)
        name.back() = digit;
    return name;
}

} // namespace

std::optional<char> saveSpcSnapshot() {
    const std::string name = freeSnapshotName();
    return platform::replaceFile(name, encodeSpcSnapshot()) ? std::optional(name.back()) : std::nullopt;
}

bool saveSoundBufferDump() {
    Bytes file;
    for (std::size_t sample = 0; sample < sampleCacheBytes / sizeof(i16); sample += 2) {
        const auto pair = loadLe<std::array<u8, 4>>(&sampleCache[sample]);
        // Drops each group of four zero bytes, even one inside a sample.
        if (load32(pair.data()) != 0)
            file.insert(file.end(), pair.begin(), pair.end());
    }
    return platform::replaceFile("SOUNDDMP.RAW", file);
}

} // namespace tavro
