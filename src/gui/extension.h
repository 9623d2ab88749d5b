// How the code above the GUI, the tools and link play, takes part in a GUI session. Their windows come in through
// registerWindow (window.h); an extension is for the work that goes on whether a window is open or not.
#pragma once

#include "gui/roms/recent_roms.h"

#include <vector>

namespace tavro::gui {

class Extension {
public:
    virtual ~Extension() = default;

    // The game has stopped, its files are written and the GUI's timer runs; nothing is drawn yet. A window opened here
    // keeps the ROMS pull-down shut.
    virtual void guiEntered() {}

    // Once in every frame, after the mouse and before the windows are drawn.
    virtual void guiFrame() {}

    // While this is true the GUI reads no keys; they wait in the keyboard buffer.
    [[nodiscard]] virtual bool holdsKeyboard() { return false; }

    // The user chose a ROM. True takes it over: the GUI then loads nothing (see loadRomFromGui, roms/rom_loading.h).
    [[nodiscard]] virtual bool offerRom(const RomLocation&) { return false; }

    // Another game was loaded and reset. Its automatic state, if any, is loaded after this.
    virtual void romLoaded() {}

    // The GUI has been asked to leave for the game. False keeps it open.
    [[nodiscard]] virtual bool readyForGame() { return true; }

    // The game is about to go on. The GUI's timer has stopped, and the settings are not yet written.
    virtual void returningToGame() {}
};

// app/ adds them at start. They live as long as the program and are called in this order.
inline std::vector<Extension*> extensions;

} // namespace tavro::gui
