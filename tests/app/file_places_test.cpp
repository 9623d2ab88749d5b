// Where each kind of file goes, wherever the program was started from: a game's own files, its captures and the
// debugger's dumps lie together, beside the cartridge or in the save directory; the settings in their folder.
#include "support/gui_script.h"

#include <algorithm>

namespace tavro::test {
namespace {

constexpr std::string_view settingsFolder = "config/tavro";

enum class Given {
    relative, // to the start folder "here"
    absolute,
    chosen, // in the file chooser, with no name on the command line
};

struct Placement {
    const char* name;
    std::string cartridge; // within the test's folder
    Given given;
    bool saveDirectory;    // TAVRO.CFG names "saves"
    std::string gameFiles; // where everything of the game is expected
};

std::ostream& operator<<(std::ostream& stream, const Placement& placement) { return stream << placement.name; }

// Rows of the tools menu, counted from the top.
std::string toolsMenuRow(int row) {
    std::string script = "tap f1\n";
    for (int step = 0; step < row; ++step)
        script += "tap down\n";
    return script + "tap enter\n wait 4\n";
}

// Each tool that writes a file, once: the tools menu's screenshot, sound snapshot and sample dump, a state, the
// cheat search's work file (left by the GUI), and, in a second run, the debugger's dumps and its file of the end.
// Without a name the program starts in its GUI, where the game is taken from the folder "roms".
void makeEveryFile(Headless& tavro, const std::optional<std::string>& game) {
    writeGuiSettings(tavro);
    GuiScript start;
    if (!game)
        start.open(WindowId::fileChooser).tap("right").type("r").tap("enter").tap("left").tap("enter").wait(20);
    Arguments arguments = {"-s", "-v", "3"};
    if (game)
        arguments.push_back(*game);

    GuiScript script = start;
    script.wait(30).add(toolsMenuRow(0)).add(toolsMenuRow(2)).wait(60).add(toolsMenuRow(3)).tap("f2").wait(4);
    script.enterGui().open(WindowId::cheatSearch).tap("enter").leaveGui();
    tavro.play(script, arguments);

    arguments.insert(arguments.begin(), "-d");
    GuiScript debugger = start;
    debugger.add(game ? "wait 2" : "tap f1\n wait 4").add("tap d\n wait 4\n tap esc");
    tavro.play(debugger, arguments);
}

class FilePlaces : public testing::TestWithParam<Placement> {};

TEST_P(FilePlaces, GameFilesCapturesAndDumpsLieTogether) {
    const Placement& placement = GetParam();
    Headless tavro;
    tavro.startFolder = "here";
    tavro.write("here/keep", "");
    tavro.addCartridge("capture/still", placement.cartridge);
    if (placement.saveDirectory) {
        std::filesystem::create_directory(tavro.path("saves"));
        tavro.write(std::string(settingsFolder) + "/TAVRO.CFG", "SaveDirectory = C:" + tavro.path("saves") + "\n");
    }
    switch (placement.given) {
    case Given::relative: makeEveryFile(tavro, placement.cartridge.substr(std::string_view("here/").size())); break;
    case Given::absolute: makeEveryFile(tavro, tavro.path(placement.cartridge)); break;
    case Given::chosen: makeEveryFile(tavro, std::nullopt); break;
    }

    std::vector<std::string> expected = {"DSP.DMP",  "IMAGE.BMP", "SOUNDDMP.RAW", "SPCRAM.DMP", "game.SPC",
                                         "game.SRM", "game.TST",  "tmpchtsr.___", "vram.dat"};
    if (!placement.saveDirectory)
        expected.push_back("game.smc");
    std::ranges::sort(expected);
    EXPECT_EQ(tavro.list(placement.gameFiles), expected);
    EXPECT_EQ(tavro.list(settingsFolder), (Arguments{"TAVRO.CFG", "TGUICFG.DAT"}));
    const Arguments started = placement.given == Given::absolute ? Arguments{"keep"} : Arguments{"keep", "roms"};
    EXPECT_EQ(tavro.list("here"), started) << "the start folder gains nothing";
}

INSTANTIATE_TEST_SUITE_P(
    GivenAs, FilePlaces,
    testing::Values(Placement{"Relative", "here/roms/game.smc", Given::relative, false, "here/roms"},
                    Placement{"Absolute", "far/away/game.smc", Given::absolute, false, "far/away"},
                    Placement{"WithSaveDirectory", "here/roms/game.smc", Given::relative, true, "saves"},
                    Placement{"Chosen", "here/roms/game.smc", Given::chosen, false, "here/roms"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavro::test
