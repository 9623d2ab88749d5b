/*
 * Converts the GUI settings to and from their file image, with one list of offsets serving both
 * directions. The list calls a field object for each entry: encoding passes one that writes and
 * ignores the range, decoding one that reads and checks it. Decoding lays the file over an image
 * of the defaults, reads that back and then terminates the texts. The check byte is computed from
 * an encoded image too.
 */
#include "shell/config/gui_settings_file.h"

#include "base/fields.h"
#include "settings/key_codes.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace tavro {
namespace {

// Both bounds are included. They are 64 bits wide so that signed and unsigned 32-bit fields
// compare correctly.
struct Range {
    i64 lowest;
    i64 highest;
};

constexpr Range keyCode{0, keyCodeCount - 1};
constexpr Range inputDevice{0, static_cast<int>(InputDevice::last)};

// A window can be dragged off the screen, but by no more than its own size.
constexpr Range windowX{-256, 511};
constexpr Range windowY{-224, 447};

// Reads a field only if the file's value lies in its range.
class CheckedReader {
public:
    explicit CheckedReader(ByteView file) : field(file) {}

    template <class T>
    void operator()(std::size_t offset, T& value, std::optional<Range> range = std::nullopt) const {
        if constexpr (std::ranges::range<T>) {
            // Arrays are taken apart down to single values, nested ones too, and the range applies
            // to each value. One bad element therefore keeps its own default while its neighbours
            // are still read.
            for (auto& element : value) {
                (*this)(offset, element, range);
                offset += sizeof element;
            }
        } else {
            constexpr bool flag = std::is_same_v<T, bool>;
            // A bool is read as a byte first, because a bool may hold nothing but 0 or 1. A byte
            // of 2 fails the range set below, and the default stays.
            std::conditional_t<flag, u8, T> stored;
            field(offset, stored);
            if constexpr (flag)
                range = Range{0, 1};
            const auto number = static_cast<i64>(stored);
            if (!range || (number >= range->lowest && number <= range->highest))
                value = stored;
        }
    }

private:
    FieldReader field;
};

// `s` is const when encoding and changeable when decoding, hence the `auto`; the same goes for
// listFields.
void listHotKeys(auto& field, auto& s) {
    field(0x098, s.keySoundChannelToggle, keyCode);
    field(0x0B8, s.keySaveState, keyCode);
    field(0x0BC, s.keyPickSlot, keyCode);
    field(0x0C0, s.keyLoadState, keyCode);
    field(0x0C4, s.keyFastForward, keyCode);
    field(0x0C8, s.keyQuit, keyCode);
    field(0x0CC, s.keyLoadRom, keyCode);
    field(0x0D0, s.keyReset, keyCode);
    field(0x0D4, s.keyLayerToggle, keyCode);
    field(0x0E8, s.keyClearButtons, keyCode);
    field(0x0EC, s.keyExtraDevice, keyCode);
    field(0x0F0, s.keyNewGfxToggle, keyCode);
    field(0x0F4, s.keyWindowToggle, keyCode);
    field(0x0F8, s.keyOffsetModeToggle, keyCode);
    field(0x0FC, s.keySelectSlot, keyCode);
    field(0x8A8, s.keyVolumeAndSpeed, keyCode);
    field(0x8B8, s.keyChat, keyCode);
    field(0x8C3, s.keyScreenshot, keyCode);
}

// The offsets are the file format: moving one would misread existing files. The last field, at
// 0x91B, is byte 2331 and fills the file's 2332 bytes, so a field placed beyond it needs a larger
// guiSettingsFileSize.
void listFields(auto& field, auto& s) {
    field(0x000, s.guiBackgroundRgb, Range{0, 31});
    field(0x003, s.guiMouseRelative);
    field(0x004, s.guiMouseShadow);
    field(0x005, s.guiKeepMenuOpen);
    field(0x006, s.guiDefaultWindowPlacement);
    field(0x007, s.guiClickEntersGame);
    field(0x008, s.guiWindowX, windowX);
    field(0x050, s.guiWindowY, windowY);
    listHotKeys(field, s);
    field(0x124, s.savedShowAllExtensions);
    field(0x125, s.fileListNameMode, Range{0, 2});
    field(0x126, s.player34Keys, keyCode);
    field(0x186, s.seasonalCheckByte);
    field(0x187, s.reserved[0]);
    field(0x188, s.recentRomNames);
    for (int i = 0; i < recentRomCount; ++i) {
        // Each entry takes 128 bytes, the drive first and the path right after it: entry 1 starts
        // at 0x2A8, its path at 0x2A9. There is room for ten before the file names at 0x728.
        field(0x228 + 128 * i, s.recentRomPaths[i].drive, Range{0, 25});
        field(0x229 + 128 * i, s.recentRomPaths[i].path);
    }
    field(0x728, s.recentRomFileNames);
    field(0x7C8, s.recentListFrozen);
    field(0x7C9, s.savedSmallScreen);
    field(0x7CA, s.savedFullScreen);
    field(0x7CB, s.inputDevicePlayer3, inputDevice);
    field(0x7CC, s.inputDevicePlayer4, inputDevice);
    field(0x7CD, s.usePort209);
    field(0x7D1, s.joypadControlsGui);
    field(0x7D2, s.firstRunDone);
    field(0x7D3, s.reserved[1]);
    field(0x7D4, s.joystickCalibration);
    field(0x7F4, s.maxFrameSkip, Range{0, 9});
    field(0x7F5, s.showFpsAtStart);
    field(0x7F6, s.sidewinderFix);
    field(0x7F7, s.modemInitString1);
    field(0x829, s.modemInitString2);
    field(0x85B, s.modemDialPrefix);
    field(0x861, s.modemComPort, Range{1, 4});
    field(0x862, s.modemIrq, Range{2, 15});
    field(0x863, s.modemSpeedIndex, Range{0, 6});
    field(0x867, s.turboKeys, keyCode);
    field(0x8A7, s.turboAt30Hz);
    field(0x8BC, s.modemOldDriver);
    field(0x8BD, s.showClock);
    field(0x8BE, s.soundSurround);
    field(0x8BF, s.soundInterpolation);
    field(0x8C0, s.fastForwardOption);
    field(0x8C1, s.outputFilterEngine, Range{0, 2});
    field(0x8C2, s.autoLoadCheatFile);
    field(0x8C7, s.cheatSearchSize, Range{0, 3});
    field(0x8C8, s.cheatSearchHex);
    field(0x8C9, s.cheatSearchByCompare);
    field(0x8CA, s.cheatHighByteOnly);
    field(0x8CB, s.sramCheckAndSave);
    field(0x8CC, s.reserved[2]);
    field(0x8CD, s.oldEngineOption);
    field(0x8CE, s.reserved[3]);
    field(0x8CF, s.loadLastSaveOption);
    field(0x8D0, s.autoSaveLoadState);
    field(0x8D1, s.resetVolumeOnce);
    field(0x8D2, s.reserved[4]);
    field(0x8D3, s.diagonalKeys, keyCode);
    field(0x913, s.soundLowPass);
    field(0x914, s.dontSavePaths);
    field(0x915, s.resetCalibration);
    field(0x916, s.comboListGameSpecific);
    field(0x917, s.soundNoiseOff);
    field(0x918, s.tripleBuffering);
    field(0x919, s.soundBuffered);
    field(0x91A, s.soundDisabledOption);
    field(0x91B, s.soundRaisePitch);
}

// Characters have no range to fail, so a file can fill a text to its last byte. Ending each one
// here lets it be used as a C string.
void terminateTexts(GuiSettings& settings) {
    settings.modemInitString1.back() = '\0';
    settings.modemInitString2.back() = '\0';
    settings.modemDialPrefix.back() = '\0';
    for (StoredDirectory& directory : settings.recentRomPaths)
        directory.path.back() = '\0';
    for (RecentRomName& name : settings.recentRomFileNames) {
        // A name equal to the blank one is left whole even if it holds no null, since cutting it
        // would stop it from comparing equal.
        if (name != blankRecentRomNames[0] && std::ranges::find(name, '\0') == name.end())
            name.back() = '\0';
    }
}

} // namespace

