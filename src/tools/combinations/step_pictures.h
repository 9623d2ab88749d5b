// How the steps of a combination look: on the buttons that append them, and in the editor's display.
#pragma once

#include "gui/canvas/painter.h"

#include <string>

namespace tavro {

// The font's symbols.
namespace Glyph {
inline constexpr char half = '\xFA';
inline constexpr char up = '\xFB';
inline constexpr char down = '\xFC';
inline constexpr char left = '\xFD';
inline constexpr char right = '\xFE';
inline constexpr char back = '\xFF';
} // namespace Glyph

// The name of the step's controller button, or the length of its wait.
[[nodiscard]] std::string stepCaption(u8 step);

// A pictogram for the kind of step, and one character beside it; 13 by 10 pixels.
void drawStep(const gui::Painter& painter, gui::Point at, u8 step);

} // namespace tavro
