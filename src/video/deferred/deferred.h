// The deferred renderer ("NewGfx"). While a frame runs it only records the video chip's state for each line; at
// vertical blank it draws the whole picture layer by layer, eight lines at a time where nothing changed.
//
// In both depths it draws colour indices. In 16-bit output they become colours only on their way to the screen.
#pragma once

#include "video/pixel_line.h"

#include <span>

namespace tavro {

// Set by renderFrameDeferred: the blitters may take interlaced and hi-res lines from `deferredLines`. They clear
// it, and so does any mosaic line.
inline bool deferredFrameDrawn = false;

// The planes hold a 16-bit frame that waits for composeDeferredLine16. The blitter clears it.
inline bool deferredFrameReady = false;

// Each mode 7 line is followed by one halfway to the next, in the sub plane. Decided by beginDeferredFrame.
inline bool mode7InBetweenLines = false;

// Called at line 1 of every frame, before that line is captured.
void beginDeferredFrame();

// Record `currentScanline` in place of drawing it.
void captureLineStateDeferred8();
void captureLineStateDeferred16();

// Draws the recorded frame, in the depth of the screen mode.
void renderFrameDeferred();

// Resolves one line of a 16-bit frame through its palette and colour math into pixels in the card's layout.
// `overlayShown` says that the on-screen display borrows its two colours, which sprites leave unused, on this line.
void composeDeferredLine16(unsigned line, bool overlayShown, std::span<u16, lineWidth> destination);

} // namespace tavro
