#include "platform/vbe.h"
#include "settings/gui_settings.h"
#include "shell/screen/filters.h"
#include "shell/screen/presentation.h"
#include "shell/screen/test_card.h"
#include "video/video.h"

#include <algorithm>
#include <random>

namespace tavro::test {
namespace {

// The published algorithms pixel by pixel, as they are usually written, to hold the line-at-a-time forms against.
namespace model {

using screen::SaiColourMasks;

struct Neighbourhood {
    // Rows from the one above the pixel to two below it, columns from one left of it to two right.
    std::array<std::array<u16, 4>, 4> at;
    [[nodiscard]] u16 operator()(int row, int column) const { return at[row + 1][column + 1]; }
};

u16 blend(u16 p, u16 q, const SaiColourMasks& m) {
    return static_cast<u16>(((p & m.blendMask) >> 1) + ((q & m.blendMask) >> 1) + (p & q & m.blendLowBitsMask));
}

u16 blend(u16 p, u16 q, u16 r, u16 s, const SaiColourMasks& m) {
    const int high = ((p & m.quarterBlendMask) >> 2) + ((q & m.quarterBlendMask) >> 2) +
                     ((r & m.quarterBlendMask) >> 2) + ((s & m.quarterBlendMask) >> 2);
    const int low = ((p & m.quarterLowBitsMask) + (q & m.quarterLowBitsMask) + (r & m.quarterLowBitsMask) +
                     (s & m.quarterLowBitsMask)) >>
                    2;
    return static_cast<u16>(high + (low & m.quarterLowBitsMask));
}

// +1 when both of c and d are b's colour, -1 when both are a's.
int pairVote(u16 a, u16 b, u16 c, u16 d) {
    int ofA = 0, ofB = 0;
    for (const u16 p : {c, d}) {
        if (p == a)
            ++ofA;
        else if (p == b)
            ++ofB;
    }
    return (ofA <= 1 ? 1 : 0) - (ofB <= 1 ? 1 : 0);
}

// Upper left, upper right, lower left, lower right.
std::array<u16, 4> sai2x(const Neighbourhood& n, const SaiColourMasks& m) {
    const u16 I = n(-1, -1), E = n(-1, 0), F = n(-1, 1), J = n(-1, 2);
    const u16 G = n(0, -1), A = n(0, 0), B = n(0, 1), K = n(0, 2);
    const u16 H = n(1, -1), C = n(1, 0), D = n(1, 1), L = n(1, 2);
    const u16 M = n(2, -1), N = n(2, 0), O = n(2, 1);
    u16 right, below, centre;
    if (A == D && B != C) {
        right = (A == E && B == L) || (A == C && A == F && B != E && B == J) ? A : blend(A, B, m);
        below = (A == G && C == O) || (A == B && A == H && G != C && C == M) ? A : blend(A, C, m);
        centre = A;
    } else if (B == C && A != D) {
        right = (B == F && A == H) || (B == E && B == D && A != F && A == I) ? B : blend(A, B, m);
        below = (C == H && A == F) || (C == G && C == D && A != H && A == I) ? C : blend(A, C, m);
        centre = B;
    } else if (A == D && B == C) {
        if (A == B) {
            right = below = centre = A;
        } else {
            right = blend(A, B, m);
            below = blend(A, C, m);
            const int r = pairVote(A, B, G, E) - pairVote(B, A, K, F) - pairVote(B, A, H, N) + pairVote(A, B, L, O);
            centre = r > 0 ? A : r < 0 ? B : blend(A, B, C, D, m);
        }
    } else {
        centre = blend(A, B, C, D, m);
        right = A == C && A == F && B != E && B == J ? A : B == E && B == D && A != F && A == I ? B : blend(A, B, m);
        below = A == B && A == H && G != C && C == M ? A : C == G && C == D && A != H && A == I ? C : blend(A, C, m);
    }
    return {A, right, below, centre};
}

std::array<u16, 4> superEagle(const Neighbourhood& n, const SaiColourMasks& m) {
    const u16 B1 = n(-1, 0), B2 = n(-1, 1);
    const u16 c4 = n(0, -1), c5 = n(0, 0), c6 = n(0, 1), S2 = n(0, 2);
    const u16 c1 = n(1, -1), c2 = n(1, 0), c3 = n(1, 1), S1 = n(1, 2);
    const u16 A1 = n(2, 0), A2 = n(2, 1);
    u16 p1a, p1b, p2a, p2b;
    if (c2 == c6 && c5 != c3) {
        p1b = p2a = c2;
        p1a = c1 == c2 || c6 == B2 ? blend(c2, blend(c2, c5, m), m) : blend(c5, c6, m);
        p2b = c6 == S2 || c2 == A1 ? blend(c2, blend(c2, c3, m), m) : blend(c2, c3, m);
    } else if (c5 == c3 && c2 != c6) {
        p2b = p1a = c5;
        p1b = B1 == c5 || c3 == S1 ? blend(c5, blend(c5, c6, m), m) : blend(c5, c6, m);
        p2a = c3 == A2 || c4 == c5 ? blend(c5, blend(c5, c2, m), m) : blend(c2, c3, m);
    } else if (c5 == c3 && c2 == c6) {
        // The colour that rings the square is the background; the other one's line is kept.
        const int r =
            pairVote(c6, c5, c1, A1) + pairVote(c6, c5, c4, B1) + pairVote(c6, c5, A2, S1) + pairVote(c6, c5, B2, S2);
        if (r > 0) {
            p1b = p2a = c2;
            p1a = p2b = blend(c5, c6, m);
        } else if (r < 0) {
            p2b = p1a = c5;
            p1b = p2a = blend(c5, c6, m);
        } else {
            p2b = p1a = c5;
            p1b = p2a = c2;
        }
    } else {
        const u16 rising = blend(c2, c6, m), falling = blend(c5, c3, m);
        p2b = blend(c3, c3, c3, rising, m);
        p1a = blend(c5, c5, c5, rising, m);
        p2a = blend(c2, c2, c2, falling, m);
        p1b = blend(c6, c6, c6, falling, m);
    }
    return {p1a, p1b, p2a, p2b};
}

} // namespace model

using Levels = std::vector<std::vector<int>>;

// Red 16 on black, so that a pixel's level says how many sixteenths of it come from the shape.
void drawShape(int mode, auto inside) {
    options.copyMethod = CopyMethod::mmx;
    prepareScreen(mode);
    for (int line = 0; line < 240; ++line) {
        for (int x = 0; x < 256; ++x) {
            if (mode == 5)
                frameLine16(line)[x] = inside(x, line) ? pixelOf({16, 0, 0}) : 0;
            else
                frameLine8(line)[x] = inside(x, line) ? 16 : 0;
        }
    }
}

// Two rows of six pixels, from the place where plain doubling puts pixel 99 of line 100, or that many rows higher.
Levels presentAround100(int rowsHigher = 0) {
    presentFrame();
    const Screenshot screen = takeScreenshot();
    Levels levels(2);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 6; ++x)
            levels[row].push_back(colourOf(screen.at(64 + 2 * 99 + x, 8 + 2 * 99 - rowsHigher + row))[0]);
    }
    return levels;
}

