/*
 * Plays a prepared list of user actions against the whole program. The builder methods only queue
 * steps; `play` writes the settings, isolates the process, registers the scene as host and GUI
 * extension, and runs the program. From then on the program calls back: `gatherInput` takes at
 * most one step per frame, while steps that need the GUI wait for `guiFrame`. If the GUI is not
 * there yet, keys are pressed to bring it up. When no step is left, the program is asked to quit.
 */
#include "fuzz/scene.h"

#include "app/program.h"
#include "core/keyboard.h"
#include "gui/input/keyboard.h"
#include "gui/session.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/services.h"
#include "settings/config.h"
#include "shell/config/gui_settings_file.h"

#include <iostream>

namespace tavro::fuzz {
namespace {

constexpr platform::Duration frame = platform::Duration(std::chrono::seconds(1)) / 60;

// Waiting steps and some controls have no action, and calling an empty function would throw.
void perform(const gui::Action& action) {
    if (action)
        action();
}

void use(const gui::CheckBox& box) { perform(box.toggle); }
void use(const gui::RadioButton& button) { perform(button.choose); }
void use(const gui::PushButton& button) { perform(button.action); }
void use(const gui::ValueBox& box) { perform(box.press); }
void use(const gui::TextField& field) { perform(field.press); }
void use(const gui::ListBox& list) { perform(list.touched); }
// Catches the kinds of control that have nothing to press. The overloads above win wherever they
// fit.
void use(const auto&) {}

// Below 0x20 a byte is a navigation key, below 0x80 a character, and from there on it touches a
// control, counted round: 0x85 with four controls is number 1.
void workTopWindow(u8 action) {
    constexpr u8 firstControl = 0x80;
    constexpr u8 navigationCount = static_cast<u8>(gui::Navigation::enter) + 1;
    if (action < ' ')
        return gui::dispatchKeyInput({.navigation = static_cast<gui::Navigation>(action % navigationCount)});
    if (action < firstControl)
        return gui::dispatchKeyInput({.character = static_cast<char>(action)});
    if (const std::optional<gui::WindowId> window = gui::topWindow()) {
        if (const gui::Controls controls = gui::findWindow(*window)->controls(); !controls.empty())
            std::visit([](const auto& control) { use(control); }, controls[action % controls.size()]);
    }
}

// The program sees no file, device or network but ours, and nothing of the user's environment.
void isolate(const test::TemporaryFolder& folder) {
    for (const char* name : {"CMDLINE", "BLASTER", "TAVRO_COM1", "TAVRO_COM2", "TAVRO_COM3", "TAVRO_COM4"})
        unsetenv(name);
    setenv("XDG_CONFIG_HOME", folder.path("config").c_str(), true);
    platform::refuse(platform::Service::ipx);
    // The error output stays open, since `fail` writes there.
    if (!platform::changeDir(folder.path()) || !platform::confineFiles(folder.path()) ||
        !std::freopen("/dev/null", "r", stdin) || !std::freopen("/dev/null", "w", stdout))
        fail("cannot isolate the program");
}

} // namespace

void Scene::setUp(Input& input) {
    // Mostly the modes that both renderers have and that cost least.
    static constexpr int screenModes[] = {1, 3, 1, 3, 1, 3, 3, 5, 0, 2, 4, 5, 6, 7, 8, 9, 10};
    // Three bytes are taken in this order, whatever they contain, so the rest of the input keeps
    // its meaning.
    const int screenMode = input.oneOf(screenModes);
    const u8 picture = input.byte();
    const u8 sound = input.byte();

    arguments.insert(arguments.end(), {"-v", std::to_string(screenMode)});
    arguments.insert(arguments.end(), {"-s", "-r", std::to_string((sound >> 5) % sampleRateCount)});
    for (const auto& [wanted, letters] :
         {std::pair{picture & 0x02, "-y"}, {picture & 0x04, "-n"}, {picture & 0x08, "-c"}, {sound & 0x01, "-z"}}) {
        if (wanted)
            arguments.push_back(letters);
    }
    settings.outputFilterEngine = static_cast<OutputFilter>((picture >> 5) % 3);
    settings.soundInterpolation = sound & 0x02;
    settings.soundLowPass = sound & 0x04;
    settings.soundSurround = sound & 0x08;
    settings.soundBuffered = sound & 0x10;
    const bool deferredRendererExists = screenMode <= 4 || screenMode == 6 || screenMode == 9;
    // Goes in front of all steps queued so far, and takes effect only when the program is running.
    steps.push_front({[=] { options.deferredRendererEnabled = picture & 0x01 && deferredRendererExists; }});
}

Scene& Scene::then(gui::Action action) {
    steps.push_back({std::move(action)});
    return *this;
}

Scene& Scene::wait(int frames) {
    // Adds empty steps, each of which uses up one frame.
    steps.resize(steps.size() + frames);
    return *this;
}

Scene& Scene::press(const std::function<std::vector<KeyCode>()>& keys) {
    // The keys are asked for when the step runs, not when it is queued, so they can depend on the
    // program's state by then.
    then([keys] {
        for (const KeyCode key : keys())
            setKeyState(key, KeyState::down);
    });
    return wait(1).then(releaseAllKeys);
}

Scene& Scene::press(KeyCode key) {
    return press([key] { return std::vector{key}; });
}

Scene& Scene::type(u8 scanCode, char character) {
    for (const bool down : {true, false}) {
        const platform::KeyStroke stroke{.scanCode = scanCode, .down = down, .character = static_cast<u8>(character)};
        then([stroke] { platform::queueInput(stroke); }).wait(2);
    }
    return *this;
}

Scene& Scene::inGui(gui::Action action) {
    steps.push_back({std::move(action), true});
    return *this;
}

Scene& Scene::work(gui::WindowId window, ByteView actions) {
    // The screen is drawn only after several actions, because that is what takes the time.
    constexpr std::size_t actionsPerFrame = 4;
    // The first byte's lowest bit picks the row, and the same byte is used again below as the
    // first action.
    inGui([window, row = Input(actions).byte() % 2] {
        gui::openGuiWindow(window);
        gui::findWindow(window)->chosenFromMenu(row);
    });
    for (Input input(actions); !input.empty();)
        inGui([some = input.take(actionsPerFrame)] { std::ranges::for_each(some, workTopWindow); });
    return *this;
}

Scene& Scene::leaveGui() { return inGui(gui::requestReturnToGame); }

void Scene::play(const std::vector<std::string>& moreArguments) {
    // A settings file that is already in the folder takes precedence.
    if (const std::string name = settingsFolder + "TGUICFG.DAT"; !folder.exists(name))
        folder.write(name, encodeGuiSettings(settings));
    isolate(folder);
    platform::useHost(*this);
    gui::extensions.push_back(this);
    arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
    runProgram(arguments);
}

void Scene::gatherInput() {
    // May be called many times within a frame; the further calls do nothing.
    if (platform::now() < nextFrame)
        return;
    nextFrame = platform::now() + frame;
    if (steps.empty())
        platform::requestQuit();
    else if (steps.front().needsGui)
        pressOnToGui();
    else
        takeStep();
}

void Scene::guiFrame() {
    if (!steps.empty() && steps.front().needsGui)
        takeStep();
}

void Scene::takeStep() {
    // Removed from the queue before it runs, so the action finds the list in order and may add to
    // it.
    const Step step = std::move(steps.front());
    steps.pop_front();
    framesWaited = 0;
    perform(step.action);
}

// Stops the game, or answers the notice that holds up the GUI. When neither helps, the user gives up.
void Scene::pressOnToGui() {
    constexpr int patience = 40;
    // The 40th frame in a row without a step taken ends the run, so a scene can't hang here.
    if (++framesWaited == patience)
        platform::requestQuit();
    else if (!guiOpen)
        setKeyState(Key::escape, KeyState::down);
    else if (framesWaited > 2)
        setKeyState(Key::z, framesWaited % 2 ? KeyState::down : KeyState::up);
}

void fail(std::string_view complaint) {
    std::cerr << "tavro-fuzz: " << complaint << std::endl;
    std::abort();
}

} // namespace tavro::fuzz
