// Points and rectangles of the GUI picture, which is 256 by 224 pixels with (0, 0) at the top left.
#pragma once

#include "video/frame_buffer.h"

#include <algorithm>

namespace tavro::gui {

struct Point {
    int x = 0;
    int y = 0;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr bool operator==(Point, Point) = default;
};

// All four edges belong to the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    [[nodiscard]] constexpr Point corner() const { return {left, top}; }
    [[nodiscard]] constexpr bool contains(Point p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    // The point of the rectangle nearest to `p`.
    [[nodiscard]] constexpr Point clamp(Point p) const {
        return {std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)};
    }

    friend constexpr Rect operator+(Rect r, Point by) {
        return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
    }
    friend constexpr bool operator==(Rect, Rect) = default;
};

inline constexpr int pictureHeight = 224;
inline constexpr Rect wholePicture{0, 0, pictureWidth - 1, pictureHeight - 1};

} // namespace tavro::gui
