#include "tools/cheats/cheat_table.h"

#include "core/bus/bus.h"

#include <algorithm>
#include <utility>

namespace tavro {
namespace {

using Target = CheatEntry::Target;

constexpr u32 bankHalf = 0x8000;

// Whole banks only, so that fix() cannot lead out of them.
ByteSpan patchedMemory(Target target) {
    return target == Target::sram ? ByteSpan(sram) : romBuffer.first(romBufferSize - romBufferSize % bankSize);
}

u8 byteAt(const CheatEntry& entry) {
    return entry.target == Target::bus ? readBusByte(entry.bank(), entry.addressInBank())
                                       : patchedMemory(entry.target)[entry.address];
}

} // namespace

bool isInRange(const CheatEntry& entry) {
    return entry.target == Target::bus || entry.address < patchedMemory(entry.target).size();
}

bool CheatTable::add(std::span<const CheatEntry> added) {
    added = added.first(std::min(added.size(), capacity - table.size()));
    for (const CheatEntry& entry : added) {
        table.push_back(entry);
        if (!entry.disabled)
            enable(table.size() - 1);
    }
    return !added.empty();
}

void CheatTable::toggle(std::size_t index) { table[index].disabled ? reapply(index) : disable(index); }

void CheatTable::setValue(std::size_t index, u8 value) {
    disable(index);
    table[index].value = value;
    reapply(index);
}

void CheatTable::fix(std::size_t index) {
    disable(index);
    table[index].address ^= bankHalf;
    enable(index);
}

void CheatTable::remove(std::size_t index) {
    disable(index);
    table.erase(table.begin() + index);
}

// Newest first: of two entries on one byte, the older has saved the game's own value.
void CheatTable::removeAll() {
    while (!table.empty())
        remove(table.size() - 1);
}

// The bus ignores these writes where it has ROM, which was patched when the entry was switched on.
void CheatTable::applyAtVblank() const {
    for (std::size_t index = 0; index < table.size(); ++index) {
        const CheatEntry& entry = table[index];
        if (entry.disabled || entry.target != Target::bus || isCopySource(index))
            continue;
        if (!entry.copyHead) {
            writeBusByte(entry.bank(), entry.addressInBank(), entry.value);
        } else if (index + 1 < table.size()) {
            const CheatEntry& source = table[index + 1];
            writeBusByte(entry.bank(), entry.addressInBank(), readBusByte(source.bank(), source.addressInBank()));
        }
    }
}

void CheatTable::store(std::size_t index, u8 byte) const {
    const CheatEntry& entry = table[index];
    if (entry.target != Target::bus) {
        patchedMemory(entry.target)[entry.address] = byte;
    } else if (!entry.copyHead && !isCopySource(index)) {
        romWritable = true;
        writeBusByte(entry.bank(), entry.addressInBank(), byte);
        romWritable = false;
    }
}

void CheatTable::enable(std::size_t index) {
    CheatEntry& entry = table[index];
    entry.disabled = false;
    entry.saved = byteAt(entry);
    store(index, entry.value);
}

// A bus entry keeps the byte that it first found.
void CheatTable::reapply(std::size_t index) {
    CheatEntry& entry = table[index];
    if (entry.target != Target::bus)
        return enable(index);
    entry.disabled = false;
    store(index, entry.value);
}

// The game has had the byte of a disabled entry to itself, so the saved one is not written a second time.
void CheatTable::disable(std::size_t index) {
    if (!std::exchange(table[index].disabled, true))
        store(index, table[index].saved);
}

} // namespace tavro
