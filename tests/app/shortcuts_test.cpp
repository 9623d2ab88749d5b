// The program's shortcuts change nothing that the console computes. Each case runs 3,000 frames as usual, once more
// with every shortcut switched off, and for the workloads once more for each shortcut switched off alone; every run
// must agree with the usual one in a picture every few frames, in its sound and in the state saved at the end, byte
// for byte.
#include "base/shortcuts.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace tavro::test {
namespace {

enum class Renderer { scanline8, deferred8, scanline16, deferred16 };

constexpr Renderer renderers[] = {Renderer::scanline8, Renderer::deferred8, Renderer::scanline16, Renderer::deferred16};

struct Case {
    std::string cartridge; // below the build folder
    Renderer renderer;
    bool hiResOutput = false;              // screen mode 5, 512 pixels wide, in place of 3
    std::vector<std::string_view> alone{}; // the shortcuts also switched off one at a time
};

constexpr int frames = 3000;
// 150 pictures in all, as many as their encoding allows in the time: a shortcut that put back a stale picture now and
// then would have to miss every one of them to go unseen.
constexpr int framesBetweenPictures = 20;
constexpr int pictures = frames / framesBetweenPictures;

bool eightBits(Renderer renderer) { return renderer == Renderer::scanline8 || renderer == Renderer::deferred8; }
bool deferred(Renderer renderer) { return renderer == Renderer::deferred8 || renderer == Renderer::deferred16; }

// Where each shortcut acts. Those outside the video compute the same whatever the renderer and the screen mode.
enum class Reach { outsideTheVideo, everyRenderer, deferredRenderer, scanlineRenderer, scanline16Renderer };

constexpr std::pair<std::string_view, Reach> reaches[] = {
    {"polling-turns", Reach::outsideTheVideo},        {"port-wait", Reach::outsideTheVideo},
    {"mode7-plane-span", Reach::everyRenderer},       {"mode7-groups", Reach::everyRenderer},
    {"same-sprite-lists", Reach::everyRenderer},      {"sprite-pairs", Reach::scanlineRenderer},
    {"one-mixer-pass", Reach::outsideTheVideo},       {"unchanged-frame", Reach::deferredRenderer},
    {"hi-res-halves", Reach::deferredRenderer},       {"unchanged-lines", Reach::scanline16Renderer},
    {"repeated-blocks", Reach::outsideTheVideo},      {"blended-palettes", Reach::scanline16Renderer},
    {"same-fixed-colour", Reach::scanline16Renderer}, {"same-line-choices", Reach::scanline16Renderer},
    {"plain-memory", Reach::outsideTheVideo},         {"voice-runs", Reach::outsideTheVideo},
    {"echo-lanes", Reach::outsideTheVideo},           {"nibble-lanes", Reach::outsideTheVideo},
    {"hdma-unit-senders", Reach::outsideTheVideo},
};
// Each shortcut's name once, and no other.
constexpr bool eachShortcutHasItsReach() {
    if (std::size(reaches) != shortcutNames.size())
        return false;
    for (const std::string_view shortcut : shortcutNames)
        if (std::ranges::count(reaches, shortcut, &std::pair<std::string_view, Reach>::first) != 1)
            return false;
    return true;
}
static_assert(eachShortcutHasItsReach(), "each shortcut is run alone somewhere");

// The shortcuts that can change something in this renderer, with or without those outside the video.
std::vector<std::string_view> actingIn(Renderer renderer, bool outsideTheVideo) {
    std::vector<std::string_view> acting;
    for (const auto& [shortcut, reach] : reaches)
        if ((reach == Reach::outsideTheVideo && outsideTheVideo) || reach == Reach::everyRenderer ||
            (reach == Reach::deferredRenderer && deferred(renderer)) ||
            (reach == Reach::scanlineRenderer && !deferred(renderer)) ||
            (reach == Reach::scanline16Renderer && renderer == Renderer::scanline16))
            acting.push_back(shortcut);
    return acting;
}

// The shortcuts outside the video, which act the same in every renderer.
std::vector<std::string_view> outsideTheVideo() {
    std::vector<std::string_view> outside;
    for (const auto& [shortcut, reach] : reaches)
        if (reach == Reach::outsideTheVideo)
            outside.push_back(shortcut);
    return outside;
}

// "bench/mode7_still.smc" in the deferred 8-bit renderer is "Mode7StillInDeferred8", and "bench/hires_title.smc" in
// screen mode 5 in the scanline renderer "HiresTitleInScanline16HiRes".
std::string name(const Case& which) {
    static constexpr const char* names[] = {"Scanline8", "Deferred8", "Scanline16", "Deferred16"};
    const std::string file = which.cartridge.substr(which.cartridge.rfind('/') + 1);
    std::string text;
    bool upper = true;
    for (const char c : file.substr(0, file.find('.'))) {
        if (c != '_')
            text += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = c == '_';
    }
    return text + "In" + names[static_cast<int>(which.renderer)] + (which.hiResOutput ? "HiRes" : "");
}

std::string pictureName(int picture) { return std::to_string(picture) + ".png"; }

class Shortcuts : public testing::TestWithParam<Case> {
protected:
    // Switched off: nothing, "all" or the name of one shortcut.
    static std::unique_ptr<Headless> play(std::string_view switchedOff) {
        const Case& which = GetParam();
        auto tavro = std::make_unique<Headless>();
        tavro->write("game.smc", readBuiltFile(which.cartridge));
        if (which.renderer == Renderer::deferred16)
            tavro->write("config/tavro/tavro.cfg", "NewGfx = 1\n");
        std::string script = switchedOff.empty() ? "" : "plain " + std::string(switchedOff) + "\n";
        script += "audio sound.wav\n";
        // The 8-bit modes start with the deferred renderer; the 8 key switches it off.
        if (which.renderer == Renderer::scanline8)
            script += "wait 60\ntap 8\n";
        for (int picture = 0; picture < pictures; ++picture)
            script += "wait " + std::to_string(framesBetweenPictures) + "\nscreen " + pictureName(picture) + "\n";
        const char* const mode = eightBits(which.renderer) ? "1" : which.hiResOutput ? "5" : "3";
        tavro->play(script + "tap f2\n", {"-s", "-z", "-r", "5", "-v", mode, "game.smc"});
        return tavro;
    }

