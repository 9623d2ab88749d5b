// The sprites of a deferred frame. Sprite against sprite is decided by list order alone, and is settled once for the
// whole frame; what is left of each is then drawn, among the backgrounds, at the step for its priority.
#pragma once

#include "video/deferred/screen_pass.h"
#include "video/sprite_lists.h"

namespace tavro::deferred {

// Before the screen passes.
void resolveSprites(unsigned lineCount);

// The priority that a step draws on a line depends on how many backgrounds the line's mode has.
struct SpriteStep {
    static constexpr unsigned none = objPriorityCount;

    unsigned inModes0And1 = none;
    unsigned inModes2To7 = none;
};

void drawSprites(const ScreenPass& pass, SpriteStep step);

} // namespace tavro::deferred
