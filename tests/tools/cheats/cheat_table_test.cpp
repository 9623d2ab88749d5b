// The table and its file, on a LoROM cartridge whose block n is filled with the byte n.
#include "core/bus/bus.h"
#include "platform/services.h"
#include "shell/loaded_machine.h"
#include "shell/saves/save_state.h"
#include "support/bare_bus.h"
#include "tools/cheats/cheat_codes.h"
#include "tools/cheats/cheat_file.h"
#include "tools/cheats/cheat_table.h"

#include <algorithm>
#include <random>

namespace tavro::test {
namespace {

// Each test loads a fresh cartridge, but the table itself is global. Codes go through the real
// decoder, and value() throws on a malformed one, so a mistyped code fails the test and is not
// passed over.
class Cheats : public LoadedMachine {
protected:
    void SetUp() override { load({}); }

    static void add(std::string_view code, const std::string& description = {}) {
        cheatTable.add(decodeCheatCode(code, description).value());
    }
    static std::size_t count() { return cheatTable.entries().size(); }
};

TEST_F(Cheats, EveryKindIsAppliedAndUndone) {
    // The pointers name the byte that each code must reach. On LoROM $01:8123 is offset 1 * 0x8000
    // + 0x123 = 0x8123, and $7F:1234 is offset 0x11234 of work RAM.
    const std::pair<std::string_view, u8*> cases[] = {
        {"7F123455", &workRam[0x11234]},         {"01812355", &romBuffer[0x8123]}, {"70001055", &sram[0x10]},
        {"1012355XXXX000", &romBuffer[0x10123]}, {"0002055XXXX001", &sram[0x20]},
    };
    for (const auto& [code, byte] : cases) {
        SCOPED_TRACE(code);
        *byte = 0x11;
        add(code);
        EXPECT_EQ(*byte, 0x55);
        cheatTable.toggle(0);
        // The vertical blank must not write a disabled entry again.
        cheatTable.applyAtVblank();
        EXPECT_EQ(*byte, 0x11);
        cheatTable.toggle(0);
        EXPECT_EQ(*byte, 0x55);
        // A new value is written at once, but the byte saved at the start is kept: the removal
        // below gives back 0x11, not 0x55.
        cheatTable.setValue(0, 0x66);
        EXPECT_EQ(*byte, 0x66);
        cheatTable.remove(0);
        EXPECT_EQ(*byte, 0x11);
        EXPECT_FALSE(romWritable);
    }
}

// Whichever byte a ROM address reads, that is the one to patch: the undoing would else spoil another.
TEST_F(Cheats, RomIsPatchedWhereItIsRead) {
    for (const bool hiRom : {false, true}) {
        load({.hiRom = hiRom});
        const Bytes image(romBuffer.begin(), romBuffer.end());
        // The same five addresses are tried under both mappings, some of them below $8000 in their
        // bank, where the two mappings differ in what they read.
        for (const u32 address : {0x018123, 0x410123, 0x418123, 0xC10123, 0xC18123}) {
            const CheatEntry entry{.address = address, .value = 0x55};
            cheatTable.add({&entry, 1});
            EXPECT_EQ(readBusByte(entry.bank(), entry.addressInBank()), 0x55) << std::hex << address;
            cheatTable.remove(0);
        }
        // The whole image is compared, so an undo that wrote to a wrong offset shows up even
        // though the patched address itself reads correctly.
        EXPECT_TRUE(std::ranges::equal(image, romBuffer));
    }
}

// While SCNT has the main processor see the SA-1's IRQ vector at $00:FFEE, an entry there still patches and then
// gives back the header's byte, not the vector's.
TEST_F(Cheats, GiveBackTheRomByteUnderTheSa1sVectors) {
    insertBareCartridge(sa1Cartridge, Bytes(0x8000, 0x11));
    // The vector becomes 0x5678, whose low byte 0x78 is what $00:FFEE reads once 0x40 is in $2209.
    // The ROM byte below it is at offset 0x7FEE.
    for (const auto& [address, value] : {std::pair<u32, u8>{0x220E, 0x78}, {0x220F, 0x56}, {0x2209, 0x40}})
        writeBusByte(0, address, value);
    ASSERT_EQ(readBusByte(0, 0xFFEE), 0x78);
    add("00FFEE55");
    EXPECT_EQ(romBuffer[0x7FEE], 0x55);
    cheatTable.toggle(0);
    EXPECT_EQ(romBuffer[0x7FEE], 0x11);
    EXPECT_EQ(readBusByte(0, 0xFFEE), 0x78);
    // With the vector switched off the bus reads the ROM again, which shows that 0x11 was given
    // back there and not 0x78.
    writeBusByte(0, 0x2209, 0x00);
    EXPECT_EQ(readBusByte(0, 0xFFEE), 0x11);
}

TEST_F(Cheats, OnlyBusEntriesAreWrittenInEveryFrame) {
    add("7E001055");
    add("0002066XXXX001");
    add("0003077XXXX000");
    // Adding has already written the values, so these bytes are reset to leave only what the
    // vertical blank writes. Offset 0x20 taken for a bus address would be $00:0020, which mirrors
    // work RAM; hence the check on that byte.
    workRam[0x10] = workRam[0x20] = workRam[0x30] = sram[0x20] = 1;
    cheatTable.applyAtVblank();
    EXPECT_EQ(workRam[0x10], 0x55);
    EXPECT_EQ(workRam[0x20], 1) << "an offset is no bus address";
    EXPECT_EQ(workRam[0x30], 1);
    EXPECT_EQ(sram[0x20], 1);
}

TEST_F(Cheats, ACopyPairCopiesAndWritesNeitherValue) {
    const auto bytes = [] { return Bytes(&workRam[1], &workRam[4]); };
    std::ranges::copy(Bytes{1, 2, 3}, &workRam[1]);
    // The entry marked R is the one replaced: its byte is copied from the address of the entry
    // after it. As the last entry it has no source yet, so this vertical blank leaves the 1 alone.
    add("7E0001AAR");
    cheatTable.applyAtVblank();
    // This entry becomes the source of the pair, so BB is not written. The third stands outside
    // the pair and writes CC as usual.
    add("7E0002BB");
    add("7E0003CC");
    EXPECT_EQ(bytes(), (Bytes{1, 2, 0xCC}));

    workRam[2] = workRam[3] = 9;
    // The 9 at offset 2 is copied down to offset 1, while offset 3 gets its CC again.
    cheatTable.applyAtVblank();
    EXPECT_EQ(bytes(), (Bytes{9, 9, 0xCC}));

    // Switching off the first of the pair stops the copying and leaves the 9 in place. The source
    // still does not write its BB.
    cheatTable.toggle(0);
    workRam[2] = 7;
    cheatTable.applyAtVblank();
    EXPECT_EQ(bytes(), (Bytes{9, 7, 0xCC}));
}

TEST_F(Cheats, FixLeavesTheRightByteAtBothAddresses) {
    workRam[0x123] = 0x11;
    add("01012355");
    // fix flips bit 15 of the address, 010123 to 018123 and back. The old address gets its saved
    // byte before the value goes to the new one, and what is saved is then the byte found there:
    // 1, as the offset is in block 1.
    cheatTable.fix(0);
    EXPECT_EQ(cheatTable.entries()[0].address, 0x018123);
    EXPECT_EQ(workRam[0x123], 0x11);
    EXPECT_EQ(romBuffer[0x8123], 0x55);
    cheatTable.fix(0);
    EXPECT_EQ(workRam[0x123], 0x55);
    EXPECT_EQ(romBuffer[0x8123], 1);
}

TEST_F(Cheats, ADisabledEntryWritesNothingMore) {
    workRam[0x10] = 1;
    add("7E001055");
    cheatTable.toggle(0);
    // The game changes the byte while the entry is off. Switching on and off again gives back the
    // 1 saved when the entry was added, not this 2.
    workRam[0x10] = 2;
    cheatTable.toggle(0);
    cheatTable.toggle(0);
    EXPECT_EQ(workRam[0x10], 1) << "it keeps the byte that it first found";
    workRam[0x10] = 3;
    // Removing an entry that is already off must not restore anything, or the 3 would be lost.
    cheatTable.remove(0);
    EXPECT_EQ(workRam[0x10], 3);
}

TEST_F(Cheats, TwoOnOneByteAreSwitchedInAnyOrder) {
    // Both codes of a case reach one byte, some by different routes: a mirror in another bank, or
    // a ROM offset against a bus address.
    const std::tuple<std::string_view, std::string_view, u8*> cases[] = {
        {"01812355", "81812366", &romBuffer[0x8123]},      {"0812355XXXX000", "01812366", &romBuffer[0x8123]},
        {"7E001055", "00001066", &workRam[0x10]},          {"70001055", "70001066", &sram[0x10]},
        {"0001055XXXX001", "0001066XXXX001", &sram[0x10]},
    };
    for (const auto& [older, newer, byte] : cases) {
        SCOPED_TRACE(older);
        *byte = 0x11;
        add(older);
        add(newer);
        Bytes seen;
        // The entry switched on last wins, and the original returns only when both are off. From
        // 66, older off leaves 66, newer off gives 11, newer on 66, older on 55, newer off 55,
        // newer on 66.
        for (const std::size_t index : {0, 1, 1, 0, 1, 1}) {
            cheatTable.toggle(index);
            seen.push_back(*byte);
        }
        // Removing the older leaves the newer's 66. Removing the last gives back 11, so the true
        // original must pass from one entry to the other.
        while (count() != 0) {
            cheatTable.remove(0);
            seen.push_back(*byte);
        }
        EXPECT_EQ(seen, (Bytes{0x66, 0x11, 0x66, 0x55, 0x55, 0x66, 0x66, 0x11}));
    }
}

TEST_F(Cheats, NeighboursOfADeletedEntryJoinAndLeaveACopyPair) {
    add("7E0001AAR");
    add("7E0002BB");
    add("01812355");
    // Without the middle entry the ROM entry follows the one marked R and becomes its source, so
    // its patch has to be taken back.
    cheatTable.remove(1);
    EXPECT_EQ(romBuffer[0x8123], 1) << "a source writes nothing, so nothing else would undo it";
    // With the first one gone too, the ROM entry stands alone and writes its value again.
    cheatTable.remove(0);
    EXPECT_EQ(romBuffer[0x8123], 0x55);
    cheatTable.remove(0);
    EXPECT_EQ(romBuffer[0x8123], 1);
}

TEST_F(Cheats, AFullTableDropsTheRestOfACode) {
    while (count() < 254)
        add("7E001055");
    // The table holds 255 entries, so of these three bytes only AA finds room. The other two
    // offsets keep the 0 of block 0.
    add("00000AABBCC000");
    add("7E002066");
    EXPECT_EQ(count(), 255);
    EXPECT_EQ(Bytes(&romBuffer[0], &romBuffer[3]), (Bytes{0xAA, 0, 0}));
    EXPECT_NE(workRam[0x20], 0x66);
}

TEST_F(Cheats, OutlastAStateLoadAndAReset) {
    const Bytes state = captureState();
    add("7E001055");
    add("01812366");
    ASSERT_TRUE(restoreState(state));
    resetMachine();
    // Work RAM has been replaced and gets its 55 back at the vertical blank. The ROM patch is not
    // written in a frame, so it must have lasted by itself.
    cheatTable.applyAtVblank();
    EXPECT_EQ(workRam[0x10], 0x55);
    EXPECT_EQ(romBuffer[0x8123], 0x66);
    cheatTable.removeAll();
    EXPECT_EQ(romBuffer[0x8123], 1);
}

// Lays out one record of the file: the given bytes, then the description, then zeros up to the
// size.
Bytes record(Bytes start, std::string_view text, std::size_t size) {
    start.insert(start.end(), text.begin(), text.end());
    start.resize(size);
    return start;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes whole;
    for (const Bytes& part : parts)
        whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

TEST_F(Cheats, FileHoldsTheTableByteForByte) {
    workRam[0xDBE] = 3;
    sram[0x20] = 4;
    add("7E0DBE05R", "eighteen letters..");
    add("12345AAXXXX000", "rom");
    add("0002066XXXX001");
    cheatTable.toggle(2);
    ASSERT_TRUE(saveCheatFile());
    // A record is flags, value, three address bytes from the low end, the saved byte, two bytes
    // for a mark, and 20 for the description. In the flags 0x80 is the copy mark, 4 disabled, 2
    // SRAM and 1 ROM, so 0x06 is a disabled SRAM entry. FE FC stands in the first record only and
    // tells that records are 28 bytes long. Offset 0x12345 lies in block 2, hence the saved 2.
    const Bytes expected = joined({record({0x80, 0x05, 0xBE, 0x0D, 0x7E, 3, 0xFE, 0xFC}, "eighteen letters..", 28),
                                   record({0x01, 0xAA, 0x45, 0x23, 0x01, 2, 0, 0}, "rom", 28),
                                   record({0x06, 0x66, 0x20, 0x00, 0x00, 4, 0, 0}, "", 28)});
    EXPECT_EQ(read("game.CHT"), expected);
    // Sixteen bytes are too few for a record and are ignored.
    EXPECT_TRUE(std::ranges::equal(decodeCheatFile(joined({expected, Bytes(16)})), cheatTable.entries()));

    platform::refuse(platform::Service::fileWrite);
    EXPECT_FALSE(saveCheatFile());
    platform::refuse(platform::Service::fileWrite, false);
    cheatTable.removeAll();
    // Saving an empty table succeeds without touching the file, so the earlier cheats stay on
    // disk. The refused save left them whole as well.
    EXPECT_TRUE(saveCheatFile());
    EXPECT_EQ(read("game.CHT"), expected);
}

TEST_F(Cheats, LoadingAnOldFileUndoesTheTableFirst) {
    add("01812355");
    add("01812366");
    loadCheatFile();
    EXPECT_EQ(count(), 2) << "there is no file yet";

    workRam[0x10] = workRam[0x20] = 1;
    // Without the mark a record has 18 bytes: six of data and twelve of description, which may
    // fill its space with no zero after it.
    write("game.CHT", joined({record({0x00, 0x55, 0x10, 0, 0x7E, 9}, "twelve chars", 18),
                              record({0x04, 0x66, 0x20, 0, 0x7E, 9}, "off", 18)}));
    loadCheatFile();
    EXPECT_EQ(romBuffer[0x8123], 1);
    EXPECT_EQ(workRam[0x10], 0x55);
    EXPECT_EQ(workRam[0x20], 1);
    // The enabled entry saves the byte it finds, 1, in place of the file's 9. The disabled one
    // writes nothing and so keeps the 9.
    const CheatEntry expected[] = {
        {.address = 0x7E0010, .value = 0x55, .saved = 1, .description = "twelve chars"},
        {.address = 0x7E0020, .value = 0x66, .saved = 9, .disabled = true, .description = "off"}};
    EXPECT_TRUE(std::ranges::equal(cheatTable.entries(), expected));
}

TEST(CheatFile, TakesOnlyWhatFits) {
    EXPECT_TRUE(decodeCheatFile(Bytes(17)).empty());
    // Zeros carry no mark, so 7140 bytes are 396 records of 18, and the table's limit cuts them to
    // 255.
    EXPECT_EQ(decodeCheatFile(Bytes(7140)).size(), 255);

    const auto entries =
        decodeCheatFile(joined({record({0x02, 0, 0x00, 0x00, 0x01, 0, 0xFE, 0xFC}, "past SRAM", 28),
                                record({0x01, 0, 0x00, 0x10, 0x60, 0, 0, 0}, "past ROM", 28),
                                record({0x02, 0, 0xFF, 0xFF, 0x00, 0, 0, 0}, "twenty letters, no 0", 28)}));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].description, "twenty letters, no");
}

// It has most to tell under the sanitizers. Half the entries aim at the registers and the chips' windows.
TEST_F(Cheats, RandomFilesAreHarmless) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(1);
    for (const u8 chips : {0x02, 0x03, 0x15, 0x35, 0x43, 0xF3}) {
        cheatTable.forget();
        load({.typeByte = chips});
        for (int turn = 0; turn < 8; ++turn) {
            const std::size_t recordSize = turn % 2 ? 28 : 18;
            Bytes file(28 + random() % 8000);
            std::ranges::generate(file, std::ref(random));
            for (std::size_t at = 0; at + recordSize <= file.size(); at += 2 * recordSize) {
                constexpr u8 pages[] = {0x21, 0x22, 0x30, 0x42, 0x43, 0x48, 0x60, 0x7F};
                // Keeping only the copy flag makes this an enabled bus entry, and bank 0 with one
                // of these pages aims it at the registers. The records in between stay random.
                file[at] &= 0x80;
                file[at + 2] &= 0x7F;
                file[at + 3] = pages[random() % std::size(pages)];
                file[at + 4] = 0;
            }
            // The mark is what makes the decoder read 28-byte records. Without it the old size is
            // taken.
            if (recordSize == 28)
                storeLe(&file[6], u16{0xFCFE});
            write("game.CHT", file);

            loadCheatFile();
            ASSERT_GT(count(), 0);
            ASSERT_LE(count(), 255);
            cheatTable.applyAtVblank();
            // fix also moves the entries to the other half of their banks, so undoing and writing
            // run at both addresses.
            for (std::size_t i = 0; i < count(); ++i)
                cheatTable.fix(i);
        }
    }
}

} // namespace
} // namespace tavro::test
