// The sound side as a whole: its start-up and what the resets do to it.
#pragma once

namespace tavro {

// Once, after the settings and BLASTER have been read. Ends the program if the card's buffer cannot be had.
void initSoundEmulation();

// The sound side's share of the console's reset line: boot ROM, ports, timer enables, DSP registers, echo and
// sample cache.
void powerOnSound();

// A machine that starts over: sound RAM as it is after power-up, the sound CPU waiting in the boot ROM's
// handshake and every voice stopped. May come before or after powerOnSound().
void restartSoundCpu();

} // namespace tavro
