/*
 * Turns a background's window settings on one line into ordered runs of hidden pixels, which can
 * then be zeroed in that line.
 */
#include "video/deferred/window_runs.h"

#include "video/windows.h"

#include <algorithm>

namespace tavro::deferred {

void WindowRunList::add(u16 begin, u16 end) {
    // Touching runs are joined, 0-10 and 10-20 becoming 0-20, so hidden runs alternate with
    // visible ones and three entries suffice.
    if (count != 0 && runs[count - 1].end == begin)
        runs[count - 1].end = end;
    else
        runs[count++] = {begin, end};
}

void WindowRunList::erase(u8* line) const {
    for (const Run& run : hiddenRuns())
        std::fill(line + run.begin, line + run.end, 0);
}

WindowRunList buildWindowRuns(const DeferredLineState& state, unsigned bg) {
    WindowRunList list;
    const u8 select = state.windowSelect[bg];
    if (select == 0)
        return list;

    LayerWindows(select, state.windows.positions, windowLogicOf(state.windows.logic, bg))
        .forEachHiddenRun([&](unsigned begin, unsigned end) { list.add(begin, end); });
    return list;
}

} // namespace tavro::deferred
