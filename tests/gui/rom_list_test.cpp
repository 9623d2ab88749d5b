/*
 * Checks the lists of files, directories and recent ROMs against files written into a temporary
 * folder. The listing tests compare whole columns of listRoms, so a wrong order fails as surely as
 * a wrong entry. The recent-ROM tests fill a list that lives outside their fixture and read it
 * back through takeRecentRom, which can reorder it, so the order of their checks matters.
 */
#include "gui/roms/recent_roms.h"
#include "gui/roms/rom_list.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace tavro::gui {
namespace {

using Texts = std::vector<std::string>;

Texts column(const std::vector<ChooserEntry>& entries, std::string ChooserEntry::*field) {
    Texts texts;
    for (const ChooserEntry& entry : entries)
        texts.push_back(entry.*field);
    return texts;
}

// "Code" of bytes that are no letters, with titles where the headers lie.
Bytes image(std::size_t size, std::string_view low, std::string_view high = "", std::size_t copierHeader = 0) {
    // The copier header is zeros in front of the code, and both title offsets count from behind
    // it: with 512 bytes the low title lies at 512 + 0x7FC0. The copies overwrite bytes and add
    // none, so the size must already cover the titles, 0x10000 for a high one.
    Bytes rom(copierHeader);
    for (std::size_t i = 0; i < size; ++i)
        rom.push_back(0x80 + i % 7);
    std::ranges::copy(low, rom.begin() + copierHeader + 0x7FC0);
    if (!high.empty())
        std::ranges::copy(high, rom.begin() + copierHeader + 0xFFC0);
    return rom;
}

TEST(RomList, SortsByLabelAndKeepsEachTrueName) {
    const test::TemporaryFolder folder;
    for (const char* name : {"b.smc", "A.SFC", "game.zip", "Super%20Game (E).smc", "notes.txt", "split.1", "zoo/x",
                             ".hidden/x", "-dash/x", "Roms.smc/x"})
        folder.write(name, "");

    const DirectoryListing listing = listRoms(folder.path(), FileListNameMode::longNames, false);
    EXPECT_EQ(column(listing.files, &ChooserEntry::label),
              (Texts{"A.SFC", "B.SMC", "GAME.ZIP", "SPLIT.1", "SUPER GAME (E).SMC"}));
    // Sorting and display use the label, but opening the file needs the name on disk, with its
    // "%20" and its case.
    EXPECT_EQ(listing.files.back().name, "Super%20Game (E).smc");

    Texts directories = column(listing.directories, &ChooserEntry::label);
    // Six are ".", ".." and the four folders written above; the rest are the drives A to Z.
    // Roms.smc counts among them because it is a folder, whatever its ending.
    ASSERT_EQ(directories.size(), 6 + 26);
    EXPECT_EQ(directories.back(), "[Z:]");
    directories.resize(7);
    // Names with a leading dot come first: by character code alone "-DASH" would precede
    // ".HIDDEN".
    EXPECT_EQ(directories, (Texts{".", "..", ".HIDDEN", "-DASH", "ROMS.SMC", "ZOO", "[A:]"}));

    // The sixth file is notes.txt, which the last argument lets in.
    EXPECT_EQ(listRoms(folder.path(), FileListNameMode::shortNames, true).files.size(), 6);
}

TEST(RomList, ShowsHeaderTitles) {
    const test::TemporaryFolder folder;
    folder.write("low.smc", image(0x10000, "Super Game          "));
    folder.write("tie.smc", image(0x10000, "LOW TITLE           ", "HIGH TITLE          "));
    folder.write("copier.swc", image(0x10000, "Behind A Header     ", "", 512));
    folder.write("half.smc", image(0x8000, "ONE BANK 1234567890!"));
    folder.write("blank.smc", image(0x10000, "                    "));
    folder.write("dots1.smc", image(0x10000, "..same              "));
    folder.write("dots2.smc", image(0x10000, "..same              "));
    folder.write("small.smc", Bytes(20000));
    folder.write("packed.v1.zip", "");

    const auto files = listRoms(folder.path(), FileListNameMode::headerTitles, false).files;
    // A title keeps its padding to 20 characters, a blank one gives way to the file name, and the
    // high title wins when both are there. The 20000 bytes of small.smc end before 0x7FC0, and the
    // \xFF in front of its label sorts it last.
    EXPECT_EQ(column(files, &ChooserEntry::label),
              (Texts{"..SAME              ", "..SAME              ", "BEHIND A HEADER     ", "BLANK.SMC",
                     "HIGH TITLE          ", "ONE BANK 1234567890!", "PACKED.V1.ZIP", "SUPER GAME          ",
                     "\xFF** INVALID FILE **"}));
    // Equal labels leave dots1 ahead of dots2.
    EXPECT_EQ(column(files, &ChooserEntry::name), (Texts{"dots1.smc", "dots2.smc", "copier.swc", "blank.smc", "tie.smc",
                                                         "half.smc", "packed.v1.zip", "low.smc", "small.smc"}));
}

TEST(RomList, HoldsAnyNumberOfFiles) {
    const test::TemporaryFolder folder;
    for (int i = 0; i < 5000; ++i)
        folder.write(std::to_string(i) + ".smc", "");
    EXPECT_EQ(listRoms(folder.path(), FileListNameMode::shortNames, false).files.size(), 5000);
}

TEST(RomList, CutsALongPath) {
    EXPECT_EQ(pathText("/"), "C:\\");
    // The cut text is 38 characters long, 35 of the path and three dots.
    EXPECT_EQ(pathText("/home/ada/collections/console/games/europe"), "C:\\HOME\\ADA\\COLLECTIONS\\CONSOLE\\GAM...");
}

class RecentRoms : public testing::Test {
protected:
    void add(const std::string& directory, const std::string& name, const std::string& label) {
        folder.write(directory + "/" + name, "");
        addRecentRom(folder.path(directory), {name, label});
    }

