/*
 * Checks in which order the blocks of a cartridge image end up. The fixture marks each block with
 * its number, a reordering moves the blocks, and expectBlocks reads the marks at chosen positions.
 */
#include "shell/cartridge/block_order.h"

#include "base/little_endian.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

// Each block ends in its own number.
class BlockOrder : public testing::Test {
protected:
    static constexpr std::size_t blockCount = 193;

    BlockOrder() {
        for (std::size_t block = 0; block < blockCount; ++block)
            mark(block) = block;
    }

    u8& mark(std::size_t block) { return rom[(block + 1) * romBlockSize - 1]; }

    void expectBlocks(std::initializer_list<std::pair<int, int>> blockAtPosition) {
        for (const auto& [position, block] : blockAtPosition)
            EXPECT_EQ(mark(position), block) << "at " << position;
    }

    Bytes rom = Bytes(blockCount * romBlockSize);
};

TEST_F(BlockOrder, DeinterleavingLeavesAnOddLastBlock) {
    // Of 25 blocks, 12 pairs are woven together: position 2k gets block 12 + k and position 2k + 1
    // gets block k. Block 24 has no partner and stays.
    deinterleaveRom(rom, 25);
    expectBlocks({{0, 12}, {1, 0}, {2, 13}, {3, 1}, {22, 23}, {23, 11}, {24, 24}});
}

TEST_F(BlockOrder, LargeLayoutTakesTwoSteps) {
    reorderRomUpperBlocks(rom);
    expectBlocks({{63, 63}, {64, 128}, {65, 64}, {66, 129}, {191, 127}});
    reorderLargeRomLayout(rom, 192);
    expectBlocks({{0, 129}, {1, 131}, {32, 128}, {64, 0}, {127, 63}, {128, 64}, {191, 127}, {192, 192}});
}

TEST_F(BlockOrder, SuperFxImageShowsEachBlockTwice) {
    spreadSuperFxImage(rom);
    expectBlocks({{0, 0}, {1, 0}, {4, 2}, {5, 2}, {127, 63}, {128, 128}});
}

TEST_F(BlockOrder, ScrambledSuperFxImageIsPutRightFirst) {
    // This value makes the function reorder the blocks before it doubles them, so position 4 shows
    // block 8 and position 16 block 2.
    store32(&rom[0x48000], 0xE702E1F6);
    spreadSuperFxImage(rom);
    expectBlocks({{2, 1}, {4, 8}, {16, 2}, {2 * 0x25, 0x31}});
}

} // namespace
} // namespace tavro
