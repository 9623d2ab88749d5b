/*
 * Draws the control tables of windows and hands them presses, releases and typed characters.
 * drawControls, pressControls and typeIntoControls walk a table in order, and std::visit picks the
 * overload of draw, press or type for each control's kind; a press or a character stops at the
 * first control that claims it. Buttons, sliders and lists put what must outlast the press into
 * the shared `capture`, because the table is built anew for every use. For the same reason
 * releaseButton finds the held button again by its area.
 */
#include "gui/controls/controls.h"

#include "gui/canvas/colours.h"
#include "gui/controls/capture.h"
#include "gui/input/interrupts.h"
#include "gui/input/key_input.h"
#include "gui/key_names.h"
#include "gui/modal.h"

namespace tavro::gui {

namespace {

void run(const Action& action) {
    if (action)
        action();
}

// Drawing

void draw(const Label& label, const Painter& painter) {
    painter.text(label.at, label.text, label.ink);
    if (label.mark)
        painter.shortcutMark(label.at, *label.mark);
}

void draw(const CheckBox& box, const Painter& painter) {
    // The order must match CheckBox::Tick, whose value is the index.
    static constexpr const GuiIcon* icons[] = {&guiIconBoxOff, &guiIconBoxOn, &guiIconBoxCrossed};
    draw(Label{box.at + box.labelOffset, box.label, box.ink, box.shortcut.mark}, painter);
    painter.icon(box.at, *icons[static_cast<int>(box.tick)]);
}

void draw(const RadioButton& radio, const Painter& painter) {
    painter.text(radio.at + radio.labelOffset, radio.label, radio.ink);
    painter.icon(radio.at, radio.on ? guiIconRadioOn : guiIconRadioOff);
}

void draw(const PushButton& button, const Painter& painter, bool sunken) {
    Rect frame = button.area;
    ++frame.right;
    painter.button(frame, frame.corner() + button.textOffset, button.text, sunken);
}

void draw(const ValueBox& value, const Painter& painter) {
    painter.well(value.box, colour::black);
    painter.text(value.box.corner() + value.textOffset, value.text, Ink::value);
}

void draw(const TextField& field, const Painter& painter) {
    // The cursor shows for eight counts of the phase and is hidden for the next eight, so a phase
    // of 0 begins a visible stretch.
    const bool cursorShown = field.active && (timers.guiTitleBlinkPhase & 8) == 0;
    painter.well(field.box, field.active ? painter.dulled(colour::activeField) : colour::black);
    painter.text(field.box.corner() + field.textOffset, cursorShown ? field.text + '_' : field.text, field.ink);
}

void draw(const Slider& slider, const Painter& painter) {
    const int step = slider.pixelsPerStep;
    // With steps of 2 pixels and a maximum of 31 the track is (31 + 1) * 2 = 64 long and the
    // knob's middle for 31 is at 62 + 1 = 63. With steps of 1 pixel nothing is added, and the
    // knob's middle is at the value itself.
    const int wideStep = step > 1; // the knob then stands a little way into its step
    const Rect track = Rect{0, 0, (slider.maximum + wideStep) * step, 0} + slider.at;
    painter.fill(track, 0xD7 - painter.shade());
    painter.fill(track + Point{1, 1}, 0xCA - painter.shade());
    painter.icon(slider.at + Point{slider.value * step + wideStep - 4, -4}, guiIconSliderKnob);
}

void draw(const ListBox& box, const Painter& painter) {
    box.list->drawBox(painter, box.showsCursor);
    for (int entry = box.list->top(); entry < box.list->endOfView(); ++entry)
        for (const ListBox::Column& column : box.columns)
            painter.text({column.x, box.list->textY(entry)}, column.text(entry), Ink::value);
}

void draw(const Drawing& drawing, const Painter& painter) { drawing.draw(painter); }
void draw(const Hotspot&, const Painter&) {}

// Presses. Each says whether the press was its own.

bool pressArea(Rect area, Point at, const Action& action) {
    // A control without an action does not claim the press, which then goes on to the controls
    // after it.
    if (!action || !area.contains(at))
        return false;
    action();
    return true;
}

bool press(const Label&, Point) { return false; }
bool press(const Drawing&, Point) { return false; }
bool press(const CheckBox& box, Point at) { return pressArea(Rect{1, 3, 6, 8} + box.at, at, box.toggle); }
bool press(const RadioButton& radio, Point at) { return pressArea(Rect{1, 1, 7, 7} + radio.at, at, radio.choose); }
bool press(const TextField& field, Point at) { return pressArea(field.box, at, field.press); }

bool press(const ValueBox& value, Point at) { return at.x != value.box.right && pressArea(value.box, at, value.press); }

bool press(const PushButton& button, Point at) {
    return pressArea(button.area, at, [&] {
        // The capture is set even for a button with no action, so that it still sinks. It comes
        // before the action because an action that changes the window stack ends the capture, and
        // setting it afterwards would bring it back.
        capture = {.button = button.area, .pointerOnButton = true};
        if (button.actsAtPress)
            run(button.action);
    });
}

bool press(const Slider& slider, Point at) {
    // The last pixel still belongs to `maximum`: with a maximum of 31 and steps of 2, lastX is 63
    // and 63 / 2 = 31. As the pointer is confined to 0..lastX, `set` gets no value outside
    // 0..maximum.
    const int lastX = (slider.maximum + 1) * slider.pixelsPerStep - 1;
    return pressArea(Rect{0, -2, lastX, 2} + slider.at, at, [&] {
        // The slider is captured by value, since `follow` is called on later frames, when this
        // table no longer exists.
        const auto follow = [slider](Point p) { slider.set((p.x - slider.at.x) / slider.pixelsPerStep); };
        capture = {.confinedTo = Rect{0, 0, lastX, 0} + slider.at, .drag = follow};
        follow(at);
    });
}

bool press(const ListBox& box, Point at) { return box.list->press(at, box.touched, box.doubleClick); }

bool press(const Hotspot& spot, Point at) {
    // The result is dropped on purpose: claiming the press would keep it from the controls that
    // follow.
    pressArea(spot.area, at, spot.press);
    return false;
}

// Typed characters. Each says whether the character was its own.

bool typeShortcut(char shortcut, char character, const Action& action) {
    // Only the typed character is raised to a capital, so a shortcut stored as a small letter
    // would not match.
    if (shortcut != toUpper(character))
        return false;
    run(action);
    return true;
}

// The fallback for kinds that take no characters. An overload that names its kind is preferred to
// this template.
bool type(const auto&, char) { return false; }
bool type(const CheckBox& box, char c) { return typeShortcut(box.shortcut.key, c, box.toggle); }
bool type(const RadioButton& radio, char c) { return typeShortcut(radio.shortcut, c, radio.choose); }
bool type(const PushButton& button, char c) { return typeShortcut(button.shortcut, c, button.action); }
bool type(const ValueBox& value, char c) { return typeShortcut(value.shortcut, c, value.press); }

bool type(const TextField& field, char character) {
    // An active field claims every character, even one it cannot use, such as a backspace in an
    // empty text or a letter beyond the limit. Otherwise that letter could set off the shortcut of
    // a control further down the table.
    if (!field.active || !field.edit)
        return false;
    std::string text = field.text;
    // The cast makes characters from 0x80 up count as printable where char is signed; they would
    // be negative there and fail the comparison.
    const bool printable = static_cast<u8>(character) >= ' ' && character != '\x7F';
    if (character == '\b' && !text.empty())
        text.pop_back();
    else if (printable && text.size() < field.limit)
        text += character;
    else
        return true;
    timers.guiTitleBlinkPhase = 0; // shows the cursor at once
    field.edit(text);
    return true;
}

} // namespace

PushButton stepButton(Point at, std::string sign, Action step) {
    return {Rect{0, 0, 8, 10} + at, std::move(sign), std::move(step), {2, 3}, true};
}

ValueBox keyField(Point at, KeyCode key, std::function<void(KeyCode)> bind) {
    const auto ask = [bind = std::move(bind)] {
        // The press does not return until promptForKey has an answer. The box's text was made with
        // the table, so the new name appears once the window builds its next one.
        const KeyCode answer = promptForKey();
        bind(answer == Key::escape || answer == Key::f1 ? Key::none : answer);
    };
    return {.box = Rect{0, 0, 20, 6} + at, .text = keyName(key), .press = ask};
}

ValueBox keyField(Point at, KeyCode& key) {
    // The action keeps a reference, so `key` must outlive the table.
    return keyField(at, key, [&key](KeyCode answer) { key = answer; });
}

void drawControls(const Controls& controls, const Painter& painter, std::optional<Rect> sunkenButton) {
    for (const Control& control : controls)
        std::visit(
            [&]<class Kind>(const Kind& item) {
                // The sunken button is known by its area alone, so two push buttons with the same
                // area would sink together. Without a held button the optional is empty and equals
                // no area.
                if constexpr (std::is_same_v<Kind, PushButton>)
                    draw(item, painter, item.area == sunkenButton);
                else
                    draw(item, painter);
            },
            control);
}

void pressControls(const Controls& controls, Point at) {
    const auto isOnScrollBar = [at](const Control& control) {
        const auto* box = std::get_if<ListBox>(&control);
        return box && box->list->scrollBarArea().contains(at);
    };
    // Speed gathered on a scroll arrow survives a new press on a scroll bar, so quick clicks there
    // go on at the same pace. A press anywhere else makes the repeat slow again.
    if (std::ranges::none_of(controls, isOnScrollBar))
        ScrollList::restartRepeat();
    for (const Control& control : controls)
        if (std::visit([at](const auto& item) { return press(item, at); }, control))
            return;
}

void releaseButton(const Controls& controls, Rect area) {
    for (const Control& control : controls)
        if (const auto* button = std::get_if<PushButton>(&control); button && button->area == area) {
            // These buttons have already acted in press(); running the action here too would count
            // one click twice.
            if (!button->actsAtPress)
                run(button->action);
            return;
        }
}

void typeIntoControls(const Controls& controls, char character) {
    // Table order decides between rivals: a button that stands before an active text field takes
    // its shortcut letter away from the text.
    for (const Control& control : controls)
        if (std::visit([character](const auto& item) { return type(item, character); }, control))
            return;
}

} // namespace tavro::gui
