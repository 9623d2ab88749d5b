#include "shell/screen/filters.h"

#include <algorithm>

namespace tavro::screen {
namespace {

// All ones in a lane where a condition holds.
using Condition [[gnu::vector_size(16)]] = i16;

// 2xSaI and Super Eagle both look for an edge along a diagonal of the square a-b-c-d, where `a` is the pixel being
// enlarged, and use the ring around the square to tell how the edge goes on. Each lane is one such square.
//
//     upLeft    aUp    bUp    upRight
//     aLeft     a      b      bRight
//     cLeft     c      d      dRight
//     downLeft  cDown  dDown
struct Square {
    WordVector upLeft, aUp, bUp, upRight;
    WordVector aLeft, a, b, bRight;
    WordVector cLeft, c, d, dRight;
    WordVector downLeft, cDown, dDown;

    // Where the diagonals cross, the colour that surrounds the square is the background and the other one is a thin
    // line that must not be broken. Positive when that line is `a`'s, negative when it is `b`'s.
    [[nodiscard]] Condition thinLineVotes() const {
        const auto vote = [&](WordVector p, WordVector q) { return ((p == a) & (q == a)) - ((p == b) & (q == b)); };
        return vote(aLeft, aUp) + vote(bUp, bRight) + vote(cLeft, cDown) + vote(dRight, dDown);
    }
};

struct Enlarged {
    WordVector upperLeft, upperRight, lowerLeft, lowerRight;
};

struct Blender {
    SaiColourMasks masks;

    WordVector operator()(WordVector p, WordVector q) const {
        return halved(p, masks.blendMask) + halved(q, masks.blendMask) + (p & q & masks.blendLowBitsMask);
    }

