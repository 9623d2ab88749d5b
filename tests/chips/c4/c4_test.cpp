/*
 * Tests the C4 chip at three levels: its conversion routine called directly on c4Ram, its
 * registers and memory reached over the bus, and whole cartridges that use it. The direct tests
 * lay out a request in c4Ram, call convertC4Objects() and compare the bytes that it leaves there.
 */
#include "chips/c4/c4.h"

#include "core/bus/bank_zero.h"
#include "core/bus/bus.h"
#include "support/bare_bus.h"
#include "support/headless.h"
#include "support/running_machine.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

Bytes c4Bytes(std::size_t offset, std::size_t count) { return Bytes(&c4Ram[offset], &c4Ram[offset] + count); }

// Appends a 16-byte entry to the list at 0x220 and counts it in byte 0x620, so the calls decide
// the order of the sprites.
void addObject(u16 x, u16 y, bool small) {
    u8* const object = &c4Ram[0x220 + 16 * c4Ram[0x620]++];
    store16(object, x);
    store16(object + 2, y);
    object[4] = 0xC3; // only its low six bits count, and only the top two of byte 6
    object[5] = 0x10;
    object[6] = 0x4C;
    object[8] = small ? 4 : 0;
}

TEST(C4, AnswersItsTwoCommandsAndWrapsAWordAtItsEnd) {
    RunningMachine machine(idleImage(0x8000, 0xF3));
    writeBusByte(0x00, 0x7F4F, 0x89);
    EXPECT_EQ(readBusWord(0x80, 0x7F80), 0x4336);
    // The low byte goes to 0x7F4E and the high byte, 0x5C, to 0x7F4F, where it acts as the
    // command.
    writeBusWord(0x3F, 0x7F4E, 0x5C00);
    EXPECT_EQ(c4Bytes(0x2A, 6), (Bytes{0x00, 0x01, 0x00, 0xFF, 0xFE, 0x00}));
    EXPECT_EQ(readBusByte(0x00, 0x7F4F), 0x5C);

    // The window ends at 0x7FFF, so the high byte lands at its beginning, 0x6000.
    writeBusWord(0x00, 0x7FFF, 0x1234);
    EXPECT_EQ(readBusWord(0x00, 0x7FFF), 0x1234);
    EXPECT_EQ(readBusByte(0x00, 0x6000), 0x12);
}

TEST(C4, BuildsTheRampRowsAskedFor) {
    const int steps[] = {1, 127, 64, -1, -128, 64};
    for (std::size_t row = 0; row < std::size(steps); ++row)
        c4Ram[0x1F8C + 3 * row] = steps[row];
    const auto rowEnds = [](u8 count) {
        c4Ram[0x1F8A] = count;
        convertC4Objects();
        return Bytes{c4Ram[0x8FF], c4Ram[0x9FF], c4Ram[0xAFF],  c4Ram[0xBFF],
                     c4Ram[0xCFF], c4Ram[0xDFF], c4Ram[0x17FF], c4Ram[0x18FF]};
    };
    // The rows stay in memory between calls, so the count that fills none comes first. Count 5
    // fills five rows, and 0x80 stops after sixteen: the row ending at 0x17FF is written, the one
    // ending at 0x18FF is not.
    EXPECT_EQ(rowEnds(0x81), Bytes(8));
    EXPECT_EQ(rowEnds(0x05), (Bytes{0x80, 0xFE, 0xBF, 0x7F, 0x00, 0, 0, 0}));
    EXPECT_EQ(rowEnds(0x80), (Bytes{0x80, 0xFE, 0xBF, 0x7F, 0x00, 0xBF, 0x80, 0}));
}

