// Holds a screenshot of the console's picture to the colours that a test works out for each pixel.
#pragma once

#include "support/headless.h"
#include "support/rgb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tavro::test {

// The five bits of each channel of a screenshot's pixel.
[[nodiscard]] inline Rgb fieldsOf(u32 pixel) {
    return {static_cast<int>(pixel >> 19), static_cast<int>(pixel >> 11 & 31), static_cast<int>(pixel >> 3 & 31)};
}

// Lines 1 to `lastLine` of the picture whose line 0 starts at (left, lineZeroRow), but where `skipped` says; the first
// few pixels that are wrong are reported under `name`. Gives how many pixels it looked at.
inline int expectPicture(const Screenshot& screen, int left, int lineZeroRow, int lastLine, const std::string& name,
                         const std::function<Rgb(int x, int line)>& expected,
                         const std::function<bool(int x, int line)>& skipped) {
    int wrong = 0, looked = 0;
    for (int line = 1; line <= lastLine; ++line)
        for (int x = 0; x < 256; ++x) {
            if (skipped(x, line))
                continue;
            ++looked;
            const Rgb shown = fieldsOf(screen.at(left + x, lineZeroRow + line));
            const Rgb wanted = expected(x, line);
            if (shown != wanted && ++wrong <= 8)
                ADD_FAILURE() << name << ": (" << x << ", line " << line << ") shows " << shown << ", not " << wanted;
        }
    EXPECT_EQ(wrong, 0) << "pixels wrong in " << name;
    return looked;
}

} // namespace tavro::test
