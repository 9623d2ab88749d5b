/*
 * Checks where each video mode puts the picture on the screen, and how it scales, dims, weaves and
 * flips it. A test sets options, calls prepareScreen, which the tests rely on to set the mode up
 * afresh, presents a frame and compares a screenshot with colours computed from the test card.
 * Options, the kind of card and the frame flags are shared state, so the order of changes within a
 * test matters.
 */
#include "core/frame_chores.h"
#include "core/scheduler/scheduler.h"
#include "platform/mouse.h"
#include "platform/services.h"
#include "platform/vbe.h"
#include "platform/vga.h"
#include "settings/gui_settings.h"
#include "shell/screen/page_flipping.h"
#include "shell/screen/presentation.h"
#include "shell/screen/test_card.h"
#include "video/deferred/deferred.h"
#include "video/deferred/line_state.h"
#include "video/video.h"

namespace tavro::test {
namespace {

using enum ScanlineMode;

constexpr ScreenScaling plain{}, fit{true, false}, centred{false, true}, both{true, true};

struct Layout {
    int mode;
    ScreenScaling scaling;
    ScanlineMode scanlines;
    int x, y; // of a 239-line picture; a 224-line one is 8 rows lower
    int width;
    int secondRow; // its brightness in percent; -1 for one row to a line

