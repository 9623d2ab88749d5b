// Notices: a box of text over the GUI, and a wait for the user's answer during which nothing else of the GUI runs.
#pragma once

#include "base/types.h"
#include "gui/canvas/geometry.h"
#include "settings/key_codes.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tavro::gui {

struct Notice {
    struct Line {
        int y;
        std::string_view text;
    };

    Rect box;
    std::vector<Line> lines;
    int textX = 55;
};

// It stays on the screen until the GUI's next frame.
void showNotice(const Notice& notice);

// The one wait behind all those below: it sleeps and polls the pads until `answered`. Whatever was typed or clicked
// meanwhile goes no further, and what is still held does not act until it is pressed anew.
void waitUntil(const std::function<bool()>& answered);

// For a key, a pad button or the left mouse button.
void waitForAnyPress();
// The same, but what is held at first has to be released before: the repeats of the key that answered the last notice
// do not answer this one. False when the time limit came first.
[[nodiscard]] bool waitNoticeAnswer(std::optional<u32> limitInTicks);
// For a fresh key or pad button, while the user holds a stick aside.
void waitCalibrationKey();

// Asks for a key or pad button and returns the lowest code that is down.
[[nodiscard]] KeyCode promptForKey();

void showFirstRunNotice();

} // namespace tavro::gui
