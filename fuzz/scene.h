// One run of the whole program, in a folder that it cannot leave, with a user who does one thing in each frame:
//
//     scene.folder.write("game.smc", image);
//     scene.wait(3).inGui(loadCheatFile).leaveGui().wait(2).play({"game.smc"});
#pragma once

#include "fuzz/input.h"
#include "gui/extension.h"
#include "gui/window.h"
#include "platform/host.h"
#include "settings/gui_settings.h"
#include "support/temporary_folder.h"

#include <deque>

namespace tavro::fuzz {

class Scene final : platform::Host, gui::Extension {
public:
    Scene(const test::TemporaryFolder& folder, void (*startOver)()) : startOver(startOver), folder(folder) {}

    // Takes `setUpSize` bytes: the screen mode, the renderer, the filter and the sound's quality. Sound is on.
    static constexpr std::size_t setUpSize = 3;
    void setUp(Input& input);

    // In the middle of a frame, like an interrupt.
    Scene& then(gui::Action action);
    Scene& wait(int frames);
    // Holds any keys or pad buttons for a frame.
    Scene& press(const std::function<std::vector<KeyCode>()>& keys);
    Scene& press(KeyCode key);
    // Through the keyboard controller, for what reads characters.
    Scene& type(u8 scanCode, char character = 0);

    // Between two frames of the GUI, which is entered first if need be.
    Scene& inGui(gui::Action action);
    // Opens a window and works it: each byte is a key, or picks one of its controls.
    Scene& work(gui::WindowId window, ByteView actions);
    Scene& leaveGui();

    // Runs the program until the user has done everything and closed the window.
    void play(const std::vector<std::string>& moreArguments);

    // For a target that plays the same input twice: the program's variables as at start again. The scene has not
    // played then, and does not play after.
    void (*const startOver)();
    const test::TemporaryFolder& folder;
    // Written to TGUICFG.DAT, unless the folder has one.
    GuiSettings settings{.firstRunDone = true};

private:
    struct Step {
        gui::Action action;
        bool needsGui = false;
    };

    void gatherInput() override;
    void guiEntered() override { guiOpen = true; }
    void guiFrame() override;
    void returningToGame() override { guiOpen = false; }
    void takeStep();
    void pressOnToGui();

    std::vector<std::string> arguments{"-e"};
    std::deque<Step> steps;
    platform::Duration nextFrame{};
    int framesWaited = 0;
    bool guiOpen = false;
};

// Where the scene's program keeps its settings files.
inline const std::string settingsFolder = "config/tavro/";

// Ends the run as a finding.
[[noreturn]] void fail(std::string_view complaint);

} // namespace tavro::fuzz
