// How much of the sound side runs.
#pragma once

#include "settings/config.h"
#include "settings/gui_settings.h"

namespace tavro {

// At start-up and whenever the GUI has been open. Games wait for their sound CPU, so it runs even when nothing is to
// be heard, unless the user has switched it off altogether.
inline void decideSoundMode() {
    options.soundEnabled = !guiSettings.soundDisabledOption;
    options.noSoundDsp = options.soundDspDisabled || !options.soundRequested;
}

} // namespace tavro
