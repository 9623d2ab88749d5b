// Finding out what kind of cartridge an image is: its layout, its extra chip, its SRAM and its video timing.
#pragma once

#include "core/cartridge.h"

namespace tavro {

// Which of the two header places looks more like a header. `undecided` when neither does.
[[nodiscard]] RomMapType guessRomMapType(ByteView rom);

struct Detection {
    bool romLayoutUndetected = false; // it is then taken as LoROM
    bool romWasDeinterleaved = false;
};

// Decides the layout of the image in the ROM buffer, deinterleaving it if need be, and fills in `cartridge`, the
// interrupt vectors and the video timing from its header.
Detection detectRomLayout();

} // namespace tavro
