/*
 * Builds the editor's window afresh from the state of CombinationEditor each time its controls are
 * asked for, and turns presses and typing into calls on that editor. The list on screen and the
 * editor each have a cursor. followList carries the list's cursor to the editor before the
 * controls are built; listAction carries the editor's back after an operation such as adding or
 * deleting. The step buttons append codes, which the display below the fields then draws.
 */
#include "tools/combinations/combination_window.h"

#include "gui/controls/capture.h"
#include "gui/key_names.h"
#include "settings/controls.h"
#include "settings/gui_settings.h"
#include "tools/combinations/combination_editor.h"
#include "tools/combinations/step_pictures.h"

#include <utility>

namespace tavro {
namespace {

using namespace gui;

// Eight rows of 7 pixels from 23 end at 79, just inside the box.
constexpr ListLayout listLayout{.box = {10, 20, 191, 80}, .firstRowY = 23, .rows = 8, .rowHeight = 7};

std::string descriptionColumn(int entry) { return std::string(descriptionOf(chosenComboList().entries[entry])); }

std::string triggerColumn(int entry) {
    const KeyCombination& combination = chosenComboList().entries[entry];
    // Players are stored from 0, so player 0 is shown as 1.
    return keyName(combination.triggerKey) + ' ' + std::to_string(combination.player + 1) +
           (combination.followsLastDirection ? "  Y" : "  N");
}

// It acts at the press, and has its caption in the middle.
PushButton smallButton(Point at, int width, std::string caption, Action action) {
    // The space left beside the caption is halved to give the text's left margin.
    const int margin = (width + 2 - characterWidth * static_cast<int>(caption.size())) / 2;
    return {Rect{0, 0, width - 1, 7} + at, std::move(caption), std::move(action), {margin, 1}, true};
}

class CombinationWindow final : public Window {
    Frame frame() override { return {"EDITEUR DE COMBINAISON", 250, 190}; }

    Controls controls() override {
        // This has to come first, since the controls built after it read the editor's edit and the
        // list's position.
        followList();
        Controls table;
        addList(table);
        addFields(table);
        addStepDisplay(table);
        addStepButtons(table);
        return table;
    }

    // The mouse moves the list's cursor, and a newly loaded game may have fewer entries.
    void followList() {
        if (const int count = static_cast<int>(chosenComboList().count); count != list.count()) {
            list.setCount(count);
            // Keeps the last page full: with 15 entries the top row goes no further down than 15 -
            // 8 = 7.
            list.moveTo(std::min(list.top(), count - listLayout.rows), list.cursor());
        }
        // The exchange stands first so that the flag is used up even when the cursors differ.
        // Without the flag, a press on the row already selected would not reload the edit, because
        // the cursors agree. The comparison is between a signed and an unsigned number, hence
        // std::cmp_not_equal.
        if (std::exchange(rowPressed, false) || std::cmp_not_equal(list.cursor(), editor.cursor()))
            editor.select(list.cursor());
    }

    // An operation of the editor, after which the list shows where it has left the cursor.
    Action listAction(void (CombinationEditor::*operation)()) {
        // The count is read again after the operation, which may have added or removed an entry or
        // changed to the other list.
        return [this, operation] {
            (editor.*operation)();
            const int cursor = static_cast<int>(editor.cursor());
            list.setCount(static_cast<int>(chosenComboList().count));
            // Scrolls no further than it takes to show the cursor. With the top at 0 and the
            // cursor at 12, the range is 5 to 12, so the top becomes 5 and the cursor stands on
            // the last of the eight rows.
            list.moveTo(std::clamp(list.top(), cursor - (listLayout.rows - 1), cursor), cursor);
        };
    }

    void addList(Controls& table) {
        const auto button = [this](int y, std::string text, void (CombinationEditor::*operation)()) {
            return PushButton{{202, y, 246, y + 11}, std::move(text), listAction(operation), {3, 3}};
        };
        // A press on a row loads it even if it is the selected one. The scroll bar reports only while it is held.
        const auto touched = [this] { rowPressed |= !capture.confinedTo; };
        table.insert(table.end(), {
                                      Label{{9, 12}, "DESCRIPTION"},
                                      Label{{137, 12}, "KEY P# LH"},
                                      ListBox{&list, {{11, descriptionColumn}, {139, triggerColumn}}, true, touched},
                                      button(20, "VIDER", &CombinationEditor::clear),
                                      button(35, "AJ.", &CombinationEditor::addKeyCombo),
                                      button(50, "REMPLA.", &CombinationEditor::replaceKeyCombo),
                                      button(65, "SUPPR.", &CombinationEditor::deleteKeyCombo),
                                  });
    }

