// The box in which the player chooses the save slot during a game. Emulation and sound stand still meanwhile.
#pragma once

namespace tavro {

void showSaveSlotPicker();

} // namespace tavro
