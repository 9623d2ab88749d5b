// The in-game tools menu in the whole program, and the files that it writes.
#include "base/little_endian.h"
#include "base/text.h"
#include "shell/screen/fonts.h"
#include "support/gui_script.h"

#include <algorithm>

namespace tavro::test {
namespace {

// The order is that of the menu, because choose() uses the value as the number of steps down from
// the top row. A new entry must stand here where it stands in the menu.
enum Row { screenshot, fps, snapshot, sampleDump, captureAndAdvance, advance, moveBox };

// Opens the menu, steps to the row and presses enter: snapshot is 2, so it gives f1, down, down,
// enter. It counts on the menu opening at its top row. The text ends in a newline, so that a
// caller can append its next command directly.
std::string choose(Row row) {
    std::string script = "tap f1\n";
    for (int step = 0; step < row; ++step)
        script += "tap down\n";
    return script + "tap enter\n wait 4\n";
}

// General readers, which know the two formats and nothing of how we write them.

Screenshot decodePcx(const Bytes& file) {
    // Read low byte first, this is 0A 05 01 08: the format's mark, version 5, run-length encoding
    // and 8 bits a pixel.
    EXPECT_EQ(load32(&file[0]), 0x0801050Au);
    EXPECT_EQ(file[65], 1);
    // The palette is the last 768 bytes of the file, three for each of 256 colours, and this
    // marker stands just before it.
    EXPECT_EQ(file[file.size() - 769], 0x0C);
    // The header holds the first and last column and line, both inclusive, hence the + 1: columns
    // 0 to 255 are 256 pixels.
    Screenshot image{load16(&file[8]) - load16(&file[4]) + 1, load16(&file[10]) - load16(&file[6]) + 1, {}};
    // With as many bytes in a line as pixels, no padding has to be skipped between the lines.
    EXPECT_EQ(load16(&file[66]), image.width);
    for (std::size_t at = 128; at < file.size() - 769;) {
        // A byte of 0xC0 or more is a count in its low six bits, and the colour index follows: C5
        // 12 is five pixels of index 0x12. A smaller byte is itself one pixel, so an index from
        // 0xC0 up needs a count even when it stands alone.
        const int count = file[at] >= 0xC0 ? file[at++] & 0x3F : 1;
        const u8* colour = &file[file.size() - 768 + 3 * file[at++]];
        image.pixels.insert(image.pixels.end(), count, colour[0] << 16 | colour[1] << 8 | colour[2]);
    }
    EXPECT_EQ(std::ssize(image.pixels), image.width * image.height);
    return image;
}

// Takes the rows as unpadded. The format pads them to a multiple of four bytes, and the widths
// tested here, 256 and 512, give 768 and 1536, which need none.
Screenshot decodeBmp(const Bytes& file) {
    EXPECT_EQ(textOf(file).substr(0, 2), "BM");
    EXPECT_EQ(load32(&file[2]), file.size());
    EXPECT_EQ(load32(&file[14]), 12u);
    // Two 16-bit fields at once: one plane in the low half and 24 bits a pixel in the high half.
    EXPECT_EQ(load32(&file[22]), 24u << 16 | 1);
    Screenshot image{load16(&file[18]), load16(&file[20]), {}};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const u8* colour = &file.at(load32(&file[10]) + 3 * ((image.height - 1 - y) * image.width + x) + 2) - 2;
            // The bytes come as blue, green, red.
            image.pixels.push_back(colour[2] << 16 | colour[1] << 8 | colour[0]);
        }
    }
    return image;
}

// Every header byte that the two formats fix, for a picture of that size: 8 bits a pixel in one plane, run-length
// encoded; and the 12-byte core header of 24 bits a pixel.
Bytes pcxHeader(u16 height) {
    // The bytes not set below stay zero, and the tests compare the whole header, so they require
    // those zeros in the file too.
    Bytes header(128);
    std::ranges::copy(Bytes{0x0A, 5, 1, 8}, header.begin());
    store16(&header[8], 255);
    store16(&header[10], height - 1);
    header[65] = 1;
    store16(&header[66], 256);
    return header;
}

Bytes bmpHeader(u16 width, u16 height) {
    // The pixels start at 26, which is 14 bytes of file header and 12 of core header. The zeros at
    // 2, 18 and 20 are filled in below.
    Bytes header{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 24, 0};
    store32(&header[2], 26 + 3 * width * height);
    store16(&header[18], width);
    store16(&header[20], height);
    return header;
}

