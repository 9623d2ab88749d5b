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

    // While the game runs, an open search lies in a work file. If that is lost, so is the search.
    void guiEntered() override;
    void returningToGame();

    void closeSearch();

private:
    enum class Step { setUp, pass, results, newCheat };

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
    [[nodiscard]] bool typedValueOverflows() const { return !typedDigits.empty() && !typedValue(); }
    [[nodiscard]] std::vector<CheatEntry> typedCheats() const;

    CheatSearch search;
    Step step = Step::setUp;
    bool passTaken = false; // the game has to run before the next
    CheatSearch::Comparison comparison = CheatSearch::Comparison::greater;
    ScrollList results{cheatListLayout(172)};

    u32 selectedOffset = 0;
    std::string typedDigits;
    std::string description;
    bool descriptionActive = false;
};

} // namespace tavro::gui
