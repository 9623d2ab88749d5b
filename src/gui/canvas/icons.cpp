/*
 * Holds the icons' pixels, which makeIcon turns from characters into palette indices while
 * compiling. A row shorter than ten characters, or a capital that is not an accent, therefore
 * stops the build, but characters beyond the tenth are ignored. The header must stay included: its
 * extern declarations give these constexpr objects the external linkage that other sources need.
 */
#include "gui/canvas/icons.h"

namespace tavro::gui {

constexpr GuiIcon guiIconCloseBox = makeIcon({
    "..........",
    "tvvvvvvv..",
    "thrrrrfnh.",
    "trgrrernh.",
    "trrfdrrng.",
    "trrdcrrng.",
    "trdrrbrnf.",
    "tcrrrrane.",
    "nnnnnnnnd.",
    ".hhggfedd.",
});

constexpr GuiIcon guiIconRadioOff = makeIcon({
    "..........",
    "...mmm....",
    "..mcdem...",
    ".mcdefgm..",
    ".mdefghm..",
    ".mefghim..",
    "..mghim...",
    "...mmm....",
    "..........",
    "..........",
});

// The ring of 'm' is the same as in the off icon, so switching changes only the inside, from dark
// levels to bright ones.
constexpr GuiIcon guiIconRadioOn = makeIcon({
    "..........",
    "...mmm....",
    "..mtusm...",
    ".mtwwurm..",
    ".muwusqm..",
    ".msusqom..",
    "..mrqom...",
    "...mmm....",
    "..........",
    "..........",
});

constexpr GuiIcon guiIconSliderKnob = makeIcon({
    "..........",
    "....x.....",
    "...zwt....",
    "..zyvtrh..",
    "..zyvtrh..",
    "..zyvtrh..",
    "...ytrh...",
    "....rh....",
    "..........",
    "..........",
});

constexpr GuiIcon guiIconBoxOff = makeIcon({
    "..........",
    "..........",
    "..........",
    ".zyxwvu...",
    ".yxwvuth..",
    ".xwvutsh..",
    ".wvutsrh..",
    ".vutsrqh..",
    ".utsrqph..",
    "..hhhhhh..",
});

// The box is the empty one with a red tick over it; the tick's tip uses the rows that the empty
// box leaves transparent.
constexpr GuiIcon guiIconBoxOn = makeIcon({
    "..........",
    "........R.",
    ".......R..",
    ".zyxwvR...",
    ".yxwvRRh..",
    ".RRvRRsh..",
    ".wRRRsrh..",
    ".vuRsrqh..",
    ".utsrqph..",
    "..hhhhhh..",
});

constexpr GuiIcon guiIconBoxCrossed = makeIcon({
    "..........",
    "..........",
    "..........",
    ".RyxwvR...",
    ".yRwvRth..",
    ".xwRRtsh..",
    ".wvRRsrh..",
    ".vRtsRqh..",
    ".RtsrqRh..",
    "..hhhhhh..",
});

constexpr GuiIcon guiIconArrowUp = makeIcon({
    "mooooooo..",
    "mkkkkkkf..",
    "mkkffkkf..",
    "mkffffkf..",
    "mffggfff..",
    "mfgkkgff..",
    "mkkkkkkf..",
    "dddddddf..",
    "..........",
    "..........",
});

// The six rows inside the rim are those of the up arrow in reverse order; the rim stays, so the
// light still comes from above.
constexpr GuiIcon guiIconArrowDown = makeIcon({
    "mooooooo..",
    "mkkkkkkf..",
    "mfgkkgff..",
    "mffggfff..",
    "mkffffkf..",
    "mkkffkkf..",
    "mkkkkkkf..",
    "dddddddf..",
    "..........",
    "..........",
});

} // namespace tavro::gui
