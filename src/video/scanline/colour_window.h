// The colour window. It limits only the fixed colour, which is the sub screen's backdrop: a layer of the sub screen
// takes part in colour math wherever it is drawn.
#pragma once

#include "base/types.h"

namespace tavro::scanline {

// Fills `subScreenLine` with the fixed colour where the window allows colour math, and with 0 elsewhere. False if
// the fixed colour reached no pixel. `lineKept` tells that nothing was drawn on the line since the last call.
bool setupColourWindowLine(bool lineKept);

// All ones where the colour window lets colour math act, 0 elsewhere.
void markColourMathRegion(u16* marks);

} // namespace tavro::scanline
