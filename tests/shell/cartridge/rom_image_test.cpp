/*
 * Reads ROM files and archives from a temporary folder and checks which 32 KB blocks come out, or
 * which error does. Tests fill blocks with a mark, so the first byte of each loaded block tells
 * where it came from and in what order. They cover copier headers, images split over several
 * files, patches, size limits and zip archives. Archives are unpacked into a directory that must
 * be gone afterwards, which the tests see by listing the folder.
 */
#include "shell/cartridge/rom_image.h"

#include "base/little_endian.h"
#include "platform/services.h"
#include "shell/cartridge/zip_archive.h"
#include "support/rom_files.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tavro::test {
namespace {

using Names = std::vector<std::string>;

// Each test gets its own folder through TemporaryFolder, whose path, write, read and list
// functions work on names inside it.
class RomFiles : public testing::Test, protected TemporaryFolder {
protected:
    std::variant<RomImage, RomLoadError> attempt(const std::string& name) const {
        // Archives are unpacked in the test's own folder, so anything left behind appears in
        // list(). The folder "saves" does not exist until a test writes into it.
        return readRomImage(path(name), {.temporary = path(), .patches = path("saves")});
    }

    // For tests that don't care why a load failed: any error becomes an empty optional.
    std::optional<RomImage> load(const std::string& name) const {
        auto result = attempt(name);
        if (RomImage* image = std::get_if<RomImage>(&result))
            return std::move(*image);
        return std::nullopt;
    }

    // The first byte of each block that was loaded.
    Bytes blocksOf(const std::string& name) const {
        Bytes marks;
        // A failed load gives an empty list, which is how a case can expect that no ROM was found.
        if (const auto image = load(name)) {
            for (std::size_t block = 0; block < image->blockCount; ++block)
                marks.push_back(image->data[block * 0x8000]);
        }
        return marks;
    }

