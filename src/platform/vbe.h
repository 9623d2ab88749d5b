// The display card's VESA BIOS.
#pragma once

#include "base/types.h"

#include <optional>
#include <vector>

namespace tavro::platform {

struct VbeMode {
    static constexpr u16 supported = 1 << 0;
    static constexpr u16 linearFrameBuffer = 1 << 7;
    static constexpr u16 tripleBuffering = 1 << 10;

    u16 number = 0;
    u16 attributes = 0;
    u16 width = 0;
    u16 height = 0;
    u8 bitsPerPixel = 0;
    u8 redPosition = 0;         // 11 for 5:6:5, 10 for 5:5:5
    u16 windowGranularity = 64; // KB
    u32 physicalBase = 0;
};

struct VbeController {
    bool signatureValid = true;
    u16 version = 0;
    u16 totalMemory = 0; // in units of 64 KB
    std::vector<VbeMode> modes;
};

// What the card says of itself. Tests edit it to have another card.
[[nodiscard]] VbeController& vbeCard();

// Gives the card's 16-bit modes the 5:5:5 layout.
void useVbeCard555();

constexpr u16 vbeLinearBit = 0x4000;

[[nodiscard]] const VbeController* vbeControllerInfo();       // 4F00h; null without a VESA BIOS
[[nodiscard]] std::optional<VbeMode> vbeModeInfo(u16 number); // 4F01h
[[nodiscard]] bool vbeSetMode(u16 number);                    // 4F02h
void vbeSelectBank(u16 bank);                                 // 4F05h
[[nodiscard]] int vbeLineLength();                            // 4F06h, in pixels
[[nodiscard]] bool vbeSetLineLength(int pixels);
void vbeSetDisplayStart(u32 line);                       // 4F07h, at once
[[nodiscard]] bool vbeScheduleDisplayStart(u32 address); // 4F07h, for the next retrace

} // namespace tavro::platform
