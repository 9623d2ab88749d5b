// A stay in the GUI, from the moment the game stops until it goes on or the program ends.
#pragma once

#include "core/activity.h"
#include "core/session.h"

#include <string_view>

namespace tavro::gui {

// Runs the GUI's frames and returns what comes next. The emulation's interrupt handlers must have been removed.
[[nodiscard]] Activity runGuiSession();

// The frame that makes a request is finished first.
enum class ExitRequest { stay, quit, returnToGame };
inline ExitRequest guiExitRequest = ExitRequest::stay;

[[nodiscard]] inline bool gameLoaded() { return !session.enterGuiFlag; }

// Does nothing without a game.
inline void requestReturnToGame() {
    if (gameLoaded())
        guiExitRequest = ExitRequest::returnToGame;
}

// Shows a line at the foot of the picture for a little over a second.
void showGuiMessage(std::string_view text);
// The same for ten seconds: news that came unasked, such as a link that is gone, while the user may look elsewhere.
void showLastingGuiMessage(std::string_view text);

} // namespace tavro::gui