// An edge in steps two pixels wide: line 100 is filled up to pixel 100.
bool belowDiagonal(int x, int line) { return x <= 2 * line - 100; }

TEST(Filters, EachTreatsADiagonalEdgeInItsOwnWay) {
    // EAGLE cuts the step's corner off and fills the notch beside it. Its first two lines have one row each.
    options.interpolationMode = true;
    drawShape(4, belowDiagonal);
    EXPECT_EQ(presentAround100(2), (Levels{{16, 16, 16, 0, 0, 0}, {16, 16, 16, 16, 16, 0}}));

    for (int card = 0; card < 2; ++card, platform::useVbeCard555()) {
        drawShape(5, belowDiagonal);
        guiSettings.outputFilterEngine = OutputFilter::none;
        EXPECT_EQ(presentAround100(), (Levels{{16, 16, 16, 8, 0, 0}, {16, 16, 16, 12, 8, 8}}));

        // The shape runs on, unblended, through the centre of the step and under the pixel beside it.
        guiSettings.outputFilterEngine = OutputFilter::twoXSai;
        EXPECT_EQ(presentAround100(), (Levels{{16, 16, 16, 8, 0, 0}, {16, 16, 16, 16, 16, 8}}));

        // The step's corner leans three quarters towards the shape; along the flat, each side takes an eighth of the
        // other.
        guiSettings.outputFilterEngine = OutputFilter::superEagle;
        EXPECT_EQ(presentAround100(), (Levels{{16, 16, 16, 12, 2, 2}, {16, 16, 16, 16, 14, 14}}));
    }
}