TEST(C4, TurnsTheObjectsOnScreenIntoSprites) {
    store16(&c4Ram[0x621], 1000);
    store16(&c4Ram[0x623], 2000);
    std::fill_n(&c4Ram[0x200], 32, 0x55);
    addObject(1010, 2020, true);
    addObject(1256, 2020, true);
    addObject(1010, 1999, true);
    addObject(1001, 2040, false);
    convertC4Objects();
    // Positions are relative to 1000, 2000. The second object is at x 256 and the third at y -1,
    // so both are left out. The small one gives one sprite and the large one two, from sprite 32
    // on, and sprite 35 is parked at y 0xE0, below the picture.
    EXPECT_EQ(c4Bytes(4 * 31, 20),
              (Bytes{0, 0, 0, 0, 10, 20, 0x10, 0x73, 0xFE, 40, 0x13, 0x73, 1, 24, 0x10, 0x73, 0, 0xE0, 0, 0}));
    EXPECT_EQ(c4Bytes(0x207, 3), (Bytes{0x55, 0b01'10'10'00, 0x55}));
}

TEST(C4, StopsAtTheLastSprite) {
    addObject(50, 50, true);
    while (c4Ram[0x620] < 64)
        addObject(50, 50, false);
    // A count far beyond the 64 entries that fit before byte 0x620.
    c4Ram[0x620] = 0xFF;
    const Bytes list = c4Bytes(0x220, 0x400);
    convertC4Objects();
    // From sprite 32 on there are 96 places: one for the small object, 94 for 47 large ones, and
    // the last for the first half of the next. Its second half must not spill into the bytes at
    // 0x200.
    EXPECT_EQ(c4Bytes(4 * 127, 6), (Bytes{47, 50, 0x13, 0x73, 0, 0}));
    EXPECT_EQ(c4Bytes(0x220, 0x400), list);
}

TEST(C4, IsReachedThroughTheDirectPageAndTheStackAsByAnyOtherMode) {
    RunningMachine machine(cartridgeImage("chips/c4_direct_page"));
    machine.runFrames(1);
    // What tests/cartridges/chips/c4_direct_page.s wrote into the C4's RAM, and what it read back from there.
    EXPECT_EQ(c4Ram[0x010], 0x5A);
    EXPECT_EQ(c4Ram[0x040], 0xA5);
    EXPECT_EQ(c4Ram[0xFFF], 0x3C);
    EXPECT_EQ(c4Bytes(0x1F80, 3), (Bytes{0x36, 0x43, 0x05})) << "the command register answers";
    EXPECT_EQ(Bytes(&workRam[0x100], &workRam[0x104]), (Bytes{0xC3, 0x7E, 0x36, 0x3C}));
}

// A direct page in page $5F lies below the chip's window until it reaches $6000.
TEST(C4, IsNotReachedBelowItsWindowByADirectPageThatRunsIntoIt) {
    insertBareCartridge({.romMapType = RomMapType::loRom, .c4Present = true});
    std::fill_n(&c4Ram[0], c4RamSize, 0x11);
    const DirectPageAccessors& page = directPageAccessorsFor(0x5F80, false);
    EXPECT_EQ(page.readByte(0x5F80 + 0x7F), 0x80);
    EXPECT_EQ(page.readByte(0x5F80 + 0x80), 0x11);
    page.writeByte(0x5F80 + 0x10, 0x22);
    page.writeByte(0x5F80 + 0x90, 0x33);
    // 0x5F90 would become 0x1F90 if only its low 13 bits were used, so that byte must keep its
    // filling.
    EXPECT_EQ(c4Ram[0x1F90], 0x11);
    EXPECT_EQ(c4Ram[0x0010], 0x33);
}

TEST(C4, ShowsAnObjectOnScreen) {
    Headless tavro;
    tavro.addCartridge("chips/c4_object");
    tavro.play("wait 20\n screen shot.png");
    const Screenshot shot = tavro.picture("shot.png");
    const u32 backdrop = shot.at(10, 100);
    EXPECT_EQ(std::ranges::count(shot.pixels, backdrop), std::ssize(shot.pixels) - 8 * 8);
    const auto first = std::ranges::find_if(shot.pixels, [&](u32 pixel) { return pixel != backdrop; });
    // Pixels are stored row by row, so the remainder is the column of the object's left edge.
    EXPECT_EQ((first - shot.pixels.begin()) % shot.width, 100);
}

} // namespace
} // namespace tavro::test