// The console has five bits a colour; the monitor and the files fill the rest differently.
Screenshot fiveBits(Screenshot image) {
    for (u32& pixel : image.pixels)
        pixel &= 0xF8F8F8;
    return image;
}

// In the 320x240 modes frame column 16 and line 1 are at (32, 8).
u32 framePixel(const Screenshot& screen, int column, int line) { return screen.at(column + 16, line + 7) & 0xF8F8F8; }

// Compares only the ink of the glyphs, which must be white. What lies between the strokes is not
// looked at, so text passes over any picture, and a space always passes. The default position is
// that of the messages at the foot of the picture.
bool showsOsdText(const Screenshot& screen, std::string_view text, int column = 32, int line = 200) {
    for (int x = 0; x < 8 * std::ssize(text); ++x) {
        for (int y = 0; y < 8; ++y) {
            // The leftmost pixel is the glyph's top bit: x = 10 is column 2 of the second letter,
            // bit 0x20, which the shift moves up to 0x80.
            const bool ink = osdGlyphFor(text[x / 8])[y] << x % 8 & 0x80;
            if (ink && framePixel(screen, column + x, line + y) != 0xF8F8F8)
                return false;
        }
    }
    return true;
}

class ToolsMenu : public testing::Test {
protected:
    ToolsMenu() { tavro.addCartridge("capture/still"); }

    // "before.png" is the game alone, and "after.png" the screen at the end.
    void play(const std::string& script, Arguments arguments, const std::string& setting = "") {
        // The setting goes ahead of the first wait, so it holds for the whole run. The game is
        // paused on nothing here: before.png is taken after 30 frames, ahead of the test's own
        // steps, as the reference for after.png.
        arguments.push_back(game);
        tavro.play(setting + "\n wait 30\n screen before.png\n" + script + "\n screen after.png", arguments);
    }

    bool endsShowing(std::string_view message) const { return showsOsdText(tavro.picture("after.png"), message); }

    Headless tavro;
    // A test that needs another path changes this before it calls play().
    std::string game = "game.smc";
};

TEST_F(ToolsMenu, IsDrawnOverThePictureAndLeavesNoTrace) {
    writeGuiSettings(tavro, {.tripleBuffering = true});
    // The red of the selected row depends on the screen mode, so each case brings its own.
    for (const auto& [mode, settings, red] :
         {std::tuple{"2", "", 0xB00000u}, {"3", "NewGfx = 0\n", 0xF80000u}, {"3", "NewGfx = 1\n", 0xF80000u}}) {
        SCOPED_TRACE(std::string(mode) + settings);
        tavro.write("config/tavro/tavro.cfg", settings);
        // Up from the top row wraps to the last, and down wraps back. The tap of x must leave the
        // selection alone, as first.png still expects the top row to be red.
        play("tap f1\n tap up\n screen last.png\n tap down\n tap x\n screen first.png\n tap up\n tap enter\n wait 4\n"
             "screen moved.png\n tap esc\n wait 2",
             {"-v", mode});
        const Screenshot first = tavro.picture("first.png"), moved = tavro.picture("moved.png");
        EXPECT_TRUE(showsOsdText(first, "AUTRES CHOIX", 45, 23));
        // Column 188 lies in the bar of the selected row. Rows are 10 lines apart: row 0 has its
        // bar at 34, and row 6 at 34 + 60 = 94.
        EXPECT_EQ(framePixel(first, 188, 34), red);
        EXPECT_NE(framePixel(first, 188, 94), red);
        EXPECT_EQ(framePixel(tavro.picture("last.png"), 188, 94), red);

        // The box has moved 90 lines down, with its last row still selected: the bar goes from 94
        // to 184 and the text from 95 to 185. The title must be gone from its old place.
        EXPECT_TRUE(showsOsdText(moved, "BOUGER FENETRE", 45, 185));
        EXPECT_EQ(framePixel(moved, 188, 184), red);
        EXPECT_FALSE(showsOsdText(moved, "AUTRES CHOIX", 45, 23));
        EXPECT_EQ(tavro.picture("after.png"), tavro.picture("before.png"));
    }
}

