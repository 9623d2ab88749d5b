// The settings of TAVRO.CFG and of the command line.
//
// Most exist twice. `options` holds what is in force for this run; `config` holds what the file said and what is
// written back to it. The command line changes only `options`, the GUI changes both.
#pragma once

#include "settings/controls.h"

#include <array>
#include <string>

namespace tavro {

inline constexpr int videoModeCount = 11;
inline constexpr int sampleRateCount = 6;
inline constexpr int stateSlotCount = 10;

enum class ScanlineMode : u8 { off, full, quarter, half };
enum class CopyMethod : u8 { plain = 0, mmx = 2 };
enum class ForcedTiming : u8 { none, ntsc, pal };
enum class ForcedLayout : u8 { none, loRom, hiRom };

struct ConfigFileValues {
    bool sound = false;
    u8 soundRate = 2;
    bool stereo = false;
    bool guiDisable = false;
    u8 execute = 100;
    u8 videoMode = 1;
    ScanlineMode scanlines = ScanlineMode::off;
    bool interpolation = false;
    bool enterSkip = false;
    bool force8Bit = false;
    bool newGfx = false;
    bool vsync = false;
    u8 volume = 75;

    // These have no switch and no second copy: the program reads them here.
    bool echoDisabled = false;
    bool reverseStereo = false;
    bool multitapShareFlag = false; // players 1 and 2 also take the input of players 3 and 4
    bool dontSaveConfig = false;

    bool sramDirectoryFromConfig = false;
    std::string unusableSaveDirectory; // a SaveDirectory value that names no directory, as written
    bool gameDirectoryFromConfig = false;
    std::string configGameDirectory = "/";

    // The pad button (1-6, 0 for none) that the default key maps give to Start, Select, Y, X, B, A, L and R.
    std::array<u8, 8> joystickButtonMap{0, 0, 1, 3, 2, 4, 5, 6};
    bool rebuildKeyMapsFlag = false;
};

struct ScreenScaling {
    bool fullScreen = false;  // scaled to fit
    bool smallScreen = false; // unscaled and centred
};

struct Options {
    // Emulation
    u8 executePercent = 100;
    u8 frameSkipSetting = 0; // 0 is automatic, n skips n - 1 frames
    ForcedTiming forcedTiming = ForcedTiming::none;
    ForcedLayout forcedRomMapType = ForcedLayout::none; // used up by the first cartridge
    bool uninterleaveToggle = false;
    u8 stateSlot = 0;

    // Picture
    u8 videoModeIndex = 1;
    ScanlineMode scanlineMode = ScanlineMode::off;
    ScreenScaling screenScaling;
    CopyMethod copyMethod = CopyMethod::plain;
    bool interpolationMode = false;
    bool vsyncEnabled = false;
    bool deferredRendererEnabled = false;
    bool sixteenBitEngineMemory = true; // there is room for the 16-bit deferred renderer and the filters
    bool colourZeroUnmodified = false;
    bool maskPaletteOption = false;
    bool showFps = false;
    u8 gammaLevel = 0;
    u8 paletteBoost = 0; // half the gamma level

    // Sound
    bool soundRequested = false;   // by the file, -s or the GUI
    bool soundDspDisabled = false; // by -dd, or for want of a sound card
    bool soundEnabled = false;     // this and the next follow from those two (sound_mode.h)
    bool noSoundDsp = false;       // the sound CPU runs, but nothing is mixed or played
    bool stereoEnabled = false;
    bool force8BitSound = false;
    bool spc700SpeedHackOff = false;
    bool printBlasterValues = false;
    u8 sampleRateIndex = 2;
    u8 volumeLevel = 75;

    // Players 1 and 2. Players 3 and 4 are in the GUI settings.
    InputDevice inputDevicePlayer1 = InputDevice::keyboard;
    InputDevice inputDevicePlayer2 = InputDevice::none;
    KeyMap keyMapPlayer1{54, 28, 72, 80, 75, 77, 82, 71, 73, 83, 79, 81};
    KeyMap keyMapPlayer2{56, 29, 37, 50, 49, 51, 31, 32, 33, 44, 45, 46};

    // Start-up and GUI
    bool enterSkip = false;
    bool startInDebugger = false;
    bool debuggerKeyDisabled = true;
    bool guiDisabled = false;
    bool guiNoMouse = false;
    bool showAllExtensions = false;
    bool snowyGuiBackground = false;
    bool guiSeasonalEnabled = false; // the GUI has been entered, in this run or an earlier one
    bool snowAlreadyFalling = false; // ... in an earlier one: the snow starts with all its flakes

    // Whether the sound card is driven.
    [[nodiscard]] bool soundOutputOn() const { return soundEnabled && !noSoundDsp; }
};

inline ConfigFileValues config;
inline Options options;

} // namespace tavro
