// The eleven screen modes: setting them up on the display card, and blanking them.
#pragma once

#include "base/types.h"

#include <array>
#include <string_view>

namespace tavro {

enum class ScreenKind { planarVga, chainedVga, linearVesa, bankedVesa };

struct ScreenMode {
    ScreenKind kind;
    int width;
    int height;
    int bytesPerPixel;
    u8 hiResOutputLevel;
    bool doubleHeightOutput;

    [[nodiscard]] constexpr int pitch() const { return width * bytesPerPixel; }
    [[nodiscard]] constexpr u32 pageSize() const { return pitch() * height; }
    [[nodiscard]] constexpr bool flipsPages() const { return kind == ScreenKind::linearVesa; }
};

// By `videoModeIndex`.
inline constexpr std::array<ScreenMode, 11> screenModes{{
    {ScreenKind::planarVga, 320, 240, 1, 0, false},
    {ScreenKind::chainedVga, 256, 256, 1, 0, false},
    {ScreenKind::linearVesa, 320, 240, 1, 0, false},
    {ScreenKind::linearVesa, 320, 240, 2, 0, false},
    {ScreenKind::linearVesa, 640, 480, 1, 1, true},
    {ScreenKind::linearVesa, 640, 480, 2, 1, true},
    {ScreenKind::linearVesa, 512, 384, 1, 2, false},
    {ScreenKind::linearVesa, 512, 384, 2, 2, false},
    {ScreenKind::bankedVesa, 640, 480, 2, 1, false},
    {ScreenKind::linearVesa, 320, 480, 1, 0, true},
    {ScreenKind::linearVesa, 320, 480, 2, 0, true},
}};

[[nodiscard]] const ScreenMode& currentScreenMode();

struct VesaState {
    bool vesaTryOnly = false; // a VESA 2.0 failure is reported instead of ending the program
    std::string_view vesaErrorMessage;
    bool vesaTripleBufferCapable = false;
    ByteSpan lfbSelector;   // all of the card's memory
    u16 vesaBankStep = 1;   // bank numbers to 64 KB
    u32 drawPageOffset = 0; // the page that the blitters draw into
};

inline VesaState vesa;

// Sets mode `videoModeIndex`. False only with `vesaTryOnly`; `vesaErrorMessage` then says why.
[[nodiscard]] bool setVideoMode();

// Mode 1's registers again, after the scanline option changed. The palette is left to the caller.
void setTweakedVgaMode();

// Blanks the screen.
void setOutputVideoMode();

// Back to the console.
void restoreBiosVideoMode();

// Writes an indexed VGA register: the sequencer's, the CRTC's or the graphics controller's.
void writeVgaRegister(u16 indexPort, u8 index, u8 value);

// Copies `bytes` to `address` of the banked mode's screen, switching banks as needed.
void writeBankedScreen(u32 address, ByteView bytes);

// The other way, in any VESA mode: fills `bytes` from `address` of the page drawn last.
void readScreen(u32 address, ByteSpan bytes);

} // namespace tavro
