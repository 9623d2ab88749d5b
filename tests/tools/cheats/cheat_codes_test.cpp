/*
 * Checks the decoder of cheat codes by itself, comparing its entries with ones written out here. A
 * hyphen after the fourth digit selects the scrambled form, eight plain digits are address and
 * value, and fourteen characters are an offset, three bytes and a target digit. A refused code
 * gives nullopt, which is not the same as an accepted code without entries.
 */
#include "tools/cheats/cheat_codes.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using enum CheatEntry::Target;
using Entries = std::vector<CheatEntry>;

TEST(CheatCodes, EachFormGivesItsEntries) {
    // In the long form a pair that is not hexadecimal is skipped but still counts: 03 is third
    // after FFFFF, so it goes to FFFFF + 2 = 100001. 0FFFF with target 1 keeps only its first
    // byte, because the next would lie past 64 KB of SRAM.
    const std::pair<std::string_view, Entries> cases[] = {
        {"7e0dbe05", {{bus, 0x7E0DBE, 0x05}}},
        {"7E0DBE05r", {{.address = 0x7E0DBE, .value = 0x05, .copyHead = true}}},
        {"C2A8-3D0F", {{bus, 0x80C7B1, 0xAD}}},
        {"dd32-6dad", {{bus, 0x00E2D3, 0x00}}},
        {"DD326DAD", {{bus, 0xDD326D, 0xAD}}},
        {"DD32-6DADR", {{.address = 0x00E2D3, .copyHead = true}}},
        {"12345AAXXBB000", {{romImage, 0x12345, 0xAA}, {romImage, 0x12347, 0xBB}}},
        {"FFFFF1xx203?!0", {{romImage, 0x100001, 0x03}}},
        {"0FFFF010203001", {{CheatEntry::Target::sram, 0xFFFF, 0x01}}},
        {"12345010203001", {}},
        {"00000XXXXXX000", {}},
    };
    for (const auto& [code, entries] : cases)
        EXPECT_EQ(decodeCheatCode(code), entries) << code;
}

// The published letter values and the published shuffle of the address, one bit at a time.
TEST(CheatCodes, GameGenieUnscramblesEveryBit) {
    constexpr std::string_view plain = "abcdefghijklmnopqrstuvwx";
    constexpr std::string_view scrambled = "ijklqrstopabcduvwxefghmn";
    for (int bit = 0; bit < 24; ++bit) {
        // Bit 0 is x, at place 17: digit 2 + 17 / 4 = 6, and 17 % 4 = 1 picks 0, so DDDD-DD0D
        // gives address 1. D counts as zero, and 6, 0, 4, F as 8, 4, 2, 1.
        const std::size_t place = scrambled.find(plain[23 - bit]);
        std::string code = "DDDDDDDD";
        code[2 + place / 4] = "604F"[place % 4];
        EXPECT_EQ(decodeCheatCode(code.insert(4, "-")).value().at(0).address, 1u << bit) << code;
    }

    constexpr u8 values[] = {4, 6, 0xD, 0xE, 2, 7, 8, 3, 0xB, 5, 0xC, 9, 0xA, 0, 0xF, 1};
    // The first digit is the high half of the value: 0DDD-DDDD gives 40.
    for (int digit = 0; digit < 16; ++digit)
        EXPECT_EQ(decodeCheatCode("0123456789ABCDEF"[digit] + std::string("DDD-DDDD"))->at(0).value,
                  values[digit] << 4);
}

TEST(CheatCodes, MalformedOnesAreRefused) {
    for (const char* code :
         {"", "R", "7E0DBE0", "7E0DBE0G", "-E0DBE05", "0x0DBE05", " E0DBE05", "7E0DBE0505", "C2A83D0F0", "C2A-83D0F",
          "C2A8-3D0G", "1234XAABBCC000", "12345AAGGCC000", "12345AABBCC002", "12345AABBCC00R"})
        EXPECT_EQ(decodeCheatCode(code), std::nullopt) << code;
}

} // namespace
} // namespace tavro
