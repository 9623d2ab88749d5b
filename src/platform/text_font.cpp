// The text screen's font.
#include "platform/display.h"

namespace tavro::platform {

std::array<u8, 16> textGlyph(u8 character) {
    std::array<u8, 16> rows{};
    if (character > ' ')
        std::fill_n(rows.begin() + 4, 8, 0x7E);
    return rows;
}

} // namespace tavro::platform
