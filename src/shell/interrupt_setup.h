// Taking over and giving back the keyboard, timer and sound card interrupts around a run of the game.
// A vector that cannot be read or set ends the program.
#pragma once

namespace tavro {

// Saves the vectors, installs the emulation's handlers, sets the frame rate and, with sound on, starts the card.
// Does nothing when they are installed already.
void installEmulationHandlers();

// Undoes all that; does nothing when they are not installed.
void restoreInterruptVectors();
// Forgets that they are installed, once the PC's vectors have been put back as at start (platform::resetInterrupts).
void forgetInstalledHandlers();

} // namespace tavro
