// The ways of putting the machine into a defined state.
#pragma once

namespace tavro {

// At start-up, before any cartridge is loaded: the ROM buffer reads $FF, and so do the memories below.
void clearEmulationMemory();

// Before each cartridge is loaded: its SRAM reads $FF, and so does the sound CPU's RAM beyond page 0.
void fillSramAndSoundCpuRam();

// After a cartridge is loaded and before its reset: nothing of the last game stays in the registers.
void restoreInitialIoState();

// When a cartridge takes another's place: what no reset touches is as at the program's start. Linked machines must
// begin alike, whatever each has played before.
void forgetLastGame();

// The console's power-on state. It leaves the sound CPU's registers alone.
void powerOnReset();

// The reset of a machine that has run: `powerOnReset`, and the sound CPU back in its boot ROM. The caller ends any
// movie and sets the screen mode.
void resetMachine();

} // namespace tavro
