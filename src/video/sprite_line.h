// The sprites of one line as four layers, one for each priority.
//
// Sprite against sprite is decided by list order alone, so a sprite in front hides one behind it even when its own
// priority is lower. That is settled here, in one walk of the list: no two of the layers overlap.
#pragma once

#include "video/pixel_line.h"
#include "video/sprite_lists.h"

namespace tavro {

class SpriteLine {
public:
    // Takes up another line. Its pixels are not worked out until a layer is asked for.
    void loadLineObjPriorities(u8 newLine) {
        line = newLine;
        lineObjPriorityPresence = spriteLinePriorities[line];
        composed = false;
    }

    [[nodiscard]] bool hasPriority(unsigned priority) const { return lineObjPriorityPresence >> priority & 1; }
    [[nodiscard]] u8 priorities() const { return lineObjPriorityPresence; } // bit p: priority p

    // Only for a priority that the line has.
    [[nodiscard]] const IndexLine& layer(unsigned priority) {
        if (!composed)
            compose();
        return layers[priority];
    }

private:
    void compose();
    template <bool inPairs>
    void composeEntries();

    std::array<IndexLine, objPriorityCount> layers;
    IndexLine spriteDrawnMask; // bit 7: an earlier entry is opaque here
    u8 line = 0;
    u8 lineObjPriorityPresence = 0;
    bool composed = false;
};

} // namespace tavro
