/*
 * Builds the GUI's colours from computed ramps and three short tables, placed by the indices in
 * colours.h. The picture's levels and their dimmed copy take the caller's tint. The menu and
 * window tables are placed twice, the second time at half brightness and one shadow step further
 * on, which is what lets the canvas cast a shadow by adding to an index.
 */
#include "gui/canvas/palette.h"

#include "gui/canvas/colours.h"

#include <algorithm>

namespace tavro::gui {

namespace {

// clang-format off
constexpr Rgb menuColours[] = {
    {0, 21, 57}, {0, 21, 54}, {0, 20, 51}, {0, 18, 48}, {0, 16, 44}, {0, 14, 40}, {0, 12, 36}, {0, 10, 31},
    {40, 0, 20}, {34, 0, 21},
};

// The order is fixed by colours.h: five levels for each window depth, then yellow and red, each
// followed by its duller twin, and black.
constexpr Rgb windowColours[] = {
    {0, 0, 34},  {4, 4, 38},  {8, 8, 42},  {12, 12, 46}, {16, 16, 50},
    {5, 0, 24},  {9, 4, 28},  {13, 8, 32}, {18, 12, 36}, {23, 16, 40},
    {10, 0, 14}, {14, 4, 18}, {18, 8, 22}, {22, 12, 26}, {26, 16, 30},
    {40, 40, 0}, {30, 30, 0}, {50, 0, 0},  {35, 0, 0},   {0, 0, 0},
};

constexpr Rgb accentColours[] = {
    {0, 55, 0},   {0, 45, 0},   {0, 25, 0},
    {40, 0, 20},  {32, 0, 15},  {20, 0, 10},  {16, 0, 7},
    {45, 45, 50}, {40, 40, 45}, {35, 35, 40}, {30, 30, 35},
    {35, 15, 15}, {50, 12, 60}, {30, 14, 60},
};
// clang-format on

constexpr Rgb quarters(Rgb colour, int count) {
    // Multiplying first loses less to rounding: three quarters of 11 is 33 / 4 = 8, where 11 / 4 *
    // 3 would give 6.
    return {colour.red * count / 4, colour.green * count / 4, colour.blue * count / 4};
}

} // namespace

std::array<Rgb, 256> buildGuiPalette(Rgb tint) {
    std::array<Rgb, 256> palette{};
    for (int k = 0; k < 32; ++k) {
        const Rgb tinted{k + tint.red, k + tint.green, k + tint.blue};
        palette[k] = k == 0 ? Rgb{} : tinted;
        palette[colour::dimmedPicture + k] = quarters(tinted, 3);
        palette[colour::menuGrey + k] = {2 * k, 2 * k, 2 * k};
        palette[colour::steelDarkest + k] = {2 * k - k / 2, 2 * k - k / 2, 2 * k};
    }
    for (int k = 0; colour::pointerRamp + k < colour::topWindow; ++k)
        palette[colour::pointerRamp + k] = {63, 2 * (k + 1), k + 1};

    const auto placeWithShadows = [&](std::span<const Rgb> colours, int first, int shadowStep) {
        std::ranges::copy(colours, &palette[first]);
        std::ranges::transform(colours, &palette[first + shadowStep], [](Rgb colour) { return quarters(colour, 2); });
    };
    placeWithShadows(menuColours, colour::menuBlue, colour::menuShadowStep);
    // Twenty colours fill 0x94 to 0xA7 and their shadows 0xA8 to 0xBB, just short of the steel
    // ramp at 0xBD; a longer table would run into its own shadows.
    placeWithShadows(windowColours, colour::topWindow, colour::windowShadowStep);
    std::ranges::copy(accentColours, &palette[colour::green]);
    return palette;
}

} // namespace tavro::gui