TEST_F(ToolsMenu, ScreenshotsDecodeToTheDisplayedPicture) {
    writeGuiSettings(tavro, {.keyScreenshot = Key::p});
    // The files stay from case to case, so the BMP numbers run on from the second case to the
    // third, while PCX counts on its own.
    const struct {
        const char *mode, *settings, *card, *byMenu, *byKey;
    } cases[] = {
        {"2", "", "", "IMAGE.PCX", "IMAGE2.PCX"},
        {"3", "NewGfx = 0\n", "", "IMAGE.BMP", "IMAGE2.BMP"},
        {"3", "NewGfx = 1\n", "card 555", "IMAGE3.BMP", "IMAGE4.BMP"},
    };
    for (const auto& [mode, settings, card, byMenu, byKey] : cases) {
        SCOPED_TRACE(byMenu);
        tavro.write("config/tavro/tavro.cfg", settings);
        // One picture is taken through the menu and one by the key. Neither may leave anything on
        // the screen, which next.png and after.png check.
        play(choose(screenshot) + "down p\n wait 1\n screen next.png\n wait 1", {"-v", mode}, card);
        const Screenshot shown = tavro.picture("before.png");
        ASSERT_GT(shown.countColours(), 50u);
        EXPECT_EQ(tavro.picture("next.png"), shown);
        EXPECT_EQ(tavro.picture("after.png"), shown);
        for (const std::string name : {byMenu, byKey}) {
            const Bytes file = tavro.read(name);
            const bool pcx = name.ends_with("PCX");
            const Bytes header = pcx ? pcxHeader(223) : bmpHeader(256, 223);
            EXPECT_EQ(Bytes(file.begin(), file.begin() + header.size()), header) << name;
            const Screenshot image = (pcx ? decodePcx : decodeBmp)(file);
            ASSERT_EQ(image.height, 223);
            // In these modes the frame begins at (32, 8) of the screen, whereas the file holds the
            // frame alone.
            EXPECT_EQ(fiveBits(image.crop(0, 0, 256, 222)), fiveBits(shown.crop(32, 8, 256, 222))) << name;
        }
    }
}

TEST_F(ToolsMenu, TallScreenshotReplacesTheLastOfAFullSeries) {
    Bytes image = cartridgeImage("capture/still");
    // The two sequences are LDA #$7C, STA $2107 and LDA #$04, STA $2133. Both are five bytes long,
    // so the patch moves no other code. Bit 2 of $2133 turns on overscan, which makes the picture
    // taller.
    const Bytes mapBase{0xA9, 0x7C, 0x8D, 0x07, 0x21}, overscan{0xA9, 0x04, 0x8D, 0x33, 0x21};
    std::ranges::copy(overscan, std::ranges::search(image, mapBase).begin());
    tavro.write(game, image);
    // Takes every name of the series; the first has no number. The new picture then has to go over
    // number 999, not into a file numbered 1000.
    for (int number = 1; number <= 999; ++number)
        tavro.write("IMAGE" + (number > 1 ? std::to_string(number) : "") + ".PCX", "");
    play(choose(screenshot), {});
    const Bytes file = tavro.read("IMAGE999.PCX");
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), pcxHeader(238));
    EXPECT_EQ(decodePcx(file).height, 238);
    EXPECT_FALSE(tavro.exists("IMAGE1000.PCX"));
}

TEST_F(ToolsMenu, BackspaceTakesTheScreenOnlyAt640x480) {
    // Backspace is held while f1 is tapped.
    const std::string keys = "down backspace\n tap f1\n up backspace";
    for (const auto& [mode, card, name] : {std::tuple{"5", "card 555", "IMAGE.BMP"}, {"8", "", "IMAGE2.BMP"}}) {
        play(keys, {"-v", mode, "-n"}, card);
        const Bytes file = tavro.read(name);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 26), bmpHeader(512, 448)) << mode;
        // The file's pixels are not masked here, so their low three bits must be zero as well.
        EXPECT_EQ(decodeBmp(file), fiveBits(tavro.picture("before.png").crop(64, 8, 512, 448))) << mode;
    }
    play(keys, {"-v", "7"});
    // The size of an ordinary picture: 26 + 3 * 256 * 223 = 171,290.
    EXPECT_EQ(tavro.read("IMAGE3.BMP").size(), 171'290u);
}

