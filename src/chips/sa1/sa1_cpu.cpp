/*
 * Fills in the SA-1's opcode selector at compile time, from tables instantiated for `Sa1Cpu`.
 */
#include "chips/sa1/sa1_cpu.h"

#include "core/cpu/opcode_tables.h"

namespace tavro::cpu {

constinit const OpcodeTableSelector Sa1Cpu::opcodeSelector = makeSelector(opcodeTables<Sa1Cpu>);

} // namespace tavro::cpu