    // Not a plain lookup: taking an entry moves it to the front unless the list is frozen, so a
    // repeated index can give another ROM. An index past the end gives an empty string.
    static std::string pathOf(int index) {
        const auto rom = takeRecentRom(index);
        return rom ? rom->directory + "/" + rom->fileName : "";
    }

    test::TemporaryFolder folder;
};

// Labels may be equal; directory and file name together tell entries apart.
TEST_F(RecentRoms, TellApartRomsThatLookAlike) {
    const std::string label = "A VERY LONG GAME TITLE";
    add("one", "A very long game title (E).smc", label);
    add("one", "A very long game title (U).smc", label);
    add("two", "A very long game title (U).smc", label);
    add("one", "A very long game title (E).smc", label); // known: it stays where it is

    EXPECT_EQ(recentRomLabel(0), "A VERY LONG GAM...");
    EXPECT_EQ(pathOf(3), "");
    EXPECT_EQ(pathOf(2), folder.path("one/A very long game title (E).smc"));
    EXPECT_EQ(pathOf(2), folder.path("one/A very long game title (U).smc")); // the first has moved to the front
    EXPECT_EQ(pathOf(2), folder.path("two/A very long game title (U).smc"));
}

TEST_F(RecentRoms, KeepTenAndStandStillWhileFrozen) {
    // Eleven adds push out 0.smc and whatever was listed before, leaving 10.smc at index 0 and
    // 1.smc at index 9. Had the deep directory been accepted, index 9 would hold 2.smc.
    for (int i = 0; i <= 10; ++i)
        add("roms", std::to_string(i) + ".smc", "FIFTEEN CHARS " + std::to_string(i % 10));
    add(std::string(130, 'd'), "deep.smc", "TOO DEEP");
    EXPECT_EQ(recentRomLabel(9), "FIFTEEN CHARS 1");

    guiSettings.recentListFrozen = true;
    add("roms", "new.smc", "NEW");
    clearRecentRoms();
    EXPECT_EQ(pathOf(3), folder.path("roms/7.smc"));
    // Still 10.smc: had the frozen list moved the entry just taken, 7.smc would be here.
    EXPECT_EQ(pathOf(0), folder.path("roms/10.smc"));

    guiSettings.recentListFrozen = false;
    clearRecentRoms();
    EXPECT_EQ(recentRomLabel(0) + pathOf(0), "");
}

} // namespace
} // namespace tavro::gui