    // Gives the picture column that a screen column shows. At width 320 five screen columns show
    // four: column 7 is 7 / 5 * 4 + aabcd[2] = 5. At 640 five show two: column 7 is 2 + aabbb[2] =
    // 3.
    [[nodiscard]] int sourceColumn(int column) const {
        constexpr int aabcd[] = {0, 0, 1, 2, 3}, aabbb[] = {0, 0, 1, 1, 1};
        return width == 320   ? column / 5 * 4 + aabcd[column % 5]
               : width == 640 ? column / 5 * 2 + aabbb[column % 5]
                              : column * 256 / width;
    }
};

void expectLayouts(std::initializer_list<Layout> layouts) {
    for (int number = 0; const Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "layout " << number++ << ", mode " << layout.mode);
        options.screenScaling = layout.scaling;
        options.scanlineMode = layout.scanlines;
        for (const int lines : {224, 239}) {
            io.lastVisibleLine = lines;
            prepareScreen(layout.mode);
            presentFrame();
            const int rowsPerLine = layout.secondRow < 0 ? 1 : 2;
            const auto model = [&](int x, int y) {
                const int column = x - layout.x, row = y - layout.y - (lines == 224 ? 8 : 0);
                if (column < 0 || column >= layout.width || row < 0 || row >= (lines - 2) * rowsPerLine)
                    return black;
                Colour colour = cardAt(layout.sourceColumn(column), 1 + row / rowsPerLine);
                for (int& level : colour)
                    level = level * (row % rowsPerLine ? layout.secondRow : 100) / 100;
                return colour;
            };
            EXPECT_TRUE(screenShows(model, layout.secondRow == 75)) << lines << " lines";
        }
    }
}

// In these modes quarter and half leave the second row at full brightness and only full blanks it.
// Where a line has a single row, the scanline setting changes nothing.
TEST(Blitters, PlaceThePictureInThe256ColourModes) {
    expectLayouts({
        {0, fit, full, 32, 0, 256, -1},
        {1, plain, half, 0, 9, 256, -1},
        {2, plain, full, 32, 0, 256, -1},
        {2, fit, off, 0, 0, 320, -1},
        {4, plain, off, 64, 0, 512, 100},
        {4, plain, full, 64, 0, 512, 0},
        {4, plain, half, 64, 0, 512, 100},
        {4, fit, off, 0, 0, 640, 100},
        {4, fit, full, 0, 0, 640, 0},
        {4, both, full, 192, 120, 256, -1},
        {9, plain, quarter, 32, 0, 256, 100},
        {9, plain, full, 32, 0, 256, 0},
    });
}

// Holds the layouts that both pixel formats share. Mode 10 dims its second row on either card,
// while the quarter and plain half cases of mode 5 are left to the 5:6:5 test.
void expectLayoutsOfEitherCard() {
    expectLayouts({
        {3, plain, off, 32, 0, 256, -1},
        {3, fit, off, 0, 0, 320, -1},
        {5, plain, off, 64, 0, 512, 100},
        {5, plain, full, 64, 0, 512, 0},
        {5, both, off, 192, 120, 256, -1},
        {8, fit, half, 64, 0, 512, 100},
        {8, plain, full, 64, 0, 512, 0},
        {8, centred, off, 64, 0, 256, -1},
        {10, plain, off, 32, 0, 256, 100},
        {10, plain, full, 32, 0, 256, 0},
        {10, plain, quarter, 32, 0, 256, 75},
        {10, plain, half, 32, 0, 256, 50},
    });
}

TEST(Blitters, PlaceThePictureOnA565Card) {
    expectLayoutsOfEitherCard();
    expectLayouts({
        {5, plain, quarter, 64, 0, 512, 75},
        {5, plain, half, 64, 0, 512, 50},
        {5, fit, half, 0, 0, 640, 100},
        {5, fit, full, 0, 0, 640, 0},
    });
}

TEST(Blitters, PlaceThePictureOnA555CardWhichNeitherDimsNorFitsInMode5) {
    platform::useVbeCard555();
    expectLayoutsOfEitherCard();
    // Fit and half are both requested, yet the picture stays 512 wide at column 64 with an
    // undimmed second row.
    expectLayouts({{5, fit, half, 64, 0, 512, 100}});
}

TEST(Blitters, RepeatLinesToFill382RowsOf384) {
    // Nothing in the loop switches back from the 5:5:5 card, so its case has to come last.
    for (const auto& [mode, card555, lines, percent] :
         {std::tuple{6, false, 239, 61}, {7, false, 224, 72}, {7, true, 239, 61}}) {
        if (card555)
            platform::useVbeCard555();
        io.lastVisibleLine = lines;
        prepareScreen(mode);
        presentFrame();

        std::vector<int> lineOfRow;
        for (int line = 1; line <= lines - 2; ++line)
            lineOfRow.resize(line + (line * percent + 99) / 100, line);
        ASSERT_EQ(lineOfRow.size(), 382u);
        EXPECT_TRUE(screenShows([&](int x, int y) { return y < 382 ? cardAt(x / 2, lineOfRow[y]) : black; }));
    }
}

Colour shownAt(int x, int y) { return colourOf(takeScreenshot().at(x, y)); }

TEST(Blitters, WeaveTheHalvesOfAHiResLineOverTwoFrames) {
    for (const auto& [mode, x, y] : {std::tuple{4, 64, 8}, {5, 64, 8}, {6, 0, 0}, {7, 0, 0}}) {
        SCOPED_TRACE(mode);
        prepareScreen(mode);
        for (const int shift : {0, 3}) {
            EXPECT_EQ(frameParity, shift != 0);
            drawTestCard(shift);
            hiResHalfLine[1] = true;
            presentFrame();
            EXPECT_FALSE(hiResHalfLine[1]);
        }
        for (const int row : {y, y + 1}) {
            EXPECT_EQ(shownAt(x + 20, row), cardAt(10, 1));
            EXPECT_EQ(shownAt(x + 21, row), cardAt(13, 1));
        }
        EXPECT_EQ(shownAt(x + 20, y + 2), cardAt(13, 2));
    }

    // With triple buffering successive frames go to different pages, so no halves are woven and
    // the mark stays set. Three presents are an odd number: a parity that still toggled would end
    // up true.
    guiSettings.tripleBuffering = true;
    drawTestCard();
    hiResHalfLine[1] = true;
    presentFrame();
    presentFrame();
    presentFrame();
    EXPECT_FALSE(frameParity);
    EXPECT_TRUE(hiResHalfLine[1]);
}

TEST(Blitters, ShowTheDeferredRenderersHiResInterlacedAndInBetweenLines) {
    options.deferredRendererEnabled = mode7InBetweenLines = true;
    io.interlaceField = 1;
    deferredLines[1].bgMode = 5;
    deferredLines[2].screenSettings = 0x01;
    for (const int line : {3, 4, 5, 6})
        deferredLines[line].bgMode = 7;
    deferredLines[4].mosaicEnable = deferredLines[4].mosaicSize = 1;
    deferredLines[5].screenSettings = 0x40;

    // The first two screen pixels of the picture's first rows: a line's main plane, the sub plane, or nothing.
    const auto firstRows = [](int mode, int x, int y, int count, void (*present)() = presentFrame) {
        prepareScreen(mode);
        for (int line = 1; line < 8; ++line) {
            std::fill_n(frameLine8(line), 256, line);
            std::fill_n(frameLine8(line, Plane::subScreen), 256, 9);
        }
        // Presenting clears this flag, so it has to be set again for each picture.
        deferredFrameDrawn = true;
        present();
        const Screenshot screen = takeScreenshot();
        std::string text;
        for (int row = y; row < y + count; ++row)
            text +=
                {".1234567.s"[colourOf(screen.at(x, row))[0]], ".1234567.s"[colourOf(screen.at(x + 1, row))[0]], ' '};
        return text;
    };
    EXPECT_EQ(firstRows(4, 64, 8, 12), "1s 1s .. 22 33 ss 44 44 55 55 66 66 ");
    EXPECT_FALSE(deferredFrameDrawn);
    EXPECT_EQ(firstRows(9, 32, 8, 12), "11 11 .. 22 33 ss 44 44 55 55 66 66 ");
    EXPECT_EQ(firstRows(6, 0, 0, 4), "1s 1s 22 22 ");
    EXPECT_EQ(firstRows(9, 32, 8, 6, presentGuiFrame), "11 11 22 22 33 33 ");
    options.scanlineMode = full;
    EXPECT_EQ(firstRows(4, 64, 8, 6), "1s .. 22 .. 33 .. ");
    EXPECT_EQ(firstRows(4, 64, 8, 2, presentGuiFrame), "11 .. ");
}

TEST(Blitters, TellTheMouseWhereTheGuisPictureIs) {
    options.scanlineMode = full;
    for (int mode = 0; mode < videoModeCount; ++mode) {
        for (const ScreenScaling scaling : {plain, fit, centred}) {
            options.screenScaling = scaling;
            prepareScreen(mode);
            presentGuiFrame();
            const auto [x, y, width, height] = platform::pictureArea;
            // The fractions aim inside the enlarged pixel. With two rows to a line, 201.3 gives
            // 402.6 and so the bright row 402, whereas 201.5 would hit the blank row 403.
            EXPECT_EQ(shownAt(x + 202.5f * width / 256, y + 201.3f * height / 224), cardAt(202, 201)) << mode;
        }
    }
}

TEST(Blitters, ShowNothingOfASkippedFrame) {
    prepareScreen(2);
    scheduler.skipFrameFlag = true;
    presentFrame();
    EXPECT_EQ(takeScreenshot().countColours(), 1u);
}

TEST(Blitters, ReadMode3BackFromEitherCard) {
    for (int card = 0; card < 2; ++card, platform::useVbeCard555()) {
        prepareScreen(3);
        presentFrame();
        // Emptied so that the pixels compared below can only have come from the screen.
        frameBuffer.fill(0);
        readScreenIntoFrame16();
        for (const auto& [x, line] : {std::pair{0, 1}, {77, 119}, {255, 222}})
            EXPECT_EQ(frameLine16(line)[x], pixelOf(cardAt(x, line)));
    }
}

// ---- Triple buffering. Each frame moves the card on by a pixel, so the screen tells which frame it shows ----

struct PageFlipping : testing::Test {
    void SetUp() override {
        guiSettings.tripleBuffering = true;
        prepareScreen(3);
    }

