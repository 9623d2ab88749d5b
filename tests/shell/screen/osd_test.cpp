/*
 * Presents frames with messages, counters, chat text and the crosshair drawn over them, and checks
 * screenshots of the result. A test first calls prepareScreen, which sets the mode and fills the
 * frame buffer with the test card, then changes the global options and timers it is about, and
 * then presents. Text is checked by turning pixels back into characters with the fonts' own glyph
 * functions. Presents also run down timers and take typed keys, so their number and order matter
 * in these tests.
 */
#include "core/frame_timer.h"
#include "core/joypads.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/clock.h"
#include "platform/ports.h"
#include "platform/timer.h"
#include "platform/vga.h"
#include "settings/gui_settings.h"
#include "shell/screen/chat_line.h"
#include "shell/screen/fonts.h"
#include "shell/screen/osd.h"
#include "shell/screen/test_card.h"
#include "video/deferred/deferred.h"

#include <set>

namespace tavro::test {
namespace {

constexpr Colour white{31, 31, 31}, red{31, 0, 0};

// Modes 2 and 3 show frame column 16, line 1 at (32, 8).
Colour at(const Screenshot& screen, int column, int line) { return colourOf(screen.at(column + 16, line + 7)); }

// Each call presents one frame, so it also uses up a frame of a message or chat timer. The cleared
// buffer is black wherever no overlay draws, which is why one colour in a screenshot means that
// nothing was drawn.
Screenshot presentBlankFrame() {
    frameBuffer.fill(0);
    presentFrameWithOverlays();
    return takeScreenshot();
}

// Reads white text off the screen.
template <class Glyph>
std::string readText(const Screenshot& screen, int column, int line, int length, const Glyph& glyphFor(char)) {
    // The array length serves as both height and width of a glyph.
    const int size = std::tuple_size_v<Glyph>;
    std::string text;
    for (; length > 0; --length, column += size == 8 ? 8 : 6) {
        Glyph seen{};
        for (int y = 0; y < size; ++y) {
            // The leftmost pixel goes to bit 7. Pixels of another colour than white count as
            // unset.
            for (int x = 0; x < size; ++x)
                seen[y] |= (at(screen, column + x, line + y) == white) << (7 - x);
        }
        char character = ' ';
        // The first match from space upward wins, so a letter drawn alike in both cases reads as a
        // capital. A shape without a match ends as '~'.
        while (character < '~' && glyphFor(character) != seen)
            ++character;
        text += character;
    }
    return text;
}

TEST(Fonts, HaveOneShapeForEachGlyphAndDrawAccentsAsTheirLetters) {
    // readText depends on this, as it could not tell two equal shapes apart.
    EXPECT_EQ(std::set(osdGlyphs.begin(), osdGlyphs.end()).size(), osdGlyphs.size());
    for (const auto& [character, glyph] : {std::pair{'0', 1},
                                           {'z', 36},
                                           {'&', 47},
                                           {'\x19', 48},
                                           {'\\', 52},
                                           {'}', 68},
                                           {'\xFA', 74},
                                           {'\x82', 15},
                                           {'\x9B', 13},
                                           {'\xA7', 25},
                                           {'\xA8', 0},
                                           {'|', 0}})
        EXPECT_EQ(osdCharacterMap[static_cast<u8>(character)], glyph);
    EXPECT_EQ(osdGlyphFor('\''), osdGlyphFor(' '));
}

TEST(Osd, ShowsAMessageForItsFramesInEitherDepth) {
    for (const int mode : {2, 3}) {
        prepareScreen(mode);
        showMessage("State saved.", 2);
        // A life of two frames against three presents: text, text, blanks.
        for (const char* shown : {"STATE SAVED.", "STATE SAVED.", "            "})
            EXPECT_EQ(readText(presentBlankFrame(), 32, 200, 12, osdGlyphFor), shown);
    }
}

TEST(Osd, CutsALongMessageAtTheEdge) {
    prepareScreen(3);
    showMessage(std::string(60, 'W'));
    // Sixty glyphs of 8 columns need 480, more than a line has. The crop is frame columns 16 to
    // 31, left of the message's start at 32, where text running on into the next line could show.
    EXPECT_EQ(presentBlankFrame().crop(32, 0, 16, 240).countColours(), 1u);
}

TEST(Osd, GivesTheGameItsPaletteEntriesBack) {
    prepareScreen(2);
    palette.frameMaxBrightness = 15;
    const auto entry80 = [] {
        frameLine8(50)[0] = 0x80;
        presentFrameWithOverlays();
        return at(takeScreenshot(), 16, 50);
    };
    // With the counter on, entry 0x80 shows the overlay's white. The first present after it goes
    // off must already show the entry as black again.
    options.showFps = true;
    EXPECT_EQ(entry80(), white);
    options.showFps = false;
    EXPECT_EQ(entry80(), black);
}

TEST(Osd, CountsTheFramesOfEachSecond) {
    prepareScreen(2);
    // Ticks left from before must not count towards the first second, or it would end early with
    // too few frames.
    frameTimer.fpsTickCount = 200; // while the counter was off
    presentFrameWithOverlays();
    options.showFps = true;
    // The tens go on past 9 with letters: 120 is 12 tens, written C, and 0.
    for (const auto& [frames, shown] : {std::pair{57, "57/60"}, {120, "C0/60"}}) {
        for (int frame = 1; frame < frames; ++frame)
            presentFrameWithOverlays();
        // The ticks go up before the last present, which then completes the second: 56 presents in
        // the loop and this one make 57.
        frameTimer.fpsTickCount += 60;
        EXPECT_EQ(readText(presentBlankFrame(), 32, 208, 5, osdGlyphFor), shown);
    }
}

TEST(Osd, ShowsTheTimeOfDayOnceTheGuiHasBeenEntered) {
    prepareScreen(3);
    guiSettings.showClock = true;
    EXPECT_EQ(presentBlankFrame().countColours(), 1u);

    options.guiSeasonalEnabled = true;
    while (platform::biosTickCount() != 67790) // 3723.4 seconds at 18.2065 Hz
        platform::biosTimerInterrupt();
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
    EXPECT_EQ(readText(presentBlankFrame(), 224, 216, 8, smallGlyphFor), "01:02:03");
}

TEST(Osd, BorrowsTheColoursOfADeferredFrameOnlyOnTheLinesOfWhatIsShown) {
    prepareScreen(3);
    options.deferredRendererEnabled = options.guiSeasonalEnabled = true;
    // Marks the first visible pixel of the lines with the overlay's white and returns the first
    // and last line where the mark shows, or (0, 0) for none. A gap between the two would go
    // unnoticed.
    const auto borrowingLines = [] {
        for (int line = 0; line < 224; ++line)
            frameLine8(line)[0] = OverlayColour::white;
        deferredFrameReady = true;
        presentFrameWithOverlays();
        const Screenshot screen = takeScreenshot();
        std::vector<int> lines;
        for (int line = 1; line <= 222; ++line) {
            if (at(screen, 16, line) != black)
                lines.push_back(line);
        }
        return lines.empty() ? std::pair{0, 0} : std::pair{lines.front(), lines.back()};
    };
    EXPECT_EQ(borrowingLines(), std::pair(0, 0));
    chatLine = {.inputText = "", .receivedText = "HI", .receivedTimer = 1};
    // Both 6-line chat rows, from 188 and from 194, are covered although just the lower one has
    // text.
    EXPECT_EQ(borrowingLines(), std::pair(188, 199));
    showMessage("HO", 1);
    // The received text had one frame to live, so its lines are no longer borrowed.
    EXPECT_EQ(borrowingLines(), std::pair(200, 219));
    guiSettings.showClock = true;
    EXPECT_EQ(borrowingLines(), std::pair(200, 221));
}

TEST(Osd, LeavesNothingOfAStretchedMenuBesideADeferredFrame) {
    prepareScreen(3);
    options.screenScaling.fullScreen = true;
    // Leaves a stretched picture on the screen, which the deferred frame must then clear outside
    // its own area too.
    presentFrameWithOverlays();
    options.deferredRendererEnabled = deferredFrameReady = true;
    EXPECT_EQ(presentBlankFrame().countColours(), 1u);
}

TEST(Osd, DrawsTheCrosshairRedWithEveryRenderer) {
    controllerPorts.controllerPortDevice = PortDevice::superScope;
    for (const auto& [mode, deferred] : {std::pair{2, false}, {3, false}, {3, true}}) {
        prepareScreen(mode);
        options.deferredRendererEnabled = deferredFrameReady = deferred;
        controllerPorts.gunCursor = {3, 2};
        const Screenshot screen = presentBlankFrame();
        // Relative to the cursor these are (0, 0), (-3, 0), (0, 9) and (6, 6). The gap checked
        // below is at (3, 3).
        for (const auto& [x, line] : {std::pair{3, 2}, {0, 2}, {3, 11}, {9, 8}})
            EXPECT_EQ(at(screen, 16 + x, line), red) << x << ", " << line;
        EXPECT_EQ(at(screen, 16 + 6, 5), black);
        EXPECT_EQ(screen.crop(200, 0, 120, 240).countColours(), 1u);
    }
}

TEST(Osd, ShowsRegistersInMode1WhenStartedForTheDebugger) {
    prepareScreen(1);
    options.debuggerKeyDisabled = false;
    io.mainScreenLayers = 0x1F;
    io.bgHScroll[2] = 0x03A5;
    const Screenshot screen = presentBlankFrame().crop(0, 9, 256, 240); // now 32 columns left of the other modes
    EXPECT_EQ(readText(screen, 32 - 32, 216, 4, osdGlyphFor), "1F00");
    EXPECT_EQ(readText(screen, 146 - 32, 216, 4, osdGlyphFor), "03A5");
}

TEST(Osd, WaitsForTheRetraceWithVsyncUnlessPagesAreFlipped) {
    prepareScreen(2);
    options.vsyncEnabled = true;
    for (const bool flipping : {false, true}) {
        guiSettings.tripleBuffering = flipping;
        platform::waitForRetrace();
        // Moves on from the retrace just waited for, so that ending in one takes a new wait within
        // the present.
        platform::sleepFor(std::chrono::milliseconds(5));
        presentFrameWithOverlays();
        const bool inRetrace = platform::readPort(platform::VgaPort::inputStatus) & platform::verticalRetraceBit;
        EXPECT_EQ(inRetrace, !flipping);
    }
}

TEST(Osd, BlanksTheRowsThatATallPictureLeaves) {
    prepareScreen(3);
    // The tall picture first puts the card, which has no black, into the top rows. The 224-line
    // picture starts at row 8 and would leave rows 0 to 7 as they were.
    io.lastVisibleLine = 239;
    presentFrameWithOverlays();
    io.lastVisibleLine = 224;
    io.overscanEndedFlag = true;
    presentFrameWithOverlays();
    EXPECT_EQ(takeScreenshot().crop(0, 0, 320, 8).countColours(), 1u);
    EXPECT_FALSE(io.overscanEndedFlag);
}

struct Chat : testing::Test, ChatListener {
    std::string echoed;