TEST_F(ToolsMenu, AdvancesFrameByFrameWithTheButtonsHeld) {
    // Runs a script and returns the battery file, where this game leaves a count of its frames in
    // byte 0 and the high byte of the joypad in byte 1. Up is 0x08 there.
    const auto battery = [&](const std::string& script) {
        play(script, {});
        return tavro.read("game.SRM");
    };
    const Bytes opened = battery("down up\n wait 4\n tap f1\n up up");
    ASSERT_EQ(opened[1], 0x08);

    // Three steps up from the top row reach captureAndAdvance, and one step down from there
    // reaches advance. Two captures with an advance and one plain advance make three frames and
    // two pictures. Up has to stay pressed for those frames, although its key was released while
    // the menu was open.
    const Bytes advanced = battery("down up\n wait 4\n tap f1\n up up\n tap up\n tap up\n tap up\n tap enter\n wait 4\n"
                                   "tap enter\n wait 4\n tap down\n tap enter\n wait 4");
    EXPECT_EQ(advanced[0], opened[0] + 3);
    EXPECT_EQ(advanced[1], 0x08);
    EXPECT_TRUE(tavro.exists("IMAGE2.PCX"));
    EXPECT_FALSE(tavro.exists("IMAGE3.PCX"));

    EXPECT_EQ(battery("down up\n wait 4\n tap f1\n up up\n tap esc")[1], 0)
        << "a key released in the menu is not stuck";
}

TEST_F(ToolsMenu, AButtonReleasedDuringAScreenshotIsNotStuck) {
    writeGuiSettings(tavro, {.keyScreenshot = Key::p});
    // The delays put the release at different moments around the screenshot, and the 8 frames
    // after it give the game time to read the joypad again.
    for (const std::string delay : {"0", "1", "2"}) {
        play("down up\n wait 4\n down p\n wait " + delay + "\n up up\n wait 8", {"-f", "0"});
        EXPECT_EQ(tavro.read("game.SRM")[1], 0) << delay;
    }
}

