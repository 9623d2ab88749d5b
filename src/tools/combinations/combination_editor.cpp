/*
 * Changes go into comboEdit first, and updateSource then decides whether they also reach the
 * selected list entry. The link between the two is source, a snapshot of that entry: select and
 * replaceKeyCombo set it, while clear, switchList and deleteKeyCombo drop it. Without a snapshot
 * the edit stands alone until it is added or replaces an entry.
 */
#include "tools/combinations/combination_editor.h"

#include "core/session.h"
#include "settings/gui_settings.h"

#include <algorithm>

namespace tavro {

std::string_view descriptionOf(const KeyCombination& combination) {
    // The text may fill the array without a terminator. The view points into the combination and
    // must not outlive it.
    return {combination.description.begin(), std::ranges::find(combination.description, '\0')};
}

ByteView stepsOf(const KeyCombination& combination) {
    return {combination.steps.begin(), std::ranges::find(combination.steps, KeyCombination::endStep)};
}

KeyCombination* CombinationEditor::selected() const {
    KeyCombinationList& list = chosenComboList();
    return comboListCursor < list.count ? &list.entries[comboListCursor] : nullptr;
}

void CombinationEditor::updateSource() {
    // An empty source equals no entry, and a list replaced by a game load no longer matches, so
    // neither is overwritten. Renaming "A" to "AB" leaves the entry as it was; renaming it back to
    // "A" resumes the writing.
    if (selected() && source == *selected() && descriptionOf(*source) == descriptionOf(comboEdit))
        replaceKeyCombo();
}

void CombinationEditor::select(std::size_t entry) {
    comboListCursor = entry;
    source.reset();
    if (selected())
        source = comboEdit = *selected();
}

void CombinationEditor::switchList() {
    guiSettings.comboListGameSpecific = !guiSettings.comboListGameSpecific;
    comboListCursor = 0;
    source.reset();
}

void CombinationEditor::setDescription(std::string_view text) {
    decltype(comboEdit.description) description{};
    // At most longestDescription characters are copied into the zeroed array, so its last byte
    // stays zero.
    text.copy(description.data(), longestDescription);
    comboEdit.description = description;
    updateSource();
}

void CombinationEditor::setTriggerKey(KeyCode key) {
    comboEdit.triggerKey = key;
    updateSource();
}

void CombinationEditor::setPlayer(u8 player) {
    comboEdit.player = player;
    updateSource();
}

void CombinationEditor::toggleFollowsLastDirection() {
    comboEdit.followsLastDirection = !comboEdit.followsLastDirection;
    updateSource();
}

void CombinationEditor::appendStep(u8 step) {
    if (const std::size_t count = stepsOf(comboEdit).size(); count < KeyCombination::maxSteps)
        comboEdit.steps[count] = step;
    updateSource();
}

void CombinationEditor::removeLastStep() {
    if (const std::size_t count = stepsOf(comboEdit).size(); count > 0)
        comboEdit.steps[count - 1] = KeyCombination::endStep;
    updateSource();
}

void CombinationEditor::clear() {
    comboEdit = {.player = comboEdit.player, .followsLastDirection = comboEdit.followsLastDirection};
    source.reset();
}

// After a list's first entry the edit is empty, ready for the next; after a later one it shows that entry.
void CombinationEditor::addKeyCombo() {
    KeyCombinationList& list = chosenComboList();
    if (list.count == KeyCombinationList::capacity || (guiSettings.comboListGameSpecific && session.enterGuiFlag))
        return;
    list.entries[list.count++] = comboEdit;
    select(list.count - 1);
    if (list.count == 1)
        clear();
}

void CombinationEditor::replaceKeyCombo() {
    if (selected())
        source = *selected() = comboEdit;
}

void CombinationEditor::deleteKeyCombo() {
    if (!selected())
        return;
    KeyCombinationList& list = chosenComboList();
    std::shift_left(selected(), list.entries.data() + list.count, 1);
    list.entries[--list.count] = {};
    source.reset();
    // Deleting entry 2 of three leaves the cursor past the end, so entry 1 is loaded. Deleting
    // entry 1 moves entry 2 into its place, while the edit still holds the deleted combination and
    // can be added again.
    if (!selected() && comboListCursor > 0)
        select(comboListCursor - 1);
}

} // namespace tavro
