// Cheats as a part of the program: their two windows, and what becomes of them when the game changes.
#pragma once

namespace tavro {

// Once, at start, and before link play joins the GUI: a link game starts with every cheat undone.
void installCheats();

} // namespace tavro
