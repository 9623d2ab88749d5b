/*
 * Translates a step's code into an icon for its kind and a character for its button or wait. The
 * codes lie in groups, in the order tap, press, release, wait: iconOf finds the group, and
 * characterOf the place within it. Both the button captions and the editor's display take their
 * character from there.
 */
#include "tools/combinations/step_pictures.h"

#include "settings/key_combination.h"

namespace tavro {
namespace {

using gui::GuiIcon;
using gui::makeIcon;

// The step's character covers the right-hand columns. A key stands half-way down, right down or high above its pad.

constexpr GuiIcon tapIcon = makeIcon({
    "..........",
    "..........",
    "..........",
    ".zzzx.....",
    ".zvvp.....",
    ".xppp.....",
    "..mm......",
    "GGGGGG....",
    "GGGGGG....",
    "..........",
});

constexpr GuiIcon pressIcon = makeIcon({
    "..........",
    "ppppp.....",
    ".ppp......",
    "..p.......",
    ".zzzx.....",
    ".zvvp.....",
    "RxpppR....",
    "RRRRRR....",
    "RRRRRR....",
    "..........",
});

constexpr GuiIcon releaseIcon = makeIcon({
    "..........",
    ".zzzx.....",
    ".zvvp.....",
    ".xppp.....",
    "..mm......",
    "..mm......",
    "..mm......",
    "YYYYYY....",
    "YYYYYY....",
    "..........",
});

constexpr GuiIcon frameWaitIcon = makeIcon({
    "..........",
    "..hmrwzz..",
    "..........",
    "hmrwzz....",
    "..........",
    ".hmrwz....",
    "..........",
    "hmrwz.....",
    "..........",
    "..........",
});

constexpr GuiIcon secondWaitIcon = makeIcon({
    "..vvv.....",
    ".vzKzv....",
    "vzzKzzv...",
    "vzzKKKv...",
    "vzzzzzv...",
    ".vzzzv....",
    "..vvv.....",
    "..........",
    "..........",
    "..........",
});

// The first six waits count frames, the rest seconds.
constexpr int firstSecondWaitStep = KeyCombination::firstWaitStep + 6;

const GuiIcon& iconOf(u8 step) {
    // The highest group is tested first, because a wait's code would also pass the tests for the
    // groups below it.
    if (step >= KeyCombination::firstWaitStep)
        return step >= firstSecondWaitStep ? secondWaitIcon : frameWaitIcon;
    if (step >= KeyCombination::firstReleaseStep)
        return releaseIcon;
    return step >= KeyCombination::firstPressStep ? pressIcon : tapIcon;
}

// Start and Select go by their second letters, since they share the first.
char characterOf(u8 step) {
    using namespace Glyph;
    constexpr char buttons[] = {up, down, left, right, 'A', 'B', 'X', 'Y', 'L', 'R', 'T', 'E'};
    constexpr char waits[] = {'1', '2', '3', '4', '5', '9', half, '1', '2', '3', '4', '5'};
    // The remainder gives the same place in each group: firstPressStep + 2 gives 2, the left
    // arrow, and firstWaitStep + 7 gives 7, the '1' of the second waits. Both tables must
    // therefore keep the order of the codes.
    const int choice = (step - KeyCombination::firstTapStep) % KeyCombination::stepsOfEachKind;
    return step >= KeyCombination::firstWaitStep ? waits[choice] : buttons[choice];
}

} // namespace

std::string stepCaption(u8 step) {
    const char character = characterOf(step);
    // No wait uses T or E, so these two can only be Start and Select.
    return character == 'T' ? "ST" : character == 'E' ? "SL" : std::string(1, character);
}

void drawStep(const gui::Painter& painter, gui::Point at, u8 step) {
    painter.icon(at, iconOf(step));
    // From the fifth pixel row down, the icons leave the columns from 7 on empty, so the character
    // hides none of the picture.
    painter.text(at + gui::Point{7, 4}, std::string(1, characterOf(step)), gui::Ink::value);
}

} // namespace tavro
