// The DSP-1, a cartridge's maths processor. The game writes a command as a byte and its parameters as words, then
// reads the results as words. A command takes no time. The chip's state outlives resets and is not saved.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// A byte written to either port, and a word.
void writeDsp1Command(u8 code);
void writeDsp1Parameter(u16 word);

// A HiROM cartridge has the ports at $6000-$7FFF of the low system banks.
[[nodiscard]] u8 readByteDsp1Window(u16 address);
[[nodiscard]] u16 readWordDsp1Window(u16 address);

// A LoROM cartridge has them in the upper halves of banks $3F and $BF. Enters their handlers in the bank tables.
void installDsp1Banks();

// Returns the chip to the state in which the program starts it.
void forgetDsp1State();

// 1 for every command code that has been written, known or not. The debugger dumps it.
inline std::array<u8, 256> dsp1CommandsSeen{};

} // namespace tavro
