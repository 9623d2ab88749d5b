#include "sound/mixer/brr.h"
#include "sound/mixer/noise.h"
#include "sound/rig.h"

namespace tavro::test {
namespace {

using Samples = std::vector<i16>;

Samples fetch(Voice& voice, u16 address, unsigned count = 16) {
    fetchBlockSamples(voice, address);
    const auto samples = currentBlockSamples(voice).first(count);
    return {samples.begin(), samples.end()};
}

TEST(Brr, FiltersWeighTheLastTwoSamples) {
    // The nibbles are 1, -2, 0 at shift 8, after a history of 512 and then 1024.
    const std::pair<u8, Samples> cases[] = {
        {0x80, {256, -512, 0}},
        {0x84, {256 + 960, -512 + 1140, 588}},
        {0x88, {256 + 1952 - 480, -512 + 3294 - 960, 3473 - 1620}},
        {0x8C, {256 + 1840 - 416, -512 + 3018 - 832, 3007 - 1365}},
    };
    for (const auto& [header, expected] : cases) {
        Voice voice{.brrHistoryNewer = 1024, .brrHistoryOlder = 512};
        poke(0x400, {header, 0x1E, 0x00});
        EXPECT_EQ(fetch(voice, 0x400, 3), expected) << int{header};
    }
}

// A voice that comes back to a block is given what it decoded there before only for the same bytes and the same
// history, and never the noise that was put in its place.
TEST(Brr, RepeatsADecodingOnlyFromTheSameHistory) {
    poke(0x400, {0x88, 0x1E, 0x00, 0, 0, 0, 0, 0, 0}); // as above, filter 2
    const std::pair<std::pair<i32, i32>, Samples> histories[] = {
        {{0, 0}, {256, -512 + 488, -46 - 240}},
        {{1024, 512}, {256 + 1952 - 480, -512 + 3294 - 960, 3473 - 1620}},
        {{1024, 0}, {256 + 1952, -512 + 4209 - 960, 5217 - 2070}},
    };
    Voice voice;
    for (const unsigned which : {0, 1, 1, 2, 0, 0, 2, 1}) {
        const auto& [history, expected] = histories[which];
        std::tie(voice.brrHistoryNewer, voice.brrHistoryOlder) = history;
        EXPECT_EQ(fetch(voice, 0x400, 3), expected) << which;
    }
    soundCpuRam[0x402] = 0x10;
    voice.brrHistoryNewer = 1024;
    voice.brrHistoryOlder = 512;
    EXPECT_EQ(fetch(voice, 0x400, 4), (Samples{1728, 1822, 256 + 1853, 2311}));

    guiSettings.soundNoiseOff = false;
    poke(0x500, flatBlock(0xC8, 0x77)); // 7 << 12, then that and 488/256 of it, clipped
    const Samples decoded{28672, 32767};
    voice = {.brrBlockClass = 10};
    EXPECT_NE(fetch(voice, 0x500, 2), decoded);
    voice.brrHistoryNewer = voice.brrHistoryOlder = 0;
    voice.brrBlockClass = 0;
    EXPECT_EQ(fetch(voice, 0x500, 2), decoded);
}

TEST(Brr, ClipsItsOutputButNotItsHistory) {
    Voice voice;
    poke(0xFFFC, flatBlock(0xF2, 0x78)); // runs round the end of the RAM
    const Samples samples = fetch(voice, 0xFFFC);
    EXPECT_EQ(samples[14], 32767);
    EXPECT_EQ(samples[15], -32768);
    EXPECT_EQ(voice.brrHistoryNewer, -262144);
    EXPECT_FALSE(voice.blockLoopFlag) << "LOOP means nothing without END";
}

TEST(Brr, CacheServesABlockUntilItsBytesChange) {
    guiSettings.soundBuffered = true;
    Voice first, second{.brrHistoryNewer = 2560};
    poke(0x400, flatBlock(0x84, 0x10));
    EXPECT_EQ(fetch(first, 0x400, 1), Samples{256});
    EXPECT_EQ(fetch(second, 0x400, 1), Samples{256});
    soundCpuRam[0x408] = 0x11;
    EXPECT_EQ(fetch(second, 0x400, 1), Samples{256 + 2400});
}

// The block at $FFF8 ends with the byte at $0000, which the block at $FFFF starts with. Unfiltered, both must
// make the same two samples of it, whichever of them decoded it last.
TEST(Brr, CacheAgreesWithItselfAcrossTheEndOfTheRam) {
    guiSettings.soundBuffered = true;
    Voice voice;
    poke(0xFFF8, flatBlock(0xC0, 0xC0)); // both headers: shift 12, no filter
    poke(0x0000, {0x12, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21});
    const auto endOfFirst = [&] {
        const Samples samples = fetch(voice, 0xFFF8);
        return Samples(samples.begin() + 14, samples.end());
    };
    const auto startOfSecond = [&] { return fetch(voice, 0xFFFF, 2); };
    EXPECT_EQ(endOfFirst(), startOfSecond());

    soundCpuRam[0x0000] = 0x34;
    const Samples changed = startOfSecond();
    EXPECT_NE(changed, Samples(2, 0));
    EXPECT_EQ(endOfFirst(), changed);

    soundCpuRam[0x0000] = 0x56;
    const Samples changedAgain = endOfFirst();
    EXPECT_NE(changedAgain, changed);
    EXPECT_EQ(startOfSecond(), changedAgain);
}

TEST(Brr, NoiseTableAddsItsSeedsCrosswise) {
    EXPECT_EQ(u16(noiseTable[0]), makeWord(0x1B + 0x1B, u8(0xE8 + 0xA4)));
    EXPECT_EQ(u16(noiseTable[64]), makeWord(0x1B + 0xA4, u8(0xE8 + 0x55)));
}

TEST(Brr, ARunOfOverflowingBlocksTurnsToNoise) {
    const struct {
        std::vector<u8> headers;
        bool noiseOff;
        std::string replaced;
    } cases[] = {
        {{0xC8, 0xC8, 0xC8, 0xC0, 0xC8}, false, ".nn.."}, // until a block of filter 0
        {{0xC4, 0x08, 0x08, 0x08}, false, "...n"},        // counts up from a clipping block of filter 1
        {{0xC8, 0xC8, 0xC9}, false, "..."},               // the sample is about to end
        {{0xC0, 0x88, 0xC8, 0xC8}, false, "...."},
        {{0xC8, 0xC8, 0xC8}, true, "..."},
    };
    powerOnSound(); // the noise begins its table
    unsigned noiseIndex = 0;
    for (const auto& [headers, noiseOff, expected] : cases) {
        guiSettings.soundNoiseOff = noiseOff;
        soundCpuRam.fill(0);
        for (unsigned block = 0; block < headers.size(); ++block)
            poke(0x400 + 9 * block, flatBlock(headers[block], headers[block] >= 0x80 ? 0x77 : 0));
        Voice voice;
        std::string replaced;
        for (unsigned block = 0; block < headers.size(); ++block) {
            const i16 one = noiseTable[noiseIndex] >> 1, two = noiseTable[noiseIndex + 1] >> 1;
            const bool isNoise = fetch(voice, 0x400 + 9 * block, 4) == Samples{one, one, two, two};
            replaced += isNoise ? 'n' : '.';
            noiseIndex += isNoise ? 8 : 0;
            voice.brrHistoryNewer = voice.brrHistoryOlder = 0;
        }
        EXPECT_EQ(replaced, expected);
    }
}

} // namespace
} // namespace tavro::test
