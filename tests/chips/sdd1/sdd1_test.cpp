/*
 * Drives the cartridge chip's registers at $4801 and $4804 to $4807 and compares what the banks
 * and the transfers into work RAM deliver. The image's bytes name their own bank, so one read
 * tells which part of the ROM a bank shows. Register writes carry over from step to step inside a
 * test, so their order matters. The last test plays a whole cartridge and looks at its screenshot.
 */
#include "core/bus/bus.h"
#include "core/io/io_tables.h"
#include "core/reset.h"
#include "shell/saves/save_state.h"
#include "support/headless.h"
#include "support/running_machine.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

class Sdd1 : public testing::Test {
protected:
    // Every bank of 64 KB holds its number at $1000, and 1, 2 | 3, 4 across its end.
    Sdd1() {
        Bytes image = idleImage(4 * megabyte, 0x43);
        for (std::size_t bank = 0; bank < 64; ++bank) {
            image[bank * bankSize + 0x1000] = bank;
            store16(&image[bank * bankSize + 0xFFFE], 0x0201);
            store16(&image[bank * bankSize], 0x0403);
        }
        machine.insert(image);
    }

    static Bytes mappedBanks() {
        // One bank from each group of sixteen that a register maps: $D1 is bank 1 of its group, so
        // block 0 shows $01 there and block 3 shows $31.
        return {readBusByte(0xC0, 0x1000), readBusByte(0xD1, 0x1000), readBusByte(0xE2, 0x1000),
                readBusByte(0xFF, 0x1000)};
    }

    // Four bytes from each fixed address, on a channel each, started together.
    static Bytes fetch(std::initializer_list<u32> sources) {
        u16 channel = 0x4300;
        for (const u32 source : sources) {
            writeRegisterPair(channel, 0x8008); // to work RAM's port
            writeRegisterPair(channel + 2, source);
            writeIoRegister(channel + 4, source >> 16);
            writeRegisterPair(channel + 5, 4);
            channel += 16;
        }
        writeRegisterPair(0x2181, 0);
        writeIoRegister(0x420B, (1 << sources.size()) - 1);
        return Bytes(&workRam[0], &workRam[4 * sources.size()]);
    }

    RunningMachine machine;
};

TEST_F(Sdd1, MapsBlocksAndHasThemBackAfterAStateLoadOrAReset) {
    EXPECT_EQ(mappedBanks(), (Bytes{0x00, 0x11, 0x22, 0x3F}));
    // $4804 gets $0A and $4805 gets 0. The low three bits pick the block, so $0A is block 2 and
    // $C0 shows $20, while the register reads back whole.
    writeRegisterPair(0x4804, 0x000A);
    writeRegisterPair(0x4806, 0x0701);
    const Bytes remapped{0x20, 0x01, 0x12, 0xFF}; // there is no block 7
    EXPECT_EQ(mappedBanks(), remapped);
    EXPECT_EQ(readIoRegister(0x4804), 0x0A);

    const Bytes state = captureState();
    resetMachine();
    EXPECT_EQ(mappedBanks(), (Bytes{0x00, 0x11, 0x22, 0x3F}));
    ASSERT_TRUE(restoreState(state));
    EXPECT_EQ(mappedBanks(), remapped);

    // Four zeros are read as registers that were never written: the banks stay as they are.
    writeRegisterPair(0x4804, 0);
    writeRegisterPair(0x4806, 0);
    EXPECT_EQ(mappedBanks(), (Bytes{0x00, 0x01, 0x02, 0x0F}));
    const Bytes unset = captureState();
    writeRegisterPair(0x4804, 0x0302);
    writeRegisterPair(0x4806, 0x0100);
    const Bytes swapped{0x20, 0x31, 0x02, 0x1F};
    EXPECT_EQ(mappedBanks(), swapped);
    // The registers in this state are all zero, so loading it leaves the swapped mapping although
    // $4807 then reads 0.
    ASSERT_TRUE(restoreState(unset));
    EXPECT_EQ(mappedBanks(), swapped);
    EXPECT_EQ(readIoRegister(0x4807), 0);
}

TEST_F(Sdd1, FeedsOnlyTheFirstFixedTransferAfterArming) {
    EXPECT_EQ(fetch({0xC5FFFE}), Bytes(4, 1));

    writeRegister(0x4801, {1, 0});
    EXPECT_EQ(fetch({0x7E0100}), Bytes(4, 1)); // work RAM's port takes nothing from work RAM: the last bytes stay
    // The first channel's source moves on through $C5FFFE, $C5FFFF, $C60000 and $C60001, while the
    // second repeats its byte. The transfer from work RAM before did not use up the arming.
    EXPECT_EQ(fetch({0xC5FFFE, 0xC6FFFF}), (Bytes{1, 2, 3, 4, 2, 2, 2, 2}));
    EXPECT_EQ(fetch({0xC5FFFE}), Bytes(4, 1));

    writeRegister(0x4801, {1});
    EXPECT_EQ(readBusByte(0xC5, 0x1000), 5);
    EXPECT_EQ(fetch({0xC5FFFE}), Bytes(4, 1));
}

TEST(Sdd1Cartridge, ShowsThePictureThatItsTransferDelivered) {
    Headless tavro;
    tavro.addCartridge("chips/sdd1_picture");
    tavro.play("wait 20\n screen shot.png");
    const Screenshot shot = tavro.picture("shot.png");
    constexpr u32 stripes[] = {0x000000, 0x800000, 0x008000, 0x000080};
    // Stripes are two pixels wide: x = 5 gives 5 / 2 % 4 = 2, green. The mask keeps the top bit of
    // each colour part.
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(shot.at(x, 100) & 0x808080, stripes[x / 2 % 4]) << x;
}

} // namespace
} // namespace tavro::test
