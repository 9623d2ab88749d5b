// A colour as its three fields of 0 to 31, as tests write the colours they expect.
#pragma once

#include <ostream>

namespace tavro::test {

struct Rgb {
    int red, green, blue;

    bool operator==(const Rgb&) const = default;
    friend std::ostream& operator<<(std::ostream& out, Rgb c) {
        return out << c.red << ',' << c.green << ',' << c.blue;
    }
};

} // namespace tavro::test
