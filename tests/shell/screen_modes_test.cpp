/*
 * Sets video modes on a simulated card whose services can be refused and whose mode list can be
 * edited, and checks the reason given for a failure. Most cases go through failureOfMode within
 * the test process, while failures at start-up need a separate run of the program.
 */
#include "platform/services.h"
#include "platform/vbe.h"
#include "settings/config.h"
#include "shell/screen/screen_modes.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using platform::Service;
using platform::vbeCard;

std::string_view failureOfMode(u8 index) {
    // Makes a failure come back as a message; at start-up the same failure ends the program.
    vesa.vesaTryOnly = true;
    options.videoModeIndex = index;
    return setVideoMode() ? "" : vesa.vesaErrorMessage;
}

TEST(ScreenModes, EveryRefusedCallHasItsOwnReason) {
    const std::pair<Service, std::string_view> cases[] = {
        {Service::conventionalMemory, "Unable to locate DOS memory."},
        {Service::vbe, "VBE not detected!!"},
        {Service::vbeModeInfo, "Real mode interrupt failure while checking vesa mode"},
        {Service::physicalMapping, "Unable to map physical area."},
        {Service::vbeSetMode, "Unable to initialize video mode."},
        {Service::vbeLineLength, "Unable to set scan line length."},
    };
    for (const auto& [service, reason] : cases) {
        platform::refuse(service);
        EXPECT_EQ(failureOfMode(3), reason);
        // The refusal is lifted again so that the next case fails for its own reason alone.
        platform::refuse(service, false);
    }
    platform::refuse(Service::vbeLineLength);
    EXPECT_EQ(failureOfMode(5), "") << "the card's line length is right already";
}

TEST(ScreenModes, OnlyAnExactMatchInAListOfAtMost511IsTaken) {
    vbeCard().modes.resize(511);
    EXPECT_EQ(failureOfMode(3), "");
    for (platform::VbeMode& mode : vbeCard().modes)
        if (mode.bitsPerPixel == 16)
            mode.bitsPerPixel = 15;
    EXPECT_EQ(failureOfMode(3), "This VESA2 mode does not work on your video card / driver.");
    // One mode more than the list can take. Mode 3 already fails for want of a match, so mode 2 is
    // asked for here.
    vbeCard().modes.resize(512);
    EXPECT_EQ(failureOfMode(2), "Out of VESA2 mode list space!");
}

TEST(ScreenModes, AModeThatIsMissingAtStartUpEndsTheProgram) {
    const std::pair<std::string, std::string> cases[] = {
        {"5", "Unable to Initialize VESA2 : This VESA2 mode does not work on your video card / driver.\n"},
        {"8", "Unable to Initialize VESA1.2 : VESA 1.2 mode does not work on your video card/driver.\n"},
    };
    for (const auto& [mode, message] : cases) {
        // The simulated card lacks the 640 by 480 mode at 16 bits, which modes 5 and 8 both need,
        // each with its own wording.
        const auto result = test::Headless().run("card without 640 480 16\n wait 10", {"-v", mode});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.output.ends_with(message)) << result.output;
    }
}

TEST(ScreenModes, TheBankedScreenIsOneRunOfBytesWhateverTheGranularity) {
    for (platform::VbeMode& mode : vbeCard().modes)
        mode.windowGranularity = 4;
    ASSERT_EQ(failureOfMode(8), "");
    // The write crosses a 64 KB boundary at 0x20000. At two bytes a pixel it starts at pixel 65535
    // = 102 * 640 + 255, hence the crop at (255, 102). The low byte comes first: 0x001F is blue,
    // 0xF800 red.
    writeBankedScreen(0x20000 - 2, Bytes{0x1F, 0x00, 0x00, 0xF8}); // pixels 65535 and 65536
    EXPECT_EQ(test::takeScreenshot().crop(255, 102, 2, 1).pixels, (std::vector<u32>{0x0000FF, 0xFF0000}));
}

} // namespace
} // namespace tavro