// Few colours, so that the pixels around a square agree often and every rule gets its turn; with black beyond the
// ends of the lines, as the blitter gives them.
TEST(Filters, EnlargeEveryPixelAsThePublishedAlgorithmsDo) {
    constexpr int margin = 8, width = 256;
    std::mt19937 random(7);
    for (const screen::SaiColourMasks& masks : {screen::saiColourMasks565, screen::saiColourMasks555}) {
        const bool fiveFiveFive = masks.blendMask == screen::saiColourMasks555.blendMask;
        const std::array<u16, 4> colours = fiveFiveFive ? std::array<u16, 4>{0x7FFF, 0x0000, 0x7C1F, 0x03E0}
                                                        : std::array<u16, 4>{0xFFFF, 0x0000, 0xF81F, 0x07E0};
        for (int round = 0; round < 40; ++round) {
            std::array<std::array<u16, margin + width + margin>, 4> lines{};
            for (auto& line : lines)
                std::generate(line.begin() + margin - 1, line.begin() + margin + width,
                              [&] { return colours[random() % (1 + round % 4)]; });
            const screen::LineWindow window{&lines[0][margin], &lines[1][margin], &lines[2][margin], &lines[3][margin]};
            const screen::RowPair sai = screen::sai2xLine(window, masks);
            const screen::RowPair eagle = screen::superEagleLine(window, masks);
            for (int x = 0; x < width; ++x) {
                model::Neighbourhood around;
                for (int row = 0; row < 4; ++row)
                    for (int column = 0; column < 4; ++column)
                        around.at[row][column] = lines[row][margin + x - 1 + column];
                const auto expectEnlarged = [&](const screen::RowPair& rows, std::array<u16, 4> expected) {
                    EXPECT_EQ((std::array<u16, 4>{rows.upper[2 * x], rows.upper[2 * x + 1], rows.lower[2 * x],
                                                  rows.lower[2 * x + 1]}),
                              expected)
                        << "pixel " << x << " of round " << round << (fiveFiveFive ? " on 5:5:5" : " on 5:6:5");
                };
                expectEnlarged(sai, model::sai2x(around, masks));
                expectEnlarged(eagle, model::superEagle(around, masks));
                if (HasFailure())
                    return;
            }
        }
    }
}

// Each output pixel as the rule for it reads: a corner takes its neighbour's colour when the two pixels across from it
// share that colour, and the row's two ends are the line's own.
TEST(Filters, EagleFollowsItsRuleAtEveryPixelAndBothEnds) {
    std::mt19937 random(3);
    for (int round = 0; round < 30; ++round) {
        std::array<u8, 1 + 256 + 16> p{}, q{};
        for (auto* line : {&p, &q})
            std::generate(line->begin(), line->end(), [&] { return static_cast<u8>(1 + random() % (2 + round % 3)); });
        const auto row = screen::eagleRow(&p[1], &q[1]);
        const auto pixel = [&](int x) { return p[1 + x]; };
        const auto neighbour = [&](int x) { return q[1 + x]; };
        const auto corner = [&](int beside, int x) {
            return neighbour(beside) == pixel(beside) && neighbour(x) == pixel(beside) ? pixel(beside) : pixel(x);
        };
        std::array<u8, 512> expected;
        expected[0] = pixel(0);
        expected[1] = corner(1, 0);
        for (int x = 1; x <= 254; ++x) {
            expected[2 * x] = corner(x - 1, x);
            expected[2 * x + 1] = corner(x + 1, x);
        }
        expected[510] = neighbour(254) == pixel(254) && neighbour(255) == pixel(254) ? pixel(254) : pixel(255);
        expected[511] = pixel(255);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), row.begin())) << "round " << round;
    }
}

