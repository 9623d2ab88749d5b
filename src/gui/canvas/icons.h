// The GUI's 10 by 10 icons. They are drawn here in characters, one for each pixel.
#pragma once

#include "base/types.h"

#include <array>
#include <string_view>

namespace tavro::gui {

inline constexpr int iconSize = 10;

// Palette indices, row by row; 0 is transparent.
using GuiIcon = std::array<u8, iconSize * iconSize>;

// In `art`, '.' is transparent, 'a' to 'z' are the steel ramp from 0xC3 to its brightest, 0xDC, and capitals are
// accents: Red, Green, Yellow, Purple, Violet and blacK.
consteval GuiIcon makeIcon(const std::array<std::string_view, iconSize>& art) {
    constexpr std::string_view accents = ".RGYPVK";
    constexpr u8 accentColours[] = {0, 0xA5, 0xDE, 0xA3, 0xE1, 0xEA, 0xA7};
    GuiIcon icon{};
    for (std::size_t i = 0; i < icon.size(); ++i) {
        const char pixel = art[i / iconSize].at(i % iconSize);
        icon[i] = pixel >= 'a' ? static_cast<u8>(0xC3 + pixel - 'a') : accentColours[accents.find(pixel)];
    }
    return icon;
}

extern const GuiIcon guiIconCloseBox;
extern const GuiIcon guiIconRadioOff;
extern const GuiIcon guiIconRadioOn;
extern const GuiIcon guiIconSliderKnob;
extern const GuiIcon guiIconBoxOff;
extern const GuiIcon guiIconBoxOn;
extern const GuiIcon guiIconBoxCrossed;
extern const GuiIcon guiIconArrowUp;
extern const GuiIcon guiIconArrowDown;

} // namespace tavro::gui
