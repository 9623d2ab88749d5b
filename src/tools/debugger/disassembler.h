// The instructions of both processors as text. Nothing here changes the machine.
#pragma once

#include "base/types.h"

#include <string>

namespace tavro::debugger {

// Mnemonic and operand, each padded to its column. The flags decide operand widths and the direct page.
[[nodiscard]] std::string disassembleMainCpu(u8 bank, u16 pc, u8 status);
[[nodiscard]] std::string disassembleSoundCpu(u16 pc, u8 psw);

// A line of the log: the address, the instruction that the stopped processor runs next, and its registers.
[[nodiscard]] std::string mainCpuLine();
[[nodiscard]] std::string soundCpuLine();

} // namespace tavro::debugger
