// The program's shortcuts change nothing that the console computes. Each case runs 3,000 frames twice, once as usual
// and once with every shortcut switched off, and the two runs must agree in every picture, in their sound and in the
// state saved at the end, byte for byte.
#include "support/headless.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

enum class Renderer { scanline8, deferred8, scanline16, deferred16 };

struct Case {
    std::string cartridge; // below the build folder
    Renderer renderer;
};

constexpr int pictures = 12;
constexpr int framesBetweenPictures = 250;

// "bench/mode7_still.smc" in the deferred 8-bit renderer is "Mode7StillInDeferred8".
std::string name(const Case& which) {
    static constexpr const char* renderers[] = {"Scanline8", "Deferred8", "Scanline16", "Deferred16"};
    const std::string file = which.cartridge.substr(which.cartridge.rfind('/') + 1);
    std::string text;
    bool upper = true;
    for (const char c : file.substr(0, file.find('.'))) {
        if (c != '_')
            text += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = c == '_';
    }
    return text + "In" + renderers[static_cast<int>(which.renderer)];
}

class Shortcuts : public testing::TestWithParam<Case> {
protected:
    struct Run {
        std::vector<Screenshot> pictures;
        Bytes sound, state;
    };

    static Run play(bool plain) {
        const Case& which = GetParam();
        const bool eightBits = which.renderer == Renderer::scanline8 || which.renderer == Renderer::deferred8;
        Headless tavro;
        tavro.write("game.smc", readBuiltFile(which.cartridge));
        if (which.renderer == Renderer::deferred16)
            tavro.write("config/tavro/tavro.cfg", "NewGfx = 1\n");
        std::string script = plain ? "plain all\naudio sound.wav\n" : "audio sound.wav\n";
        // The 8-bit modes start with the deferred renderer; the 8 key switches it off.
        script += which.renderer == Renderer::scanline8 ? "wait 60\ntap 8\nwait 182\n" : "wait 250\n";
        for (int picture = 0; picture < pictures; ++picture)
            script +=
                "screen " + std::to_string(picture) + ".png\nwait " + std::to_string(framesBetweenPictures) + "\n";
        tavro.play(script + "tap f2\n", {"-s", "-z", "-r", "5", "-v", eightBits ? "1" : "3", "game.smc"});

        Run run{{}, tavro.read("sound.wav"), tavro.read("game.TST")};
        for (int picture = 0; picture < pictures; ++picture)
            run.pictures.push_back(tavro.picture(std::to_string(picture) + ".png"));
        return run;
    }
};

TEST_P(Shortcuts, LeaveEveryPictureSoundAndStateAsThePlainPathHasThem) {
    const Run usual = play(false), plain = play(true);
    for (int picture = 0; picture < pictures; ++picture)
        EXPECT_TRUE(usual.pictures[picture] == plain.pictures[picture]) << "picture " << picture;
    EXPECT_GT(usual.sound.size(), 44u);
    EXPECT_TRUE(usual.sound == plain.sound) << "the sound";
    EXPECT_TRUE(usual.state == plain.state) << "the saved state";
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool underSanitizers = true;
#else
constexpr bool underSanitizers = false;
#endif

// Each workload and the demo in all four renderers; the test cartridges in one each, by turns. A SuperFX left to
// run away takes a minute for its 3,000 frames, and the opcode table is no program. The sanitizers make a run some
// fifteen times slower: under them only the game in play and the still mode 7 plane run, in one renderer each, and
// of the test cartridges the three that poll and stir the most.
std::vector<Case> cases() {
    std::vector<Case> all;
    int turn = 0;
    for (const char* cartridge : {"bench/game.smc", "bench/hires_title.smc", "bench/mode7_still.smc",
                                  "bench/colour_math_still.smc", "demo.smc"}) {
        for (const Renderer renderer :
             {Renderer::scanline8, Renderer::deferred8, Renderer::scanline16, Renderer::deferred16})
            if (!underSanitizers || (static_cast<int>(renderer) == turn % 4 && (turn == 0 || turn == 2)))
                all.push_back({cartridge, renderer});
        ++turn;
    }
    for (const char* cartridge : {"chips/sdd1_picture",  "chips/c4_object",     "sound/two_uploads",
                                  "sound/tune",          "platform/pad_colour", "debugger/counter",
                                  "gui/witness",         "app/tally",           "superfx/picture",
                                  "shell/boots",         "shell/pad_log",       "sa1/teamwork",
                                  "sa1/runaway",         "link/duel",           "capture/still",
                                  "cpu/exerciser",       "tools/lives",         "movie/restless",
                                  "video/hires_columns", "video/mode7_rows",    "video/colour_math_bands",
                                  "core/timing",         "core/stall",          "core/polling",
                                  "core/polling_alias"}) {
        const std::string name = cartridge;
        if (!underSanitizers || name == "movie/restless" || name.starts_with("core/polling"))
            all.push_back({"cartridges/" + name + ".smc", static_cast<Renderer>(turn % 4)});
        ++turn;
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cartridges, Shortcuts, testing::ValuesIn(cases()),
                         [](const auto& test) { return name(test.param); });

} // namespace
} // namespace tavro::test
