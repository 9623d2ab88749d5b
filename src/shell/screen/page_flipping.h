// Triple buffering in the VESA 2.0 modes: the blitters draw into one of three pages while another is shown.
// The card is asked to schedule each flip; one that cannot is flipped by hand during a vertical retrace.
#pragma once

#include "base/types.h"

namespace tavro {

// The page being drawn is `vesa.drawPageOffset`. While a flip by hand waits for the retrace,
// `frameChores->pageFlipPending` is set.
struct PageFlipState {
    static constexpr u8 unprobed = 4;

    u8 pageIndex = 0;
    u8 pageFlipProbe = unprobed; // once the card has answered: the flips since flipping began, held at 2
    u32 nextDisplayLine = 0;
    u16 shownDisplayLine = 0;
    bool scheduledFlipFailed = false; // flips are made by hand from now on
};

inline PageFlipState pageFlipState;

void resetPageFlipState();
void queueDisplayPage();
void advanceDrawPage();
void endPageFlipping();

// Makes the pending flip, if there is one and the retrace has come. For the scheduler's line end.
void pollPageFlip();

} // namespace tavro
