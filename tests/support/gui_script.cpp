/*
 * Builds the text of a script that works the GUI by mouse and keyboard, and finds text in a
 * screenshot by comparing pixels with the font's glyphs. The calls chain, and what they add goes
 * to the end of one `text`, so the script runs in the order of the calls. Mouse positions count
 * from `origin`, which in() sets and open() sets through it, so a click lands according to the
 * last window named before it.
 */
#include "support/gui_script.h"

#include "shell/config/gui_settings_file.h"
#include "shell/screen/fonts.h"

#include <map>
#include <sstream>

namespace tavro::test {

namespace {

constexpr std::string_view settingsFile = "config/tavro/TGUICFG.DAT";

// Menu and row that lead to each window, separators counted. open() looks a window up with at(),
// so one that is not listed here throws std::out_of_range.
const std::map<WindowId, std::pair<Menu, int>> rowThatOpens{
    {WindowId::fileChooser, {Menu::roms, 0}},
    {WindowId::reset, {Menu::roms, 2}},
    {WindowId::stateConfirmation, {Menu::roms, 4}},
    {WindowId::slotPicker, {Menu::roms, 6}},
    {WindowId::controllers, {Menu::config, 0}},
    {WindowId::options, {Menu::config, 5}},
    {WindowId::video, {Menu::config, 6}},
    {WindowId::sound, {Menu::config, 7}},
    {WindowId::cheatList, {Menu::codes, 0}},
    {WindowId::cheatSearch, {Menu::codes, 2}},
    {WindowId::link, {Menu::multi, 0}},
    {WindowId::hotKeys, {Menu::other, 0}},
    {WindowId::guiOptions, {Menu::other, 1}},
    {WindowId::movie, {Menu::other, 2}},
    {WindowId::keyCombinations, {Menu::other, 3}},
    {WindowId::information, {Menu::other, 6}},
};

// Weighs red, green and blue 3:6:1, roughly as the eye does. Black gives 0 and white 10 * 255 =
// 2550.
int brightness(u32 rgb) { return 3 * (rgb >> 16) + 6 * (rgb >> 8 & 0xFF) + (rgb & 0xFF); }

// The dimmest pixel of the glyph must outshine the brightest of the rest of its cell.
bool glyphAt(const Screenshot& picture, Point at, char character) {
    const SmallGlyph& glyph = smallGlyphFor(character);
    // These start values let a glyph without set pixels match any cell, while a set pixel must be
    // brighter than 0 to match at all.
    int dimmestSet = INT_MAX;
    int brightestClear = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const int level = brightness(picture.at(at.x + x, at.y + y));
            // Bit 7 of a glyph's row is its leftmost pixel.
            if (glyph[y] & (0x80 >> x))
                dimmestSet = std::min(dimmestSet, level);
            else
                brightestClear = std::max(brightestClear, level);
            // The dimmest can only fall and the brightest only rise, so once they meet no later
            // pixel can save the match.
            if (dimmestSet <= brightestClear)
                return false;
        }
    return true;
}

} // namespace

int GuiScript::frames() const {
    constexpr int framesPerTap = 8;
    int total = 0;
    std::istringstream lines(text);
    for (std::string command, rest; lines >> command && std::getline(lines, rest);) {
        if (command == "wait")
            total += std::stoi(rest);
        else if (command == "tap" || command == "click")
            total += framesPerTap;
        else if (command == "type")
            total += framesPerTap * static_cast<int>(rest.size() - 1);
    }
    return total;
}

GuiScript& GuiScript::add(std::string_view lines) {
    text.append(lines) += '\n';
    return *this;
}

GuiScript& GuiScript::wait(int frames) { return add("wait " + std::to_string(frames)); }

GuiScript& GuiScript::tap(std::string_view key, int times) {
    while (times-- > 0)
        add("tap " + std::string(key));
    return *this;
}

GuiScript& GuiScript::type(std::string_view characters) { return add("type " + std::string(characters)); }
GuiScript& GuiScript::screen(std::string_view file) { return add("screen " + std::string(file)); }

GuiScript& GuiScript::enterGui() { return wait(20).tap("esc"); }
GuiScript& GuiScript::leaveGui() { return choose(Menu::roms, 1).wait(10); }
GuiScript& GuiScript::quit() { return choose(Menu::roms, 8); }

GuiScript& GuiScript::choose(Menu menu, int row) {
    constexpr int titleX[] = {0, 8, 25, 60, 105, 146, 200};
    const int x = titleX[static_cast<int>(menu)];
    // point() adds `origin` again, so taking it off here makes both clicks land at fixed places on
    // the screen, whichever window is current. Row 0 is at y = 22 and row 8 at 22 + 80 = 102.
    return click(Point{x, 8} - origin).click(Point{x, 22 + 10 * row} - origin);
}

GuiScript& GuiScript::open(WindowId window, int laterRow) {
    const auto [menu, row] = rowThatOpens.at(window);
    // The menu click does not depend on `origin`, so it can come before in() moves it.
    return choose(menu, row + laterRow).in(window);
}

GuiScript& GuiScript::in(WindowId window) {
    origin = {windowDefaultX[static_cast<int>(window)], windowDefaultY[static_cast<int>(window)]};
    return *this;
}

GuiScript& GuiScript::point(Point at) {
    // The wait gives the pointer two frames at its new place before a click or press that follows.
    return add("point " + std::to_string(origin.x + at.x) + " " + std::to_string(origin.y + at.y)).wait(2);
}

GuiScript& GuiScript::click(Point at) { return point(at).add("click left"); }
// No point() comes between the two clicks, and so no wait either.
GuiScript& GuiScript::doubleClick(Point at) { return click(at).add("click left"); }

GuiScript& GuiScript::drag(Point from, Point to) {
    // The button stays down for 3 + 2 + 1 = 6 frames, two of them from the point() in the middle.
    return point(from).add("press left").wait(3).point(to).wait(1).add("release left").wait(3);
}

void writeGuiSettings(const Headless& tavro, GuiSettings settings) {
    settings.firstRunDone = true;
    tavro.write(settingsFile, encodeGuiSettings(settings));
}

GuiSettings readGuiSettings(const Headless& tavro) { return decodeGuiSettings(tavro.read(settingsFile)); }

testing::AssertionResult showsText(const Screenshot& picture, std::string_view text) {
    const int length = static_cast<int>(text.size());
    // Tries each place where the whole text fits. The 1 taken off the width lets the last glyph
    // end right at the picture's edge. An empty text is found at the first place tried.
    for (int y = 0; y + 5 <= picture.height; ++y)
        for (int x = 0; x + length * smallGlyphAdvance - 1 <= picture.width; ++x) {
            int matched = 0;
            while (matched < length && glyphAt(picture, {x + matched * smallGlyphAdvance, y}, text[matched]))
                ++matched;
            if (matched == length)
                return testing::AssertionSuccess() << "the picture shows \"" << text << '"';
        }
    return testing::AssertionFailure() << "the picture does not show \"" << text << '"';
}

} // namespace tavro::test