    void SetUp() override {
        prepareScreen(2);
        session.linkState = LinkState::linked;
        chatListener = this;
    }

    void echoToTerminal(std::string_view text) override { echoed += text; }

    // Gives each key a frame of its own, as keys are taken during a present. No key is released
    // here, so shift is still down for the key after it, and repeating a letter relies on the
    // present using up the press.
    static void type(std::initializer_list<KeyCode> keys) {
        for (const KeyCode key : keys) {
            setKeyState(key, KeyState::down);
            presentFrameWithOverlays();
        }
    }
};

TEST_F(Chat, IsTypedCorrectedAndEchoed) {
    // The t opens the line and is not part of it, and the first backspace has nothing to delete.
    // HO is then corrected to HI, and shift with 1 gives the exclamation mark.
    type({Key::t, Key::backspace, Key::h, Key::o, Key::backspace, Key::i, Key::space, Key::slash, Key::leftShift,
          Key::digit1});
    EXPECT_EQ(readText(presentBlankFrame(), 32, 188, 8, smallGlyphFor), ">HI /!_ ");
    type({Key::enter});
    EXPECT_FALSE(chatLine.typing);
    EXPECT_EQ(chatLine.inputText, ">HI /!");
    EXPECT_EQ(echoed, "L>HI /!\r\n");
}

TEST_F(Chat, TakesAtMost23CharactersAndIsDroppedByEscape) {
    type({Key::t});
    for (int i = 0; i < 30; ++i)
        type({Key::a});
    // Seven of the 30 presses are dropped. The prompt and the cursor do not count towards the 23.
    EXPECT_EQ(chatLine.inputText, '>' + std::string(23, 'A') + '_');
    type({Key::escape});
    EXPECT_EQ(chatLine.inputText, "");
    EXPECT_FALSE(chatLine.typing || keyHeld(Key::escape));
}

TEST_F(Chat, LinesStayForTheirTime) {
    chatLine = {.inputText = "SENT", .receivedText = "GOT", .receivedTimer = 2, .sentTimer = 2};
    // From the same value of 2, the sent line shows for one frame and the received line for two.
    for (const auto& [sent, received] : {std::pair{"SENT", "GOT"}, {"    ", "GOT"}, {"    ", "   "}}) {
        const Screenshot screen = presentBlankFrame();
        EXPECT_EQ(readText(screen, 32, 188, 4, smallGlyphFor), sent);
        EXPECT_EQ(readText(screen, 32, 194, 3, smallGlyphFor), received);
    }
}

} // namespace
} // namespace tavro::test
