// MANETTES: one player's input device and keys, and the calibration of a stick.
#include "core/bus/memory_map.h"
#include "gui/modal.h"
#include "gui/windows/built_in.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/input/default_key_maps.h"
#include "shell/input/joysticks.h"
#include "shell/input/players.h"

namespace tavro::gui {

namespace {

struct DeviceChoice {
    std::string_view name;
    InputDevice device;
};

// The position here is the row in the list, and applyControllerDevice() uses the list's cursor as
// an index into it. The first entry must have the lowest device value, because deviceName() starts
// from it.
constexpr DeviceChoice deviceChoices[] = {
    {"NONE            ", InputDevice::none},
    {"KEYBOARD        ", InputDevice::keyboard},
    {"2BUTTONJOYSTICK ", InputDevice::joystick2Buttons},
    {"4BUTTONJOYSTICK ", InputDevice::gamepad},
    {"6BUTTONJOYSTICK ", InputDevice::joystick6Buttons},
    {"8BUTTONJOYSTICK ", InputDevice::joystick8Buttons},
    {"SIDEWINDERPAD1  ", InputDevice::sidewinder1},
    {"SIDEWINDERPAD2  ", InputDevice::sidewinder2},
    {"SIDEWINDERPAD3  ", InputDevice::sidewinder3},
    {"SIDEWINDERPAD4  ", InputDevice::sidewinder4},
    {"GAMEPAD PRO P0  ", InputDevice::gamepadPro0},
    {"GAMEPAD PRO P1  ", InputDevice::gamepadPro1},
    {"PARALLEL LPT1 P1", InputDevice::lpt1Pad1},
    {"PARALLEL LPT1 P2", InputDevice::lpt1Pad2},
    {"PARALLEL LPT2 P1", InputDevice::lpt2Pad1},
    {"PARALLEL LPT2 P2", InputDevice::lpt2Pad2},
};

// The configuration file can name a few devices that the list lacks; they show as the one numbered just below.
std::string deviceName(InputDevice device) {
    // Searches the whole table for the highest value that is not above the device. If 2 and 5 were
    // listed, device 4 would show the name of 2.
    const DeviceChoice* nearest = deviceChoices;
    for (const DeviceChoice& choice : deviceChoices)
        if (choice.device <= device && choice.device > nearest->device)
            nearest = &choice;
    return std::string(nearest->name);
}

// One key field and its label. The index is the key's place in the array that is passed to
// addKeyFields(): a PadButton for the key map, 0 to 3 for turbo and diagonal keys.
struct KeySlot {
    std::string_view label;
    int labelX;
    Point field;
    int index;
};

constexpr KeySlot buttonSlots[] = {
    {"  HAUT", 5, {45, 100}, PadButton::up},     {"A", 75, {85, 100}, PadButton::a},
    {"  BAS ", 5, {45, 110}, PadButton::down},   {"B", 75, {85, 110}, PadButton::b},
    {"GAUCHE", 5, {45, 120}, PadButton::left},   {"X", 75, {85, 120}, PadButton::x},
    {"DROITE", 5, {45, 130}, PadButton::right},  {"Y", 75, {85, 130}, PadButton::y},
    {" START", 5, {45, 140}, PadButton::start},  {"L", 75, {85, 140}, PadButton::l},
    {"SELECT", 5, {45, 150}, PadButton::select}, {"R", 75, {85, 150}, PadButton::r},
};
// The indices follow the order in which the keys are stored, A, B, X, Y, and not the layout, where
// X and Y stand to the left.
constexpr KeySlot turboSlots[] = {
    {"A", 155, {165, 100}, 0}, {"B", 155, {165, 110}, 1}, {"X", 115, {125, 100}, 2}, {"Y", 115, {125, 110}, 3}};
constexpr KeySlot diagonalSlots[] = {
    {"UL", 152, {165, 135}, 0}, {"UR", 152, {165, 145}, 1}, {"DL", 112, {125, 135}, 2}, {"DR", 112, {125, 145}, 3}};

void addKeyFields(Controls& table, std::span<const KeySlot> slots, std::span<KeyCode> keys) {
    for (const KeySlot& slot : slots) {
        table.push_back(Label{{slot.labelX, slot.field.y + 1}, std::string(slot.label)});
        // The callback holds a reference to the stored key itself, so it still works after the
        // span is gone. The array behind the span must outlive the controls.
        table.push_back(keyField(slot.field, keys[slot.index], [&key = keys[slot.index]](KeyCode answer) {
            key = answer;
            dropPadDiagonals();
        }));
    }
}

const Notice holdUpLeft{
    {75, 103, 192, 135}, {{108, "TENEZ HAUT/GAUCHE "}, {116, "ET APPUYEZ SUR UNE"}, {124, "TOUCHE/BOUTON"}}, 80};
const Notice holdDownRight{
    {75, 103, 192, 143}, {{108, "TENEZ BAS/DROITE"}, {116, "ET APPUYEZ SUR  "}, {124, "UNE TOUCHE/BOUTON"}}, 80};

// Shows one player at a time and rebuilds its controls from the settings on each call, so it has
// no copies to keep in step. The list's cursor is only a proposal: the device in use stands in the
// "CDV:" line, and changes when "GO!" or the check box applies the row.
class ControllerWindow final : public Window {
    // The calibration is one flat array: port 0 has elements 0 to 3, and port 1 has 4 to 7.
    static constexpr int thresholdsPerPort = 4;

