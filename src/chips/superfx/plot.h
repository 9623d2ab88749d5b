// The SuperFX's pixel engine: it draws into the chip's RAM in the video chip's bit-plane characters.
#pragma once

#include "chips/superfx/pipeline.h"

namespace tavro::superfx {

// PLOT in the current mode: each writes the pixel at (R1, R2) and steps R1.
struct PlotWriters {
    Handler topLevel;
    Handler nested; // after a prefix or in a delay slot, where 256 colours dither too
};

inline PlotWriters plotWriters;

// Plotting tests no mode and works out little. This prepares all that follows from SCMR, SCBR, POR and COLR.
void selectSuperFxPlotRoutine();

// PLOT under ALT2 and ALT3, whatever the mode.
Pipeline plotOpaque16(Pipeline pipe);

// RPIX.
[[nodiscard]] u8 readPixel();

// COLOR and GETC.
void loadColour(u8 colour);

} // namespace tavro::superfx
