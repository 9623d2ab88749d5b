// Editing the chosen list of key combinations. The user works on a copy, the edit. For as long as it keeps the
// description of the entry that it was loaded from, every change goes straight into that entry; under another
// description it is a new combination, which waits to be added or to replace one.
#pragma once

#include "settings/key_codes.h"
#include "settings/key_combination.h"

#include <optional>
#include <string_view>

namespace tavro {

[[nodiscard]] std::string_view descriptionOf(const KeyCombination& combination);
[[nodiscard]] ByteView stepsOf(const KeyCombination& combination);

class CombinationEditor {
public:
    static constexpr std::size_t longestDescription = sizeof KeyCombination::description - 1;

    [[nodiscard]] const KeyCombination& edit() const { return comboEdit; }
    [[nodiscard]] std::size_t cursor() const { return comboListCursor; }

    // Moves the cursor, and loads the edit from the entry if there is one.
    void select(std::size_t entry);
    // From the list for all games to the loaded game's, or back.
    void switchList();

    void setDescription(std::string_view text);
    void setTriggerKey(KeyCode key);
    void setPlayer(u8 player);
    void toggleFollowsLastDirection();
    void appendStep(u8 step);
    void removeLastStep();
    // The player and the direction flag stay.
    void clear();

    // Each does nothing where it cannot be done: the list is full, or empty, or that of a game not yet loaded.
    void addKeyCombo();
    void replaceKeyCombo();
    void deleteKeyCombo();

private:
    [[nodiscard]] KeyCombination* selected() const;
    void updateSource();

    KeyCombination comboEdit;
    std::size_t comboListCursor = 0;
    // The selected entry as we last saw it, if the edit came from there. Loading a game replaces its list unasked.
    std::optional<KeyCombination> source;
};

} // namespace tavro