Bytes encodeGuiSettings(const GuiSettings& settings) {
    Bytes file(guiSettingsFileSize);
    // The trailing pack swallows the range that some entries pass. Values are written unchecked.
    const auto write = [field = FieldWriter(file)](std::size_t offset, const auto& value, auto...) {
        field(offset, value);
    };
    listFields(write, settings);
    return file;
}

GuiSettings decodeGuiSettings(ByteView file) {
    GuiSettings settings;
    // Starting from the encoded defaults gives the bytes that a short file lacks their default
    // values. Bytes beyond the layout's size are not copied.
    Bytes whole = encodeGuiSettings(settings);
    std::copy_n(file.begin(), std::min(file.size(), whole.size()), whole.begin());
    const CheckedReader read(whole);
    listFields(read, settings);
    terminateTexts(settings);
    return settings;
}

u8 computeSeasonalCheckByte(const GuiSettings& settings) {
    constexpr int bytesSummed = 100;
    const Bytes file = encodeGuiSettings(settings);
    // The sum covers offsets 0 to 99, and the check byte lies at 0x186, so storing it does not
    // change the result. A change to a field within those 100 bytes, such as the background
    // colour, can.
    const u32 mixed = std::accumulate(file.begin(), file.begin() + bytesSummed, 0u) ^ 0x7A5C;
    // The shift binds tighter than the xor. A sum of 1000 gives 0x79B4 after the first xor, 0x47
    // in the low byte after the second, and 0xC7 with the top bit set.
    return static_cast<u8>(0x80 | (mixed ^ mixed >> 7));
}

} // namespace tavro
