/*
 * Turns a typed cheat code into cheat entries, and a bus entry back into a PAR code.
 * decodeCheatCode first takes off the copy mark, then the length picks a decoder, and the mark and
 * description are set on every entry that comes out. A malformed code gives nullopt, but a
 * well-formed Gold Finger code may give an empty list.
 */
#include "tools/cheats/cheat_codes.h"

#include "base/text.h"
#include "tools/cheats/cheat_table.h"

#include <functional>

namespace tavro {
namespace {

using Decoded = std::optional<std::vector<CheatEntry>>;

Decoded busEntry(u32 address, u32 value) {
    return std::vector<CheatEntry>{{.address = address, .value = static_cast<u8>(value)}};
}

Decoded decodePar(std::string_view code) {
    const std::optional<u32> number = textToNumber(code, 16);
    // 7E0DBE05 splits into address 0x7E0DBE and value 0x05; busEntry keeps only the low byte of
    // the value it is given.
    return number ? busEntry(*number >> 8, *number) : std::nullopt;
}

// Joins the pieces into 24 bits and never looks at the value byte above them: 0xCBE041 becomes
// 0x80C7B1.
u32 unscrambleAddress(u32 scrambled) {
    struct Piece {
        int lowestBit, width;
    };
    // Where the address's bits lie, from its highest down.
    static constexpr Piece pieces[] = {{10, 4}, {2, 4}, {20, 4}, {0, 2}, {14, 2}, {16, 4}, {6, 4}};
    u32 address = 0;
    for (const auto [lowestBit, width] : pieces)
        address = address << width | (scrambled >> lowestBit & ((1u << width) - 1));
    return address;
}

Decoded decodeGameGenie(std::string code) {
    constexpr std::string_view digitsByValue = "DF4709156BC8A23E";
    constexpr std::size_t dash = 4;
    if (code[dash] != '-')
        return std::nullopt;

    u32 number = 0;
    // A digit's value is its place in digitsByValue, so C2A8-3D0F becomes 0xADCBE041, with the
    // value 0xAD in the top byte.
    for (const char digit : code.erase(dash, 1)) {
        const std::size_t value = digitsByValue.find(digit);
        if (value == std::string_view::npos)
            return std::nullopt;
        number = number << 4 | static_cast<u32>(value);
    }
    return busEntry(unscrambleAddress(number), number >> 24);
}

// The checksum is not looked at.
Decoded decodeGoldFinger(std::string_view code) {
    const std::optional<u32> offset = textToNumber(code.substr(0, 5), 16);
    const std::string_view data = code.substr(5, 6);
    const char memory = code.back();
    if (!offset || data.find_first_not_of("0123456789ABCDEFX") != data.npos || (memory != '0' && memory != '1'))
        return std::nullopt;

    const auto target = memory == '0' ? CheatEntry::Target::romImage : CheatEntry::Target::sram;
    std::vector<CheatEntry> entries;
    // An XX pair adds no entry but still takes up its offset: AAXXBB at 0x12345 gives 0xAA at
    // 0x12345 and 0xBB at 0x12347.
    for (u32 i = 0; i < data.size() / 2; ++i)
        if (const std::optional<u32> value = textToNumber(data.substr(2 * i, 2), 16))
            entries.push_back({target, *offset + i, static_cast<u8>(*value)});
    std::erase_if(entries, std::not_fn(isInRange));
    return entries;
}

Decoded decodeByLength(const std::string& code) {
    switch (code.size()) {
    case 8: return decodePar(code);
    case 9: return decodeGameGenie(code);
    case longestCheatCode: return decodeGoldFinger(code);
    default: return std::nullopt;
    }
}

} // namespace

Decoded decodeCheatCode(std::string_view code, const std::string& description) {
    std::string text = toUpper(code);
    const bool copyHead = text.ends_with(copyMark);
    // Taken off before the length is looked at, or a PAR code with its mark would have nine
    // characters and go to the Game Genie decoder.
    if (copyHead)
        text.pop_back();

    Decoded entries = decodeByLength(text);
    if (entries)
        for (CheatEntry& entry : *entries) {
            entry.copyHead = copyHead;
            entry.description = description;
        }
    return entries;
}

std::string parCodeOf(const CheatEntry& entry) { return hexToText(entry.address, 6) + hexToText(entry.value, 2); }

} // namespace tavro
