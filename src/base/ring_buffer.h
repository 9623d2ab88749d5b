// A first-in, first-out queue of fixed capacity that never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace tavro {

template <class T, std::size_t capacity>
class RingBuffer {
public:
    [[nodiscard]] std::size_t size() const { return count; }
    [[nodiscard]] std::size_t room() const { return capacity - count; }
    [[nodiscard]] bool empty() const { return count == 0; }
    [[nodiscard]] bool full() const { return count == capacity; }

    // The element `index` places behind the oldest.
    [[nodiscard]] const T& operator[](std::size_t index) const { return slots[(head + index) % capacity]; }

    // False when the queue is full: the value is then not stored.
    bool push(const T& value) {
        if (full())
            return false;
        slots[(head + count++) % capacity] = value;
        return true;
    }

    std::optional<T> pop() {
        if (empty())
            return std::nullopt;
        const T value = slots[head];
        head = (head + 1) % capacity;
        --count;
        return value;
    }

    void clear() { head = count = 0; }

private:
    std::array<T, capacity> slots{};
    std::size_t head = 0;
    std::size_t count = 0;
};

} // namespace tavro