    static void present(int frame, void (*how)() = presentFrame) {
        drawTestCard(frame);
        how();
    }

    // The picture's top left pixel in mode 3, whose first component equals the number drawTestCard
    // was given.
    static int frameShown() { return shownAt(32, 8)[0]; }
};

TEST_F(PageFlipping, ShowsEachFrameWhileTheNextIsDrawnOnAnotherPage) {
    for (int frame = 1; frame <= 5; ++frame) {
        present(frame);
        EXPECT_EQ(frameShown(), frame - 1);
        // This is the page for the next frame: 153600 after frame 1, 307200 after frame 2 and 0
        // after frame 3. A page is 320 * 240 pixels of two bytes.
        EXPECT_EQ(vesa.drawPageOffset, frame % 3 * 153600u);
    }
    present(9, presentGuiFrame);
    EXPECT_EQ(frameShown(), 9);
    EXPECT_EQ(vesa.drawPageOffset, 0u);
}

TEST_F(PageFlipping, GoesOffWhenTheCardRefusesTheGamesFirstFlip) {
    platform::refuse(platform::Service::vbeScheduledStart);
    present(1);
    EXPECT_FALSE(guiSettings.tripleBuffering);
    EXPECT_EQ(frameShown(), 1);
}

TEST_F(PageFlipping, IsDoneByHandWhenTheCardRefusesTheGuisFirstFlip) {
    platform::refuse(platform::Service::vbeScheduledStart);
    present(1, presentGuiFrame);
    for (int frame = 2; frame <= 5; ++frame) {
        present(frame);
        platform::waitForRetrace();
        pollPageFlip();
        EXPECT_FALSE(frameChores->pageFlipPending);
        EXPECT_EQ(frameShown(), frame);
        EXPECT_EQ(pageFlipState.shownDisplayLine, (frame - 1) % 3 * 240);
    }
    present(9, presentGuiFrame);
    EXPECT_EQ(frameShown(), 9);
}

TEST_F(PageFlipping, NeedsMemoryForThreePages) {
    platform::vbeCard().totalMemory = 7; // three pages are 7.03 times 64 KB
    // SetUp prepared the mode before the memory shrank, so it has to be prepared again. Frame 1
    // then shows at once, where page flipping would lag one frame behind.
    prepareScreen(3);
    present(1);
    EXPECT_EQ(frameShown(), 1);
}

} // namespace
} // namespace tavro::test
