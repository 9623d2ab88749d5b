/*
 * Narrows down work RAM by elimination: start() makes every offset that has room for the value a
 * candidate, each pass clears the bits of those that fail its test, and the list is then rebuilt
 * from the bitmap. A pass leaves the snapshot alone; it is renewed when the game resumes. start()
 * must come first, since it gives the work area its size.
 */
#include "tools/cheats/search.h"

#include <algorithm>

namespace tavro {

std::vector<CheatEntry> cheatsForValue(u32 offset, u32 value, unsigned size, bool highByteOnly) {
    // Moves up to the highest byte that is not 0: 0x1234 at offset 0x10 becomes 0x12 at 0x11.
    // Without this, 0x34 goes to 0x10 and 0x12 to 0x11.
    if (highByteOnly)
        for (size = 1; value > 0xFF; value >>= 8)
            ++offset;

    std::vector<CheatEntry> entries;
    for (unsigned i = 0; i < size; ++i, value >>= 8)
        entries.push_back({.address = CheatSearch::workRamAddress + offset + i, .value = static_cast<u8>(value)});
    return entries;
}

void CheatSearch::start(unsigned valueSize) {
    size = std::clamp(valueSize, 1u, 4u);
    cheatSearchFirstPass = true;
    // Also sets every bit in both bitmaps.
    area.assign(workAreaSize, 0xFF);
    for (u32 offset = workRamSize - size + 1; offset < workRamSize; ++offset)
        clearBit(candidate, offset); // the value would run past the end of work RAM
    takeSnapshot();
    listCandidates();
}

// Offsets already struck off are tested again, but no pass sets a bit, so they cannot return.
void CheatSearch::runPass(auto stays) {
    for (u32 offset = 0; offset + size <= workRamSize; ++offset)
        if (!stays(offset))
            clearBit(candidate, offset);
    cheatSearchDirty = true;
    listCandidates();
}

void CheatSearch::keepValue(u32 value) {
    // The mask makes 0 wrap within the size: for one byte it gives 0xFF.
    const u32 oneLess = (value - 1) & largestValue();
    runPass([&](u32 offset) {
        const u32 found = valueNow(offset);
        if (cheatSearchFirstPass && found == oneLess)
            clearBit(exactMatch, offset);
        return found == (bit(exactMatch, offset) ? value : oneLess);
    });
    cheatSearchFirstPass = false;
}

void CheatSearch::keep(Comparison comparison) {
    runPass([&](u32 offset) {
        const u32 now = valueNow(offset);
        const u32 before = valueBefore(offset);
        switch (comparison) {
        case Comparison::greater: return now > before;
        case Comparison::smaller: return now < before;
        case Comparison::equal: return now == before;
        case Comparison::different: break;
        }
        return now != before;
    });
}

// Without a pass since the last snapshot, the older values remain the ones to compare with.
void CheatSearch::gameResumes() {
    if (cheatSearchDirty)
        takeSnapshot();
}

u32 CheatSearch::valueIn(ByteView memory, u32 offset) const {
    u32 value = 0;
    for (unsigned i = size; i-- > 0;)
        value = value << 8 | memory[offset + i];
    return value;
}

void CheatSearch::takeSnapshot() {
    std::ranges::copy(workRam, area.begin());
    cheatSearchDirty = false;
}

void CheatSearch::listCandidates() {
    offsets.clear();
    for (u32 offset = 0; offset < workRamSize; ++offset)
        if (bit(candidate, offset))
            offsets.push_back(offset);
}

} // namespace tavro
