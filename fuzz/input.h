// A fuzzer's input, taken apart from the front. Whatever is asked for beyond its end is 0.
#pragma once

#include "base/types.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace tavro::fuzz {

class Input {
public:
    explicit Input(ByteView bytes) : unread(bytes) {}

    [[nodiscard]] bool empty() const { return unread.empty(); }

    // Fewer than `count` when the input ends first.
    ByteView take(std::size_t count) {
        count = std::min(count, unread.size());
        return std::exchange(unread, unread.subspan(count)).first(count);
    }

    ByteView rest() { return take(unread.size()); }
    u8 byte() { return empty() ? 0 : take(1).front(); }

    u16 word() {
        const u8 low = byte();
        return low | byte() << 8;
    }

    const auto& oneOf(const auto& choices) { return choices[byte() % std::size(choices)]; }

private:
    ByteView unread;
};

// A part of a file that is worth changing.
struct Region {
    std::size_t start;
    std::size_t size;
};

// Reads `changes` four bytes at a time: a region, a place in it and the new byte. A change that leaves the file
// unacceptable is taken back, so that one refused field does not hide all the others.
void damage(ByteSpan file, std::span<const Region> regions, ByteView changes,
            const std::function<bool(ByteView)>& acceptable = {});

// Fills `memory` with copies of `pattern`, unless that is empty.
void tile(ByteSpan memory, ByteView pattern);

// The same `size` bytes for the same `series`, on every machine. Small numbers and all ones are the most frequent.
[[nodiscard]] Bytes noise(std::size_t size, unsigned series);

[[nodiscard]] Bytes operator+(Bytes left, ByteView right);

} // namespace tavro::fuzz
