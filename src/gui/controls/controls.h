// The controls that windows are made of. A window describes itself as a table of them, and that one table is what is
// drawn, what the mouse hits and what shortcut letters reach. The table is built anew for every use, so it holds
// plain values (is the box ticked? what does the label say?) and the actions that change them:
//
//     return {
//         heading({5, 15}, "OPTIONS SON :"),
//         checkBox({11, 21}, "ACTIVER SON", config.sound, {'E', 0}),
//         PushButton{.area = {20, 30, 56, 41}, .text = "OUI", .action = confirm},
//     };
//
// Positions count from the window's top-left corner, title bar included. Controls are drawn in the table's order; a
// press goes to the first that it hits. Push buttons act when they are released, all others when they are pressed.
#pragma once

#include "gui/canvas/painter.h"
#include "gui/controls/scroll_list.h"
#include "settings/key_codes.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavro::gui {

using Action = std::function<void()>;

// The capital letter that works a control, in either case, and which character of its text is underlined.
struct Shortcut {
    char key = 0;
    std::optional<int> mark = {};
};

struct Label {
    Point at;
    std::string text;
    Ink ink = Ink::label;
    std::optional<int> mark = {};
};

// `at` is the icon's place; the label follows it at `labelOffset`.
struct CheckBox {
    enum class Tick { off, on, crossed };

    Point at;
    std::string label;
    Tick tick;
    Action toggle;
    Shortcut shortcut = {};
    Point labelOffset = {14, 4};
    Ink ink = Ink::label;
};

struct RadioButton {
    Point at;
    std::string label;
    bool on;
    Action choose;
    Point labelOffset = {11, 2};
    char shortcut = 0;
    Ink ink = Ink::label;
};

// Drawn one pixel wider than `area`, which is what the pointer must be in.
struct PushButton {
    Rect area;
    std::string text;
    Action action;
    Point textOffset = {4, 3};
    bool actsAtPress = false; // the + and - of a number
    char shortcut = 0;
};

// A value in a sunken box: a number, a key's name. With no text, a black panel to draw on.
struct ValueBox {
    Rect box;
    std::string text = {};
    Point textOffset = {2, 1};
    Action press = {}; // anywhere but on the box's last column
    char shortcut = 0;
};

// While it is `active` it shows a blinking cursor and takes the printable characters and the backspaces that the
// window's own key handler leaves. `edit` receives the text as each of them would make it.
struct TextField {
    Rect box;
    std::string text;
    std::size_t limit;
    bool active;
    std::function<void(const std::string&)> edit;
    Action press = {};
    Point textOffset = {1, 2};
    Ink ink = Ink::value;
};

// The track runs right from `at`, `pixelsPerStep` for each value from 0 to `maximum`.
struct Slider {
    Point at;
    int value;
    int maximum;
    int pixelsPerStep;
    std::function<void(int)> set; // at the press, and on every frame that the knob is held
};

// Shows a ScrollList, which the window keeps. Keys reach it only through ScrollList::navigate.
struct ListBox {
    struct Column {
        int x;
        std::function<std::string(int entry)> text;
    };

    ScrollList* list;
    std::vector<Column> columns;
    bool showsCursor = true;
    Action touched = {}; // on every frame that the mouse works the list
    Action doubleClick = {};
};

// For what no other control draws.
struct Drawing {
    std::function<void(const Painter&)> draw;
};

// Unseen. It hears of a press in `area`, which then goes on to the controls after it.
struct Hotspot {
    Rect area;
    Action press;
};

using Control =
    std::variant<Label, CheckBox, RadioButton, PushButton, ValueBox, TextField, Slider, ListBox, Drawing, Hotspot>;
using Controls = std::vector<Control>;

[[nodiscard]] inline Label heading(Point at, std::string text) { return {at, std::move(text), Ink::heading}; }
[[nodiscard]] inline Label softLabel(Point at, std::string text) { return {at, std::move(text), Ink::softLabel}; }

[[nodiscard]] constexpr CheckBox::Tick tickIf(bool on) { return on ? CheckBox::Tick::on : CheckBox::Tick::off; }

// A check box for a flag. `changed` runs after each toggle.
template <class Flag>
[[nodiscard]] CheckBox checkBox(Point at, std::string label, Flag& flag, Shortcut shortcut = {}, Action changed = {}) {
    const auto toggle = [&flag, changed = std::move(changed)] {
        flag = !flag;
        if (changed)
            changed();
    };
    return {at, std::move(label), tickIf(flag), toggle, shortcut};
}

// The radio button that gives `setting` the value `choice`.
template <class Setting, class Choice>
[[nodiscard]] RadioButton radioButton(Point at, std::string label, Setting& setting, Choice choice,
                                      Point labelOffset = {11, 2}) {
    const auto value = static_cast<Setting>(choice);
    return {at, std::move(label), setting == value, [&setting, value] { setting = value; }, labelOffset};
}

// The + or - of a number: 9 by 11 pixels from `at`.
[[nodiscard]] PushButton stepButton(Point at, std::string sign, Action step);

// The name of a key in a box of 21 by 7 pixels. A press asks for another key and hands it to `bind`; Escape and F1
// stand for no key.
[[nodiscard]] ValueBox keyField(Point at, KeyCode key, std::function<void(KeyCode)> bind);
[[nodiscard]] ValueBox keyField(Point at, KeyCode& key);

// What the window stack does with a table.
void drawControls(const Controls& controls, const Painter& painter, std::optional<Rect> sunkenButton);
void pressControls(const Controls& controls, Point at);
void releaseButton(const Controls& controls, Rect area);
void typeIntoControls(const Controls& controls, char character);

} // namespace tavro::gui
