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

// The byte that an entry replaces. In the ROM half of a system bank that is the image's own, which the entry patches,
// even where a chip answers for the address in its place: the SA-1's vectors at $00:FFEA-$FFEF.
u8 byteAt(const CheatEntry& entry) {
    if (entry.target != Target::bus)
        return patchedMemory(entry.target)[entry.address];
    const u8 bank = entry.bank();
    const u16 address = entry.addressInBank();
    return isSystemBank(bank) && address >= bankHalf ? bankBaseHigh[bank][address] : readBusByte(bank, address);
}

// For the bytes that go by several addresses: those of ROM and work RAM. Null for any other on the bus.
const u8* placeOf(const CheatEntry& entry) {
    if (entry.target != Target::bus)
        return &patchedMemory(entry.target)[entry.address];
    const u8 bank = entry.bank();
    const u16 address = entry.addressInBank();
    const bool inRom = isSystemBank(bank) ? address >= bankHalf : bank >= 0xC0;
    const bool inWorkRam = isSystemBank(bank) ? address < workRamMirrorSize : bank == 0x7E || bank == 0x7F;
    return inRom ? bankBaseHigh[bank] + address : inWorkRam ? bankBaseLow[bank] + address : nullptr;
}

bool areOnOneByte(const CheatEntry& a, const CheatEntry& b) {
    return placeOf(a) == placeOf(b) && (placeOf(a) || a.address == b.address);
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
            enableCheatEntry(table.size() - 1);
    }
    return !added.empty();
}

void CheatTable::toggle(std::size_t index) {
    table[index].disabled ? reapplyCheatEntry(index) : disableCheatEntry(index);
}

void CheatTable::setValue(std::size_t index, u8 value) {
    disableCheatEntry(index);
    table[index].value = value;
    reapplyCheatEntry(index);
}

void CheatTable::fix(std::size_t index) {
    disableCheatEntry(index);
    table[index].address ^= bankHalf;
    enableCheatEntry(index);
}

// The next entry may become a copy source, or cease to be one. It is undone in its old part and applied in its new.
void CheatTable::remove(std::size_t index) {
    const std::size_t next = index + 1;
    const bool nextChanges = next < table.size() && table[next].target == Target::bus && !table[next].disabled &&
                             isCopySource(next) != isCopySource(index);
    if (nextChanges)
        disableCheatEntry(next);
    disableCheatEntry(index);
    table.erase(table.begin() + index);
    if (nextChanges)
        reapplyCheatEntry(index);
}

// Newest first: an entry may have saved what an older one wrote, through a mirror of SRAM or of a chip's RAM.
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

bool CheatTable::writesOwnValue(std::size_t index) const {
    return table[index].target != Target::bus || (!table[index].copyHead && !isCopySource(index));
}

const CheatEntry* CheatTable::rivalOf(std::size_t index) const {
    for (std::size_t other = table.size(); other-- > 0;)
        if (other != index && !table[other].disabled && writesOwnValue(other) &&
            areOnOneByte(table[other], table[index]))
            return &table[other];
    return nullptr;
}

void CheatTable::store(std::size_t index, u8 byte) const {
    const CheatEntry& entry = table[index];
    if (entry.target != Target::bus) {
        patchedMemory(entry.target)[entry.address] = byte;
    } else if (writesOwnValue(index)) {
        romWritable = true;
        writeBusByte(entry.bank(), entry.addressInBank(), byte);
        romWritable = false;
    }
}

// All entries on one byte save the game's own value, so that they can be switched off in any order.
void CheatTable::enableCheatEntry(std::size_t index) {
    CheatEntry& entry = table[index];
    const CheatEntry* const rival = rivalOf(index);
    entry.disabled = false;
    entry.saved = rival ? rival->saved : byteAt(entry);
    store(index, entry.value);
}

// A bus entry keeps the byte that it first found.
void CheatTable::reapplyCheatEntry(std::size_t index) {
    CheatEntry& entry = table[index];
    if (entry.target != Target::bus)
        return enableCheatEntry(index);
    entry.disabled = false;
    store(index, entry.value);
}

// The game has had the byte of a disabled entry to itself, so the saved one is not written a second time.
void CheatTable::disableCheatEntry(std::size_t index) {
    if (std::exchange(table[index].disabled, true))
        return;
    const CheatEntry* const rival = rivalOf(index);
    store(index, rival ? rival->value : table[index].saved);
}

} // namespace tavro