    WordVector operator()(WordVector p, WordVector q, WordVector r, WordVector s) const {
        const u16 high = masks.quarterBlendMask, low = masks.quarterLowBitsMask;
        const WordVector quarters = ((p & high) >> 2) + ((q & high) >> 2) + ((r & high) >> 2) + ((s & high) >> 2);
        return quarters + (((p & low) + (q & low) + (r & low) + (s & low)) >> 2 & low);
    }
};

// Keeps the pixel and fills the three places between it and its neighbours: with a colour that runs through the
// place, else with a blend.
[[gnu::always_inline]] inline Enlarged sai2x(const Square& s, Blender blend) {
    const auto& [upLeft, aUp, bUp, upRight, aLeft, a, b, bRight, cLeft, c, d, dRight, downLeft, cDown, dDown] = s;
    const Condition falling = (a == d) & (b != c), rising = (b == c) & (a != d);
    const Condition crossing = (a == d) & (b == c), neither = (a != d) & (b != c);

    const Condition rightIsA = (falling & (a == aUp) & (b == dRight)) |
                               ((falling | neither) & (a == c) & (a == bUp) & (b != aUp) & (b == upRight));
    const Condition rightIsB = (rising & (b == bUp) & (a == cLeft)) |
                               ((rising | neither) & (b == aUp) & (b == d) & (a != bUp) & (a == upLeft));
    const Condition belowIsA = (falling & (a == aLeft) & (c == dDown)) |
                               ((falling | neither) & (a == b) & (a == cLeft) & (c != aLeft) & (c == downLeft));
    const Condition belowIsC = (rising & (c == cLeft) & (a == bUp)) |
                               ((rising | neither) & (c == aLeft) & (c == d) & (a != cLeft) & (a == upLeft));
    const Condition votes = s.thinLineVotes();
    const Condition centreIsA = falling | (crossing & (votes > 0));
    const Condition centreIsB = rising | (crossing & (votes < 0));

    const auto choose = [&](Condition isA, Condition isOther, WordVector other, WordVector between) {
        return isA ? s.a : (isOther ? other : between);
    };
    return {a, choose(rightIsA, rightIsB, b, blend(a, b)), choose(belowIsA, belowIsC, c, blend(a, c)),
            choose(centreIsA, centreIsB, b, blend(a, b, c, d))};
}

// Makes four pixels for the inside of the square. A diagonal keeps its colour and leans into the other two corners,
// the more where its edge goes on beyond the square.
[[gnu::always_inline]] inline Enlarged superEagle(const Square& s, Blender blend) {
    const WordVector a = s.a, b = s.b, c = s.c, d = s.d;
    const Condition falling = a == d, rising = b == c;
    const Condition votes = s.thinLineVotes();
    const WordVector top = blend(a, b), left = blend(a, c), bottom = blend(c, d);

    // One of the four pixels: its square's `corner`, which lies on the diagonal `own` and off the diagonal `other`.
    const auto pixel = [&](WordVector corner, Condition own, Condition other, Condition outvoted, WordVector besideEdge,
                           WordVector otherColour) {
        const WordVector smoothed = blend(corner, corner, corner, otherColour);
        return own ? ((other & outvoted) ? top : corner) : (other ? besideEdge : smoothed);
    };
    const WordVector risingColour = blend(b, c), fallingColour = blend(a, d);

    // Whether the diagonal's edge goes on beyond the square, on the side of each corner.
    const Condition pastA = (s.cLeft == c) | (b == s.bUp), pastD = (s.cDown == c) | (b == s.bRight);
    const Condition pastB = (s.aUp == a) | (d == s.dRight), pastC = (s.aLeft == a) | (d == s.dDown);
    return {
        pixel(a, falling, rising, votes < 0, pastA ? blend(c, left) : top, risingColour),
        pixel(b, rising, falling, votes > 0, pastB ? blend(a, top) : top, fallingColour),
        pixel(c, rising, falling, votes > 0, pastC ? blend(a, left) : bottom, fallingColour),
        pixel(d, falling, rising, votes < 0, pastD ? blend(c, bottom) : bottom, risingColour),
    };
}

template <Enlarged rule(const Square&, Blender)>
RowPair enlargeLine(const LineWindow& lines, SaiColourMasks masks) {
    RowPair rows;
    for (int x = 0; x < int{lineWidth}; x += laneCount<u16>) {
        const auto at = [&](int line, int column) { return loadLanes(lines[line] + x + column); };
        const Enlarged pixels = rule({at(0, -1), at(0, 0), at(0, 1), at(0, 2), //
                                      at(1, -1), at(1, 0), at(1, 1), at(1, 2), //
                                      at(2, -1), at(2, 0), at(2, 1), at(2, 2), //
                                      at(3, -1), at(3, 0), at(3, 1)},
                                     {masks});
        storeInterleaved(&rows.upper[2 * x], pixels.upperLeft, pixels.upperRight);
        storeInterleaved(&rows.lower[2 * x], pixels.lowerLeft, pixels.lowerRight);
    }
    return rows;
}

} // namespace

Row<u8, 2 * lineWidth> eagleRow(const u8* line, const u8* neighbour) {
    Row<u8, 2 * lineWidth> row;
    for (int x = 0; x < int{lineWidth}; x += laneCount<u8>) {
        const auto corner = [&](int side) {
            const ByteVector beside = loadLanes(line + x + side);
            const auto surrounded = (loadLanes(neighbour + x + side) == beside) & (loadLanes(neighbour + x) == beside);
            return surrounded ? beside : loadLanes(line + x);
        };
        storeInterleaved(&row[2 * x], corner(-1), corner(+1));
    }
    row.front() = line[0];
    row.back() = line[lineWidth - 1];
    return row;
}

Row<u16, 2 * lineWidth> interpolated(const Row<u16, lineWidth>& line, u16 halfMask) {
    Row<u16, lineWidth> next;
    std::copy(line.begin() + 1, line.end(), next.begin());
    next.back() = line.back();
    return interleaved(line, blended(line, next, halfMask));
}

RowPair sai2xLine(const LineWindow& lines, SaiColourMasks masks) { return enlargeLine<sai2x>(lines, masks); }
RowPair superEagleLine(const LineWindow& lines, SaiColourMasks masks) { return enlargeLine<superEagle>(lines, masks); }

} // namespace tavro::screen
