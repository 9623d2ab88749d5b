// The GUI's timer and keyboard interrupts. All that blinks, repeats or times out counts the timer's 36.4 ticks a
// second, never frames.
#pragma once

#include "base/types.h"

namespace tavro::gui {

struct Timers {
    // Each tick takes one from these, down to 0.
    u32 linkCountdown = 0;
    u32 guiRepeatTimer = 0; // of a held scroll arrow
    u32 guiDoubleClickTimer = 0;
    u32 guiKeyRepeatTimer = 0;
    u32 guiMessageTimer = 0;
    u32 noticeTimer = 0;

    u32 snowPendingTicks = 0;
    u8 guiTitleBlinkPhase = 0; // 0-15
};

inline Timers timers;

void guiTimerTick();

// While one of these exists the two interrupts are the GUI's. They still reach the system's handlers, so that its
// clock goes on and typed characters fill its buffer.
class GuiHandlers {
public:
    GuiHandlers();
    ~GuiHandlers();
    GuiHandlers(const GuiHandlers&) = delete;
    GuiHandlers& operator=(const GuiHandlers&) = delete;
};

} // namespace tavro::gui
