// The video chip's layers: their bits in the registers, and the colour depth of each background in each mode.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// TM, TS, TMW, TSW, MOSAIC, CGADSUB and `layerDisableMask` all name the layers by these bits.
namespace LayerBit {
inline constexpr u8 bg1 = 0x01;
inline constexpr u8 bg2 = 0x02;
inline constexpr u8 bg3 = 0x04;
inline constexpr u8 bg4 = 0x08;
inline constexpr u8 obj = 0x10;
inline constexpr u8 backdrop = 0x20; // CGADSUB only
} // namespace LayerBit

[[nodiscard]] constexpr u8 bgLayerBit(unsigned bg) { return static_cast<u8>(1 << bg); }

// A depth of value n has 2^n bits a pixel.
enum class TileDepth : u8 { none, bpp2, bpp4, bpp8 };

// [BG mode][background]. Mode 7's plane is not made of ordinary tiles.
inline constexpr std::array<std::array<TileDepth, 4>, 8> bgDepthTable = [] {
    using enum TileDepth;
    return std::array<std::array<TileDepth, 4>, 8>{{
        {bpp2, bpp2, bpp2, bpp2},
        {bpp4, bpp4, bpp2, none},
        {bpp4, bpp4, none, none},
        {bpp8, bpp4, none, none},
        {bpp8, bpp2, none, none},
        {bpp4, bpp2, none, none},
        {bpp4, none, none, none},
        {none, none, none, none},
    }};
}();

// The fields of an entry of a background's map.
namespace MapEntry {
inline constexpr u16 tile = 0x03FF;
inline constexpr u16 palette = 0x1C00;
inline constexpr unsigned paletteShift = 10;
inline constexpr u16 priority = 0x2000;
inline constexpr u16 flipX = 0x4000;
inline constexpr u16 flipY = 0x8000;
} // namespace MapEntry

// The bits of CGWSEL ($2130).
namespace Cgwsel {
inline constexpr u8 directColour = 0x01;
inline constexpr u8 addSubScreen = 0x02;
inline constexpr unsigned mathRegionShift = 4; // two bits: where colour math acts
inline constexpr unsigned clipRegionShift = 6; // two bits: where the main screen is black
} // namespace Cgwsel

// The bits of CGADSUB ($2131).
namespace Cgadsub {
inline constexpr u8 layers = 0x3F;
inline constexpr u8 half = 0x40;
inline constexpr u8 subtract = 0x80;
} // namespace Cgadsub

// The bits of SETINI ($2133).
namespace Setini {
inline constexpr u8 interlace = 0x01;
inline constexpr u8 extbg = 0x40;
} // namespace Setini

} // namespace tavro
