// The console's colour math, which both renderers use: the red, green and blue fields of two colours are added,
// subtracted or halved each on its own. A sum stops at 31, a difference at 0, and halving drops the half that is
// left over; no field loses its lowest bit and nothing carries from one field into the next.
//
// The fields are worked side by side in one word, in every lane of a vector at once, with no look-up: each field's
// top bit is kept out of the sum of the rest, so that no carry can leave the field, and is put back by hand.
#pragma once

#include "base/types.h"

#include <array>
#include <type_traits>

namespace tavro {

// Where a 16-bit layout keeps its three five-bit fields: all their bits, the top bit of each and the lowest of each.
// A bit that is no field's, as the host layout's bit 5, takes no part and comes out clear.
struct ColourFields {
    u16 all, tops, lows;
    std::array<u16, 3> each; // red, green and blue alone
};

[[nodiscard]] constexpr ColourFields colourFields(int redShift, int greenShift, int blueShift) {
    const auto each = [&](unsigned bits) {
        return static_cast<u16>(bits << redShift | bits << greenShift | bits << blueShift);
    };
    return {each(0x1F),
            each(0x10),
            each(0x01),
            {static_cast<u16>(0x1F << redShift), static_cast<u16>(0x1F << greenShift),
             static_cast<u16>(0x1F << blueShift)}};
}

// Each field is the sum of the two, at most 31.
template <class Colours>
[[nodiscard]] inline Colours addColours(Colours a, Colours b, ColourFields fields) {
    // Each term is masked to the fields, so the bits outside them take no part.
    const u16 belowTops = fields.all & ~fields.tops;
    const Colours sum = ((a & belowTops) + (b & belowTops)) ^ ((a ^ b) & fields.tops);
    // A field carries out of its top bit where both colours have it, or one has it and the sum of the rest took it.
    // Twice the carry less its sixteenth is the field's five bits, also for a field at the top of the word, whose
    // carry's double wraps to 0.
    const Colours carries = ((a & b) | ((a | b) & ~sum)) & fields.tops;
    return sum | static_cast<Colours>((carries << 1) - (carries >> 4));
}

// Each field is a less b, at least 0: 31 less the sum of 31 - a and b.
template <class Colours>
[[nodiscard]] inline Colours subtractColoursBySum(Colours a, Colours b, ColourFields fields) {
    return fields.all & ~addColours<Colours>(~a, b, fields);
}

// The same, for a vector. Its lanes are worked a field at a time: a field alone in a lane is its value times a power
// of two, so the lane's difference stopped at 0 is the field's, and the three fields' differences share no bit. The
// greater of the two less the second is the form in which the compiler finds the host's saturating subtraction.
template <class Colours>
[[nodiscard]] inline Colours subtractColours(Colours a, Colours b, ColourFields fields) {
    if constexpr (std::is_same_v<Colours, u16>) {
        return subtractColoursBySum(a, b, fields);
    } else {
        const auto field = [&](u16 bits) {
            const Colours x = a & bits, y = b & bits;
            return (x > y ? x : y) - y;
        };
        return field(fields.each[0]) | field(fields.each[1]) | field(fields.each[2]);
    }
}

// Each field is half of the sum of the two, rounded down: the bits that both have, and half of those that one has.
template <class Colours>
[[nodiscard]] inline Colours halfAddColours(Colours a, Colours b, ColourFields fields) {
    const u16 aboveLows = fields.all & ~fields.lows;
    return (a & b & fields.all) + (((a ^ b) & aboveLows) >> 1);
}

// Each field halved, rounded down.
template <class Colours>
[[nodiscard]] inline Colours halveColours(Colours colours, ColourFields fields) {
    const u16 aboveLows = fields.all & ~fields.lows;
    return (colours & aboveLows) >> 1;
}

} // namespace tavro
