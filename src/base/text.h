// Small things done to ASCII text, whatever the locale.
#pragma once

#include "base/types.h"

#include <algorithm>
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
