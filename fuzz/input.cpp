/*
 * Makes test data out of a fuzzer's bytes or a series number: files with changed fields, repeated
 * patterns and repeatable noise.
 */
#include "fuzz/input.h"

#include <random>

namespace tavro::fuzz {

void damage(ByteSpan file, std::span<const Region> regions, ByteView changes,
            const std::function<bool(ByteView)>& acceptable) {
    for (Input input(changes); !input.empty();) {
        const Region& region = input.oneOf(regions);
        // A region must not be empty, and only its first 65536 bytes can be reached.
        const std::size_t place = region.start + input.word() % region.size;
        const u8 value = input.byte();
        if (place >= file.size())
            continue;
        const u8 previous = std::exchange(file[place], value);
        if (acceptable && !acceptable(file))
            file[place] = previous;
    }
}

void tile(ByteSpan memory, ByteView pattern) {
    for (std::size_t place = 0; place < memory.size() && !pattern.empty(); place += pattern.size())
        std::copy_n(pattern.begin(), std::min(pattern.size(), memory.size() - place), memory.begin() + place);
}

Bytes noise(std::size_t size, unsigned series) {
    std::mt19937 random(series);
    Bytes bytes(size);
    for (u8& byte : bytes) {
        const u32 bits = random();
        const u8 choices[] = {0xFF, static_cast<u8>(bits % 4)};
        // The top three bits choose: 0 gives 0xFF, 1 gives a number below 4, and the other six
        // values give the low byte as it is.
        byte = bits >> 29 < 2 ? choices[bits >> 29] : static_cast<u8>(bits);
    }
    return bytes;
}

Bytes operator+(Bytes left, ByteView right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

} // namespace tavro::fuzz
