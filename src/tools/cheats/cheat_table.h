// The running game's cheats, and what they do to the machine. They outlast a reset and a state load, and go with
// their cartridge.
#pragma once

#include "tools/cheats/cheat_entry.h"

namespace tavro {

// Whether the entry's offset lies in its memory. Only such entries may enter the table.
[[nodiscard]] bool isInRange(const CheatEntry& entry);

class CheatTable {
public:
    static constexpr std::size_t capacity = 255;

    [[nodiscard]] std::span<const CheatEntry> entries() const { return table; }
    [[nodiscard]] bool full() const { return table.size() == capacity; }
    [[nodiscard]] bool isCopySource(std::size_t index) const { return index > 0 && table[index - 1].copyHead; }

    // Appends those that there is room for and applies them, unless they are disabled. False when none was added.
    bool add(std::span<const CheatEntry> added);

    void toggle(std::size_t index);
    // These two also switch the entry on.
    void setValue(std::size_t index, u8 value);
    void fix(std::size_t index); // to the other half of its bank, for a code made for another memory layout
    void remove(std::size_t index);

    // Gives the game all its bytes back.
    void removeAll();
    // Touches no memory: the game that the entries were for is gone.
    void forget() { table.clear(); }

    void applyAtVblank() const;

private:
    [[nodiscard]] bool writesOwnValue(std::size_t index) const;
    // The newest other entry that is forcing the same byte, if any.
    [[nodiscard]] const CheatEntry* rivalOf(std::size_t index) const;
    void store(std::size_t index, u8 byte) const;
    void enableCheatEntry(std::size_t index);
    void reapplyCheatEntry(std::size_t index);
    void disableCheatEntry(std::size_t index);

    std::vector<CheatEntry> table;
};

inline CheatTable cheatTable;

} // namespace tavro
