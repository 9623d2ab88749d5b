// Link play's place in the program: its window, its share of a stay in the GUI, and the joints between the lobby and
// the game. The game's own frames call frame_exchange.h.
#pragma once

namespace tavro::link {

// Once, at start.
void installLinkPlay();

// At exit.
void closeLinks();

} // namespace tavro::link
