// What the GUI calls each screen mode, and which output options it offers there.
#pragma once

#include "settings/config.h"

#include <string_view>

namespace tavro::gui {

namespace Offers {
// One bit per option, so a mode's options add up with `|` in a single word.
enum : unsigned {
    newEngine = 1 << 0,
    fullScanlines = 1 << 1,
    halfScanlines = 1 << 2,
    interpolation = 1 << 3,
    eagle = 1 << 4,
    filters = 1 << 5,
    fullScreen = 1 << 6,
    smallScreen = 1 << 7,
    tripleBuffering = 1 << 8,
};

struct Mode {
    std::string_view name;
    unsigned offers;
};

// `options.videoModeIndex` picks the row, so the order here must be that of the mode numbers. A
// missing row would still compile, with an empty name and no offers.
inline constexpr Mode byMode[videoModeCount] = {
    {"320X240X8B  MODEX", newEngine},
    {"256X256X8B  MODEQ", newEngine | fullScanlines},
    {"320X240X8B  VESA2", newEngine | fullScreen | tripleBuffering},
    {"320X240X16B VESA2", newEngine | fullScreen | tripleBuffering},
    {"640X480X8B  VESA2", newEngine | fullScanlines | eagle | fullScreen | smallScreen | tripleBuffering},
    {"640X480X16B VESA2",
     fullScanlines | halfScanlines | interpolation | filters | fullScreen | smallScreen | tripleBuffering},
    {"512X384X8B  VESA2", newEngine | tripleBuffering},
    {"512X384X16B VESA2", tripleBuffering},
    {"640X480X16B VS1.2", fullScanlines | smallScreen},
    {"320X480X8B  VESA2", newEngine | fullScanlines | tripleBuffering},
    {"320X480X16B VESA2", fullScanlines | halfScanlines | tripleBuffering},
};
} // namespace Offers

// Any of the `Offers` flags given.
[[nodiscard]] inline bool currentModeOffers(unsigned flags) {
    // True when at least one of the flags is offered, not necessarily all: for row 4, 640X480X8B,
    // `halfScanlines | eagle` passes on `eagle` alone. The index must be below `videoModeCount`.
    return Offers::byMode[options.videoModeIndex].offers & flags;
}

} // namespace tavro::gui
