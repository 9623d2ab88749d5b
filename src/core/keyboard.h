// Which keys and pad buttons are held, and the keyboard interrupt of a running game.
#pragma once

#include "settings/key_codes.h"

#include <array>

namespace tavro {

enum class KeyState : u8 {
    up,
    down,
    consumed, // still held, but already acted on
};

inline std::array<KeyState, keyCodeCount> keyStateTable{};

// These take any code that a file may hold: 0 and codes past the table are never down.
[[nodiscard]] inline KeyState keyState(KeyCode key) {
    return key != Key::none && key < keyCodeCount ? keyStateTable[key] : KeyState::up;
}

inline void setKeyState(KeyCode key, KeyState state) {
    if (key != Key::none && key < keyCodeCount)
        keyStateTable[key] = state;
}

[[nodiscard]] inline bool keyHeld(KeyCode key) { return keyState(key) != KeyState::up; }

// Down and not yet acted on.
[[nodiscard]] inline bool keyDown(KeyCode key) { return keyState(key) == KeyState::down; }

// True once for each press.
inline bool consumeKey(KeyCode key) {
    if (!keyDown(key))
        return false;
    keyStateTable[key] = KeyState::consumed;
    return true;
}

inline void releaseAllKeys() { keyStateTable.fill(KeyState::up); }

// Reads the keyboard's byte into the table; a key for which `staysDown` holds is not released. Every keyboard
// handler starts with this.
void takeKeyboardByte(bool (*staysDown)(KeyCode) = nullptr);

// The keys that leave the run loop stay down after their release, until the loop has acted on them.
void emulationKeyboardInterrupt();

} // namespace tavro
