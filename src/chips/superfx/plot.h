// The SuperFX's pixel engine: it draws into the chip's RAM in the video chip's bit-plane characters.
#pragma once

#include "chips/superfx/registers.h"

namespace tavro::superfx {

namespace Por {
constexpr u16 opaque = 0x01;
constexpr u16 dither = 0x02;
constexpr u16 highNibble = 0x04;
constexpr u16 freezeHigh = 0x08;
constexpr u16 objLayout = 0x10;
} // namespace Por

// Each writes the pixel at (R1, R2) and steps R1.
struct PlotWriters {
    void (*topLevel)();
    void (*nested)(); // after a prefix or in a delay slot, where 256 colours dither too
};

inline PlotWriters plotWriters;

// After a change of SCMR or POR.
void selectSuperFxPlotRoutine();

// PLOT under ALT2 and ALT3, whatever the mode.
void plotOpaque16();

// RPIX.
[[nodiscard]] u8 readPixel();

// COLOR and GETC.
void loadColour(u8 colour);

} // namespace tavro::superfx
