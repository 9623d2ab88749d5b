// Shortcuts reach the console's result with less host work: they skip work whose outcome is already known. Each
// can be switched off, so that a test can run the plain path beside the short one and show that pictures, sound and
// saved states come out byte for byte the same. Only the scripted host's `plain` command switches them off.
#pragma once

#include <array>
#include <string_view>

namespace tavro {

// One entry for each shortcut; add to both lists together.
enum class Shortcut {
    pollingTurns, // the 65816 takes the turns of a loop that only waits for the line's end at once
    portWait,     // the sound CPU's steps in the boot program's wait for the 65816 are counted, not run
    count
};

constexpr std::array<std::string_view, static_cast<std::size_t>(Shortcut::count)> shortcutNames{"polling-turns",
                                                                                                "port-wait"};

inline std::array<bool, static_cast<std::size_t>(Shortcut::count)> shortcutsOff{};

[[nodiscard]] inline bool shortcutOn(Shortcut which) { return !shortcutsOff[static_cast<std::size_t>(which)]; }

} // namespace tavro
