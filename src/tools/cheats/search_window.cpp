/*
 * Leads the user through a search in four steps: set-up, passes, results and a new cheat.
 * cheatSearchStep chooses both the page that controls() builds and the handler that key() calls,
 * and the actions on the pages move it on. Between two passes the game has to run:
 * returningToGame() renews the snapshot and stores the work area, and guiEntered() opens the
 * question again. A finished cheat goes into the cheat table, and the list window is opened to
 * show it.
 */
#include "tools/cheats/search_window.h"

#include "core/messages.h"
#include "gui/menus.h"
#include "platform/files.h"
#include "settings/gui_settings.h"
#include "shell/saves/save_names.h"
#include "tools/cheats/cheat_codes.h"
#include "tools/cheats/cheat_table.h"

namespace tavro::gui {
namespace {

using Comparison = CheatSearch::Comparison;

// Enough for the largest four-byte value in decimal, 4294967295.
constexpr std::size_t mostDigits = 10;

// Beside the game's saves, as the game is searched.
std::string workFilePath() { return platform::joinPath(gameFilesFolder(), "tmpchtsr.___"); }

int numberBase() { return guiSettings.cheatSearchHex ? 16 : 10; }

RadioButton choice(int y, std::string text, auto& setting, auto value, char shortcut) {
    RadioButton radio = radioButton({11, y}, std::move(text), setting, value, {14, 2});
    radio.shortcut = shortcut;
    radio.ink = Ink::softLabel;
    return radio;
}

PushButton button(Point at, int right, std::string text, char shortcut, Action action) {
    return {{at.x, at.y, right, at.y + 12}, std::move(text), std::move(action), {4, 4}, false, shortcut};
}

void append(Controls& controls, const Controls& more) { controls.insert(controls.end(), more.begin(), more.end()); }

} // namespace

// The pages

Window::Frame CheatSearchWindow::frame() {
    // Indexed by the number of the step, so these must stay in the order of Step, and a new step
    // needs a size here.
    static constexpr Point sizeByStep[] = {{170, 150}, {180, 150}, {185, 150}, {170, 165}};
    const Point size = sizeByStep[static_cast<int>(cheatSearchStep)];
    return {"CHERCHE CODE", size.x, size.y};
}

Controls CheatSearchWindow::controls() {
    switch (cheatSearchStep) {
    case Step::setUp: return setUpPage();
    case Step::pass: return passPage();
    case Step::results: return resultsPage();
    case Step::newCheat: break;
    }
    return newCheatPage();
}

// The size setting counts from 0, one less than the number of bytes; startCheatSearch() adds the
// 1.
Controls CheatSearchWindow::setUpPage() {
    return {
        softLabel({5, 15}, "CHOIX TAILLE ET FORMAT:"),
        choice(28, "1 OCTET [0..255]", guiSettings.cheatSearchSize, 0, '1'),
        choice(38, "2 OCTETS[0..65535]", guiSettings.cheatSearchSize, 1, '2'),
        choice(48, "3 OCTETS[0..16777215]", guiSettings.cheatSearchSize, 2, '3'),
        choice(58, "4 OCTETS[0..4294967295]", guiSettings.cheatSearchSize, 3, '4'),
        choice(73, "DEC (BASE 10)", guiSettings.cheatSearchHex, false, 'D'),
        choice(83, "HEX (BASE 16)", guiSettings.cheatSearchHex, true, 'H'),
        softLabel({5, 100}, "CHOIX DE LA RECH. :"),
        choice(113, "VALEUR EXACTE     ", guiSettings.cheatSearchByCompare, false, 'E'),
        choice(123, "PAR COMPARAISON   ", guiSettings.cheatSearchByCompare, true, 'C'),
        button({95, 140}, 140, "DEBUT", 'S', [this] { startCheatSearch(); }),
    };
}

Controls CheatSearchWindow::passPage() {
    Controls page{
        softLabel({12, 125}, "# DE CHOIX  :"),
        softLabel({97, 125}, std::to_string(search.candidates().size())),
        button({10, 140}, 60, "=>DEBUT", 'R', [this] { closeSearch(); }),
        button({70, 140}, 110, "VOIR", 'V', [this] { showResults(); }),
    };
    // During a search this is set by a pass and cleared by guiEntered(), so the question comes
    // back only when the GUI is entered again.
    if (cheatSearchPassTaken) {
        append(page, {softLabel({5, 20}, "MAINTENANT REOUTOURNEZ "), softLabel({5, 30}, "AU JEU ET REVENEZ  "),
                      softLabel({5, 40}, "LORS DE LA NOU-"), softLabel({5, 50}, "VELLE DONNEE       ")});
    } else {
        page.push_back(button({120, 140}, 170, "GO !  ", 'S', [this] { runCheatSearchPass(); }));
        append(page, passQuestion()); // last, since its field would take the buttons' letters
    }
    return page;
}

Controls CheatSearchWindow::passQuestion() {
    // The value is the only field on this page, so it is active whatever cheatSearchActiveField
    // says.
    if (!guiSettings.cheatSearchByCompare)
        return {softLabel({5, 20}, "ENTRER VAL.:"), valueField({10, 40, 81, 47}, true),
                softLabel({5, 65}, "VAL MAX : "), largestValueLabel(65)};
    return {
        softLabel({5, 15}, "CHOIX COMPARAISON:"),
        choice(33, "NOUVELLE VAL.> VAL. PREC", cheatSearchOperator, Comparison::greater, '<'),
        choice(43, "NOUVELLE VAL.< VAL. PREC", cheatSearchOperator, Comparison::smaller, '>'),
        choice(53, "NOUVELLE VAL.= VAL. PREC", cheatSearchOperator, Comparison::equal, '='),
        choice(63, "NOUVELLE VAL.!= VAL. PREC", cheatSearchOperator, Comparison::different, 'N'),
    };
}

Controls CheatSearchWindow::resultsPage() {
    // The list box calls its columns after this function has returned, so they hold this lambda by
    // copy and not by reference.
    const auto offset = [this](int row) { return search.candidates()[row]; };
    ListBox box{&results,
                {{10, [offset](int row) { return hexToText(CheatSearch::workRamAddress + offset(row), 6); }},
                 {52, [this, offset](int row) { return valueText(search.valueNow(offset(row))); }}}};
    // Only four bytes in decimal reach ten digits and lose the column of previous values. In
    // hexadecimal the same size takes eight, and both columns fit.
    const bool roomForBoth = valueText(search.largestValue()).size() < mostDigits;
    if (roomForBoth)
        box.columns.push_back({112, [this, offset](int row) { return valueText(search.valueBefore(offset(row))); }});

    return {
        softLabel({10, 12}, roomForBoth ? "VAL. ADRESSE    VAL.PRE" : "VAL. ADRESSE"),
        box,
        button({70, 140}, 130, "RETOUR", 'R', [this] { cheatSearchStep = Step::pass; }),
        button({140, 140}, 180, "AJ.", 'A', [this] { beginCheat(); }),
    };
}

Controls CheatSearchWindow::newCheatPage() {
    CheckBox highByteOnly = checkBox({8, 139}, "OCTET SUPER. SEUL  ", guiSettings.cheatHighByteOnly);
    highByteOnly.ink = Ink::softLabel;
    Controls page{
        // In this order, R is typed into the description but leads back from the value.
        softLabel({5, 45}, "DESCRIPTION DU CODE :   "),
        TextField{.box = {10, 55, 126, 62},
                  .text = cheatSearchDescription,
                  .limit = CheatEntry::longestDescription,
                  .active = cheatSearchActiveField == Field::description,
                  .edit = [this](const std::string& typed) { cheatSearchDescription = typed; },
                  .press = [this] { cheatSearchActiveField = Field::description; },
                  .textOffset = {2, 1}},
        button({60, 155}, 120, "RETOUR", 'R', [this] { cheatSearchStep = Step::results; }),
        button({130, 155}, 160, "AJ.", 0, [this] { addCheatFromSearchResult(); }),
        softLabel({5, 20}, "NOUVELLE VAL.  :"),
        valueField({10, 30, 81, 37}, cheatSearchActiveField == Field::value),
        softLabel({5, 130}, "VAL MAX : "),
        largestValueLabel(130),
        highByteOnly,
        softLabel({5, 70}, "PAR CODE EQUIVALENT:"),
        ValueBox{{10, 80, 81, 120}},
    };
    // One line for each byte of the value: four cheats stand at 83, 93, 103 and 113, inside the
    // box that ends at 120. While no valid value is typed there are none.
    for (int y = 83; const CheatEntry& cheat : typedCheats()) {
        page.push_back(Label{{12, y}, parCodeOf(cheat), Ink::value});
        y += 10;
    }
    return page;
}

// Both the pass and the new cheat use this field and its text, which is why the text is cleared on
// the way from one to the other.
TextField CheatSearchWindow::valueField(Rect box, bool active) {
    const auto takeDigits = [this](const std::string& typed) {
        // Only the last character is tested, against the current base; if it is no digit there,
        // the old text stays. Empty text is accepted, so that the field can be cleared.
        if (typed.empty() || textToNumber({&typed.back(), 1}, numberBase()))
            cheatSearchValueText = toUpper(typed);
    };
    return {.box = box,
            .text = cheatSearchValueText,
            .limit = mostDigits,
            .active = active,
            .edit = takeDigits,
            .press = [this] { cheatSearchActiveField = Field::value; },
            .textOffset = {2, 1},
            .ink = typedValueOverflows() ? Ink::warning : Ink::value};
}

Label CheatSearchWindow::largestValueLabel(int y) const { return softLabel({71, y}, valueText(search.largestValue())); }

// The keys that are no control's shortcut

bool CheatSearchWindow::key(KeyInput key) {
    switch (cheatSearchStep) {
    case Step::pass: return passKey(key);
    case Step::results: return resultsKey(key);
    case Step::newCheat: return newCheatKey(key);
    case Step::setUp: break;
    }
    // Only the set-up page gets this far, and Enter is all it takes.
    if (key.navigation != Navigation::enter)
        return false;
    startCheatSearch();
    return true;
}

// While the question is hidden, the answer for the next pass can still be typed ahead.
bool CheatSearchWindow::passKey(KeyInput key) {
    // The operators are stepped through by number. The tests for greater and different below stop
    // the step at either end of the enum.
    const int line = static_cast<int>(cheatSearchOperator);
    if (cheatSearchPassTaken && key.character != 0)
        typeIntoControls(passQuestion(), key.character);
    // Once a pass has been taken, Enter matches none of these branches and is returned as unused.
    if (key.navigation == Navigation::enter && !cheatSearchPassTaken)
        runCheatSearchPass();
    else if (key.navigation == Navigation::up && cheatSearchOperator != Comparison::greater)
        cheatSearchOperator = static_cast<Comparison>(line - 1);
    else if (key.navigation == Navigation::down && cheatSearchOperator != Comparison::different)
        cheatSearchOperator = static_cast<Comparison>(line + 1);
    else if (const std::size_t twin = std::string_view(",.+").find(key.character); twin != std::string_view::npos)
        cheatSearchOperator = static_cast<Comparison>(twin); // these share their keys with < > and =
    else
        return false;
    return true;
}

// Any navigation key counts as used here, even one that does not move the list.
bool CheatSearchWindow::resultsKey(KeyInput key) {
    if (key.navigation == Navigation::escape)
        cheatSearchStep = Step::pass;
    else if (key.navigation == Navigation::enter)
        beginCheat();
    else
        results.navigate(key.navigation);
    return key.navigation != Navigation::none;
}

// Enter leads from the value to the description, and from there adds the cheat. Tab goes back and
// forth without looking at the value.
bool CheatSearchWindow::newCheatKey(KeyInput key) {
    const bool inDescription = cheatSearchActiveField == Field::description;
    if (key.navigation == Navigation::escape)
        cheatSearchStep = Step::results;
    else if (key.character == '\t')
        cheatSearchActiveField = inDescription ? Field::value : Field::description;
    else if (key.navigation != Navigation::enter)
        return false;
    else if (inDescription)
        addCheatFromSearchResult();
    else if (!typedValueOverflows())
        cheatSearchActiveField = Field::description;
    // Reached also when an overflowing value holds Enter back: the key is used up and the field
    // stays active.
    return true;
}

// The steps

void CheatSearchWindow::startCheatSearch() {
    // A setting of 0 to 3 becomes a size of 1 to 4 bytes.
    search.start(guiSettings.cheatSearchSize + 1);
    cheatSearchStep = Step::pass;
    cheatSearchPassTaken = guiSettings.cheatSearchByCompare; // there is nothing to compare with yet
    cheatSearchOperator = Comparison::greater;
    cheatSearchValueText.clear();
}

// Without a valid value no pass is run, and the text stays in the field with the question still
// open.
void CheatSearchWindow::runCheatSearchPass() {
    if (guiSettings.cheatSearchByCompare)
        search.keep(cheatSearchOperator);
    else if (const std::optional<u32> value = typedValue())
        search.keepValue(*value);
    else
        return;
    cheatSearchValueText.clear();
    cheatSearchPassTaken = true;
}

void CheatSearchWindow::showResults() {
    cheatSearchStep = Step::results;
    // The candidates change with every pass, so the count is taken anew and the list starts again
    // at its top.
    results.setCount(static_cast<int>(search.candidates().size()));
    results.moveTo(0, 0);
}

void CheatSearchWindow::beginCheat() {
    // With no candidates there is no row to read an offset from.
    if (results.count() == 0)
        return;
    cheatSearchStep = Step::newCheat;
    // Kept as an offset into work RAM, from which typedCheats() makes the bus addresses.
    cheatSearchSelectedOffset = search.candidates()[results.cursor()];
    cheatSearchValueText.clear();
    cheatSearchDescription.clear();
    cheatSearchActiveField = Field::value;
}

void CheatSearchWindow::addCheatFromSearchResult() {
    // An empty or overflowing value leaves the user on the page, with everything typed still
    // there.
    if (!typedValue())
        return;
    // Set before the other window opens, so that this one shows the results when the user comes
    // back to it. A full table adds nothing, and then the results are shown at once.
    cheatSearchStep = Step::results;
    if (cheatTable.add(typedCheats())) {
        // The menus are put back as they were, whatever opening the window does to them.
        const auto keptMenus = menus;
        openGuiWindow(WindowId::cheatList);
        menus = keptMenus;
    }
}

// The candidates and the work area stay in memory; the next startCheatSearch() sets them up
// afresh.
void CheatSearchWindow::closeSearch() {
    cheatSearchStep = Step::setUp;
    cheatSearchPassTaken = false;
}

// The search goes on from memory: another copy of the program may have put its own into the same file.
void CheatSearchWindow::guiEntered() {
    // Cleared before the test of the step, so that each entry into the GUI allows a new pass.
    cheatSearchPassTaken = false;
    if (cheatSearchStep == Step::setUp)
        return;
    const std::optional<Bytes> stored = platform::readFile(workFilePath(), CheatSearch::workAreaSize);
    // Only the presence and the size of the file count: if it is missing or of another length, the
    // search is given up.
    if (!stored || stored->size() != CheatSearch::workAreaSize)
        closeSearch();
}

void CheatSearchWindow::returningToGame() {
    if (cheatSearchStep == Step::setUp)
        return;
    // The next visit then begins with the question. A cheat that is being typed keeps its page.
    if (cheatSearchStep == Step::results)
        cheatSearchStep = Step::pass;
    // The snapshot is part of the work area, so it must be renewed before the area is written.
    search.gameResumes();
    if (!platform::replaceFile(workFilePath(), search.workArea())) {
        // guiEntered() relies on the file to let a search go on, so a failed write ends it here,
        // with a message.
        closeSearch();
        showMessage("UNABLE TO SAVE SEARCH.");
    }
}

// Numbers

std::string CheatSearchWindow::valueText(u32 value) const {
    // Two hexadecimal digits for each byte searched: 5 in a three-byte search is padded to six
    // digits. Decimal numbers are not padded.
    return guiSettings.cheatSearchHex ? hexToText(value, 2 * search.valueSize()) : std::to_string(value);
}

std::optional<u32> CheatSearchWindow::typedValue() const {
    const std::optional<u32> value = textToNumber(cheatSearchValueText, numberBase());
    // An empty optional compares as less than any number, so text that is no number passes the
    // test and is returned as the empty value it is. In a one-byte search 255 is accepted and 256
    // gives nothing.
    return value <= search.largestValue() ? value : std::nullopt;
}

// The new cheat page calls this for its codes and addCheatFromSearchResult() for the table, so
// what is shown is what gets added.
std::vector<CheatEntry> CheatSearchWindow::typedCheats() const {
    const std::optional<u32> value = typedValue();
    if (!value)
        return {};
    auto cheats = cheatsForValue(cheatSearchSelectedOffset, *value, search.valueSize(), guiSettings.cheatHighByteOnly);
    // A value of several bytes becomes several entries, and each carries the same description.
    for (CheatEntry& cheat : cheats)
        cheat.description = cheatSearchDescription;
    return cheats;
}

} // namespace tavro::gui
