// A picture in which neighbouring pixels differ and none is black, and a way to compare the screen with a model.
#pragma once

#include "core/io/io_state.h"
#include "settings/config.h"
#include "shell/screen/screen_modes.h"
#include "support/headless.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"

#include <gtest/gtest.h>

namespace tavro::test {

// Red, green and blue, 0-31.
using Colour = std::array<int, 3>;
inline constexpr Colour black{};

inline Colour colourOf(u32 rgb) { return {int(rgb >> 19), int(rgb >> 11 & 31), int(rgb >> 3 & 31)}; }
inline u16 pixelOf(Colour colour) { return static_cast<u16>(colour[0] << 11 | colour[1] << 6 | colour[2]); }

inline Colour paletteColour(u8 index) { return index == 0 ? black : Colour{index & 31, index >> 5, 31}; }
inline u8 cardIndex(int x, int line) { return static_cast<u8>(1 + (x * 7 + line * 13) % 255); }

inline Colour cardAt(int x, int line) {
    return outputFormat.sixteenBitOutput ? Colour{x % 32, line % 32, 8 + x / 32 + 2 * (line / 32)}
                                         : paletteColour(cardIndex(x, line));
}

// `shift` moves the card to the left.
inline void drawTestCard(int shift = 0) {
    for (int line = 0; line < 240; ++line) {
        for (int x = 0; x < 256; ++x) {
            if (outputFormat.sixteenBitOutput)
                frameLine16(line)[x] = pixelOf(cardAt(x + shift, line));
            else
                frameLine8(line)[x] = cardIndex(x + shift, line);
        }
    }
}

// A blank screen in this mode, and the test card in the frame buffer.
inline void prepareScreen(int mode) {
    options.videoModeIndex = static_cast<u8>(mode);
    ASSERT_TRUE(setVideoMode());
    for (int index = 0; index < 256; ++index) {
        const auto [red, green, blue] = paletteColour(index);
        setDacColour(index, 2 * red, 2 * green, 2 * blue);
    }
    drawTestCard();
}

// `model` gives the colour of every pixel of the screen.
template <class Model>
testing::AssertionResult screenShows(Model model, int tolerance = 0) {
    const Screenshot screen = takeScreenshot();
    if (screen.pixels.empty())
        return testing::AssertionFailure() << "there is no picture";
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const Colour seen = colourOf(screen.at(x, y)), wanted = model(x, y);
            for (int i = 0; i < 3; ++i) {
                if (std::abs(seen[i] - wanted[i]) > tolerance)
                    return testing::AssertionFailure()
                           << "(" << x << ", " << y << ") is " << testing::PrintToString(seen) << ", not "
                           << testing::PrintToString(wanted);
            }
        }
    }
    return testing::AssertionSuccess();
}

} // namespace tavro::test
