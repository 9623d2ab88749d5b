// One of the host's file descriptors, closed with its owner.
#pragma once

#include <unistd.h>
#include <utility>

namespace tavro::platform {

// Owns one file descriptor, with -1 for none; ownership can be moved but not copied.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number(number) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}

    // `other` leaves with the old number and closes it. Moving an object to itself gives it its
    // own number back.
    Descriptor& operator=(Descriptor other) noexcept {
        std::swap(number, other.number);
        return *this;
    }

    ~Descriptor() {
        if (isOpen())
            close(number);
    }

    [[nodiscard]] bool isOpen() const { return number >= 0; }
    [[nodiscard]] int get() const { return number; }

private:
    int number = -1;
};

} // namespace tavro::platform
