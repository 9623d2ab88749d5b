// Finds where in work RAM a game keeps a number. Every offset starts as a candidate, and each pass, with some play
// between one and the next, strikes off those that do not fit.
#pragma once

#include "core/memory.h"
#include "tools/cheats/cheat_entry.h"

namespace tavro {

// The cheats that hold `value` at an offset of work RAM: one for each of `size` bytes, or one for the highest byte
// that is not 0.
[[nodiscard]] std::vector<CheatEntry> cheatsForValue(u32 offset, u32 value, unsigned size, bool highByteOnly);

class CheatSearch {
public:
    // Of the value now with the value in the snapshot.
    enum class Comparison { greater, smaller, equal, different };

    static constexpr u32 workRamAddress = 0x7E0000;

    // The snapshot, the bitmap of candidates and the bitmap of exact matches, end to end.
    static constexpr std::size_t workAreaSize = workRamSize + 2 * (workRamSize / 8);

    // For values of 1 to 4 bytes. Takes the first snapshot.
    void start(unsigned valueSize);

    // Games often store one less than they show, so that is a match too, as long as it is so in every pass.
    void keepValue(u32 value);
    void keep(Comparison comparison);

    // After a pass, the next comparison is with the values that the game goes on from.
    void gameResumes();

    [[nodiscard]] unsigned valueSize() const { return size; }
    [[nodiscard]] u32 largestValue() const { return ~u32{0} >> (32 - 8 * size); }

    // Their offsets, in order.
    [[nodiscard]] std::span<const u32> candidates() const { return offsets; }
    [[nodiscard]] u32 valueNow(u32 offset) const { return valueIn(workRam, offset); }
    [[nodiscard]] u32 valueBefore(u32 offset) const { return valueIn(area, offset); }

    [[nodiscard]] ByteView workArea() const { return area; }

private:
    // Where each begins in the work area.
    enum Bitmap : std::size_t { candidate = workRamSize, exactMatch = candidate + workRamSize / 8 };

    [[nodiscard]] bool bit(Bitmap bitmap, u32 offset) const { return area[bitmap + offset / 8] >> offset % 8 & 1; }
    void clearBit(Bitmap bitmap, u32 offset) { area[bitmap + offset / 8] &= ~(1 << offset % 8); }
    [[nodiscard]] u32 valueIn(ByteView memory, u32 offset) const;
    void takeSnapshot();
    void listCandidates();
    void runPass(auto stays);

    Bytes area;
    std::vector<u32> offsets;
    unsigned size = 1;
    bool cheatSearchFirstPass = false;
    bool cheatSearchDirty = false; // a pass has run since the snapshot
};

} // namespace tavro
