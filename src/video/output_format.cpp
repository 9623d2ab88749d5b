#include "video/output_format.h"

namespace tavro {

std::array<u16, 0x10000> colourAddTable;

namespace {

// A component of the sum of two half colours has overflowed when its top bit is set.
struct ColourAddFieldRule {
    u16 overflowBit;
    u16 saturateBits;
};

using ColourAddRules = std::array<ColourAddFieldRule, 3>;

constexpr ColourAddRules hostRules{{{0x8000, 0x7C00}, {0x0400, 0x03E0}, {0x0010, 0x000F}}};
constexpr ColourAddRules rules555{{{0x4000, 0x3C00}, {0x0200, 0x01E0}, {0x0010, 0x000F}}};

void build(const ColourAddRules& rules) {
    static const ColourAddRules* built = nullptr;
    if (built == &rules)
        return;
    built = &rules;
    for (unsigned halves = 0; halves < colourAddTable.size(); ++halves) {
        unsigned sum = halves;
        for (const auto [overflowBit, saturateBits] : rules)
            if (halves & overflowBit)
                sum = (sum & ~overflowBit) | saturateBits;
        colourAddTable[halves] = static_cast<u16>(sum << 1);
    }
}

} // namespace

void buildColourAddTable() { build(hostRules); }

void buildColourAddTable555() { build(rules555); }

} // namespace tavro
