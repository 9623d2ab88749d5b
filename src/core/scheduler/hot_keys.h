// The keys that work the emulator's own switches while a game runs. Those that stop the machine are in vblank.cpp.
#pragma once

namespace tavro {

// Once a frame. When several keys act, the last one's message stays.
void actOnHotKeys();

// Switches the deferred renderer off, and says why, where its key would be refused.
void refuseUnusableDeferredRenderer();

} // namespace tavro
