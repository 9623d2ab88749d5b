// The two settings files. The program starts from one, plays with the keys that it names, shows it in every window,
// plays again and writes it back.
#include "base/text.h"
#include "fuzz/meddler.h"
#include "fuzz/scene.h"
#include "fuzz/target.h"
#include "gui/input/keyboard.h"
#include "gui/menus.h"
#include "gui/roms/rom_loading.h"
#include "link/connection.h"
#include "platform/pads.h"
#include "shell/config/config_text.h"
#include "shell/config/gui_settings_file.h"

#include <sstream>

namespace tavro::fuzz {
namespace {

using gui::WindowId;

// The window to work, and what is done in it.
constexpr std::size_t visitSize = 9;

// One in eight of all codes, by turns: together they would mostly end the game.
std::vector<KeyCode> someKeys(u8 series) {
    std::vector<KeyCode> keys;
    for (KeyCode key = Key::digit1 + series % 8; key < keyCodeCount; key += 8)
        keys.push_back(key);
    return keys;
}

void openEveryWindow() {
    for (int id = static_cast<int>(WindowId::fileChooser); id <= static_cast<int>(WindowId::keyCombinations); ++id)
        gui::openGuiWindow(static_cast<WindowId>(id));
    gui::openPullDown(gui::Menu::recentRoms);
}

// The settings that only an action uses.
void searchAndDial() {
    gui::raiseWindow(WindowId::cheatSearch);
    gui::closePullDown();
    for (const char shortcut : {'S', 'V'})
        gui::dispatchKeyInput({.character = shortcut});
    link::startConnection(LinkState::dialTerminal);
}

void closeEveryWindow() {
    while (const std::optional<WindowId> window = gui::topWindow())
        gui::closeWindow(*window);
}

void tour(Scene& scene, Input visit) {
    static constexpr WindowId windows[] = {WindowId::fileChooser, WindowId::controllers, WindowId::options,
                                           WindowId::video,       WindowId::sound,       WindowId::link,
                                           WindowId::hotKeys,     WindowId::guiOptions,  WindowId::cheatSearch};
    const u8 series = Input(visit).byte();
    const WindowId window = visit.oneOf(windows);
    for (platform::HostPad& pad : platform::hostPads)
        pad.connected = true;
    scene.folder.write("game.smc", makeQuietGame());
    scene.press([series] { return someKeys(series); }).inGui(openEveryWindow);
    if (series % 2)
        scene.inGui(searchAndDial);
    scene.inGui(closeEveryWindow);
    scene.work(window, visit.rest()).inGui([series] { gui::openRecentRom(series % recentRomCount); });
    scene.leaveGui().wait(2).play({"game.smc"});
}

// The file that the program writes, without its comments, and copies of it with other digits.
Seeds configSeeds() {
    std::string text = "JoyMap1 = 1, 2, 3, 4, 5, 6, 0, 0\r\nCopyMethod = 2\nSaveDirectory = C:\\ ; the root\n";
    std::istringstream lines(formatConfigText());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && isLetter(line.front()))
            text += line + '\n';
    }

    Seeds seeds;
    for (unsigned series = 0; series < 12; ++series) {
        Bytes file(text.begin(), text.end());
        const Bytes digits = noise(file.size(), series);
        for (std::size_t i = 1; i < file.size() && series != 0; ++i) {
            if (isDigit(file[i]) && !isLetter(file[i - 1]) && !isLetter(file[i + 1]))
                file[i] = '0' + digits[i] % (file[i - 1] == ' ' ? 7 : 10);
        }
        seeds.push_back(noise(visitSize, series) + file);
    }
    return seeds;
}

void playConfig(Scene& scene, Input input) {
    const Input visit(input.take(visitSize));
    scene.folder.write(settingsFolder + "TAVRO.CFG", input.rest());
    tour(scene, visit);
}

Seeds guiSettingsSeeds() {
    Seeds seeds;
    for (unsigned series = 0; series < 12; ++series)
        seeds.push_back(noise(20 + 25 * series * series, series));
    return seeds;
}

// The input changes a sound file, in which every field keeps its place.
void playGuiSettings(Scene& scene, Input input) {
    constexpr std::size_t pathsStart = 0x228, pathsEnd = 0x728;
    constexpr Region regions[] = {
        {0, pathsStart}, {pathsStart, 256}, {pathsEnd, guiSettingsFileSize - pathsEnd}, {0, guiSettingsFileSize}};
    scene.setUp(input);
    const Input visit(input.take(visitSize));
    const u8 length = input.byte();

    GuiSettings& settings = scene.settings;
    settings.recentRomNames[0] = settings.recentRomFileNames[0] = {"game.smc"};
    settings.recentRomPaths[0].drive = 2;
    scene.folder.path().copy(settings.recentRomPaths[0].path.data(), settings.recentRomPaths[0].path.size() - 1, 1);
    Bytes file = encodeGuiSettings(settings);
    damage(file, regions, input.rest());
    if (length % 16 == 15)
        file.resize(file.size() * length / 240);
    scene.folder.write(settingsFolder + "TGUICFG.DAT", file);
    tour(scene, visit);
}

} // namespace

const Target configTarget{"config", configSeeds, playConfig};
const Target guiSettingsTarget{"gui-settings", guiSettingsSeeds, playGuiSettings};

} // namespace tavro::fuzz
