/*
 * Loads ROMs through offerOrLoadRom, with the fixture itself registered as the extension that is
 * offered each ROM and counts the loads. A declined offer lets the load go on, and a taken one
 * ends it there.
 */
#include "gui/extension.h"
#include "gui/roms/rom_loading.h"
#include "gui/session.h"
#include "shell/saves/save_names.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace tavro::gui {
namespace {

class RomLoading : public testing::Test, public Extension {
protected:
    RomLoading() {
        session.enterGuiFlag = true;
        extensions.push_back(this);
        for (const char* name : {"first.smc", "second.smc"})
            folder.write(name, test::cartridgeImage("gui/witness"));
    }

    bool offerRom(const RomLocation&) override { return takesOffers; }
    void romLoaded() override { ++loads; }

    void choose(const std::string& name) { offerOrLoadRom({folder.path(), name}); }

    test::TemporaryFolder folder;
    bool takesOffers = false;
    int loads = 0;
};

TEST_F(RomLoading, WritesTheEditedCombinationsOfTheGameItReplaces) {
    choose("first.smc");
    // Set between the two loads, as the list must belong to first.smc when second.smc replaces it.
    comboGameList.count = 1;
    choose("second.smc");
    EXPECT_EQ(folder.read("first.CMB").size(), 23 + 66);
    EXPECT_FALSE(folder.exists("second.CMB"));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(guiExitRequest, ExitRequest::returnToGame);
}

TEST_F(RomLoading, StaysInTheGuiWhenTheFileIsGoneOrAnExtensionTakesIt) {
    choose("missing.smc");
    // Only now, so that the missing file fails by itself and the existing one is stopped by the
    // offer alone.
    takesOffers = true;
    choose("first.smc");
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(romFileName, "");
    EXPECT_FALSE(gameLoaded());
    EXPECT_EQ(guiExitRequest, ExitRequest::stay);
}

} // namespace
} // namespace tavro::gui
