// A limit on the size of files stops each kind of save at a chosen byte: with an error, or by killing the process.
#include "platform/scratch.h"
#include "settings/key_combination.h"
#include "shell/config/settings_files.h"
#include "shell/input/combination_files.h"
#include "shell/loaded_machine.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"
#include "tools/cheats/cheat_file.h"
#include "tools/cheats/cheat_table.h"
#include "tools/movie/movie.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

namespace tavro::test {
namespace {

// Runs each kind of save in a forked child whose files may grow to a given size, then checks from
// the parent what is left in the folder. The table gives each save its file and a function that
// reports success; saveUpTo turns the way the child ended into an Ending. The last test covers a
// folder that another copy has locked.
struct Save {
    const char* name;
    const char* file;
    bool (*run)();
};

std::ostream& operator<<(std::ostream& stream, const Save& save) { return stream << save.name; }

constexpr Save saves[] = {
    {"State", "game.TST", [] { return writeSaveState(stateFilePath()); }},
    {"Battery", "game.SRM", saveBatteryFile},
    {"Movie", "game.TMV", [] { return startMovieRecording(movieFilePath(0)) && stopMovie(); }},
    {"Cheats", "game.CHT", saveCheatFile},
    {"Combinations", "game.CMB", saveRomComboFile},
    {"Config", "TAVRO.CFG", writeConfigFile},
    {"GuiSettings", "TGUICFG.DAT", saveGuiSettings},
};

enum class Ending { saved, failed, killed };

class InterruptedSave : public LoadedMachine, public testing::WithParamInterface<Save> {
protected:
    InterruptedSave() {
        load({});
        configFilePath = path("TAVRO.CFG");
        guiSettingsFilePath = path("TGUICFG.DAT");
        comboFilePath = path("DATA.CMB");
        cheatTable.add(std::vector<CheatEntry>{{.address = 0x7E0000}});
        comboGameList.count = 1;
    }

    // Forks so that the limit, the signal handler and a kill stay with the child, while the
    // parent's loaded game serves the next call.
    static Ending saveUpTo(rlim_t size, bool kill) {
        const pid_t child = fork();
        if (child == 0) {
            const rlimit limit{size, size};
            setrlimit(RLIMIT_FSIZE, &limit);
            // Writing past the limit raises SIGXFSZ. Ignored, it makes the write fail with an
            // error; SIGKILL instead ends the save on the spot, with no chance to clean up.
            std::signal(SIGXFSZ, kill ? +[](int) { raise(SIGKILL); } : SIG_IGN);
            // Skips the exit handlers and buffered output that the child has copied from the test.
            _exit(GetParam().run() ? EXIT_SUCCESS : EXIT_FAILURE);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) ? Ending::killed : status == 0 ? Ending::saved : Ending::failed;
    }
};

TEST_P(InterruptedSave, KeepsThePreviousFileAndIsTidiedUpByTheNext) {
    const char* const file = GetParam().file;
    ASSERT_EQ(saveUpTo(1 << 20, false), Ending::saved);
    const Bytes whole = read(file);
    const std::vector<std::string> names = list();
    write(file, "the previous file");

    for (const bool kill : {false, true}) {
        // For a file of 2048 bytes these are 0, 1024 and 2047: nothing, half, and all but the last
        // byte.
        for (const std::size_t size : {std::size_t{0}, whole.size() / 2, whole.size() - 1}) {
            EXPECT_EQ(saveUpTo(size, kill), kill ? Ending::killed : Ending::failed) << size;
            EXPECT_EQ(readText(file), "the previous file") << size;
            // A failed save removes its unfinished file. A killed one leaves it behind, but there
            // is still just one after several kills.
            EXPECT_EQ(list().size(), names.size() + kill) << size;
        }
    }

    // The limit equals the full length, so a save that wrote even one byte more would be killed
    // here.
    EXPECT_EQ(saveUpTo(whole.size(), true), Ending::saved);
    EXPECT_EQ(read(file), whole);
    EXPECT_EQ(list(), names);
}

INSTANTIATE_TEST_SUITE_P(, InterruptedSave, testing::ValuesIn(saves), testing::PrintToStringParamName());

using BusyFolder = LoadedMachine;

TEST_F(BusyFolder, ASaveLeavesAnotherCopysUnfinishedFileAlone) {
    load({});
    // Holding the lock plays the part of the other copy while it is saving.
    const platform::DirectoryLock theirTurn(path());
    write(".tavro.new", "half of theirs");

    EXPECT_TRUE(saveBatteryFile());
    EXPECT_EQ(read("game.SRM").size(), 2048u);
    EXPECT_EQ(readText(".tavro.new"), "half of theirs");
}

} // namespace
} // namespace tavro::test
