// One tiled background in one screen pass. It is walked down the frame twice, for the map entries of low and of high
// priority, in bands: a block of eight lines wherever a whole row of tiles is shown unchanged, otherwise one line.
#pragma once

#include "video/deferred/map_walk.h"
#include "video/deferred/screen_pass.h"

namespace tavro::deferred {

class Background {
public:
    // Mode 1 can lift BG3's high-priority tiles over everything else, line by line.
    enum class Place { usual, onTop };

    Background(const ScreenPass& screenPass, unsigned index) : pass(screenPass), bg(index) {}

    void drawLowPriority();

    // Revisits only the bands in which drawLowPriority met such entries.
    void drawHighPriority(Place place = Place::usual) const;

private:
    struct Band {
        u8 line;
        u8 height;
    };

    [[nodiscard]] bool startsBlock(unsigned line) const;
    [[nodiscard]] bool sameLayout(const DeferredLineState& a, const DeferredLineState& b) const;
    [[nodiscard]] bool windowsAllowBlock(unsigned line) const;

    // Says whether the band has entries of the other priority.
    bool drawBand(Band band, TilePriority priority) const;

    const ScreenPass& pass;
    const unsigned bg;
    std::array<Band, deferredLineCount> highPriorityBands;
    unsigned highPriorityBandCount = 0;
};

} // namespace tavro::deferred
