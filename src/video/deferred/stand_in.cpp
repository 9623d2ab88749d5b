/*
 * Defines the line records and gives the deferred renderer's entry points empty bodies, so calling
 * them draws nothing.
 */
#include "video/deferred/deferred.h"
#include "video/deferred/line_state.h"

namespace tavro {

std::array<DeferredLineState, 256> deferredLines;

void beginDeferredFrame() {}
void captureLineStateDeferred8() {}
void captureLineStateDeferred16() {}
void renderFrameDeferred() {}
void composeDeferredLine16(unsigned, bool, u8*) {}

} // namespace tavro