    void addFields(Controls& table) {
        const KeyCombination& edit = editor.edit();
        ValueBox trigger = keyField({}, edit.triggerKey, [this](KeyCode key) { editor.setTriggerKey(key); });
        // The box and text offset from keyField are replaced, to line the field up with the
        // description beside it.
        trigger.box = {135, 91, 158, 99};
        trigger.textOffset = {3, 2};
        const auto tickBox = [](Point at, std::string label, bool on, Action toggle) {
            return CheckBox{at, std::move(label), tickIf(on), std::move(toggle), {}, {12, 4}};
        };
        // The std::string has to be an operand of the first addition: a char added to a literal
        // would move a pointer instead of joining text.
        const std::string directionLabel = Glyph::right + std::string(" = DERN.") + Glyph::left + '/' + Glyph::right;

        table.insert(table.end(),
                     {
                         Label{{9, 83}, "DESCRIPTION:"},
                         TextField{.box = {10, 91, 131, 99},
                                   .text = std::string(descriptionOf(edit)),
                                   .limit = CombinationEditor::longestDescription,
                                   .active = true,
                                   .edit = [this](const std::string& text) { editor.setDescription(text); }},
                         Label{{137, 83}, "KEY:"},
                         trigger,
                         Label{{164, 84}, "P#  1  2  3  4"},
                         tickBox({163, 88}, directionLabel, edit.followsLastDirection,
                                 [this] { editor.toggleFollowsLastDirection(); }),
                         tickBox({163, 96}, "SPECIFIC.JEU", guiSettings.comboListGameSpecific,
                                 listAction(&CombinationEditor::switchList)),
                     });
        // The buttons stand 18 pixels apart to meet the digits of the label, so player 2 is at 178
        // + 36 = 214, by the digit 3. Each action keeps its own copy of the player, as the loop
        // goes on to change the variable.
        for (u8 player = 0; player < localPlayerCount; ++player)
            table.push_back(RadioButton{
                {178 + 18 * player, 82}, "", edit.player == player, [this, player] { editor.setPlayer(player); }});
    }

    void addStepDisplay(Controls& table) {
        // The steps are read when the drawing is painted, not when the table is built.
        const auto drawSteps = [this](const Painter& painter) {
            constexpr int columns = 14;
            for (int index = 0; const u8 step : stepsOf(editor.edit())) {
                // Fills rows of 14 from the left. Index 30 is in column 2 of row 2, at 11 + 30 =
                // 41 across and 112 + 22 = 134 down.
                drawStep(painter, {11 + 15 * (index % columns), 112 + 11 * (index / columns)}, step);
                ++index;
            }
        };
        table.insert(table.end(),
                     {Label{{9, 102}, "COMBIN. TOUCHES :"}, ValueBox{{10, 110, 221, 146}}, Drawing{drawSteps}});
    }

    // `count` buttons from `at`, for the codes from `firstStep` on.
    void addStepRow(Controls& table, Point at, u8 firstStep, int count) {
        for (u8 step = firstStep; step < firstStep + count; ++step) {
            const std::string caption = stepCaption(step);
            // ST and SL need the wider button. A row of the twelve controller buttons from 75 puts
            // ST at 75 + 10 * 14 = 215 and SL at 231, which still fits the window's width of 250.
            const int width = caption.size() == 1 ? 11 : 13;
            table.push_back(smallButton(at, width, caption, [this, step] { editor.appendStep(step); }));
            at.x += width + 3;
        }
    }

    void addStepButtons(Controls& table) {
        constexpr int buttons = KeyCombination::stepsOfEachKind;
        // The wait codes are split in the middle, which has to agree with firstSecondWaitStep in
        // step_pictures.cpp, or the buttons under one label would carry the icons of the other.
        constexpr int waits = buttons / 2; // in frames, and as many in seconds
        table.insert(table.end(), {
                                      Label{{9, 151}, "PRESS+REL"},
                                      Label{{9, 161}, "PRESS SEUL"},
                                      Label{{9, 171}, "REL SEUL"},
                                      Label{{9, 181}, "DELAI IMAGE"},
                                      Label{{113, 181}, "DELAI SEC.  "},
                                      Label{{203, 181}, "DEL"},
                                      smallButton({204, 189}, 15, {Glyph::back}, [this] { editor.removeLastStep(); }),
                                  });
        addStepRow(table, {75, 150}, KeyCombination::firstTapStep, buttons);
        addStepRow(table, {75, 160}, KeyCombination::firstPressStep, buttons);
        addStepRow(table, {75, 170}, KeyCombination::firstReleaseStep, buttons);
        // Six one-character buttons take 6 * 14 = 84 pixels, so the frame waits end before the
        // second waits begin at 107, and those end before the delete button at 204.
        addStepRow(table, {10, 189}, KeyCombination::firstWaitStep, waits);
        addStepRow(table, {107, 189}, KeyCombination::firstWaitStep + waits, waits);
    }

    CombinationEditor editor;
    ScrollList list{listLayout};
    // Set by a press in the list, and used up by the next followList.
    bool rowPressed = false;
};

} // namespace

Window& combinationWindow() { return theOnly<CombinationWindow>(); }

} // namespace tavro
