/*
 * Rearranges the 32 KB blocks of a ROM image in place. Most of the work is a table that names the
 * block each position must receive, which swapRomBlocks carries out by exchanges, so no second
 * buffer of the image's size is needed. The SuperFX routine adds a copying pass that doubles the
 * image.
 */
#include "shell/cartridge/block_order.h"

#include "base/little_endian.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace tavro {
namespace {

// Entry j is the block that must end up at position j.
using BlockOrder = std::array<u8, 256>;

constexpr std::size_t blocksIn2Mb = 64;
constexpr std::size_t blocksIn4Mb = 128;

BlockOrder unchangedOrder() {
    BlockOrder order;
    std::iota(order.begin(), order.end(), u8{0});
    return order;
}

ByteSpan block(ByteSpan rom, std::size_t index) { return rom.subspan(index * romBlockSize, romBlockSize); }

// Settles the first `count` positions, rounded down to even.
void swapRomBlocks(ByteSpan rom, const BlockOrder& order, std::size_t count) {
    // `held` records which original block each position has now, since earlier swaps move blocks
    // about. For the order 2, 0, 3, 1 it goes from 0, 1, 2, 3 to 2, 1, 0, 3, then 2, 0, 1, 3, then
    // 2, 0, 3, 1.
    BlockOrder held = unchangedOrder();
    for (std::size_t position = 0; position < (count & ~std::size_t{1}); ++position) {
        const std::size_t source = std::ranges::find(held, order[position]) - held.begin();
        if (source != position) {
            std::swap(held[position], held[source]);
            std::ranges::swap_ranges(block(rom, position), block(rom, source));
        }
    }
}

} // namespace

void deinterleaveRom(ByteSpan rom, std::size_t blockCount) {
    BlockOrder order = unchangedOrder();
    // With an odd count the last block stays where it is.
    const std::size_t half = blockCount / 2;
    for (std::size_t i = 0; i < half; ++i) {
        order[2 * i] = half + i;
        order[2 * i + 1] = i;
    }
    swapRomBlocks(rom, order, blockCount);
}

void reorderRomUpperBlocks(ByteSpan rom) { deinterleaveRom(rom.subspan(blocksIn2Mb * romBlockSize), blocksIn4Mb); }

void reorderLargeRomLayout(ByteSpan rom, std::size_t blockCount) {
    BlockOrder order = unchangedOrder();
    // Together the two loops fill positions 0 to 191 with each of the blocks 0 to 191 once; later
    // positions keep their own block.
    for (std::size_t i = 0; i < 32; ++i) {
        order[i] = 66 + 4 * i;
        order[32 + i] = 64 + 4 * i;
    }
    for (std::size_t i = 0; i < 64; ++i) {
        order[64 + i] = i;
        order[128 + i] = 65 + 2 * i;
    }
    swapRomBlocks(rom, order, blockCount);
}

// Needs room for 128 blocks: block n ends up at positions 2n and 2n + 1, so block 5 lands at 10
// and 11. Unscrambling has to come first, while each block still has a single place.
void spreadSuperFxImage(ByteSpan rom) {
    const bool scrambled = load32(&rom[0xEFFBB]) == 0x21066396 || load32(&rom[0x48000]) == 0xE702E1F6;
    if (scrambled) {
        BlockOrder order = unchangedOrder();
        // Exchanges bits 1-2 of the block number with bits 3-4: position 2 takes block 8, and
        // position 8 takes block 2.
        for (u8& i : order)
            i = (i & 0xE1) | (i & 0x06) << 2 | (i & 0x18) >> 2;
        swapRomBlocks(rom, order, blocksIn4Mb);
    }
    // Working downwards, nothing is overwritten before it is copied.
    for (std::size_t position = blocksIn4Mb - 1; position > 0; --position)
        std::ranges::copy(block(rom, position / 2), block(rom, position).begin());
}

} // namespace tavro
