// One code space for everything that can be held: set-1 scan codes below 0x80, then the buttons and directions of
// pads on the first game port (0x80), the second (0x100) and the parallel ports (0x180).
#pragma once

#include "base/types.h"

namespace tavro {

// As wide as in the settings files, whose codes may be anything: one of `keyCodeCount` or more is no key.
using KeyCode = u32;

constexpr KeyCode keyCodeCount = 448;
constexpr KeyCode firstPadCode = 0x80;

namespace Key {
// clang-format off
enum : KeyCode {
    none = 0x00, escape,
    digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0, minus, equals, backspace,
    tab, q, w, e, r, t, y, u, i, o, p, leftBracket, rightBracket, enter,
    control, a, s, d, f, g, h, j, k, l, semicolon, apostrophe, grave,
    leftShift, backslash, z, x, c, v, b, n, m, comma, period, slash, rightShift,
    keypadStar, alt, space, capsLock,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, numLock, scrollLock,
    home, up, pageUp, keypadMinus, left, keypad5, right, keypadPlus, end, down, pageDown, insert, del,
    f11 = 0x57, f12,
};
// clang-format on
} // namespace Key

static_assert(Key::enter == 0x1C && Key::z == 0x2C && Key::f1 == 0x3B && Key::del == 0x53);

} // namespace tavro
