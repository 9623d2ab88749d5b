// The key maps that players 1 and 2 get when their device is chosen on the command line or by JoyMap1.
#pragma once

namespace tavro {

// Buttons that the device lacks keep their keys.
void setDefaultKeysPlayer1();
void setDefaultKeysPlayer2();

// Both, if the configuration file asked for it.
void setDefaultKeyMaps();

} // namespace tavro
