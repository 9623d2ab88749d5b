#include "sound/mixer/brr.h"

#include "base/little_endian.h"
#include "base/shortcuts.h"
#include "settings/gui_settings.h"
#include "sound/mixer/noise.h"
#include "sound/mixer/sample_lanes.h"
#include "sound/spc/sound_cpu.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tavro {
namespace {

using BlockSamples = std::span<i16, samplesPerBrrBlock>;
using Ram = decltype(soundCpuRam);

struct BrrBlock {
    std::array<u8, brrBlockSize> bytes;

    BrrBlock(const Ram& ram, u16 address) {
        if (address <= ram.size() - brrBlockSize) [[likely]] {
            std::memcpy(bytes.data(), &ram[address], brrBlockSize);
        } else {
            for (u8& byte : bytes)
                byte = ram[address++];
        }
    }

    bool operator==(const BrrBlock&) const = default;

    [[nodiscard]] unsigned shift() const { return bytes[0] >> 4; }
    [[nodiscard]] unsigned filter() const { return bytes[0] >> 2 & 3; }
    [[nodiscard]] bool ends() const { return bytes[0] & 1; }
    [[nodiscard]] bool loops() const { return (bytes[0] & 3) == 3; }
};

// Some games make wind and thunder from samples that drive the DSP's filter into overflow. Our filter clips where
// the DSP's wraps, so a voice that clips in a run of filtered blocks is given noise instead.
struct BlockClass {
    static constexpr u8 clipped = 8; // counts up to `noise`
    static constexpr u8 noise = 10;
    static constexpr u8 plain = 100;
    static constexpr u8 exempt = 101;
};

constexpr u8 exemptingHeader = 0x88;
constexpr unsigned replacementNoiseLength = 0x2000;

// The bytes of each block as they were when it was decoded into the cache.
Ram brrShadowRam{};
unsigned replacementNoiseIndex = 0;

// In 256ths. A long overflow can wrap the product.
constexpr i32 weigh(i32 sample, i32 coefficient) {
    return static_cast<i32>(static_cast<u32>(sample) * static_cast<u32>(coefficient)) >> 8;
}

using ByteLanes [[gnu::vector_size(8)]] = i8;
using ShiftedNibbles = std::array<i32, samplesPerBrrBlock>;

// The words sign-extended to 32 bits: each word goes into the upper half of a lane, and back down.
void storeWidened(WordLanes words, i32* out, unsigned shift) {
    const auto lower = std::bit_cast<LongLanes>(__builtin_shufflevector(words, words, 0, 0, 1, 1, 2, 2, 3, 3));
    const auto upper = std::bit_cast<LongLanes>(__builtin_shufflevector(words, words, 4, 4, 5, 5, 6, 6, 7, 7));
    storeLe(out, lower >> 16 << shift);
    storeLe(out + 4, upper >> 16 << shift);
}

// The plain rule: the high nibble of each byte, then its low one, each taken as -8 to 7 and shifted.
ShiftedNibbles nibblesOneByOne(const BrrBlock& block) {
    ShiftedNibbles nibbles;
    for (unsigned index = 0; index < samplesPerBrrBlock; ++index) {
        const unsigned byte = block.bytes[1 + index / 2];
        const int nibble = static_cast<int>(index % 2 == 0 ? byte >> 4 : byte & 0x0F);
        nibbles[index] = (nibble < 8 ? nibble : nibble - 16) * (1 << block.shift());
    }
    return nibbles;
}

// The same, all at once in vector code.
ShiftedNibbles nibblesInLanes(const BrrBlock& block) {
    const auto bytes = __builtin_convertvector(loadLe<ByteLanes>(&block.bytes[1]), WordLanes);
    const WordLanes high = bytes >> 4;
    const WordLanes low = bytes << 12 >> 12;
    ShiftedNibbles nibbles;
    // The high nibble of a byte comes first.
    storeWidened(__builtin_shufflevector(high, low, 0, 8, 1, 9, 2, 10, 3, 11), &nibbles[0], block.shift());
    storeWidened(__builtin_shufflevector(high, low, 4, 12, 5, 13, 6, 14, 7, 15), &nibbles[8], block.shift());
    return nibbles;
}

// In lanes, the bytes are sign-extended into 16 bits: an arithmetic shift by 4 leaves the high nibble signed, and one
// by 12 after a shift up by 12 the low one. Both go into 32-bit lanes sign-extended, in the order of the samples, and
// are shifted there: the plain rule's value in every lane.
ShiftedNibbles shiftedNibbles(const BrrBlock& block) {
    return shortcutOn(Shortcut::nibbleLanes) ? nibblesInLanes(block) : nibblesOneByOne(block);
}

// True if a sample had to be clipped.
template <i32 newerCoefficient, i32 olderCoefficient>
bool decodeWithFilter(const BrrBlock& block, Voice& voice, BlockSamples samples) {
    const ShiftedNibbles nibbles = shiftedNibbles(block);
    i32 newer = voice.brrHistoryNewer;
    i32 older = voice.brrHistoryOlder;
    bool clipped = false;
#pragma GCC unroll 16
    for (unsigned index = 0; index < samplesPerBrrBlock; ++index) {
        const i32 sample = nibbles[index] + weigh(newer, newerCoefficient) + weigh(older, olderCoefficient);
        older = std::exchange(newer, sample);
        samples[index] = static_cast<i16>(sample);
        if (samples[index] != sample) [[unlikely]] {
            samples[index] = sample < 0 ? INT16_MIN : INT16_MAX;
            clipped = true;
        }
    }
    voice.brrHistoryNewer = newer;
    voice.brrHistoryOlder = older;
    return clipped;
}

constexpr std::array brrFilters{decodeWithFilter<0, 0>, decodeWithFilter<240, 0>, decodeWithFilter<488, -240>,
                                decodeWithFilter<460, -208>};

[[gnu::noinline]] bool decodeAndRemember(const BrrBlock& block, Voice& voice, BlockSamples samples,
                                         DecodedBlock& remembered) {
    remembered.bytes = block.bytes;
    remembered.newerBefore = voice.brrHistoryNewer;
    remembered.olderBefore = voice.brrHistoryOlder;
    remembered.clipped = brrFilters[block.filter()](block, voice, samples);
    std::memcpy(remembered.samples.data(), samples.data(), samples.size_bytes());
    remembered.newerAfter = voice.brrHistoryNewer;
    remembered.olderAfter = voice.brrHistoryOlder;
    return remembered.clipped;
}

// A sample that loops soon comes back to its blocks with the history it had there before. Returns whether a sample
// had to be clipped.
[[gnu::always_inline]] inline bool decodeSamples(const BrrBlock& block, u16 address, Voice& voice,
                                                 BlockSamples samples) {
    DecodedBlock& remembered = voice.decodedBlocks[address % voice.decodedBlocks.size()];
    if (remembered.bytes == block.bytes && remembered.newerBefore == voice.brrHistoryNewer &&
        remembered.olderBefore == voice.brrHistoryOlder && shortcutOn(Shortcut::repeatedBlocks)) {
        std::memcpy(samples.data(), remembered.samples.data(), samples.size_bytes());
        voice.brrHistoryNewer = remembered.newerAfter;
        voice.brrHistoryOlder = remembered.olderAfter;
        return remembered.clipped;
    }
    return decodeAndRemember(block, voice, samples, remembered);
}

void replaceByNoise(BlockSamples samples) {
    for (unsigned index = 0; index < samplesPerBrrBlock; index += 2) {
        samples[index] = samples[index + 1] = noiseTable[replacementNoiseIndex] >> 1;
        replacementNoiseIndex = (replacementNoiseIndex + 1) % replacementNoiseLength;
    }
}

u8 laterHeader(u16 address, unsigned blocks) { return soundCpuRam[static_cast<u16>(address + blocks * brrBlockSize)]; }

// A sample that is about to end is given the benefit of the doubt.
u8 classAfterClipping(u8 blockClass, u16 address) {
    if (blockClass == BlockClass::exempt)
        return blockClass;
    if (blockClass == BlockClass::plain || laterHeader(address, 1) & 1)
        return BlockClass::clipped;
    return laterHeader(address, 2) & 1 ? BlockClass::clipped + 1 : BlockClass::noise;
}

// Inlined in both kinds of fetch, as it is the greater part of one.
[[gnu::always_inline]] inline void decodeBrrBlock(const BrrBlock& block, u16 address, Voice& voice,
                                                  BlockSamples samples) {
    u8& blockClass = voice.brrBlockClass;
    if (block.filter() < 2)
        blockClass =
            block.filter() == 0 && laterHeader(address, 1) == exemptingHeader ? BlockClass::exempt : BlockClass::plain;
    const bool clipped = decodeSamples(block, address, voice, samples);
    if (blockClass == BlockClass::noise) {
        if (!guiSettings.soundNoiseOff)
            replaceByNoise(samples);
    } else if (clipped) {
        blockClass = classAfterClipping(blockClass, address);
    } else if (blockClass >= BlockClass::clipped && blockClass < BlockClass::noise) {
        ++blockClass;
    }
}

constexpr unsigned ramSize = std::tuple_size_v<Ram>;

// A block near the top of the RAM runs on into the spare samples at the end of the cache, which stand for the
// RAM's first bytes, where the blocks that start there keep theirs. Both copies must hold what was decoded last.
void keepWrappedSamplesInStep(u16 address, bool decoded) {
    const std::size_t samples = 2 * (address + brrBlockSize - ramSize);
    const auto start = sampleCache.begin();
    const auto spare = start + sampleCacheBytes / sizeof(i16);
    if (decoded)
        std::copy_n(spare, samples, start);
    else
        std::copy_n(start, samples, spare);
}

// Returns whether the block had to be decoded.
[[gnu::always_inline]] inline bool fetchBlock(Voice& voice, u16 address) {
    const BrrBlock block(soundCpuRam, address);
    voice.cachedBlockPointer = 2 * sizeof(i16) * static_cast<u16>(address + 1);
    voice.blockEndFlag = block.ends();
    voice.blockLoopFlag = block.loops();

    if (guiSettings.soundBuffered) {
        if (block == BrrBlock(brrShadowRam, address))
            return false;
        for (u16 shadow = address; const u8 byte : block.bytes)
            brrShadowRam[shadow++] = byte;
    }
    decodeBrrBlock(block, address, voice, currentBlockSamples(voice));
    return true;
}

// Apart, so that the usual case pays nothing for this one.
[[gnu::noinline]] void fetchWrappedBlockSamples(Voice& voice, u16 address) {
    keepWrappedSamplesInStep(address, fetchBlock(voice, address));
}

} // namespace

void clearSampleCache() {
    sampleCache.fill(0);
    brrShadowRam.fill(0);
}

void restartReplacementNoise() { replacementNoiseIndex = 0; }

void fetchBlockSamples(Voice& voice, u16 address) {
    if (address > ramSize - brrBlockSize && address != ramSize - 1) [[unlikely]]
        return fetchWrappedBlockSamples(voice, address);
    fetchBlock(voice, address);
}

} // namespace tavro
