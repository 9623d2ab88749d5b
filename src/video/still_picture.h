// What both renderers use to leave a still picture undrawn: a record of what drawing read, compared with what it
// would read now; VRAM watched through its dirty marks; and the interlace field that a picture is kept for.
#pragma once

#include "base/types.h"
#include "video/frame_buffer.h" // forgetDrawnFrame

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace tavro {

// A copy that the host does in wide steps: a string instruction would cost as many steps as there are bytes.
void copyBytes(u8* to, const u8* from, std::size_t count);

// Some bytes that drawing reads.
struct InputBytes {
    const void* data;
    std::size_t size;
};

template <class T>
[[nodiscard]] InputBytes bytesOf(const T& value) {
    return {&value, sizeof value};
}

// Counts the times that someone other than a renderer has drawn over the planes.
inline u32 planeBorrowings = 0;

// The inputs of the last drawing, as bytes. A record taken before the planes were last borrowed matches nothing.
class InputRecord {
public:
    template <class Inputs> // of InputBytes
    [[nodiscard]] bool matches(const Inputs& inputs) const {
        if (outdated())
            return false;
        std::size_t offset = 0;
        for (const InputBytes& input : inputs) {
            if (offset + input.size > bytes.size() || std::memcmp(&bytes[offset], input.data, input.size) != 0)
                return false;
            offset += input.size;
        }
        return offset == bytes.size();
    }

    template <class Inputs>
    void take(const Inputs& inputs) {
        std::size_t total = 0;
        for (const InputBytes& input : inputs)
            total += input.size;
        if (total != bytes.size())
            bytes.resize(total);
        std::size_t offset = 0;
        for (const InputBytes& input : inputs) {
            copyBytes(&bytes[offset], static_cast<const u8*>(input.data), input.size);
            offset += input.size;
        }
        borrowingsSeen = planeBorrowings;
    }

    // Taken before the planes were last borrowed, or never.
    [[nodiscard]] bool outdated() const { return borrowingsSeen != planeBorrowings; }

private:
    std::vector<u8> bytes;
    u32 borrowingsSeen = ~0u;
};

// Where both fields are shown, each has a picture of its own; else all is field 0.
[[nodiscard]] unsigned shownField();

// True when no byte of VRAM has been stored since the marks of the field were last taken.
[[nodiscard]] bool vramUnchangedSince(unsigned field);
void takeVramMarks(unsigned field);

} // namespace tavro
