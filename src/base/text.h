// Small things done to ASCII text, whatever the locale.
#pragma once

#include "base/types.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tavro {

[[nodiscard]] constexpr char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

[[nodiscard]] inline std::string toUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = toUpper(c);
    return upper;
}

[[nodiscard]] constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return toUpper(x) == toUpper(y); });
}

[[nodiscard]] constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool isLetter(char c) { return toUpper(c) >= 'A' && toUpper(c) <= 'Z'; }

// The value of a text made of digits alone, if it lies in the range. An empty text is 0.
[[nodiscard]] constexpr std::optional<int> decimalInRange(std::string_view text, int lowest, int highest) {
    i64 value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        if (!isDigit(c) || value > highest)
            return std::nullopt;
    }
    return value >= lowest ? std::optional(static_cast<int>(value)) : std::nullopt;
}

// The value of one or more digits of that base, in either case, if it fits in 32 bits.
[[nodiscard]] inline std::optional<u32> textToNumber(std::string_view text, int base) {
    u32 value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return error == std::errc{} && stop == end ? std::optional(value) : std::nullopt;
}

// The low `digits` hexadecimal digits of `value`, in upper case.
[[nodiscard]] inline std::string hexToText(u32 value, int digits) {
    std::string text(digits, '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[i] = "0123456789ABCDEF"[value & 15];
    return text;
}

[[nodiscard]] inline ByteView bytesOf(std::string_view text) {
    return {reinterpret_cast<const u8*>(text.data()), text.size()};
}

[[nodiscard]] inline std::string_view textOf(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace tavro