    // The pictures are compared as files, where the runs left them, and so need not all be held at once.
    static void expectSame(const Headless& usual, const Headless& other, std::string_view switchedOff) {
        int differing = 0, first = -1;
        for (int picture = 0; picture < pictures; ++picture)
            if (usual.read(pictureName(picture)) != other.read(pictureName(picture)) && differing++ == 0)
                first = picture;
        EXPECT_EQ(differing, 0) << "pictures of " << pictures << " differ with " << switchedOff
                                << " switched off, the first of them number " << first;
        EXPECT_TRUE(usual.read("sound.wav") == other.read("sound.wav")) << "the sound with " << switchedOff << " off";
        EXPECT_TRUE(usual.read("game.TST") == other.read("game.TST")) << "the state with " << switchedOff << " off";
    }
};

TEST_P(Shortcuts, LeaveEveryPictureSoundAndStateAsThePlainPathHasThem) {
    const std::unique_ptr<Headless> usual = play("");
    EXPECT_GT(usual->read("sound.wav").size(), 44u);
    expectSame(*usual, *play("all"), "all");
    for (const std::string_view shortcut : GetParam().alone)
        expectSame(*usual, *play(shortcut), shortcut);
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool underSanitizers = true;
#else
constexpr bool underSanitizers = false;
#endif

// Each workload and the demo in all four renderers, with each shortcut of the video that acts there also switched off
// alone, and those outside the video in one renderer, by turns; the hi-res title and the colour math still in screen
// mode 5 as well. The test cartridges in all four renderers, and in one of them, by turns, with each shortcut outside
// the video also switched off alone: they play the sounds, the HDMA and the chips that the workloads do not.
// The sanitizers make a run some fifteen times slower: under them only the game in play and the still mode 7 plane
// run, in one renderer each and with all shortcuts off together, and of the test cartridges the three that poll
// and stir the most, by turns.
std::vector<Case> cases() {
    std::vector<Case> all;
    int turn = 0;
    for (const char* cartridge : {"bench/game.smc", "bench/hires_title.smc", "bench/mode7_still.smc",
                                  "bench/colour_math_still.smc", "demo.smc"}) {
        const std::string name = cartridge;
        for (const Renderer renderer : renderers) {
            if (!underSanitizers)
                all.push_back({name, renderer, false, actingIn(renderer, static_cast<int>(renderer) == turn % 4)});
            else if (static_cast<int>(renderer) == turn % 4 && (turn == 0 || turn == 2))
                all.push_back({name, renderer});
            if (!underSanitizers && !eightBits(renderer) &&
                (name == "bench/hires_title.smc" || name == "bench/colour_math_still.smc"))
                all.push_back({name, renderer, true, actingIn(renderer, false)});
        }
        ++turn;
    }
    // Every test cartridge but two: a SuperFX left to run away (superfx/runaway) takes a minute for its 3,000
    // frames, and the opcode table (debugger/opcodes) is no program.
    for (const char* cartridge : {"chips/sdd1_picture",  "chips/c4_object",     "sound/two_uploads",
                                  "sound/tune",          "platform/pad_colour", "debugger/counter",
                                  "gui/witness",         "app/tally",           "superfx/picture",
                                  "shell/boots",         "shell/pad_log",       "sa1/teamwork",
                                  "sa1/runaway",         "link/duel",           "capture/still",
                                  "cpu/exerciser",       "tools/lives",         "movie/restless",
                                  "video/hires_columns", "video/mode7_rows",    "video/colour_math_bands",
                                  "video/game_scene",    "video/mode7_floor",   "video/mosaic_blank",
                                  "video/iris_wipe",     "core/timing",         "core/stall",
                                  "core/polling",        "core/polling_alias",  "sound/echo_room",
                                  "core/cpu_lines",      "video/sprite_limits", "video/extbg_blank",
                                  "sa1/console_rules",   "video/window_edges"}) {
        const std::string name = cartridge, file = "cartridges/" + name + ".smc";
        if (!underSanitizers)
            for (const Renderer renderer : renderers)
                all.push_back(
                    {file, renderer, false,
                     static_cast<int>(renderer) == turn % 4 ? outsideTheVideo() : std::vector<std::string_view>{}});
        else if (name == "movie/restless" || name.starts_with("core/polling"))
            all.push_back({file, static_cast<Renderer>(turn % 4)});
        ++turn;
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cartridges, Shortcuts, testing::ValuesIn(cases()),
                         [](const auto& test) { return name(test.param); });

} // namespace
} // namespace tavro::test
