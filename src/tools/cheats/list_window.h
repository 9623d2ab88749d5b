// CODES: lists the cheat table, works on its entries and takes new codes.
#pragma once

#include "gui/window.h"
#include "tools/cheats/cheat_table.h"

namespace tavro::gui {

inline constexpr int cheatListRows = 12;

// The search's results are listed like the cheats, in a narrower box.
[[nodiscard]] constexpr ListLayout cheatListLayout(int right) {
    return {.box = {5, 20, right, 108}, .firstRowY = 23, .rows = cheatListRows, .rowHeight = 7, .rowBias = 1};
}

class CheatListWindow final : public Window {
public:
    Frame frame() override { return {"CODES", 244, 191}; }
    Controls controls() override;
    void chosenFromMenu(int row) override;
    bool key(KeyInput key) override;

private:
    enum class Focus { list, code, description };

    void followTable();
    [[nodiscard]] Action onSelection(void (CheatTable::*operation)(std::size_t index));
    [[nodiscard]] TextField field(Rect box, std::string& text, std::size_t limit, Focus own);
    void finishCode();
    void addCheatCode();

    ScrollList list{cheatListLayout(230)};
    Focus cheatAddMode = Focus::list;
    std::string cheatCodeInput;
    std::string cheatDescriptionInput;
};

} // namespace tavro::gui
