// The three small windows of the ROMS menu: the slot picker, and the questions before a reset and before a state is
// saved or loaded.
#include "gui/canvas/colours.h"
#include "gui/menus.h"
#include "gui/session.h"
#include "gui/windows/built_in.h"
#include "settings/config.h"
#include "shell/cartridge/loader.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"

namespace tavro::gui {

namespace {

// Buttons and arrow keys write options.stateSlot at once, so closing the window needs no step that
// takes over the choice.
class SlotPicker final : public Window {
    static constexpr int columns = 5;

    Frame frame() override { return {"CHOISIR ETAT", 126, 48}; }

    Controls controls() override {
        Controls table{heading({5, 15}, "SELECT SAVE SLOT :")};
        // Five to a row: slot 7 is in column 2 of row 1, at x = 50 and y = 43.
        for (int slot = 0; slot < stateSlotCount; ++slot)
            table.push_back(radioButton({10 + 20 * (slot % columns), 28 + 15 * (slot / columns)}, std::to_string(slot),
                                        options.stateSlot, slot, {10, 2}));
        return table;
    }

    bool key(KeyInput key) override {
        u8& slot = options.stateSlot;
        // Moves within the row and wraps at its ends: from 9, one to the right gives 5 + 10 % 5 =
        // 5. Left is passed as 4 and not as -1, since the remainder of a negative number would be
        // negative; from 5 it gives 5 + 9 % 5 = 9.
        const auto alongRow = [&](int by) { slot = slot / columns * columns + (slot + by) % columns; };
        switch (key.navigation) {
        case Navigation::left: alongRow(columns - 1); break;
        case Navigation::right: alongRow(1); break;
        case Navigation::up:
        // One step serves both directions, which holds only while the slots fill exactly two rows.
        // With ten slots, 7 goes to 2 and 2 back to 7. A third row would need a separate step for
        // up.
        case Navigation::down: slot = (slot + columns) % stateSlotCount; break;
        case Navigation::enter:
            closeWindow(WindowId::slotPicker);
            reopenLastPullDown();
            break;
        default: return false;
        }
        return true;
    }
};

// A question with two buttons. The keyboard's focus starts on the one that declines.
class Question : public Window {
protected:
    // The id has to be that of the window the derived class stands for, because both answers close
    // the window by it.
    explicit Question(WindowId id) : id(id) {}

    // The window object lives on between openings, so the focus must be put back here; otherwise
    // the last answer's focus would remain and Enter might accept at once.
    void chosenFromMenu(int) override { focusOnYes = false; }

private:
    // Asked for each time the table is built, so that a derived class can word it by its present
    // state.
    [[nodiscard]] virtual std::string question() const = 0;
    virtual void carryOut() = 0;

    void accept() {
        // Closes first, whether or not the action may still run. While a link is up, a yes
        // therefore only closes the window.
        closeWindow(id);
        // The window may have stayed open while a link was made.
        if (!session.linked())
            carryOut();
    }

    Controls controls() override {
        // One pixel wider than the button on the left and top. The second button lies 60 to the
        // right of the first, so the bar covers 19 to 58 or 79 to 118.
        const Rect focusBar = Rect{19, 29, 58, 42} + Point{focusOnYes ? 0 : 60, 0};
        return {
            Drawing{[focusBar](const Painter& painter) { painter.fill(focusBar, colour::selection); }},
            PushButton{{20, 30, 56, 41}, "OUI", [this] { accept(); }},
            PushButton{{80, 30, 116, 41}, "=(", [this] { closeWindow(id); }},
            heading({5, 15}, question()),
        };
    }

    bool key(KeyInput key) override {
        const bool enter = key.navigation == Navigation::enter;
        if (key.navigation == Navigation::left || key.navigation == Navigation::right)
            focusOnYes = key.navigation == Navigation::left;
        // Enter answers by the focus and other keys by their letter. If Enter comes with the focus
        // on no, this test fails and the next branch closes the window.
        if (enter ? focusOnYes : key.letter() == 'Y') {
            accept();
        } else if (enter || key.letter() == 'N') {
            closeWindow(id);
            reopenLastPullDown();
        } else {
            return false;
        }
        return true;
    }

    WindowId id;
    bool focusOnYes = false;
};

class ResetQuestion final : public Question {
public:
    ResetQuestion() : Question(WindowId::reset) {}

private:
    Frame frame() override { return {"RESET ROM ", 144, 42}; }
    std::string question() const override { return "RESET : ETES VOUS SUR?"; }

    // The machine is reset before the return to the game is requested, so play goes on from the
    // fresh start.
    void carryOut() override {
        resetEmulatedMachine();
        requestReturnToGame();
    }
};

class StateQuestion final : public Question {
public:
    StateQuestion() : Question(WindowId::stateConfirmation) {}

private:
    static constexpr int saveRow = 4; // SAUVEGARDE

    // The base version must still be called, as it puts the focus back on no. Every row but
    // saveRow means loading, so the number has to follow the order of the menu.
    void chosenFromMenu(int row) override {
        Question::chosenFromMenu(row);
        saving = row == saveRow;
    }

    Frame frame() override { return {"CONFIRME ETAT", 144, 42}; }
    std::string question() const override { return saving ? "SAUVER L'ETAT ?    " : "CHARGER L'ETAT ?   "; }

    // The message line tells the result once the game goes on.
    void carryOut() override {
        // The path is asked for only now, after the yes, and not when the question was opened.
        if (saving)
            writeSaveState(stateFilePath());
        else
            loadSaveState(stateFilePath());
    }

    bool saving = true;
};

} // namespace

Window& slotPickerWindow() { return theOnly<SlotPicker>(); }
Window& resetWindow() { return theOnly<ResetQuestion>(); }
Window& stateConfirmWindow() { return theOnly<StateQuestion>(); }

} // namespace tavro::gui
