#include "video/still_picture.h"

#include "base/little_endian.h"
#include "core/io/io_state.h"
#include "settings/config.h"
#include "video/output_format.h"
#include "video/pixel_line.h"
#include "video/tile_cache.h"

// GCC would make the copy a call of memcpy again, whose string instruction the host takes a byte at a time. Clang
// does not know the attribute.
#if defined(__clang__)
#define KEEP_COPY_LOOPS
#else
#define KEEP_COPY_LOOPS [[gnu::optimize("no-tree-loop-distribute-patterns")]]
#endif

namespace tavro {
// The last copy of each width may go back over bytes already copied: only fewer than 4 bytes are copied one by
// one.
KEEP_COPY_LOOPS void copyBytes(u8* to, const u8* from, std::size_t count) {
    constexpr std::size_t vector = sizeof(ByteVector);
    constexpr std::size_t step = 4 * vector;
    if (count >= vector) {
        std::size_t index = 0;
        for (; index + step <= count; index += step) {
#pragma GCC unroll 4
            for (std::size_t part = 0; part < step; part += vector)
                storeLe(to + index + part, loadBytes(from + index + part));
        }
        for (; index + vector <= count; index += vector)
            storeLe(to + index, loadBytes(from + index));
        if (index < count)
            storeLe(to + count - vector, loadBytes(from + count - vector));
    } else if (count >= 8) {
        store64(to, load64(from));
        store64(to + count - 8, load64(from + count - 8));
    } else if (count >= 4) {
        store32(to, load32(from));
        store32(to + count - 4, load32(from + count - 4));
    } else {
        for (std::size_t index = 0; index < count; ++index)
            to[index] = from[index];
    }
}

// Only a screen with two rows for each line can show both fields.
unsigned shownField() {
    const bool showsFields = outputFormat.doubleHeightOutput && options.scanlineMode == ScanlineMode::off;
    return showsFields ? io.interlaceField & 1 : 0;
}

bool vramUnchangedSince(unsigned field) {
    const u64 mark = unseenByDrawnField[field] * eachByte;
    u64 any = 0;
    for (std::size_t index = 0; index < tileDirtyFlags.size(); index += sizeof(u64))
        any |= load64(&tileDirtyFlags[index]);
    return !(any & mark);
}

void takeVramMarks(unsigned field) {
    const u64 kept = ~(unseenByDrawnField[field] * eachByte);
    for (std::size_t index = 0; index < tileDirtyFlags.size(); index += sizeof(u64))
        store64(&tileDirtyFlags[index], load64(&tileDirtyFlags[index]) & kept);
}

void forgetDrawnFrame() { ++planeBorrowings; }

} // namespace tavro
