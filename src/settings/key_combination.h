// Key combinations: short scripts of button presses and waits that one trigger key plays for one player.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

struct KeyCombination {
    static constexpr std::size_t storedSize = 66;
    static constexpr std::size_t maxSteps = 42;

    // The first step code of each kind. There are twelve of each: one for each button, or for each length of wait.
    static constexpr int stepsOfEachKind = 12;
    static constexpr u8 endStep = 0x00;
    static constexpr u8 firstTapStep = 0x01;
    static constexpr u8 firstPressStep = 0x0D;
    static constexpr u8 firstReleaseStep = 0x19;
    static constexpr u8 firstWaitStep = 0x25;
    static constexpr u8 firstInvalidStep = 0x31;

    std::array<char, 20> description{}; // zero-terminated
    std::array<u8, maxSteps> steps{};
    u16 triggerKey = 0;
    u8 player = 0;                     // 0-3
    bool followsLastDirection = false; // Left and Right change places when the player last pressed Left

    bool operator==(const KeyCombination&) const = default;
};

struct KeyCombinationList {
    static constexpr std::size_t capacity = 50;

    std::array<KeyCombination, capacity> entries{};
    std::size_t count = 0;

    [[nodiscard]] std::span<const KeyCombination> used() const { return {entries.data(), count}; }
};

inline KeyCombinationList comboGlobalList; // DATA.CMB
inline KeyCombinationList comboGameList;   // the loaded game's .CMB file

} // namespace tavro
