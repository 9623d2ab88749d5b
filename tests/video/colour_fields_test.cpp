// Colour math on the words of every 16-bit layout, held to the console's rule field by field.
#include "support/colour_math_model.h"
#include "video/colour_fields.h"
#include "video/output_format.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

struct Layout {
    const char* name;
    int redShift, greenShift, blueShift;
    u16 spare; // a bit of the word that is no field's, which the words below set and the rule must ignore
};

constexpr Layout layouts[] = {
    {"host", hostRedShift, hostGreenShift, hostBlueShift, nonZeroBlack},
    {"5:6:5 card", cardLayout565.cardRedShift, cardLayout565.cardGreenShift, cardLayout565.cardBlueShift, 0x0020},
    {"5:5:5 card", cardLayout555.cardRedShift, cardLayout555.cardGreenShift, cardLayout555.cardBlueShift, 0x8000},
};

// The values where a field's sum or difference carries, borrows, saturates or drops a bit.
constexpr int edges[] = {0, 1, 15, 16, 30, 31};
constexpr int pairCount = std::size(edges) * std::size(edges);

// Pair n of the edges, as the main colour's field and the other's.
std::pair<int, int> pair(int n) { return {edges[n % pairCount / 6], edges[n % 6]}; }

TEST(ColourFields, EachFieldOfEveryLayoutFollowsTheConsolesRule) {
    for (const Layout& layout : layouts) {
        const ColourFields fields = colourFields(layout.redShift, layout.greenShift, layout.blueShift);
        const auto word = [&](Rgb c) {
            return static_cast<u16>(c.red << layout.redShift | c.green << layout.greenShift |
                                    c.blue << layout.blueShift);
        };
        const auto rgb = [&](u16 w) {
            return Rgb{w >> layout.redShift & 31, w >> layout.greenShift & 31, w >> layout.blueShift & 31};
        };
        // Each field goes through every pair, beside neighbours in other pairs that could carry or borrow into it.
        for (int n = 0; n < pairCount; ++n) {
            const auto [mainRed, otherRed] = pair(n);
            const auto [mainGreen, otherGreen] = pair(n + 7);
            const auto [mainBlue, otherBlue] = pair(n + 13);
            const Rgb main{mainRed, mainGreen, mainBlue}, other{otherRed, otherGreen, otherBlue};
            const u16 a = word(main) | layout.spare, b = word(other) | layout.spare;
            const std::string what = std::string(layout.name) + ": " + testing::PrintToString(main) + " and " +
                                     testing::PrintToString(other);
            const u16 difference = subtractColours(a, b, fields);
            EXPECT_EQ(rgb(addColours(a, b, fields)), colourMath(main, other, false, false)) << what;
            EXPECT_EQ(rgb(difference), colourMath(main, other, true, false)) << what;
            EXPECT_EQ(rgb(halfAddColours(a, b, fields)), colourMath(main, other, false, true)) << what;
            EXPECT_EQ(rgb(halveColours(difference, fields)), colourMath(main, other, true, true)) << what;
            for (const u16 result : {addColours(a, b, fields), difference, halfAddColours(a, b, fields)})
                EXPECT_EQ(result & ~fields.all, 0) << what;
        }
    }
}

// Vectors take each field apart; every pair of values in each field, eight lanes at a time, beside neighbours that
// differ, with the spare bit set, must give the console's difference, as the words above do.
TEST(ColourFields, VectorsSubtractAsTheConsoleDoes) {
    using Lanes [[gnu::vector_size(16)]] = u16;
    for (const Layout& layout : layouts) {
        const ColourFields fields = colourFields(layout.redShift, layout.greenShift, layout.blueShift);
        const auto word = [&](Rgb c) {
            return static_cast<u16>(c.red << layout.redShift | c.green << layout.greenShift |
                                    c.blue << layout.blueShift | layout.spare);
        };
        for (int first = 0; first < 32 * 32; first += 8) {
            Lanes a{}, b{};
            std::array<Rgb, 8> mains, others;
            for (int lane = 0; lane < 8; ++lane) {
                const int n = first + lane, m = n * 7 % 1024, k = n * 13 % 1024;
                mains[lane] = {n / 32, m / 32, k / 32};
                others[lane] = {n % 32, m % 32, k % 32};
                a[lane] = word(mains[lane]);
                b[lane] = word(others[lane]);
            }
            const Lanes difference = subtractColours(a, b, fields);
            for (int lane = 0; lane < 8; ++lane) {
                const Rgb want = colourMath(mains[lane], others[lane], true, false);
                EXPECT_EQ(difference[lane], word(want) & fields.all)
                    << layout.name << ": " << testing::PrintToString(mains[lane]) << " less "
                    << testing::PrintToString(others[lane]);
            }
        }
    }
}

// The examples that a sum of halves and a look-up got wrong, in the host layout, by hand.
TEST(ColourFields, NoFieldLosesItsLowestBit) {
    const auto word = [](Rgb c) { return static_cast<u16>(c.red << 11 | c.green << 6 | c.blue); };
    EXPECT_EQ(addColours(word({10, 10, 10}), word({5, 5, 5}), hostFields), word({15, 15, 15}));
    EXPECT_EQ(addColours(word({31, 31, 31}), word({31, 31, 31}), hostFields), word({31, 31, 31}));
    EXPECT_EQ(addColours<u16>(word({11, 11, 11}), 0, hostFields), word({11, 11, 11}));
    EXPECT_EQ(subtractColours(word({20, 20, 20}), word({5, 5, 5}), hostFields), word({15, 15, 15}));
    EXPECT_EQ(subtractColours(word({5, 5, 5}), word({20, 20, 20}), hostFields), 0);
    EXPECT_EQ(subtractColours(word({0, 0, 15}), word({0, 0, 1}), hostFields), word({0, 0, 14}));
    EXPECT_EQ(halfAddColours(word({0, 0, 15}), word({0, 0, 1}), hostFields), word({0, 0, 8}));
    EXPECT_EQ(halfAddColours(word({20, 20, 20}), word({10, 10, 10}), hostFields), word({15, 15, 15}));
}

} // namespace
} // namespace tavro::test