// Without MMX copies and with full scanlines, a line that the renderer drew as one half of a 512-pixel line is woven
// in unblended, every second column from each of two frames, and the row's last two columns stay as they were.
TEST(Filters, InterpolationWeavesTheHalvesOfAHiResLineWithoutMmx) {
    options.interpolationMode = true;
    options.copyMethod = CopyMethod::plain;
    options.scanlineMode = ScanlineMode::full;
    prepareScreen(5);
    for (const int shift : {0, 3}) {
        EXPECT_EQ(frameParity, shift != 0);
        drawTestCard(shift);
        hiResHalfLine[1] = true;
        presentFrame();
        EXPECT_FALSE(hiResHalfLine[1]);
    }
    const Screenshot screen = takeScreenshot();
    for (int x = 0; x < 255; ++x) {
        ASSERT_EQ(colourOf(screen.at(64 + 2 * x, 8)), cardAt(x, 1)) << x;
        ASSERT_EQ(colourOf(screen.at(64 + 2 * x + 1, 8)), cardAt(x + 3, 1)) << x;
        ASSERT_EQ(colourOf(screen.at(64 + 2 * x, 9)), black) << x;
        ASSERT_EQ(colourOf(screen.at(64 + 2 * x, 10)), cardAt(x + 3, 2)) << x;
    }
    for (const int column : {510, 511})
        for (const int row : {8, 10})
            EXPECT_EQ(colourOf(screen.at(64 + column, row)), black) << column << ", " << row;
}

// Line L all one colour, whose components are even so that blending a colour with itself keeps it.
Colour lineColour(int line) { return {2 * (line % 16), 2 * (line / 16 % 16), 30}; }

TEST(Filters, ScaledInterpolationShowsEveryFourteenthLineOfAShortPictureOnceMore) {
    options.interpolationMode = true;
    options.screenScaling.fullScreen = true;
    for (const int lines : {224, 239}) {
        drawShape(5, [](int, int) { return false; });
        for (int line = 0; line < 240; ++line)
            std::fill_n(frameLine16(line), 256, pixelOf(lineColour(line)));
        io.lastVisibleLine = lines;
        presentFrame();

        // Row 0 stays blank; line L (from 2 on) has the blend with the line above in row 2L - 3 and its own in
        // row 2L - 2, and each 14th line after line 1 has one more row, which moves the lines below it down.
        const Screenshot screen = takeScreenshot();
        std::vector<int> lineOfRow{0};
        for (int line = 2; line <= lines - 2; ++line) {
            lineOfRow.insert(lineOfRow.end(), {-line, line});
            if ((line - 1) % 14 == 0 && lines == 224)
                lineOfRow.push_back(line);
        }
        ASSERT_EQ(lineOfRow.size(), lines == 224 ? 458u : 473u);
        for (int row = 0; row < 480; ++row) {
            const int line = row < std::ssize(lineOfRow) ? lineOfRow[row] : 0;
            Colour expected = black;
            if (line > 0) {
                expected = lineColour(line);
            } else if (line < 0) {
                const Colour above = lineColour(-line - 1), below = lineColour(-line);
                for (int i = 0; i < 3; ++i)
                    expected[i] = (above[i] + below[i]) / 2;
            }
            for (const int x : {0, 3, 4, 639})
                ASSERT_EQ(colourOf(screen.at(x, row)), expected) << lines << " lines, row " << row << ", x " << x;
        }
    }
}

