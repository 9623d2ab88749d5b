// The lists that belong to a game: its cheats (.CHT) and its key combinations (.CMB). Each is loaded, takes effect
// in the game, is worked on in its window, and takes effect again.
#include "fuzz/meddler.h"
#include "fuzz/scene.h"
#include "fuzz/target.h"
#include "gui/roms/rom_loading.h"
#include "tools/cheats/cheat_file.h"
#include "tools/cheats/cheat_table.h"

namespace tavro::fuzz {
namespace {

// The bytes that go to `Scene::work`. They come ahead of the file, which can then be all the rest
// of the input, whatever its length.
constexpr std::size_t actionsSize = 12;

Seeds cheatSeeds() {
    using enum CheatEntry::Target;
    const std::vector<CheatEntry> entries{
        {.address = 0x7E0010, .value = 9, .description = "LIVES"},
        {.address = 0x7FFFFF, .copyHead = true},
        {.address = 0x00420B, .value = 0xFF, .description = "EIGHTEEN LETTERS.."},
        {.target = romImage, .address = 0x1000, .value = 0xDB},
        {.target = sram, .address = 0xFFFF, .disabled = true},
        {.address = 0xC0FFFF, .copyHead = true},
    };
    // One entry more than the table's capacity. Only kind 0 gets this file; the other kinds get
    // the six varied entries.
    const Bytes full = encodeCheatFile(std::vector(CheatTable::capacity + 1, entries[0]));
    Seeds seeds;
    for (u8 kind = 0; kind < cartridgeKindCount; ++kind) {
        const Bytes start = Bytes{kind} + noise(actionsSize, kind);
        seeds.push_back(start + (kind == 0 ? full : encodeCheatFile(entries)));
        seeds.push_back(start + noise(400, kind)); // taken for the old layout
    }
    return seeds;
}

// The input is the game's kind, then the actions, then the cheat file. The game is loaded from the
// GUI, so `play` gets no arguments.
void playCheats(Scene& scene, Input input) {
    scene.folder.write("game.smc", makeQuietGame(input.byte()));
    const ByteView actions = input.take(actionsSize);
    scene.folder.write("game.cht", input.rest());
    scene.settings.autoLoadCheatFile = true;
    scene.inGui([&] { gui::loadRomFromGui({scene.folder.path(), "game.smc"}); }).wait(2);
    scene.work(gui::WindowId::cheatList, actions).leaveGui().wait(2).play({});
}

Seeds combinationSeeds() {
    constexpr std::size_t headingSize = 22;
    Seeds seeds;
    for (const u8 count : {1, 2, 3, 5, 9, 20, 50, 51}) {
        // The count stands right after the heading, and each combination follows as 20 bytes of
        // noise, its steps and four single bytes.
        Bytes file = Bytes(headingSize) + Bytes{count};
        for (u8 number = 0; number < count; ++number) {
            Bytes steps = noise(KeyCombination::maxSteps, count + number);
            // Keeps each step from 1 to `firstInvalidStep` - 1: a noise byte of 0 becomes 1, and
            // so does one of `firstInvalidStep` - 1.
            for (u8& step : steps)
                step = 1 + step % (KeyCombination::firstInvalidStep - 1);
            // Number 13 gets `Key::q` + 3 and `follows` 1. From the eleventh combination on the
            // trigger keys repeat, so longer lists have several on one key.
            const u8 triggerKey = Key::q + number % 10, player = number % (localPlayerCount + 1), follows = number % 2;
            file = file + noise(20, number) + steps + Bytes{triggerKey, 0, player, follows};
        }
        for (const u8 gameSpecific : {0, 1})
            seeds.push_back(Bytes{gameSpecific} + noise(actionsSize, seeds.size()) + file);
    }
    return seeds;
}

// Reads the list as it is when called, and still gives one key if the list is empty.
std::vector<KeyCode> triggerKeys() {
    std::vector<KeyCode> keys{Key::left};
    for (const KeyCombination& combination : chosenComboList().used())
        keys.push_back(combination.triggerKey);
    return keys;
}

void playCombinations(Scene& scene, Input input) {
    scene.settings.comboListGameSpecific = input.byte() % 2;
    scene.settings.inputDevicePlayer3 = scene.settings.inputDevicePlayer4 = InputDevice::keyboard;
    const ByteView actions = input.take(actionsSize);
    scene.folder.write(scene.settings.comboListGameSpecific ? "game.cmb" : settingsFolder + "DATA.CMB", input.rest());
    scene.folder.write("game.smc", makeQuietGame());
    // `triggerKeys` is passed uncalled, since no list is loaded yet. The second press asks again,
    // and so gets the keys as the window's actions left them.
    scene.press(triggerKeys).wait(5).work(gui::WindowId::keyCombinations, actions).leaveGui().press(triggerKeys);
    scene.play({"-2", "1", "game.smc"});
}

} // namespace

const Target cheatsTarget{"cht", cheatSeeds, playCheats};
const Target combinationsTarget{"cmb", combinationSeeds, playCombinations};

} // namespace tavro::fuzz
