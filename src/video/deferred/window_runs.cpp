#include "video/deferred/window_runs.h"

#include "video/windows.h"

#include <algorithm>

namespace tavro::deferred {
namespace {

// By window logic (OR, AND, XOR, XNOR) and by the number of windows that cover a pixel: is it hidden?
constexpr bool windowLogicTable[4][3] = {
    {false, true, true},
    {false, false, true},
    {false, true, false},
    {true, false, true},
};

class Window {
public:
    Window(u8 left, u8 right, bool enabled, bool invert) : inverted(enabled && invert) {
        // Equal edges leave one column of an inverted window open, but do not close one of a plain window.
        if (enabled && (invert || left < right)) {
            begin = left;
            end = right + 1;
        }
    }

    [[nodiscard]] bool covers(u16 x) const { return (begin <= x && x < end) != inverted; }
    [[nodiscard]] u16 nextEdge(u16 x) const { return x < begin ? begin : x < end ? end : lineWidth; }

private:
    u16 begin = 0;
    u16 end = 0;
    bool inverted;
};

} // namespace

void WindowRunList::add(u16 begin, u16 end) {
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
    const unsigned select = state.windowSelect[bg];
    if (select == 0)
        return list;

    const auto [left1, right1, left2, right2] = state.windows.positions;
    const Window first(left1, right1, select & WindowSelect::enable1, select & WindowSelect::invert1);
    const Window second(left2, right2, select & WindowSelect::enable2, select & WindowSelect::invert2);
    const bool both = (select & WindowSelect::enableBoth) == WindowSelect::enableBoth;
    const auto& hidden = windowLogicTable[both ? state.windows.logic[0] >> 2 * bg & 3 : 0];
    for (u16 x = 0; x < lineWidth;) {
        const u16 next = std::min(first.nextEdge(x), second.nextEdge(x));
        if (hidden[first.covers(x) + second.covers(x)])
            list.add(x, next);
        x = next;
    }
    return list;
}

} // namespace tavro::deferred
