// Switches for the few games that need to be treated differently. They are set from the cartridge's header when it
// is loaded and at every reset.
#pragma once

#include "base/types.h"

namespace tavro {

struct GameQuirks {
    // Timing
    bool skipFrameWrapIrqTest = false; // no timer IRQ on line 0
    bool hdmaStartAtFrameOnly = false; // an HDMAEN write does not start HDMA in the middle of the picture
    u8 hdmaSkipLines = 0;              // lines without HDMA after such a start
    u8 vblankFlagLeadLines = 0;        // $4212 reports vertical blank this many lines early

    // Picture
    bool tileSkipTestDisabled = false;
    bool altColourMathPath = false;
    bool keepVideoModeOnOverscanChange = false;
    bool perGameNoDeferred = false;

    bool soundPortClearDisabled = false; // a write to the sound CPU's $F1 leaves its input ports alone
    bool superFxSpeedLimitFlag = false;
};

inline GameQuirks quirks;

} // namespace tavro
