/*
 * Turns cheats into the bytes of a .CHT file and back, and moves them between the disk and the
 * cheat table. Writing knows only the current layout; reading chooses between the two by a marker
 * in the first record. Both directions go through one list of field offsets. Decoded entries are
 * checked against their memory before they reach the table, whose add() then applies the enabled
 * ones.
 */
#include "tools/cheats/cheat_file.h"

#include "base/fields.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/saves/save_names.h"
#include "tools/cheats/cheat_table.h"

namespace tavro {
namespace {

using Target = CheatEntry::Target;

struct Layout {
    std::size_t recordSize;
    std::size_t descriptionOffset;
    std::size_t descriptionLength;
};

constexpr Layout currentLayout{28, 8, CheatEntry::longestDescription};
// Six bytes of head and 12 of text fill the 18 exactly, so nothing is left over for a marker.
constexpr Layout oldLayout{18, 6, 12};

// In the first record of the current layout, where an old one has the start of its description.
constexpr std::size_t markerOffset = 6;
constexpr u16 marker = 0xFCFE;

// How a record of either layout begins.
struct RecordHead {
    enum Flag : u8 { romImage = 0x01, sram = 0x02, disabled = 0x04, copyHead = 0x80 };

    u8 flags = 0;
    u8 value = 0;
    u16 address = 0;
    u8 bank = 0;
    u8 saved = 0;
};

// The writer and the reader share these offsets, so a change here moves a field for both. The
// address fills bytes 2 and 3.
void listFields(const auto& field, auto& head) {
    field(0, head.flags);
    field(1, head.value);
    field(2, head.address);
    field(4, head.bank);
    field(5, head.saved);
}

void writeRecord(ByteSpan record, const CheatEntry& entry) {
    // A bus entry sets neither memory flag: switched off and with copyHead, it gives 0x84.
    const u8 flags = (entry.target == Target::romImage ? RecordHead::romImage : 0) |
                     (entry.target == Target::sram ? RecordHead::sram : 0) |
                     (entry.disabled ? RecordHead::disabled : 0) | (entry.copyHead ? RecordHead::copyHead : 0);
    const RecordHead head{flags, entry.value, entry.addressInBank(), entry.bank(), entry.saved};
    listFields(FieldWriter(record), head);
    std::ranges::copy(entry.description.substr(0, currentLayout.descriptionLength),
                      record.begin() + currentLayout.descriptionOffset);
}

CheatEntry readRecord(ByteView record, const Layout& layout) {
    RecordHead head;
    listFields(FieldReader(record), head);
    // A description that fills its field has no zero after it; find() then gives npos, and
    // substr() keeps the whole text.
    const std::string_view text = textOf(record.subspan(layout.descriptionOffset, layout.descriptionLength));
    return {
        .target = head.flags & RecordHead::romImage ? Target::romImage
                  : head.flags & RecordHead::sram   ? Target::sram
                                                    : Target::bus,
        .address = u32{head.bank} << 16 | head.address,
        .value = head.value,
        .saved = head.saved,
        .disabled = (head.flags & RecordHead::disabled) != 0,
        .copyHead = (head.flags & RecordHead::copyHead) != 0,
        .description = std::string(text.substr(0, text.find('\0'))),
    };
}

std::string cheatFilePath() { return gameFilePath(".CHT"); }

} // namespace

Bytes encodeCheatFile(std::span<const CheatEntry> entries) {
    Bytes file;
    for (const CheatEntry& entry : entries) {
        // The file grows before the span is taken, because resize() may move its bytes.
        file.resize(file.size() + currentLayout.recordSize);
        writeRecord(ByteSpan(file).last(currentLayout.recordSize), entry);
    }
    if (!file.empty())
        storeLe(&file[markerOffset], marker);
    return file;
}

std::vector<CheatEntry> decodeCheatFile(ByteView file) {
    const bool marked = file.size() >= currentLayout.recordSize && load16(&file[markerOffset]) == marker;
    const Layout& layout = marked ? currentLayout : oldLayout;
    // Division drops an incomplete record at the end: 60 marked bytes give two. Records that
    // isInRange() refuses below still count towards the capacity.
    const std::size_t count = std::min(file.size() / layout.recordSize, CheatTable::capacity);

    std::vector<CheatEntry> entries;
    for (std::size_t i = 0; i < count; ++i)
        if (CheatEntry entry = readRecord(file.subspan(i * layout.recordSize), layout); isInRange(entry))
            entries.push_back(std::move(entry));
    return entries;
}

bool saveCheatFile() {
    return cheatTable.entries().empty() ||
           platform::replaceFile(cheatFilePath(), encodeCheatFile(cheatTable.entries()));
}

void loadCheatFile() {
    if (const auto file = platform::readFile(cheatFilePath(), CheatTable::capacity * currentLayout.recordSize)) {
        // Undoing the old cheats first gives the game its own bytes back, which the new entries
        // then save.
        cheatTable.removeAll();
        cheatTable.add(decodeCheatFile(*file));
    }
}

} // namespace tavro
