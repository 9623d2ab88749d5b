#include "shell/config/settings_files.h"

#include "platform/services.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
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

// A disk that fails while the settings are read must not cost the player them: the run goes on with the defaults,
// and no write of that run, at exit or from the GUI, puts those over the files.
TEST(SettingsFiles, FilesThatCouldNotBeReadAreNeverWrittenOver) {
    const test::TemporaryFolder folder;
    configFilePath = folder.path("TAVRO.CFG");
    guiSettingsFilePath = folder.path("TGUICFG.DAT");
    comboFilePath = folder.path("DATA.CMB");
    const std::string configText = "Volume = 40\r\n";
    const Bytes guiFile(2332, 1);
    folder.write("TAVRO.CFG", configText);
    folder.write("TGUICFG.DAT", guiFile);

    platform::refuse(platform::Service::fileRead);
    loadGuiSettings();
    readConfigFile();
    platform::refuse(platform::Service::fileRead, false);
    EXPECT_EQ(options.volumeLevel, 75);
    EXPECT_EQ(guiSettings.maxFrameSkip, 9);

    EXPECT_TRUE(writeConfigFile());
    EXPECT_TRUE(saveGuiSettings());
    EXPECT_EQ(folder.readText("TAVRO.CFG"), configText);
    EXPECT_EQ(folder.read("TGUICFG.DAT"), guiFile);

    // Once they have been read, they are written as ever.
    loadGuiSettings();
    readConfigFile();
    EXPECT_EQ(options.volumeLevel, 40);
    EXPECT_TRUE(writeConfigFile());
    EXPECT_TRUE(saveGuiSettings());
    EXPECT_NE(folder.readText("TAVRO.CFG"), configText);
    EXPECT_NE(folder.read("TGUICFG.DAT"), guiFile);
}

} // namespace
} // namespace tavro