TEST_F(ToolsMenu, SnapshotIsTakenWhereTheSongStarts) {
    // The dots in the folder and in the name check that only the last extension is replaced. As
    // the .SPC name is taken, the snapshot must go to .SP1.
    game = "v1.0/my.game.smc";
    tavro.addCartridge("capture/still", game);
    tavro.write("v1.0/my.game.SPC", "taken");
    tavro.write("config/tavro/tavro.cfg", "ReverseStereo = 1\n");
    writeGuiSettings(tavro, {.keySoundChannelToggle = {Key::q, 0, 0, 0, 0, 0, 0, Key::w}});
    // Channel 0 is switched off and on again and channel 7 only off, so the file's mask of muted
    // channels must be 0x80.
    play("tap q\n tap w\n tap q\n" + choose(snapshot) + "wait 60", {"-s", "-v", "3"});
    EXPECT_TRUE(endsShowing("..SP1 SAUVE"));

    const Bytes file = tavro.read("v1.0/my.game.SP1");
    // 0x100 bytes of header, 0x10000 of sound RAM and 0x100 for the DSP registers and what follows
    // them.
    ASSERT_EQ(file.size(), 66'048u);
    const auto at = [&](int offset, int length) { return Bytes(&file[offset], &file[offset + length]); };
    EXPECT_EQ(textOf(at(0, 0x25)), "SNES-SPC700 Sound File Data v0.30\x1A\x1A\x1A\x0A");
    EXPECT_EQ(load16(&file[0x25]), 0x022F) << "in the loop after the key-on";
    // The mask keeps N, Z and C. A comparison of equal values sets Z and C and clears N.
    EXPECT_EQ(file[0x2A] & 0x83, 0x03) << "the comparison left Z and C";
    EXPECT_EQ(textOf(at(0x4E, 21)), std::string_view("A STILL WITH ONE NOT\0", 21));
    EXPECT_EQ(at(0x9E, 4), (Bytes{15, 6, 0xD0, 0x07}));
    EXPECT_EQ(file[0xD0], 0x80);
    // These ranges fill the gaps between the fields checked above, up to the end of the header at
    // 0x100: 0x2C + 34 is 0x4E, where the title starts.
    for (const auto& [offset, length] : {std::pair{0x2C, 34}, {0x62, 60}, {0xA2, 46}, {0xD1, 47}})
        EXPECT_EQ(at(offset, length), Bytes(length)) << "what the snapshot does not tell, from " << offset;
    // Sound RAM starts at 0x100 in the file, so this is the code at $0200: a loop that compares
    // port $F7 with 200 and branches back until they are equal.
    EXPECT_EQ(at(0x100 + 0x200, 5), (Bytes{0x78, 200, 0xF7, 0xD0, 0xFB}));
    // The first two DSP registers are channel 0's left and right volume. They must not be swapped
    // by ReverseStereo, which is on in this run.
    EXPECT_EQ(at(0x10100, 2), (Bytes{0x11, 0x22})) << "left and right as the game wrote them";
}

TEST_F(ToolsMenu, SearchForASongThatNeverStartsEndsWithEscape) {
    tavro.addCartridge("debugger/counter");
    // With all ten names taken, the snapshot goes over the last, .SP9, whose full size shows that
    // the old text was replaced.
    for (const char last : std::string_view("C123456789"))
        tavro.write(std::string("game.SP") + last, "taken");
    // Escape ends the search, not the snapshot: the file is still written, from wherever the sound
    // program is at that moment.
    play(choose(snapshot) + "screen searching.png\n tap esc", {"-s", "-v", "3"});
    EXPECT_TRUE(showsOsdText(tavro.picture("searching.png"), "RECH. DEBUT CHANSON"));
    EXPECT_TRUE(endsShowing("..SP9 SAUVE"));
    EXPECT_EQ(tavro.read("game.SP9").size(), 66'048u);
}

TEST_F(ToolsMenu, DumpsTheDecodedSamplesWithoutSilence) {
    play("wait 200\n" + choose(sampleDump), {"-s", "-v", "3"});
    EXPECT_TRUE(endsShowing("TAMPON SAUVE EN DUMP SON.RAW"));

    // Three of the block's eight pairs are not zero: (1, 2), (3, 4) and (-1, 0), all at one scale.
    const Bytes file = tavro.read("SOUNDDMP.RAW");
    ASSERT_EQ(file.size(), 12u);
    // The first sample has nibble 1, so its value is the scale for the rest. The zero in the last
    // pair is kept, because silence is left out by whole pairs.
    const i16 unit = loadLe<i16>(&file[0]);
    for (int index = 0; const int nibble : {1, 2, 3, 4, -1, 0})
        EXPECT_EQ(loadLe<i16>(&file[2 * index++]), nibble * unit);
}

TEST_F(ToolsMenu, TogglesTheFrameCounter) {
    play(choose(fps) + "screen counting.png\n tap f1\n screen menu.png\n tap down\n tap enter\n wait 4", {"-v", "3"});
    // Only the fixed part of the counter is compared, as the figure before it depends on the speed
    // of the run.
    EXPECT_TRUE(showsOsdText(tavro.picture("counting.png"), "/60", 48, 208));
    // While the counter runs, its row offers to stop it. Row 1 has its text at 35 + 10 = 45.
    EXPECT_TRUE(showsOsdText(tavro.picture("menu.png"), "STOP FPS", 45, 45));
    EXPECT_EQ(tavro.picture("after.png"), tavro.picture("before.png"));
}

TEST_F(ToolsMenu, SaysWhatItCannotDo) {
    const std::tuple<Row, Arguments, std::string_view> cases[] = {
        {fps, {"-f", "0"}, "AUTO SAUT IMAGE REQUIS"}, {snapshot, {}, "SON DOIT ETRE ASCTIVE."},
        {screenshot, {}, "ECHEC SAUVE CAPTURE."},     {snapshot, {"-s"}, "ECHEC SAUVE .SPC."},
        {sampleDump, {}, "ECHEC SAUVE DUMP SON.RAW"},
    };
    tavro.write("SOUNDDMP.RAW/in the way", ""); // even an empty dump cannot replace a folder
    // Copies, not references, because each case adds the screen mode to its own arguments.
    for (auto [row, arguments, message] : cases) {
        // Decided before the screen mode is added: a case without arguments runs with the sound
        // option disabled.
        writeGuiSettings(tavro, {.soundDisabledOption = arguments.empty()});
        arguments.insert(arguments.end(), {"-v", "3"});
        // Writing is refused only between the two pictures. The long wait leaves the snapshot's
        // search time to find the song's start and then fail at the file.
        play("refuse fileWrite\n" + choose(row) + "wait 70\n allow fileWrite", arguments);
        EXPECT_TRUE(endsShowing(message)) << message;
    }
}

} // namespace
} // namespace tavro::test
