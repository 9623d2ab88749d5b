// What the sound tests share: programming the DSP as a sound program would, and measuring what comes out.
#pragma once

#include "settings/config.h"
#include "settings/gui_settings.h"
#include "sound/mixer/mixer.h"
#include "sound/mixer/sound_blaster.h"
#include "sound/mixer/voices.h"
#include "sound/sound.h"
#include "sound/spc/sound_io.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavro::test {

using Registers = std::initializer_list<std::pair<int, int>>;

inline void setDsp(Registers registers) {
    for (const auto& [index, value] : registers) {
        writeSoundRegister(0xF2, index);
        writeSoundRegister(0xF3, value);
    }
}

inline void poke(u16 address, const Bytes& bytes) {
    for (const u8 byte : bytes)
        soundCpuRam[address++] = byte;
}

// A BRR block whose eight data bytes are the same.
inline Bytes flatBlock(u8 header, u8 data) { return {header, data, data, data, data, data, data, data, data}; }

// The samples of the rig's directory. All are +-16384 where they are not 0.
enum Sample { square, steady, click, steadyNegative };

inline void addSample(Sample number, std::initializer_list<Bytes> blocks) {
    const u8 page = 0x03 + number;
    poke(0x200 + 4 * number, {0, page, 0, page});
    for (u16 address = page << 8; const Bytes& block : blocks) {
        poke(address, block);
        address += 9;
    }
}

// A machine just switched on, at full volume and without echo.
inline void switchOn() {
    options.volumeLevel = 100;
    initSoundEmulation();
    powerOnSound();
    addSample(square, {flatBlock(0xC0, 0x44), flatBlock(0xC3, 0xCC)});
    addSample(steady, {flatBlock(0xC3, 0x44)});
    addSample(click, {flatBlock(0xC1, 0x44)});
    addSample(steadyNegative, {flatBlock(0xC3, 0xCC)});
    setDsp({{0x5D, 0x02}, {0x0C, 0x7F}, {0x1C, 0x7F}, {0x6C, 0x20}});
}

// A mixing rate of 32768 without interpolation, where pitch $1000 is exactly one sample for each frame.
inline void switchOnAtUnitRate(bool stereo = false) {
    options.stereoEnabled = stereo;
    options.sampleRateIndex = 5;
    soundBlasterSettings.dmaChannel16Bit = 5;
    guiSettings.soundRaisePitch = true;
    guiSettings.soundInterpolation = false;
    switchOn();
}

// At pitch $1000 and full volume and level, unless `changes` (numbered as for voice 0) say otherwise.
inline void playNote(unsigned voice, Sample sample, Registers changes = {}) {
    const Registers usual{{0, 0x7F}, {1, 0x7F}, {2, 0x00}, {3, 0x10}, {4, sample}, {5, 0}, {6, 0}, {7, 0x7F}};
    for (const Registers& registers : {usual, changes})
        for (const auto& [index, value] : registers)
            setDsp({{16 * voice + index, value}});
    processPendingKeyOn(1 << voice);
}

// What such a note makes of 16384. Master volume 127 * 127 / 128 = 126, voice 127 * 126 / 128 = 125, and with the
// envelope 125 * 127 / 128 = 124.
inline constexpr i32 fullNote = 16384 * 124 / 128;

inline std::vector<i32> mixBlocks(unsigned count) {
    std::vector<i32> values;
    while (count-- > 0) {
        mixSoundBlock();
        values.insert(values.end(), mixBuffer.begin(), mixBuffer.begin() + soundFormat.samplesPerHalf);
    }
    return values;
}

// From the distance between the first and the last rise through zero.
template <class T>
double frequencyOf(const std::vector<T>& wave, double rate) {
    std::vector<std::size_t> rises;
    for (std::size_t index = 1; index < wave.size(); ++index)
        if (wave[index - 1] < 0 && wave[index] >= 0)
            rises.push_back(index);
    return rises.size() < 2 ? 0 : rate * (rises.size() - 1) / (rises.back() - rises.front());
}

inline int peakOf(const auto& wave) {
    int peak = 0;
    for (const int value : wave)
        peak = std::max(peak, std::abs(value));
    return peak;
}

} // namespace tavro::test
