/*
 * Builds the main CPU's opcode table selector at compile time.
 */
#include "core/cpu/main_cpu.h"

#include "core/cpu/opcode_tables.h"

namespace tavro::cpu {

constinit const OpcodeTableSelector MainCpu::opcodeSelector = makeSelector(opcodeTables<MainCpu>);

} // namespace tavro::cpu
