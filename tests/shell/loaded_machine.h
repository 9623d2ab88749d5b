// A stopped machine into which a test loads cartridges as the GUI does.
#pragma once

#include "core/frame_chores.h"
#include "core/reset.h"
#include "shell/cartridge/loader.h"
#include "shell/cartridge/per_game.h"
#include "shell/hooks.h"
#include "sound/sound.h"
#include "support/rom_files.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace tavro::test {

// The constructor points the global frameChores and shellHooks at members of the test, so they are
// valid for the life of one test and must be set before a cartridge is loaded. Tests read
// hooks.moviesStopped to see how often a movie was stopped.
class LoadedMachine : public testing::Test, protected TemporaryFolder {
protected:
    LoadedMachine() {
        frameChores = &chores;
        shellHooks = &hooks;
        initSoundEmulation();
        clearEmulationMemory();
    }

    void loadImage(const Bytes& image, const std::string& name = "game.smc") {
        write(name, image);
        // Ends just this helper when loading fails. The test itself goes on with the failure
        // recorded.
        ASSERT_TRUE(loadCartridge(path(), name));
    }

    void load(const RomDescription& description, const std::string& name = "game.smc") {
        loadImage(makeRom(description), name);
    }

    struct : ShellHooks {
        void stopMovie() override { ++moviesStopped; }
        int moviesStopped = 0;
    } hooks;

private:
    struct : FrameChores {
        // The qualified name matters: without it the method would call itself.
        void applyPerGameSettings() override { tavro::applyPerGameSettings(); }
    } chores;
};

} // namespace tavro::test
