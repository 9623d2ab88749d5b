/*
 * Uploads two CGRAM colours under changing settings and reads the VGA DAC back; each step keeps
 * the state that earlier ones left.
 */
#include "core/io/io_state.h"
#include "core/messages.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "video/output_format.h"
#include "video/palette.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using Levels = std::array<u8, 3>;

Levels dacEntry(u8 index) {
    using namespace platform;
    writePort(VgaPort::dacReadIndex, index);
    // Braces evaluate left to right, so the DAC's successive reads land as red, green, blue.
    return {readPort(VgaPort::dacData), readPort(VgaPort::dacData), readPort(VgaPort::dacData)};
}

TEST(Palette, FollowsBrightnessGammaAndTheBackdropsAddition) {
    store16(&io.cgram[0], 20 | 5 << 5);
    store16(&io.cgram[2], 31 | 16 << 10);
    palette.frameMaxBrightness = 15;
    uploadChangedPalette();
    EXPECT_EQ(dacEntry(1), (Levels{62, 0, 32}));

    io.colourMathSelect = 0x20;
    io.fixedColour = {20, 1, 2};
    uploadChangedPalette();
    // Red 20 + 20 stops at 31, shown as 62; green 5 + 1 gives 12.
    EXPECT_EQ(dacEntry(0), (Levels{62, 12, 4}));

    palette.frameMaxBrightness = 7;
    uploadChangedPalette();
    // Seven fifteenths of 62 and 32, rounded down.
    EXPECT_EQ(dacEntry(1), (Levels{28, 0, 14}));

    palette.frameMaxBrightness = 15;
    options.gammaLevel = 5;
    showMessage("HELLO");
    uploadFullPalette();
    EXPECT_EQ(dacEntry(1), (Levels{63, 5, 37}));
    EXPECT_EQ(dacEntry(0x80), (Levels{63, 63, 63}));
    EXPECT_EQ(dacEntry(0xC0), (Levels{0, 0, 0}));
}

} // namespace
} // namespace tavro
