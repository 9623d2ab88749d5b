/*
 * Reads the two lists of key combinations from their files and writes them back. One field table
 * serves both directions, so a record is laid out alike in each. Loading repairs bad values and
 * leaves the list short where a file is cut off. Each load also sets a flag for its list, which
 * the matching save consults before it writes.
 */
#include "shell/input/combination_files.h"

#include "base/fields.h"
#include "core/session.h"
#include "platform/files.h"
#include "settings/controls.h"
#include "settings/key_codes.h"
#include "settings/key_combination.h"
#include "shell/saves/save_names.h"

#include <algorithm>
#include <optional>

namespace tavro {
namespace {

// The header is this and the number of records. Readers look only at the number.
constexpr std::string_view signature = "Key Combination File\x1A\x01";
constexpr std::size_t countOffset = signature.size();

// The signature takes 22 bytes, so the count is at offset 22 and record 0 starts at 23.
constexpr std::size_t recordOffset(std::size_t index) { return countOffset + 1 + index * KeyCombination::storedSize; }

// `field` is a reader or a writer. These offsets are the stored format: moving one makes existing
// files read wrongly.
void listFields(const auto& field, auto& combination) {
    field(0, combination.description);
    field(20, combination.steps);
    field(62, combination.triggerKey);
    field(64, combination.player);
    field(65, combination.followsLastDirection);
}

KeyCombination readCombination(const FieldReader& record) {
    KeyCombination combination;
    listFields(record, combination);
    combination.description.back() = '\0';
    const auto endsSteps = [](u8 step) {
        return step == KeyCombination::endStep || step >= KeyCombination::firstInvalidStep;
    };
    // Everything from the first end or invalid step on becomes an end, so no stray bytes remain
    // behind it.
    std::fill(std::ranges::find_if(combination.steps, endsSteps), combination.steps.end(), KeyCombination::endStep);
    // A combination for a player who does not exist never plays.
    if (combination.player >= localPlayerCount) {
        combination.player = 0;
        combination.triggerKey = Key::none;
    }
    if (combination.triggerKey >= keyCodeCount)
        combination.triggerKey = Key::none;
    return combination;
}

// A file that is there but could not be read stands as an empty list, which must never be written over it.
bool globalFileUnread = false, gameFileUnread = false;

KeyCombinationList readComboFile(const std::string& path, bool& unread) {
    const std::optional<Bytes> contents = platform::readFile(path, recordOffset(KeyCombinationList::capacity));
    unread = !contents && platform::fileExists(path);
    const Bytes file = contents.value_or(Bytes());
    KeyCombinationList list;
    // The size is tested first, so the count byte of an empty file is never touched. A count of 5
    // in a file with room for three records gives three.
    for (; recordOffset(list.count + 1) <= file.size() && list.count < file[countOffset]; ++list.count)
        list.entries[list.count] = readCombination(FieldReader(file).at(recordOffset(list.count)));
    return list;
}

bool writeComboFile(const std::string& path, const KeyCombinationList& list, bool unread) {
    // Both cases count as success, since there is nothing that the caller should report.
    if (unread || (list.count == 0 && !platform::fileExists(path)))
        return true;
    Bytes file(recordOffset(list.count));
    std::ranges::copy(signature, file.begin());
    file[countOffset] = static_cast<u8>(list.count);
    for (std::size_t i = 0; i < list.count; ++i)
        listFields(FieldWriter(file).at(recordOffset(i)), list.entries[i]);
    return platform::replaceFile(path, file);
}

} // namespace

void loadGlobalComboFile(const std::string& path) { comboGlobalList = readComboFile(path, globalFileUnread); }
bool saveGlobalComboFile(const std::string& path) { return writeComboFile(path, comboGlobalList, globalFileUnread); }

void loadRomComboFile() { comboGameList = readComboFile(gameFilePath(".CMB"), gameFileUnread); }
bool saveRomComboFile() {
    return session.enterGuiFlag || writeComboFile(gameFilePath(".CMB"), comboGameList, gameFileUnread);
}

} // namespace tavro
