// The windows of a background, as the runs of pixels that they hide on one line.
#pragma once

#include "video/deferred/line_state.h"

#include <span>

namespace tavro::deferred {

// The bits of a layer's window-select nibble, for window 1; those of window 2 lie two places higher.
struct WindowSelect {
    static constexpr u8 inverted = 0x01;
    static constexpr u8 enabled = 0x02;
    static constexpr u8 bothEnabled = enabled | enabled << 2;
};

class WindowRunList {
public:
    struct Run {
        u16 begin;
        u16 end;

        bool operator==(const Run&) const = default;
    };

    // From left to right.
    [[nodiscard]] std::span<const Run> hiddenRuns() const { return {runs.data(), count}; }
    [[nodiscard]] bool hidesAnything() const { return count != 0; }

    // Adds a run to the right of the others.
    void add(u16 begin, u16 end);

    // Makes the hidden pixels of a line transparent.
    void erase(u8* line) const;

private:
    std::array<Run, 3> runs{}; // four edges cut a line into five parts at most
    unsigned count = 0;
};

[[nodiscard]] WindowRunList buildWindowRuns(const DeferredLineState& state, unsigned bg);

} // namespace tavro::deferred
