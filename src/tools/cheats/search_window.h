// CHERCHE CODE: leads the player through a search, a page for each step, and makes cheats of what it finds.
#pragma once

#include "tools/cheats/list_window.h"
#include "tools/cheats/search.h"

namespace tavro::gui {

class CheatSearchWindow final : public Window {
public:
    Frame frame() override;
    Controls controls() override;
    bool key(KeyInput key) override;

    // While the game runs, an open search has a work file. If that is lost or cut short, the search is closed.
    void guiEntered() override;
    void returningToGame();

    void closeSearch();

private:
    enum class Step { setUp, pass, results, newCheat };
    enum class Field { value, description };

    [[nodiscard]] Controls setUpPage();
    [[nodiscard]] Controls passPage();
    [[nodiscard]] Controls passQuestion();
    [[nodiscard]] Controls resultsPage();
    [[nodiscard]] Controls newCheatPage();
    [[nodiscard]] TextField valueField(Rect box, bool active);
    [[nodiscard]] Label largestValueLabel(int y) const;

    [[nodiscard]] bool passKey(KeyInput key);
    [[nodiscard]] bool resultsKey(KeyInput key);
    [[nodiscard]] bool newCheatKey(KeyInput key);

    void startCheatSearch();
    void runCheatSearchPass();
    void showResults();
    void beginCheat();
    void addCheatFromSearchResult();

    [[nodiscard]] std::string valueText(u32 value) const;
    // Nothing when the field is empty or its number too large.
    [[nodiscard]] std::optional<u32> typedValue() const;
    [[nodiscard]] bool typedValueOverflows() const { return !cheatSearchValueText.empty() && !typedValue(); }
    [[nodiscard]] std::vector<CheatEntry> typedCheats() const;

    CheatSearch search;
    Step cheatSearchStep = Step::setUp;
    bool cheatSearchPassTaken = false; // the game has to run before the next
    CheatSearch::Comparison cheatSearchOperator = CheatSearch::Comparison::greater;
    ScrollList results{cheatListLayout(172)};

    u32 cheatSearchSelectedOffset = 0;
    std::string cheatSearchValueText;
    std::string cheatSearchDescription;
    Field cheatSearchActiveField = Field::value;
};

} // namespace tavro::gui
