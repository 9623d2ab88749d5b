#include "shell/config/gui_settings_file.h"

#include "base/little_endian.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

TEST(GuiSettingsFile, HoldsTheDefaultsAtTheirOffsets) {
    const Bytes file = encodeGuiSettings({});
    ASSERT_EQ(file.size(), 2332u);
    const std::pair<std::size_t, int> expected[] = {
        {0x002, 31}, {0x00C, 5},   {0x054, 20}, {0x0B8, 0x3C}, {0x187, 1}, {0x188, ' '}, {0x7C7, ' '},
        {0x7F4, 9},  {0x85E, 'T'}, {0x863, 3},  {0x8B8, 0x14}, {0x8D2, 1}, {0x915, 1},
    };
    for (const auto& [offset, value] : expected)
        EXPECT_EQ(file[offset], value) << std::hex << offset;
}

// A field at a wrong offset would leave a byte unread, or let one byte change two.
TEST(GuiSettingsFile, EveryByteBelongsToOneField) {
    const Bytes defaults = encodeGuiSettings({});
    std::size_t bytesKept = 0;
    for (std::size_t offset = 0; offset < defaults.size(); ++offset) {
        Bytes file = defaults;
        file[offset] ^= 1;
        const Bytes written = encodeGuiSettings(decodeGuiSettings(file));
        bytesKept += written == file;
        const bool inFileNames = offset >= 0x728 && offset < 0x7C8;
        EXPECT_TRUE(written == file || written == defaults || inFileNames) << std::hex << offset;
    }
    // Refused: the upper two bytes of 97 key codes and 36 coordinates, the upper three of the modem's speed, and
    // the terminators of 13 texts. The ten file names, which have none yet, get one.
    EXPECT_EQ(bytesKept, 2332u - 2 * (97 + 36) - 3 - 13 - 160);
}

TEST(GuiSettingsFile, GarbageGivesDefaultsAndTerminatedTexts) {
    const GuiSettings settings = decodeGuiSettings(Bytes(3000, 0x7F));
    EXPECT_EQ(settings.keySaveState, 0x3Cu);
    EXPECT_EQ(settings.guiWindowX, windowDefaultX);
    EXPECT_EQ(settings.inputDevicePlayer3, InputDevice::none);
    EXPECT_EQ(settings.modemSpeedIndex, 3u);
    EXPECT_FALSE(settings.autoSaveLoadState);
    EXPECT_EQ(settings.modemInitString1.back(), '\0');
    EXPECT_EQ(settings.recentRomPaths[9].path.back(), '\0');
    EXPECT_EQ(settings.recentRomFileNames[9].back(), '\0');
}

TEST(GuiSettingsFile, ShortFileKeepsTheDefaultsOfItsTail) {
    const GuiSettings settings = decodeGuiSettings(Bytes{1, 2, 3, 1});
    EXPECT_EQ(settings.guiBackgroundRgb, (std::array<u8, 3>{1, 2, 3}));
    EXPECT_TRUE(settings.guiMouseRelative && settings.guiMouseShadow && settings.resetCalibration);
}

} // namespace
} // namespace tavro
