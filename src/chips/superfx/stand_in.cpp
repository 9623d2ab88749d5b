/*
 * Gives the chip's entry points empty bodies: nothing is installed or run, and save blocks are
 * left as they are.
 */
#include "chips/superfx/superfx.h"

namespace tavro {

void resetSuperFx() {}
void stopSuperFx() {}
void installSuperFxReadHandlers() {}
void installSuperFxWriteHandlers() {}
void refreshSuperFxPlotAndBudget() {}
void runSuperFxSliceMainLoop() {}
void runSuperFxSliceStepLoop() {}
void writeSuperFxState(ByteSpan) {}
void readSuperFxState(ByteView) {}

} // namespace tavro