TEST(Filters, KeepAThinLineUnbrokenWhicheverWayItRuns) {
    for (const OutputFilter filter : {OutputFilter::twoXSai, OutputFilter::superEagle}) {
        guiSettings.outputFilterEngine = filter;
        drawShape(5, [](int x, int line) { return x == line; });
        EXPECT_EQ(presentAround100()[1][3], 16);
        drawShape(5, [](int x, int line) { return x + line == 201; });
        EXPECT_EQ(presentAround100()[1][filter == OutputFilter::twoXSai ? 3 : 2], 16);
    }
}

TEST(Filters, TwoXSaiTreatsRowsAndColumnsAlike) {
    guiSettings.outputFilterEngine = OutputFilter::twoXSai;
    std::mt19937 random(1);
    std::array<std::array<bool, 200>, 200> noise;
    for (auto& row : noise)
        std::ranges::generate(row, [&] { return random() % 2; });
    const auto enlarged = [&](bool transposed) {
        drawShape(5, [&](int x, int y) { return transposed ? noise[x % 200][y % 200] : noise[y % 200][x % 200]; });
        presentFrame();
        return takeScreenshot().crop(64 + 2, 8, 400, 400);
    };
    Screenshot turned = enlarged(true);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < y; ++x)
            std::swap(turned.pixels[400 * y + x], turned.pixels[400 * x + y]);
    }
    EXPECT_EQ(turned, enlarged(false));
}

TEST(Filters, DrawAStillPictureAgainAfterTheScreenWasBlanked) {
    guiSettings.outputFilterEngine = OutputFilter::twoXSai;
    drawShape(5, belowDiagonal);
    presentFrame();
    const Screenshot first = takeScreenshot();
    setOutputVideoMode();
    presentFrame();
    EXPECT_EQ(takeScreenshot(), first);
}

TEST(Filters, LeaveTheGuisPictureSharp) {
    guiSettings.outputFilterEngine = OutputFilter::superEagle;
    options.interpolationMode = true;
    drawShape(5, belowDiagonal);
    presentGuiFrame();
    EXPECT_EQ(takeScreenshot().countColours(), 2u);
}

TEST(Filters, FillTheirOwnPartOfTheScreen) {
    struct Case {
        int mode, lines;
        bool fit;
        CopyMethod copy;
        int x, y, width, rows;
    };
    using enum CopyMethod;
    options.interpolationMode = true;
    for (const Case& test : {Case{4, 224, false, mmx, 64, 8, 512, 444},
                             {4, 239, false, mmx, 64, 0, 512, 474},
                             {5, 224, false, mmx, 64, 8, 512, 443},
                             {5, 239, false, plain, 64, 0, 510, 473},
                             {5, 224, true, mmx, 0, 1, 640, 457},
                             {5, 239, true, mmx, 0, 1, 640, 472}}) {
        drawShape(test.mode, [](int, int) { return true; });
        io.lastVisibleLine = test.lines;
        options.screenScaling.fullScreen = test.fit;
        options.copyMethod = test.copy;
        presentFrame();
        const Colour shape = test.mode == 4 ? paletteColour(16) : Colour{16, 0, 0};
        EXPECT_TRUE(screenShows([&](int x, int y) {
            return x >= test.x && x < test.x + test.width && y >= test.y && y < test.y + test.rows ? shape : black;
        })) << test.rows;
    }
}

TEST(Filters, InterpolationGivesWayToScanlinesInTheSecondRow) {
    options.interpolationMode = true;
    for (const auto& [scanlines, level] :
         {std::pair{ScanlineMode::full, 0}, {ScanlineMode::quarter, 12}, {ScanlineMode::half, 8}}) {
        options.scanlineMode = scanlines;
        drawShape(5, belowDiagonal);
        EXPECT_EQ(presentAround100(), (Levels{{16, 16, 16, 8, 0, 0}, {level, level, level, level / 2, 0, 0}}));
    }
}

} // namespace
} // namespace tavro::test
