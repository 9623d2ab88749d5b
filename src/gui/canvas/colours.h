// The layout of the GUI's 256-colour palette. Colours come in ramps, so that shading is arithmetic on the index.
#pragma once

#include "base/types.h"

namespace tavro::gui::colour {

// 0x01-0x1F: the game's picture in tinted greys. 0x60 further on: the same at three quarters of the brightness.
inline constexpr u8 pictureLevels = 0x20;
inline constexpr u8 dimmedPicture = 0x60;

inline constexpr u8 menuGrey = 0x20; // 32 greys
inline constexpr u8 menuBlue = 0x40; // 8 blues, then the highlight bar's two; 0x10 further on: the same in shadow
inline constexpr u8 menuHighlight = 0x48;
inline constexpr u8 menuHighlightEdge = 0x49;
inline constexpr u8 menuShadowStep = 0x10;

inline constexpr u8 pointerRamp = 0x80;

// Five levels for each of three window depths, then five accents; 0x14 further on: all twenty in shadow.
inline constexpr u8 topWindow = 0x94;
inline constexpr u8 secondWindow = 0x99;
inline constexpr u8 deepWindow = 0x9E;
inline constexpr u8 yellow = 0xA3; // here and below, the next index is the duller twin for windows that are not on top
inline constexpr u8 red = 0xA5;
inline constexpr u8 black = 0xA7;
inline constexpr u8 windowShadowStep = 0x14;

// The blue-grey ramp of title bars, labels and controls.
inline constexpr u8 steelDarkest = 0xBD;
inline constexpr u8 steelBrightest = 0xDC;

inline constexpr u8 green = 0xDD;
inline constexpr u8 darkGreen = 0xDF;
inline constexpr u8 selection = 0xE0;
inline constexpr u8 activeField = 0xE2;
inline constexpr u8 snow = 0xE4; // 4 greys
inline constexpr u8 shortcutMark = 0xE8;

} // namespace tavro::gui::colour
