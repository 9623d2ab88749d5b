// The record kept in TGUICFG.DAT: the GUI's own options, the hot keys, players 3 and 4, the recent ROMs, and the
// modem, sound, filter and cheat-search options. The windows write it; everything else only reads it.
//
// What comes from the file has been checked: numbers are within their ranges, key codes name an entry of the key
// state table, and the texts marked so are zero-terminated.
#pragma once

#include "settings/controls.h"
#include "settings/key_combination.h"

#include <array>

namespace tavro {

enum class FileListNameMode : u8 { shortNames, headerTitles, longNames };
enum class OutputFilter : u8 { none, twoXSai, superEagle };

inline constexpr int recentRomCount = 10;

// By window id; ids 0 and 17 are reserved.
using WindowCoordinates = std::array<i32, 18>;
inline constexpr WindowCoordinates windowDefaultX{0, 5, 60, 30, 55, 50, 65, 5, 30, 20, 10, 80, 65, 20, 70, 50, 3, 0};
inline constexpr WindowCoordinates windowDefaultY{0, 20, 70, 30, 25, 35, 36, 20, 30, 20, 40, 70, 60, 30, 65, 50, 22, 0};

// A directory as the file holds it. All zeros in an empty entry.
struct StoredDirectory {
    u8 drive = 0;                 // 2 is C:
    std::array<char, 127> path{}; // zero-terminated, without drive or leading backslash
};

using RecentRomName = std::array<char, 16>;
inline constexpr auto blankRecentRomNames = [] {
    std::array<RecentRomName, recentRomCount> names{};
    for (RecentRomName& name : names)
        name.fill(' ');
    return names;
}();

struct GuiSettings {
    // The GUI itself
    std::array<u8, 3> guiBackgroundRgb{15, 10, 31};
    bool guiMouseRelative = false;
    bool guiMouseShadow = true;
    bool guiKeepMenuOpen = false;
    bool guiDefaultWindowPlacement = true;
    bool guiClickEntersGame = false;
    bool joypadControlsGui = false;
    bool firstRunDone = false;
    WindowCoordinates guiWindowX = windowDefaultX;
    WindowCoordinates guiWindowY = windowDefaultY;
    u8 seasonalCheckByte = 0;

    // Hot keys; 0 is no key.
    std::array<u32, 8> keySoundChannelToggle{0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
    u32 keySaveState = 0x3C;
    u32 keyPickSlot = 0x3D;
    u32 keyLoadState = 0x3E;
    u32 keyFastForward = 0x29;
    u32 keyQuit = 0;
    u32 keyLoadRom = 0;
    u32 keyReset = 0;
    std::array<u32, 5> keyLayerToggle{0x02, 0x03, 0x04, 0x05, 0x06}; // BG1-BG4, sprites
    u32 keyClearButtons = 0x07;
    u32 keyExtraDevice = 0x08;
    u32 keyNewGfxToggle = 0x09;
    u32 keyWindowToggle = 0x0A;
    u32 keyOffsetModeToggle = 0x0B;
    std::array<u32, 10> keySelectSlot{};
    std::array<u32, 4> keyVolumeAndSpeed{}; // volume up, volume down, frame rate up, frame rate down
    u32 keyChat = 0x14;
    u32 keyScreenshot = 0;

    // File chooser and recent ROMs, newest first
    bool savedShowAllExtensions = false;
    FileListNameMode fileListNameMode = FileListNameMode::shortNames;
    std::array<RecentRomName, recentRomCount> recentRomNames = blankRecentRomNames; // padded with spaces
    std::array<StoredDirectory, recentRomCount> recentRomPaths{};
    std::array<RecentRomName, recentRomCount> recentRomFileNames = blankRecentRomNames; // zero-terminated, or blank
    bool recentListFrozen = false;

    // Controllers
    InputDevice inputDevicePlayer3 = InputDevice::none;
    InputDevice inputDevicePlayer4 = InputDevice::none;
    std::array<KeyMap, 2> player34Keys{};
    std::array<std::array<u32, 4>, localPlayerCount> turboKeys{};    // A, B, X, Y
    std::array<std::array<u32, 4>, localPlayerCount> diagonalKeys{}; // up-left, up-right, down-left, down-right
    std::array<bool, localPlayerCount> usePort209{};
    std::array<u32, 8> joystickCalibration{}; // left, up, right, down of port 0x201, then of port 0x209
    bool resetCalibration = true;
    bool sidewinderFix = false;
    bool turboAt30Hz = false;
    bool comboListGameSpecific = false;

    // Picture
    bool savedSmallScreen = false;
    bool savedFullScreen = false;
    u8 maxFrameSkip = 9;
    bool showFpsAtStart = false;
    bool showClock = false;
    bool fastForwardOption = false;
    OutputFilter outputFilterEngine = OutputFilter::none;
    bool oldEngineOption = false;
    bool tripleBuffering = false;

    // Sound
    bool soundSurround = false;
    bool soundInterpolation = true;
    bool soundLowPass = false;
    bool soundNoiseOff = false;
    bool soundBuffered = false;
    bool soundDisabledOption = false;
    bool soundRaisePitch = false;
    bool resetVolumeOnce = true;

    // Saves
    bool sramCheckAndSave = false;
    bool loadLastSaveOption = false;
    bool autoSaveLoadState = false;
    bool dontSavePaths = false;

    // Cheats
    bool autoLoadCheatFile = false;
    u8 cheatSearchSize = 0; // bytes - 1
    bool cheatSearchHex = false;
    bool cheatSearchByCompare = false;
    bool cheatHighByteOnly = false;

    // Modem; the texts are zero-terminated.
    std::array<char, 50> modemInitString1{"ATZ"};
    std::array<char, 50> modemInitString2{"AT S0=0"};
    std::array<char, 6> modemDialPrefix{"ATDT "}; // the fourth letter is T for tone or P for pulse
    u8 modemComPort = 2;
    u8 modemIrq = 3;
    u32 modemSpeedIndex = 3;
    bool modemOldDriver = false;

    // Bytes without a meaning, written back as they were read.
    std::array<u8, 5> reserved{1, 0, 0, 0, 1};
};

inline GuiSettings guiSettings;

// The list that plays, and that the editor works on.
[[nodiscard]] inline KeyCombinationList& chosenComboList() {
    return guiSettings.comboListGameSpecific ? comboGameList : comboGlobalList;
}

} // namespace tavro
