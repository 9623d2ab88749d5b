// What both renderers use to leave a still picture undrawn: a record of what drawing read, compared with what it
// would read now; VRAM watched through its dirty marks; and the interlace field that a picture is kept for.
#pragma once

#include "base/types.h"
#include "video/frame_buffer.h" // forgetDrawnFrame

#include <array>
#include <cstddef>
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

// The inputs of the last drawing, as bytes. A record taken before the planes were last borrowed matches nothing.
class InputRecord {
public:
    template <std::size_t count>
    [[nodiscard]] bool matches(const std::array<InputBytes, count>& inputs) const {
        return matches(inputs.data(), count);
    }

    template <std::size_t count>
    void take(const std::array<InputBytes, count>& inputs) {
        take(inputs.data(), count);
    }

private:
    [[nodiscard]] bool matches(const InputBytes* inputs, std::size_t count) const;
    void take(const InputBytes* inputs, std::size_t count);

    std::vector<u8> bytes;
    u32 borrowingsSeen = ~0u;
};

// Where both fields are shown, each has a picture of its own; else all is field 0.
[[nodiscard]] unsigned shownField();

// True when no byte of VRAM has been stored since the marks of the field were last taken.
[[nodiscard]] bool vramUnchangedSince(unsigned field);
void takeVramMarks(unsigned field);

} // namespace tavro
