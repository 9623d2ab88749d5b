#include "platform/vbe.h"
#include "settings/gui_settings.h"
#include "shell/screen/presentation.h"
#include "shell/screen/test_card.h"

#include <algorithm>
#include <random>

namespace tavro::test {
namespace {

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