    static Bytes block(u8 mark, std::size_t size = 0x8000) { return Bytes(size, mark); }
};

// A remainder is dropped: 0x10000 + 100 bytes give two blocks and exactly 0x10000 bytes of data.
// One byte less than a block is no image at all.
TEST_F(RomFiles, OnlyWholeBlocksCount) {
    write("ragged.smc", block(7, 0x10000 + 100));
    write("short.smc", block(7, 0x7FFF));
    write("folder.smc/file", "");
    EXPECT_EQ(blocksOf("ragged.smc"), (Bytes{7, 7}));
    EXPECT_EQ(load("ragged.smc")->data.size(), 0x10000u);
    for (const char* name : {"short.smc", "folder.smc", "missing.smc"})
        EXPECT_FALSE(load(name)) << name;
}

// A failure names the file at fault as the user knows it: what was unpacked from an archive is the archive's.
TEST_F(RomFiles, FailureSaysWhichFileIsAtFaultAndWhy) {
    using enum RomLoadFault;
    write("empty.smc", "");
    write("short.smc", block(7, 0x7FFF));
    write("header.smc", block(0, 0x200));
    write("folder.smc/file", "");
    // The two parts are joined but make only 200 bytes. The error must name the first part, which
    // the user opened.
    write("tiny.1", block(1, 100));
    write("tiny.2", block(2, 100));
    write("empty.zip", "");
    writeArchive(path("none.zip"), {{"readme.txt", block(1)}});
    writeArchive(path("cut.zip"), {{"game.smc", block(1, 0x7000)}});
    writeArchive(path("whole.zip"), {{"game.smc", block(1)}}, false);
    const Bytes whole = read("whole.zip");
    // The directory of a zip file stands at its end, so the first half has lost it.
    write("halved.zip", ByteView(whole).first(whole.size() / 2));
    Bytes flipped = whole;
    flipped[0x4000] ^= 1; // inside the stored ROM: its CRC no longer matches
    write("flipped.zip", flipped);
    write("text.zip", "not an archive");
    // Opening a pipe that has no writer normally blocks, so the loader has to notice what it is
    // first, or the test would hang.
    ASSERT_EQ(mkfifo(path("pipe.smc").c_str(), 0600), 0);
    // The link exists but its target does not. The fault is "missing", under the name of the link.
    std::filesystem::create_symlink(path("gone.smc"), path("link.smc"));
    const std::pair<std::string, RomLoadError> cases[] = {
        {"missing.smc", {missing, "missing.smc"}},
        {"gone.zip", {missing, "gone.zip"}},
        {"link.smc", {missing, "link.smc"}},
        {"folder.smc", {unreadable, "folder.smc"}},
        {"pipe.smc", {unreadable, "pipe.smc"}},
        {"empty.smc", {empty, "empty.smc"}},
        {"empty.zip", {empty, "empty.zip"}},
        {"short.smc", {tooSmall, "short.smc"}},
        {"header.smc", {tooSmall, "header.smc"}},
        {"tiny.1", {tooSmall, "tiny.1"}},
        {"cut.zip", {tooSmall, "cut.zip"}},
        {"none.zip", {noRomInArchive, "none.zip"}},
        {"halved.zip", {damagedArchive, "halved.zip"}},
        {"flipped.zip", {damagedArchive, "flipped.zip"}},
        {"text.zip", {damagedArchive, "text.zip"}},
    };
    for (const auto& [name, expected] : cases) {
        const auto result = attempt(name);
        // Must be an ASSERT, because std::get below would throw if an image had been loaded.
        ASSERT_TRUE(std::holds_alternative<RomLoadError>(result)) << name;
        EXPECT_EQ(std::get<RomLoadError>(result).fault, expected.fault) << name;
        EXPECT_EQ(std::get<RomLoadError>(result).path, path(expected.path)) << name;
    }

    // An image or an archive that is there but cannot be read.
    write("game.smc", block(1));
    // Both files are good, so the refused read is the only reason for them to fail.
    platform::refuse(platform::Service::fileRead);
    for (const char* name : {"game.smc", "whole.zip"}) {
        const auto refused = attempt(name);
        ASSERT_TRUE(std::holds_alternative<RomLoadError>(refused)) << name;
        EXPECT_EQ(std::get<RomLoadError>(refused).fault, unreadable) << name;
    }
    // The refusal holds until it is lifted, and would otherwise reach later reads.
    platform::refuse(platform::Service::fileRead, false);
}

// A copier header is 512 bytes and normally shows in the file size. Here the remainder is 512 +
// 100 = 612, which says nothing, so the place of the checksum has to decide. Without the right
// shift the marks 0 to 3 would not be at the block starts.
TEST_F(RomFiles, HeaderOfARaggedFileIsFoundByItsChecksum) {
    Bytes file = withCopierHeader(makeRom());
    file.resize(file.size() + 100);
    write("game.smc", file);
    EXPECT_EQ(blocksOf("game.smc"), (Bytes{0, 1, 2, 3}));
}

// Joining goes from the part that was opened up to the first gap: game.1 takes 2 and 3 but not 9,
// as 4 is absent. Each part loses its own copier header.
TEST_F(RomFiles, SplitImagesAreJoined) {
    for (const u8 part : {1, 2, 3, 9})
        write("game." + std::to_string(part), withCopierHeader(block(part)));
    write("sfA.078", block(10));
    write("sfB.078", block(11));
    write("sfC.078", block(12));
    EXPECT_EQ(blocksOf("game.1"), (Bytes{1, 2, 3}));
    EXPECT_EQ(blocksOf("game.9"), (Bytes{9}));
    // The name is asked for in lower case and still finds sfA.078. Opening the B part, below, does
    // not join C to it.
    EXPECT_EQ(blocksOf("sfa.078"), (Bytes{10, 11, 12}));
    EXPECT_EQ(blocksOf("sfB.078"), (Bytes{11}));
}

TEST_F(RomFiles, ChecksumTestDoesNotShiftALaterPart) {
    Bytes first = block(1, 0x10000);
    // 0x81DC is 0x7FDC + 0x200, the place of a LoROM checksum behind a copier header. The two
    // words, 0xFFFF and 0, add up to 0xFFFF as a checksum and its complement do.
    store32(&first[0x81DC], 0x0000FFFF);
    Bytes second = block(2, 0x10000);
    // The second part has no copier header, though its checksum suggests one. If 512 bytes were
    // cut from it, this 9 would be lost and the third block would begin with 2.
    second[0] = 9;
    store32(&second[0x81DC], 0x0000FFFF);
    write("game.1", withCopierHeader(first));
    write("game.2", second);
    EXPECT_EQ(blocksOf("game.1"), (Bytes{1, 1, 9, 2}));
}

// The limit for the small class is 65 blocks. A single byte more sets tooLarge, but the load still
// succeeds and returns the 65 blocks that fit.
TEST_F(RomFiles, ReadLimitFollowsTheBufferClass) {
    romBufferClass = RomBufferClass::small;
    write("fits.smc", block(1, 65 * 0x8000));
    write("large.smc", block(1, 65 * 0x8000 + 1));
    EXPECT_FALSE(load("fits.smc")->tooLarge);
    EXPECT_TRUE(load("large.smc")->tooLarge);
    EXPECT_EQ(load("large.smc")->blockCount, 65u);
}

// From strongest to weakest: a patch in the archive, one in the save folder, one beside the
// archive with the archive's name, and one beside it with the name of the ROM inside. The weaker
// patches stay in place while stronger ones are added, and each has its own mark.
TEST_F(RomFiles, PatchInTheArchiveComesFirstThenTheSaveFolders) {
    // The patch is applied while the copier header is still there: offset 0x200 is the first byte
    // of the ROM itself. INNER.IPS also shows that case does not matter in matching the names.
    writeArchive(path("both.zip"), {{"inner.smc", withCopierHeader(block(1))}, {"INNER.IPS", makePatch(0x200, 2)}});
    writeArchive(path("plain.zip"), {{"inner.smc", block(1)}});
    write("both.ips", makePatch(0x200, 3));
    write("inner.ips", makePatch(0, 6));
    EXPECT_EQ(blocksOf("both.zip"), Bytes{2});
    EXPECT_EQ(blocksOf("plain.zip"), Bytes{6});
    write("plain.ips", makePatch(0, 4));
    EXPECT_EQ(blocksOf("plain.zip"), Bytes{4});
    write("saves/plain.ips", makePatch(0, 5));
    EXPECT_EQ(blocksOf("plain.zip"), Bytes{5});
}

TEST_F(RomFiles, ArchiveGivesItsPreferredTopLevelRom) {
    // In order: .smc is preferred to .sfc, and the first of two equal names is taken; split parts
    // are joined by number, not by their order in the archive; a ROM in a subfolder is not used;
    // names that lead out of the directory are passed over, and in.fig is loaded instead.
    const struct {
        std::vector<ArchiveEntry> entries;
        Bytes blocks;
    } cases[] = {
        {{{"game.sfc", block(1)}, {"game.SMC", block(2)}, {"game.SMC", block(3)}}, {2}},
        {{{"game.2", block(2)}, {"game.1", block(1)}}, {1, 2}},
        {{{"a/", {}}, {"a/b/c/d/e/game.smc", block(1)}}, {}},
        {{{"../out.smc", block(1)},
          {"a\\..\\..\\out.smc", block(2)},
          {path("out.smc"), block(3)},
          {"in.fig", block(4)}},
         {4}},
    };
    for (const auto& each : cases) {
        writeArchive(path("game.ZiPx"), each.entries);
        EXPECT_EQ(blocksOf("game.ZiPx"), each.blocks) << each.entries[0].name;
        // The escaping names would have put out.smc into this folder, so the list proves that none
        // was written and that the unpacking directory is gone.
        EXPECT_EQ(list(), Names{"game.ZiPx"});
    }
}

TEST_F(RomFiles, DamagedOrOversizedArchiveFailsAndLeavesNothing) {
    writeArchive(path("bad.zip"), {{"game.smc", block(1)}}, false);
    Bytes damaged = read("bad.zip");
    damaged[0x4000] ^= 1;
    write("bad.zip", damaged);
    // The ROM in this archive is good. The 64 MB filler beside it is enough to refuse the whole
    // archive.
    writeArchive(path("bomb.zip"), {{"game.smc", block(1)}, {"filler", Bytes(64 << 20)}});
    write("text.zip", block(1));
    ASSERT_EQ(mkfifo(path("pipe.zip").c_str(), 0600), 0);
    for (const char* name : {"bad.zip", "bomb.zip", "pipe.zip", "text.zip"})
        EXPECT_FALSE(load(name)) << name;
    EXPECT_EQ(list(), (Names{"bad.zip", "bomb.zip", "pipe.zip", "text.zip"}));
}

TEST_F(RomFiles, ArchiveIsUnpackedElsewhereWhenItsFolderIsReadOnlyOrInUse) {
    // The file "keep" creates the directory and later shows that nothing else was left or removed
    // there.
    write("tmp/keep", "");
    setenv("TMPDIR", path("tmp").c_str(), 1);
    writeArchive(path("one.zip"), {{"game.smc", block(1)}});
    writeArchive(path("two.zip"), {{"game.smc", block(2)}});

    // Not even root can make a directory there.
    EXPECT_TRUE(std::holds_alternative<RomImage>(readRomImage(path("one.zip"), {.temporary = "/proc", .patches = {}})));
    {
        // Holds the usual unpacking directory in use until the end of this scope, so two.zip must
        // be unpacked elsewhere and leave this copy's game.smc as it is.
        const UnpackedArchive otherCopy(path("one.zip"), path());
        EXPECT_EQ(blocksOf("two.zip"), Bytes{2});
        EXPECT_EQ(read("tziptmp_.__t/game.smc"), block(1));
    }
    EXPECT_EQ(list(), (Names{"one.zip", "tmp", "two.zip"}));
    EXPECT_EQ(list("tmp"), Names{"keep"});
}

TEST_F(RomFiles, LeftoverTemporaryDirectorySuppliesNothingAndItsLinksAreNotFollowed) {
    // Has the same name as the ROM in the archive but another mark, so reusing the old directory
    // would show as a 1.
    write("tziptmp_.__t/game.smc", block(1));
    write("precious/file", "");
    std::filesystem::create_directory_symlink(path("precious"), path("tziptmp_.__t/link"));
    // If the old link were still there, "link/planted" would be created inside "precious".
    // Clearing the directory must likewise remove the link and not the files behind it.
    writeArchive(path("game.zip"), {{"game.smc", block(2)}, {"link/planted", {}}});
    EXPECT_EQ(blocksOf("game.zip"), Bytes{2});
    EXPECT_EQ(list(), (Names{"game.zip", "precious"}));
    EXPECT_EQ(list("precious"), Names{"file"});
}

} // namespace
} // namespace tavro::test
