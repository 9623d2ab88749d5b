// CONFIG SON. Sound, stereo and rate wait for the game to go on; the volume and the mixer's switches act at once.
#include "gui/windows/built_in.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "sound/spc/dsp_registers.h"

namespace tavro::gui {

namespace {

// By the index that the configuration file holds. `next` leads through them from the lowest to the highest.
constexpr struct {
    std::string_view name;
    u8 next;
} soundRates[sampleRateCount] = {{" 8000HZ", 1}, {"11025HZ", 4}, {"22050HZ", 5},
                                 {"44100HZ", 0}, {"16000HZ", 2}, {"32000HZ", 3}};

// Each choice goes to the live options as it is made, so that those left alone keep what the command line gave them.
void soundSwitched() { options.soundRequested = config.sound; }
void stereoSwitched() { options.stereoEnabled = config.stereo; }
void stepRate() { options.sampleRateIndex = config.soundRate = soundRates[config.soundRate].next; }

class SoundWindow final : public Window {
    Frame frame() override { return {"CONFIG SON  ", 148, 158}; }

    Controls controls() override {
        return {
            heading({5, 15}, "OPTIONS SON :   "),
            checkBox({11, 21}, "ACTIVER SON ", config.sound, {'E', 0}, soundSwitched),
            checkBox({11, 30}, "SON STEREO  ", config.stereo, {'S', 0}, stereoSwitched),
            checkBox({11, 39}, "AUGMENTER PITCH  ", guiSettings.soundRaisePitch),
            Label{{5, 52}, "FREQUENCE :    ", Ink::heading, 9},
            ValueBox{{15, 61, 70, 69}, std::string(soundRates[config.soundRate].name), {7, 2}, stepRate, 'R'},
            heading({5, 75}, "NIVEAU VOLUME:"),
            Slider{{15, 91}, options.volumeLevel, 100, 1, setVolume},
            Label{{118, 88}, std::to_string(options.volumeLevel) + '%', Ink::value},
            checkBox({11, 101}, "DESACTIVER BRUITS.", guiSettings.soundNoiseOff, {'N', 8}),
            checkBox({11, 111}, "STEREO INVERSE", config.reverseStereo, {'V', 2}, applyReverseStereoChange),
            checkBox({11, 121}, "SON SURROUND  ", guiSettings.soundSurround),
            checkBox({11, 131}, "INTERPOLATION SON  ", guiSettings.soundInterpolation),
            checkBox({11, 141}, "FILTRE BAS NIV.", guiSettings.soundLowPass),
            checkBox({11, 151}, "MEMOIRE TAMPON ", guiSettings.soundBuffered),
        };
    }
};

} // namespace

void setVolume(int percent) {
    config.volume = options.volumeLevel = percent;
    reapplyVolumes();
}

Window& soundWindow() { return theOnly<SoundWindow>(); }

} // namespace tavro::gui
