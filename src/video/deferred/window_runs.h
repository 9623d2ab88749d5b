// The windows of a background, as the runs of pixels that they hide on one line.
#pragma once

#include "video/deferred/line_state.h"

#include <span>

namespace tavro::deferred {

class WindowRunList {
public:
    struct Run {
        u16 begin;
        u16 end;

        bool operator==(const Run&) const = default;
    };

    // From left to right.
    [[nodiscard]] std::span<const Run> hiddenRuns() const { return {runs.data(), count}; }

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
