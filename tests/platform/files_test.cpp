/*
 * Checks how names in the DOS manner reach files on a system that tells capitals from small
 * letters, and what happens to files when an operation fails or is refused. Each test starts in an
 * empty temporary folder that is also the current directory, so relative names lead there. The
 * files are set up and inspected through that folder, and the functions under test work on them in
 * between.
 */
#include "base/text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "support/temporary_folder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace tavro::platform {
namespace {

using Names = std::vector<std::string>;

struct Files : testing::Test {
    void SetUp() override { ASSERT_TRUE(changeDir(folder.path())); }

    static std::string contents(std::string_view name) {
        // "?" in an expectation therefore means that the file could not be read. The result is a
        // string of its own because textOf only gives a view of bytes that are gone after this
        // line.
        return std::string(textOf(readFile(name, 100).value_or(Bytes{'?'})));
    }

    test::TemporaryFolder folder;
};

TEST_F(Files, AreFoundExactlyFirstThenIgnoringCaseWithEitherSeparator) {
    const std::string longName = "My Game v1.2 (" + std::string(180, 'x') + ").Smc";
    folder.write("Roms.v2/" + longName, "long");
    folder.write("save.srm", "lower");
    folder.write("SAVE.SRM", "upper");
    // Here a backslash may be part of a name, so the name as it stands has to be tried before the
    // backslash is taken for a separator.
    folder.write("back\\slash", "odd");

    EXPECT_EQ(contents("ROMS.V2\\" + toUpper(longName)), "long");
    EXPECT_EQ(contents("C:" + folder.path("roms.v2/../save.srm")), "lower");
    EXPECT_EQ(contents("./SAVE.SRM"), "upper");
    EXPECT_EQ(contents("back\\slash"), "odd");
    EXPECT_EQ(contents("missing"), "?");
    ASSERT_EQ(listDirectory("roms.V2").size(), 1u);
    EXPECT_EQ(listDirectory("roms.V2")[0].name, longName);

    ASSERT_TRUE(replaceFile("roms.v2/" + toUpper(longName), bytesOf("new")));
    // Writing under another spelling must replace the file that is there and keep its name, not
    // add a second one.
    EXPECT_EQ(folder.list("Roms.v2"), Names{longName});
    EXPECT_EQ(folder.readText("Roms.v2/" + longName), "new");
}

TEST_F(Files, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    folder.write("game.SRM", "precious");
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write fail with an error, as on a full disk: 1000 of the 5000 bytes fit.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit fullDisk{1000, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &fullDisk);
    const bool replaced = replaceFile("game.SRM", Bytes(5000, 1));
    // The limit holds for the whole process, so it is lifted before anything else is written.
    setrlimit(RLIMIT_FSIZE, &limit);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(folder.readText("game.SRM"), "precious");
    EXPECT_EQ(folder.list(), Names{"game.SRM"});
}

TEST_F(Files, HandlesAreIndependent) {
    std::vector<File> files;
    for (int i = 0; i < 20; ++i)
        files.push_back(File::open(std::to_string(i), File::Mode::create).value());
    EXPECT_TRUE(files[0].close());
    EXPECT_TRUE(files[19].write(bytesOf("last")));
    EXPECT_EQ(files[19].size(), 4u);
    EXPECT_TRUE(files[19].close());
    EXPECT_EQ(folder.readText("19"), "last");
}

TEST_F(Files, PipesAndDirectoriesDoNotOpenAndLinksAreNotFollowedWhenRemoving) {
    folder.write("keep/file", "kept");
    folder.write("tree/a/b/c/d/e", "deep");
    std::filesystem::create_directory_symlink(folder.path("keep"), folder.path("tree/link"));
    // Opening a pipe that nobody writes to would normally block, so it has to be refused instead.
    ASSERT_EQ(mkfifo("pipe.smc", 0600), 0);

    EXPECT_FALSE(File::open("pipe.smc"));
    EXPECT_FALSE(File::open("keep"));
    EXPECT_TRUE(removeTree("tree"));
    removeTree(""); // is not the current directory
    EXPECT_EQ(folder.list(), (Names{"keep", "pipe.smc"}));
    EXPECT_EQ(folder.readText("keep/file"), "kept");
}

TEST_F(Files, ShortNamesLeadBackToTheirOwnFile) {
    // The two long names agree in far more than their first 15 characters, so simply cutting them
    // would make them the same.
    const Names names{"A very long name, part one.smc", "A very long name, part two.smc", "short.smc"};
    for (const std::string& name : names)
        folder.write(name, "");
    for (const std::string& name : names) {
        EXPECT_LE(shortName(name, 15).size(), 15u);
        EXPECT_EQ(resolveShortName(".", shortName(name, 15), 15), name);
    }
    EXPECT_FALSE(resolveShortName(".", "../short.smc", 15));
}

TEST_F(Files, ConfinementHidesWhatLiesOutside) {
    folder.write("inside/file", "in");
    // This name begins with "inside", so comparing the starts of the paths as text would wrongly
    // let it through.
    folder.write("inside-not/file", "out");
    std::filesystem::create_directory_symlink(folder.path("inside-not"), folder.path("inside/link"));
    ASSERT_TRUE(confineFiles("inside"));
    EXPECT_FALSE(confineFiles("."));
    EXPECT_EQ(contents("inside/link/file"), "?");
    EXPECT_EQ(contents("inside/file"), "in");
    EXPECT_EQ(contents("inside/../inside-not/file"), "?");
    EXPECT_FALSE(replaceFile("stray", {}));
    EXPECT_FALSE(changeDir("/"));

    unsetenv("CMDLINE");
    setenv("XDG_CONFIG_HOME", folder.path("settings").c_str(), 1);
    EXPECT_TRUE(programDirectory());
    // programDirectory still gives an answer, but must not create the folder outside the
    // confinement.
    EXPECT_FALSE(folder.exists("settings"));
}

TEST_F(Files, TheProgramsOwnDirectoryFollowsTheEnvironment) {
    unsetenv("CMDLINE");
    setenv("XDG_CONFIG_HOME", folder.path("my settings").c_str(), 1);
    EXPECT_EQ(programDirectory(), folder.path("my settings/tavro/"));
    EXPECT_TRUE(folder.exists("my settings/tavro"));

    folder.write("Emu/tavro", "");
    setenv("CMDLINE", "emu\\tavro.exe -s a/b.smc", 1);
    EXPECT_EQ(programDirectory(), folder.path("Emu/"));
    // An empty CMDLINE is not the same as none: without the variable the settings folder is used
    // and created, and with an empty one there is no directory at all.
    setenv("CMDLINE", "", 1);
    EXPECT_FALSE(programDirectory());
}

} // namespace
} // namespace tavro::platform