    void chosenFromMenu(int row) override { player = row; }

    Frame frame() override { return {"MANETTES... ", 189, 166}; }

    Controls controls() override {
        Controls table{
            heading({5, 15}, "JOUEUR #" + std::to_string(player + 1) + " CONTROLE:"),
            heading({5, 25}, "CONFIG :"),
            ListBox{&devices, {{10, [](int row) { return std::string(deviceChoices[row].name); }}}},
            PushButton{{125, 34, 155, 45}, "GO!", [this] { applyControllerDevice(); }},
            PushButton{{125, 50, 185, 61}, "CALIBRER ", [this] { calibrateGamePort(); }},
            heading({6, 82}, "CDV:" + deviceName(inputDeviceOf(player))),
            heading({5, 91}, "TOUC.:"),
            heading({115, 91}, "TURBO :"),
            heading({115, 126}, "DIAGONALES:"),
            checkBox({5, 162}, "UTILISER PAD PORT 209H", guiSettings.usePort209[player], {},
                     [this] { applyControllerDevice(); }),
        };
        addKeyFields(table, buttonSlots, keyMapOf(player));
        addKeyFields(table, turboSlots, guiSettings.turboKeys[player]);
        addKeyFields(table, diagonalSlots, guiSettings.diagonalKeys[player]);
        return table;
    }

    // The setting is 0 or 1 for each player and serves directly as the index of the port's address
    // and thresholds.
    [[nodiscard]] int port() const { return guiSettings.usePort209[player]; }

    void applyControllerDevice() const {
        // Only the first threshold of the port is cleared, as it alone is the mark. This must come
        // before calibrateJoysticks(), so that the old calibration is not taken as valid.
        guiSettings.joystickCalibration[port() * thresholdsPerPort] = 0; // stands for "not calibrated"
        // Stores the chosen device for the player and keeps a copy. The next line then fills the
        // player's key map with the defaults for that device, so keys set by hand are replaced,
        // also when only the check box was changed.
        const InputDevice device = inputDeviceOf(player) = deviceChoices[devices.cursor()].device;
        (port() == 0 ? setDefaultKeyMap : setDefaultKeyMapSecondPort)(keyMapOf(player), device, player);
        calibrateJoysticks();
        decideMultitap();
    }

    // Each threshold lies halfway between the stick at rest and the stick pushed all the way.
    void calibrateGamePort() const {
        const InputDevice device = inputDeviceOf(player);
        const bool fourAxes = device == InputDevice::joystick6Buttons || device == InputDevice::joystick8Buttons;
        // The range test relies on the two-axis sticks lying next to each other in InputDevice.
        // For other devices the button does nothing.
        if (!fourAxes && (device < InputDevice::joystick2Buttons || device > InputDevice::joystick4Buttons))
            return;
        const auto read = [&] {
            return (fourAxes ? readGamePortFourAxes : readGamePortTwoAxes)(gamePortAddresses[port()]);
        };
        // The rest position is read at once, without a notice, so the stick must be left alone
        // when the button is pressed.
        const AxisTimes centre = read();
        const auto measure = [&](const Notice& instruction) {
            showNotice(instruction);
            waitCalibrationKey();
            const AxisTimes pushed = read();
            // If an axis reads 100 at rest and 20 when pushed, the threshold is 60. Element 0 is
            // the horizontal axis and element 1 the vertical one.
            return std::pair{(centre[0] + pushed[0]) / 2, (centre[1] + pushed[1]) / 2};
        };
        // The order must match the notices: the first push gives the left and upper thresholds,
        // the second the right and lower ones.
        const auto [left, up] = measure(holdUpLeft);
        const auto [right, down] = measure(holdDownRight);
        // The thresholds go into the table in use and also into the settings, both in the order
        // left, up, right, down. Even with four axes, only the first two are calibrated here.
        joystickThresholds[port()][0] = {left, up, right, down};
        std::ranges::copy(std::array{left, up, right, down},
                          guiSettings.joystickCalibration.begin() + port() * thresholdsPerPort);
    }

    // Counted from 0 and shown as one more. It keeps its value while the window is closed, until a
    // menu row sets it again.
    int player = 0;
    ScrollList devices{{.box = {5, 34, 108, 77}, .firstRowY = 36, .rows = 5, .rowHeight = 8, .rowBias = 1},
                       std::size(deviceChoices)};
};

} // namespace

void dropPadDiagonals() {
    constexpr KeyCode lastAllowed = 0x80;
    // Goes through the keys of all players, not just the one shown. A key of 0x80 stays, while
    // 0x81 becomes 0.
    for (auto& keys : guiSettings.diagonalKeys)
        std::ranges::replace_if(
            keys, [](KeyCode key) { return key > lastAllowed; }, 0);
}

Window& controllerWindow() { return theOnly<ControllerWindow>(); }

} // namespace tavro::gui
