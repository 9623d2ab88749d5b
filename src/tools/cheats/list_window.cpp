/*
 * Shows the cheat table as a list and turns typed text into new entries or new values. The window
 * keeps no copy of the table: rows are read from it when they are drawn, and followTable() brings
 * the list's count and position into line before they are used. cheatAddMode says whether the
 * list, the code or the description has the keyboard. A code passes from its field to the
 * description and is decoded only when the entry is added.
 */
#include "tools/cheats/list_window.h"

#include "gui/modal.h"
#include "settings/gui_settings.h"
#include "tools/cheats/cheat_codes.h"
#include "tools/cheats/cheat_file.h"

#include <utility>

namespace tavro::gui {
namespace {

constexpr int addRow = 0; // of the CODES menu

// The state is three characters wide, so descriptions line up. Being a copy source comes first:
// such an entry shows SRC even while it is disabled. Address 0x701234 with value 5 and saved byte
// 2 gives "701234 05 02 ON " and then the description.
std::string rowText(int index) {
    const CheatEntry& entry = cheatTable.entries()[index];
    const char* const state = cheatTable.isCopySource(index) ? "SRC"
                              : entry.disabled               ? "OFF"
                              : entry.copyHead               ? "RPL"
                                                             : "ON ";
    return hexToText(entry.address, 6) + ' ' + hexToText(entry.value, 2) + ' ' + hexToText(entry.saved, 2) + ' ' +
           state + ' ' + entry.description;
}

// A notice, because the GUI's message line would lie across this window's last text.
void saveOrComplain() {
    // An empty table counts as saved, so it brings no notice.
    if (saveCheatFile())
        return;
    showNotice({{57, 95, 198, 123}, {{100, "SAUVEGARDE IMPOSSIBLE."}, {114, "PRESS ANY KEY."}}, 62});
    waitForAnyPress();
}

void showInvalidCodeNotice() {
    showNotice({{75, 95, 192, 143},
                {{100, "INVALID CODE!  YOU"},
                 {108, "MUST ENTER A VALID"},
                 {116, "GAME GENIE,PAR, OR"},
                 {124, "GOLD FINGER CODE."},
                 {134, "PRESS ANY KEY."}},
                80});
    waitForAnyPress();
}

} // namespace

Controls CheatListWindow::controls() {
    followTable();
    const auto button = [](int x, std::string text, Action action, char shortcut = 0) {
        return PushButton{
            .area = {x, 113, x + 42, 124}, .text = std::move(text), .action = std::move(action), .shortcut = shortcut};
    };
    // These actions read the cursor when they run, not when the controls are built.
    const Action toggleSelectedCheat = onSelection(&CheatTable::toggle);
    const Action deleteSelectedCheat = onSelection(&CheatTable::remove);
    const Action fixSelectedCheat = onSelection(&CheatTable::fix);
    CheckBox autoLoad = checkBox({11, 186}, "AUTO-CHARG.FICHIER CHT AU DEBUT ", guiSettings.autoLoadCheatFile);
    autoLoad.ink = Ink::softLabel;

    return {
        softLabel({5, 12}, "ADRESSE CV PV TGL DESCRIPTION"),
        Hotspot{{5, 20, 230, 110}, [this] { cheatAddMode = Focus::list; }},
        ListBox{.list = &list,
                .columns = {{12, rowText}},
                .showsCursor = cheatAddMode == Focus::list,
                .doubleClick = toggleSelectedCheat},

        // The fields come before the buttons, whose letters they take while they are active.
        softLabel({5, 131}, "INSEREZ LA :"),
        field({82, 129, 173, 136}, cheatCodeInput, longestCheatCode, Focus::code),
        softLabel({5, 142}, "DESCRIPTION:"),
        field({82, 140, 197, 147}, cheatDescriptionInput, CheatEntry::longestDescription, Focus::description),
        PushButton{{212, 134, 236, 145}, "AJ.", [this] { addCheatCode(); }},

        button(5, "SUPPR.", deleteSelectedCheat, 'R'),
        button(52, "ON/OFF", toggleSelectedCheat, 'T'),
        button(99, "SUV.", saveOrComplain, 'S'),
        button(146, "CHAR", loadCheatFile, 'L'),
        button(193, "FIX", fixSelectedCheat),

        softLabel({10, 153}, "VALID CODES : GAME GENIE, PAR, ET  GF"),
        softLabel({10, 163}, "NOTE : VOUS DEVREZ PEUT-ETRE RELANCER"),
        softLabel({10, 171}, " UNE FOIS LE CODE ENTRE .N'OUBLIEZ   "),
        softLabel({10, 179}, "PAS D'INSERER LE \"-\" POUR LES CODES "),
        autoLoad,
    };
}

// The first row starts the typing of a code; any other leaves the keyboard with the list.
void CheatListWindow::chosenFromMenu(int row) { cheatAddMode = row == addRow ? Focus::code : Focus::list; }

// True is returned for Enter alone, although the arrows and Tab may have done something too.
bool CheatListWindow::key(KeyInput key) {
    followTable();
    const bool enter = key.navigation == Navigation::enter;
    if (cheatAddMode == Focus::list)
        list.navigate(key.navigation);
    else if (cheatAddMode == Focus::code && (enter || key.character == '\t'))
        finishCode();
    else if (cheatAddMode == Focus::description && enter)
        addCheatCode();
    return enter;
}

// The buttons, the search and a change of game all change the table's length.
void CheatListWindow::followTable() {
    list.setCount(static_cast<int>(cheatTable.entries().size()));
    // Keeps the rows filled when the table shrinks: with 20 entries and top at 8, a removal leaves
    // 19, and top becomes 19 - 12 = 7.
    list.moveTo(std::min(list.top(), list.count() - cheatListRows), list.cursor());
}

// The table does not check the index it is given, so an empty list must stop the call here.
Action CheatListWindow::onSelection(void (CheatTable::*operation)(std::size_t)) {
    return [this, operation] {
        if (list.count() != 0)
            (cheatTable.*operation)(list.cursor());
    };
}

// The edit action holds a reference to the text, which must therefore outlive the control; both
// callers pass a member of the window.
TextField CheatListWindow::field(Rect box, std::string& text, std::size_t limit, Focus own) {
    return {box,
            text,
            limit,
            cheatAddMode == own,
            [&text](const std::string& typed) { text = typed; },
            [this, own] { cheatAddMode = own; }};
}

// Two characters are not a code, but a new value for the selected entry.
void CheatListWindow::finishCode() {
    if (cheatCodeInput.size() == 2) {
        // The field is emptied whether or not the text is a number. "63" gives the selected entry
        // 0x63, and the code field stays active for another one.
        const std::optional<u32> value = textToNumber(std::exchange(cheatCodeInput, {}), 16);
        if (value && list.count() != 0)
            cheatTable.setValue(list.cursor(), static_cast<u8>(*value));
    } else if (!cheatCodeInput.empty()) {
        // Nothing has been decoded yet; a bad code is reported by addCheatCode().
        cheatAddMode = Focus::description;
    }
}

void CheatListWindow::addCheatCode() {
    // With a full table both texts stay as they were typed.
    if (cheatTable.full() || cheatCodeInput.empty())
        return;

    const auto entries = decodeCheatCode(cheatCodeInput, cheatDescriptionInput);
    if (!entries) {
        // The code goes back into its field for correction, in capitals and without the copy mark
        // at its end. The description is kept as well.
        cheatCodeInput = toUpper(cheatCodeInput);
        if (cheatCodeInput.ends_with(copyMark))
            cheatCodeInput.pop_back();
        showInvalidCodeNotice();
        cheatAddMode = Focus::code;
        return;
    }

    cheatTable.add(*entries);
    if (!cheatTable.entries().empty()) {
        cheatAddMode = Focus::code;
        // The list must learn the new count first, or the move to the end would stop at the entry
        // that used to be last.
        followTable();
        list.navigate(Navigation::end);
    }
    cheatCodeInput.clear();
    cheatDescriptionInput.clear();
}

} // namespace tavro::gui
