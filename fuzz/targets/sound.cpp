// The sound CPU and the DSP, driven directly: a sound program, a sample directory and sample data in sound RAM, and a
// list of DSP writes, key-ons, sound CPU steps and mixed blocks. Each input is played twice, with the shortcuts and
// with all of them off, and every block that comes out, the DSP's registers after it and the state at the end must
// agree. The cartridge targets seldom bring a voice to a block that it decoded before from the same history, or to
// one that runs past the end of sound RAM: here the seeds do both.
#include "sound/sound.h"
#include "base/shortcuts.h"
#include "fuzz/scene.h"
#include "fuzz/target.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "sound/mixer/mixer.h"
#include "sound/mixer/sound_blaster.h"
#include "sound/mixer/voices.h"
#include "sound/spc/sound_cpu.h"
#include "sound/spc/sound_io.h"
#include "sound/state.h"

#include <string>

namespace tavro::fuzz {
namespace {

enum Setting : u8 {
    stereo = 0x01,
    rateChoice = 0x0E, // of the six rates
    interpolation = 0x10,
    buffered = 0x20,
    noNoise = 0x40,
    lowPass = 0x80,
};

// Three bytes each: the kind and two values.
enum class Event : u8 { dspWrite, keyOn, soundCpuSteps, blocks, count };

constexpr u16 programAddress = 0x0200;
constexpr std::size_t mostBlocks = 200;

// What one play left, in digests: of each block and the DSP's registers after it, and last of the saved state.
using Outcome = std::array<u64, mostBlocks + 1>;

template <class T, std::size_t size>
u64 digest(u64 sum, std::span<const T, size> values) {
    for (const std::byte byte : std::as_bytes(values))
        sum = (sum ^ static_cast<u8>(byte)) * 0x100'0000'01B3;
    return sum;
}

void writeDsp(u8 index, u8 value) {
    writeSoundRegister(0xF2, index & 0x7F);
    writeSoundRegister(0xF3, value);
}

void putInRam(u16 address, ByteView bytes) {
    for (const u8 byte : bytes)
        soundCpuRam[address++] = byte;
}

// Its own variables are as at start.
Outcome playSound(Input input) {
    const u8 settings = input.byte();
    options.stereoEnabled = settings & stereo;
    options.sampleRateIndex = ((settings & rateChoice) >> 1) % 6;
    soundBlasterSettings.dmaChannel16Bit = 5;
    guiSettings.soundInterpolation = settings & interpolation;
    guiSettings.soundBuffered = settings & buffered;
    guiSettings.soundNoiseOff = settings & noNoise;
    guiSettings.soundLowPass = settings & lowPass;
    options.volumeLevel = 100;
    initSoundEmulation();
    powerOnSound();
    writeSoundRegister(0xF1, 0x00); // the boot ROM out of the way of the samples

    const u8 directoryPage = input.byte();
    putInRam(directoryPage << 8, input.take(4 * (input.byte() % 65)));
    putInRam(programAddress, input.take(input.word()));
    for (u8 regions = input.byte(); regions > 0; --regions) {
        const u16 address = input.word();
        putInRam(address, input.take(input.word()));
    }
    soundCpuRegisters.soundCpuPc = programAddress;
    for (const auto& [index, value] : {std::pair{0x5D, directoryPage}, {0x0C, 0x7F}, {0x1C, 0x7F}, {0x6C, 0x00}})
        writeDsp(index, value);

    Outcome outcome{};
    std::size_t blocks = 0;
    const auto mix = [&](unsigned count) {
        for (; count > 0 && blocks < mostBlocks; --count) {
            mixSoundBlock();
            const auto values = std::span<const i32>(mixBuffer).first(soundFormat.samplesPerHalf);
            outcome[blocks++] = digest(digest(0, values), std::span<const u8>(dspRegisterFile));
        }
    };
    while (!input.empty() && blocks < mostBlocks) {
        const auto event = static_cast<Event>(input.byte() % static_cast<u8>(Event::count));
        const u8 first = input.byte();
        const u8 second = input.byte();
        switch (event) {
        case Event::dspWrite: writeDsp(first, second); break;
        case Event::keyOn:
            writeDsp(0x4C, first);
            processPendingKeyOn(first);
            break;
        case Event::soundCpuSteps:
            for (unsigned step = 0; step < 8u * first + 1; ++step) {
                stepSoundCpu();
                if (step % 64 == 63)
                    tickSoundTimers();
            }
            break;
        case Event::blocks: mix(first % 8 + 1); break;
        case Event::count: break;
        }
    }
    mix(4);
    Bytes state(soundStateSize);
    writeSoundState(state);
    outcome.back() = digest(0, std::span<const u8>(state));
    return outcome;
}

// The plain play comes first: starting over puts the fuzzer's counts back as well, so it sees what the second play
// reaches, and it is the shortcuts that it should find its way into.
void playSoundTwice(Scene& scene, Input input) {
    shortcutsOff.fill(true);
    const Outcome plain = playSound(input);
    scene.startOver();
    const Outcome usual = playSound(input);
    for (std::size_t block = 0; block < usual.size(); ++block) {
        if (usual[block] != plain[block])
            fail(block == mostBlocks ? "the saved sound state differs with the shortcuts off"
                                     : "block " + std::to_string(block) + " differs with the shortcuts off");
    }
}

// A block of sixteen samples from one byte.
Bytes brrBlock(u8 header, u8 data) { return {header, data, data, data, data, data, data, data, data}; }

Bytes word(u16 value) { return {static_cast<u8>(value), static_cast<u8>(value >> 8)}; }

Bytes region(u16 address, ByteView bytes) { return word(address) + word(static_cast<u16>(bytes.size())) + bytes; }

Bytes events(std::initializer_list<std::array<u8, 3>> list) {
    Bytes bytes;
    for (const auto& event : list)
        bytes.insert(bytes.end(), event.begin(), event.end());
    return bytes;
}

constexpr u8 write = static_cast<u8>(Event::dspWrite), keyOn = static_cast<u8>(Event::keyOn),
             steps = static_cast<u8>(Event::soundCpuSteps), blocks = static_cast<u8>(Event::blocks);

// A voice's volumes, pitch, sample and envelope.
Bytes voice(unsigned number, u16 pitch, u8 sample, u8 adsr1, u8 adsr2, u8 gain) {
    const auto at = [number](unsigned index) { return static_cast<u8>(16 * number + index); };
    return events({{write, at(0), 0x60},
                   {write, at(1), 0x50},
                   {write, at(2), static_cast<u8>(pitch)},
                   {write, at(3), static_cast<u8>(pitch >> 8)},
                   {write, at(4), sample},
                   {write, at(5), adsr1},
                   {write, at(6), adsr2},
                   {write, at(7), gain}});
}

// Four samples: a loop of one block at the very end of sound RAM, which wraps; a loop of two blocks, decoded again
// from the same history from its third time on; a filtered sample that clips into noise, and loops; a short one that
// ends. Eight voices play them at several pitches and envelopes, with pitch modulation, noise and the echo; the sound
// program keeps raising voice 0's pitch; then come a key-off, an envelope's change, a filter and more key-ons.
Bytes soundSeed(u8 settings) {
    const Bytes directory = word(0xFFFB) + word(0xFFFB) + word(0x1000) + word(0x1000) + word(0x2000) + word(0x2009) +
                            word(0x3000) + word(0x3000);
    // MOV $F2, #$03; INC $F3; BRA back.
    const Bytes program{0x8F, 0x03, 0xF2, 0xAB, 0xF3, 0x2F, 0xF9};
    const Bytes samples[] = {
        brrBlock(0xC3, 0x73),
        brrBlock(0xB0, 0x1F) + brrBlock(0xB3, 0xE2),
        brrBlock(0xC4, 0x77) + brrBlock(0xF8, 0x7F) + brrBlock(0xFC, 0x88) + brrBlock(0xFB, 0x7F),
        brrBlock(0x90, 0x35) + brrBlock(0x91, 0xC4),
    };
    Bytes seed = Bytes{settings, 0x03, static_cast<u8>(directory.size() / 4)} + directory;
    seed = seed + word(static_cast<u16>(program.size())) + program + Bytes{4};
    seed = seed + region(0xFFFB, samples[0]) + region(0x1000, samples[1]) + region(0x2000, samples[2]) +
           region(0x3000, samples[3]);
    seed = seed + voice(0, 0x1000, 0, 0x8F, 0xE0, 0) + voice(1, 0x2400, 1, 0xFA, 0x2A, 0) +
           voice(2, 0x0C00, 2, 0x00, 0x00, 0x7F) + voice(3, 0x3FFF, 3, 0x9F, 0x11, 0) +
           voice(4, 0x1800, 1, 0x0F, 0x00, 0xE8) + voice(5, 0x1000, 0, 0x8F, 0x00, 0) +
           voice(6, 0x0800, 1, 0x8F, 0x00, 0) + voice(7, 0x1000, 2, 0x0F, 0x00, 0xC4);
    seed =
        seed +
        events({{write, 0x2C, 0x50}, {write, 0x3C, 0x40}, {write, 0x7D, 0x01}, {write, 0x0D, 0x60}, {write, 0x4D, 0x0F},
                {write, 0x2D, 0xC0}, {write, 0x3D, 0x80}, {write, 0x6C, 0x1C}, {keyOn, 0xFF, 0},    {blocks, 7, 0},
                {steps, 50, 0},      {blocks, 3, 0},      {write, 0x5C, 0x0A}, {blocks, 3, 0},      {write, 0x16, 0x4C},
                {write, 0x15, 0xC3}, {blocks, 7, 0},      {write, 0x0F, 0x40}, {write, 0x1F, 0x30}, {write, 0x2F, 0xF0},
                {write, 0x7F, 0x10}, {blocks, 7, 0},      {keyOn, 0x0A, 0},    {steps, 200, 0},     {blocks, 7, 0}});
    return seed;
}

Seeds soundSeeds() {
    Seeds seeds;
    // Every rate, in mono and stereo, with and without interpolation; buffered or not, with the low-pass or not.
    for (unsigned series = 0; series < 12; ++series) {
        const u8 settings =
            static_cast<u8>(series % 2 * stereo | (series / 2) << 1 | (series % 3 != 2 ? interpolation : 0) |
                            (series % 4 == 3 ? buffered : 0) | (series % 5 == 4 ? lowPass | noNoise : 0));
        seeds.push_back(soundSeed(settings));
    }
    seeds.push_back(noise(600, 0));
    return seeds;
}

} // namespace

const Target soundTarget{"sound", soundSeeds, playSoundTwice};

} // namespace tavro::fuzz
