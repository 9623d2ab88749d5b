#include "shell/config/settings_files.h"

#include "settings/config.h"
#include "settings/key_combination.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

// "DontSave" spares the settings, not the combinations, which were made in a window and not in the file.
TEST(SettingsFiles, GlobalCombinationsAreWrittenUnderDontSaveAndAnEmptiedListToo) {
    const test::TemporaryFolder folder;
    guiSettingsFilePath = folder.path("TGUICFG.DAT");
    comboFilePath = folder.path("DATA.CMB");
    const std::string header = "Key Combination File\x1A\x01";

    config.dontSaveConfig = true;
    comboGlobalList.count = 0;
    EXPECT_TRUE(saveGuiSettings());
    EXPECT_TRUE(folder.list().empty());

    comboGlobalList.count = 1;
    comboGlobalList.entries[0].description = {"JUMP"};
    EXPECT_TRUE(saveGuiSettings());
    EXPECT_EQ(folder.list(), std::vector<std::string>{"DATA.CMB"});
    EXPECT_EQ(folder.readText("DATA.CMB").substr(0, 27), header + "\x01JUMP");
    EXPECT_EQ(folder.read("DATA.CMB").size(), 23u + 66u);

    // The next start must not find the deleted combinations again.
    comboGlobalList.count = 0;
    EXPECT_TRUE(saveGuiSettings());
    EXPECT_EQ(folder.readText("DATA.CMB"), header + '\0');

    config.dontSaveConfig = false;
    EXPECT_TRUE(saveGuiSettings());
    EXPECT_EQ(folder.read("TGUICFG.DAT").size(), 2332u);
}

} // namespace
} // namespace tavro
