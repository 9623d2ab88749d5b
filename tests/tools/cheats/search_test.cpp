/*
 * Checks the search through work RAM for a value that the game shows, and the cheats made from its
 * result. A search starts with all offsets that have room for the value; each pass then drops
 * those that fail, by a typed value or by comparison with a snapshot taken when the game resumes.
 * The tests write workRam directly in place of a running game, and one also fixes the byte layout
 * of the work area.
 */
#include "tools/cheats/cheat_codes.h"
#include "tools/cheats/search.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using Offsets = std::vector<u32>;
using enum CheatSearch::Comparison;

class CheatSearching : public testing::Test {
protected:
    // A filler that no searched value matches, so only bytes put there by a test are found.
    CheatSearching() { std::ranges::fill(workRam, 0x77); }

    static void put(u32 offset, const Bytes& bytes) { std::ranges::copy(bytes, &workRam[offset]); }
    [[nodiscard]] Offsets found() const { return {search.candidates().begin(), search.candidates().end()}; }

    CheatSearch search;
};

TEST_F(CheatSearching, AnOffsetKeepsItsKindOfMatch) {
    put(1, {5, 4, 5, 4, 6, 3});
    search.start(1);
    // A typed value matches itself or one less, so 5 keeps the bytes 5 and 4 but not 6 or 3. Each
    // offset remembers which of the two it was.
    search.keepValue(5);
    EXPECT_EQ(found(), (Offsets{1, 2, 3, 4}));
    // Offset 1 was exact and is 0; offset 2 was one less and is FF, since 0 - 1 wraps. Offsets 3
    // and 4 have changed kind and drop out.
    put(1, {0, 0xFF, 0xFF, 0, 0, 0xFF});
    search.keepValue(0);
    EXPECT_EQ(found(), (Offsets{1, 2}));
}

TEST_F(CheatSearching, ValuesHaveTheirSizeAndEndWithWorkRam) {
    for (unsigned size = 1; size <= 4; ++size) {
        std::ranges::fill(workRam, 0x77);
        search.start(size);
        // A value may not run past the end: size 4 leaves 0x1FFFD starting offsets.
        EXPECT_EQ(found().size(), 0x20001 - size);
        const Bytes value{1, 2, 3, 4};
        put(0x20000 - size, {value.begin(), value.begin() + size});
        // Values are little-endian, so for size 2 the bytes 1, 2 are 0x0201. The shift goes from
        // 24 down to 0 and never reaches 32.
        search.keepValue(0x04030201 & (0xFFFFFFFF >> (32 - 8 * size)));
        EXPECT_EQ(found(), Offsets{0x20000 - size});
    }
}

TEST_F(CheatSearching, ComparesWholeValuesWithThoseTheGameWentOnFrom) {
    const std::pair<CheatSearch::Comparison, Offsets> cases[] = {
        {greater, {10}}, {smaller, {20}}, {equal, {30}}, {different, {10, 20}}};
    for (const auto& [comparison, expected] : cases) {
        search.start(2);
        for (const u32 offset : {10, 20, 30})
            put(offset, {0xFF, 0x01});
        search.keepValue(0x1FF);
        search.gameResumes();
        // 0x8200 is above 0x01FF though its low byte is smaller and its top bit is set: whole
        // words are compared, without sign. Offset 20 falls to 0x00FF with the same low byte.
        put(10, {0x00, 0x82});
        put(20, {0xFF, 0x00});
        search.gameResumes(); // no pass: the snapshot stays
        search.keep(comparison);
        EXPECT_EQ(found(), expected);
        EXPECT_EQ(search.valueBefore(10), 0x1FF);
    }
}

TEST_F(CheatSearching, WorkAreaIsTheSnapshotAndTwoBitmaps) {
    put(9, {5, 4});
    search.start(1);
    search.keepValue(5);
    Bytes expected(workRam.begin(), workRam.end());
    // One bit for each of 0x20000 offsets takes 0x4000 bytes. The first bitmap marks candidates, 9
    // and 10 being bits 1 and 2 of byte 1. The second has a 0 where the match was one less, here
    // offset 10.
    expected.resize(0x24000, 0);
    expected.resize(0x28000, 0xFF);
    expected[0x20001] = 0b110;
    expected[0x24001] = 0xFF - 0b100;
    EXPECT_TRUE(std::ranges::equal(search.workArea(), expected));
    EXPECT_EQ(found(), (Offsets{9, 10}));
}

TEST(CheatsForValue, AreOneForEachByteOrTheHighest) {
    const auto codes = [](u32 offset, u32 value, unsigned size, bool highByteOnly) {
        std::string text;
        for (const CheatEntry& entry : cheatsForValue(offset, value, size, highByteOnly))
            text += parCodeOf(entry) + ' ';
        return text;
    };
    // 300 is 0x12C, so the bytes are 2C, 01, 00, and the addresses run on from bank 7E into 7F.
    EXPECT_EQ(codes(0xFFFF, 300, 3, false), "7EFFFF2C 7F000001 7F000100 ");
    // The highest byte that is not zero is taken, 01 at 0x101, and not the top of the four. A
    // value of 0 falls back to its lowest byte.
    EXPECT_EQ(codes(0x100, 300, 4, true), "7E010101 ");
    EXPECT_EQ(codes(0x100, 0, 2, true), "7E010000 ");
}

} // namespace
} // namespace tavro
