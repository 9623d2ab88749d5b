/*
 * Translates between configuration text and the live settings through one table of keys, in which
 * a key has a reader and, mostly, a writer. Parsing cuts the text into lines, strips the comment,
 * finds the key by name and hands its reader the value, which goes straight into the global
 * settings. Formatting walks the template instead and, after a line that names a key, appends what
 * its writer returns. Each parse or format builds its own table, because the table also remembers
 * whether automatic frame skip was asked for.
 */
#include "shell/config/config_text.h"

#include "base/text.h"
#include "platform/files.h"
#include "settings/config.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "settings/key_codes.h"
#include "shell/config/config_template.h"

#include <functional>
#include <utility>
#include <vector>

namespace tavro {
namespace {

using std::string;
using std::string_view;

// Of a line that does not name a directory.
constexpr std::size_t longestLine = 128;

// `write` is empty for keys that are only read. Calling an empty std::function throws, so the
// template must have no line for such a key.
struct ConfigKey {
    string_view name;
    std::function<void(string_view value)> read;
    std::function<string()> write;
    string_view frenchName = {};
    // The reader of such a key gets its value with inner spaces kept and possibly empty; other
    // readers are called only with a value that has no spaces and is not empty.
    bool takesPath = false;
};

// The cast lets bools and enumerations through as well as integers: true becomes "1", and an
// InputDevice its number.
string decimal(auto value) { return std::to_string(static_cast<u32>(value)); }

// A 0 in the file leaves the default, and every default is off.
ConfigKey flag(string_view name, bool& stored, bool& live, string_view frenchName = {}) {
    const auto read = [&stored, &live](string_view value) {
        if (value == "1")
            stored = live = true;
    };
    // Only `stored` is written, so a change made to `live` alone for this run does not reach the
    // file. Both are captured by reference and must outlive the table.
    return {name, read, [&stored] { return decimal(stored); }, frenchName};
}

// One of a few numbered choices, written without leading zeros.
std::optional<int> choiceInRange(string_view value, int lowest, int highest) {
    // "0" and "7" pass, "07" does not.
    return value.size() > 1 && value[0] == '0' ? std::nullopt : decimalInRange(value, lowest, highest);
}

// `parse` decides how strict the key is: with choiceInRange a leading zero makes the value
// invalid. When it returns nothing, both variables stay as they were.
template <auto parse, class T>
ConfigKey number(string_view name, T& stored, T& live, int lowest, int highest, string_view frenchName = {}) {
    const auto read = [&stored, &live, lowest, highest](string_view value) {
        if (const auto parsed = parse(value, lowest, highest))
            stored = live = static_cast<T>(*parsed);
    };
    return {name, read, [&stored] { return decimal(stored); }, frenchName};
}

ConfigKey device(string_view name, InputDevice& device, string_view frenchName) {
    // Stored and live are the same variable here, so the file gets whatever device is set at the
    // time of writing.
    return number<choiceInRange>(name, device, device, 0, static_cast<int>(InputDevice::last), frenchName);
}

// A comma ends a number, even an empty one; anything else that is not a digit is skipped.
std::vector<u32> numberList(string_view value, std::size_t most) {
    std::vector<u32> numbers;
    u32 current = 0;
    for (const char c : value) {
        // "12,,7" gives 12, 0, 7. "12," gives only 12, since its comma has already stored the
        // number and the text does not end in a digit.
        if (isDigit(c))
            current = current * 10 + (c - '0');
        else if (c == ',')
            numbers.push_back(std::exchange(current, 0));
    }
    // back() needs a text that is not empty; parseConfigLine drops empty values before they get
    // here.
    if (isDigit(value.back()))
        numbers.push_back(current);
    // The minimum makes this only ever shorten the list, so missing numbers are not filled up with
    // zeros.
    numbers.resize(std::min(numbers.size(), most));
    return numbers;
}

ConfigKey keyMap(string_view name, KeyMap& map) {
    using namespace PadButton;
    // The order of the codes in the file, for reading and writing alike. Changing it would assign
    // the codes in existing files to other buttons.
    static constexpr Index fileOrder[] = {right, left, down, up, start, PadButton::select, b, y, a, x, l, r};
    const auto read = [&map](string_view value) {
        const Index* button = fileOrder;
        // A short list leaves the remaining buttons alone. A code that is too large becomes 0
        // rather than being skipped, so that the codes after it still meet their own buttons.
        for (const u32 code : numberList(value, count))
            map[*button++] = code < keyCodeCount ? code : 0;
    };
    const auto write = [&map] {
        string text;
        for (const Index button : fileOrder)
            text += (text.empty() ? "" : ", ") + decimal(map[button]);
        return text;
    };
    return {name, read, write};
}

void readJoystickButtonMap(string_view value) {
    // Makes setDefaultKeyMaps rebuild both players' maps from their devices, which can replace
    // keys read from ScanKey1 and ScanKey2.
    config.rebuildKeyMapsFlag = true;
    // The limit keeps the copy inside the map; a shorter list replaces only its first entries.
    std::ranges::copy(numberList(value, config.joystickButtonMap.size()), config.joystickButtonMap.begin());
}

void readCopyMethod(string_view value) {
    if (const auto method = choiceInRange(value, 1, 2))
        options.copyMethod = *method == 2 ? CopyMethod::mmx : CopyMethod::plain;
}

// Drive C: is the root of the host's files. Another drive keeps its letter, and so names no directory.
std::optional<string> parseDirectory(string_view value) {
    if (value.size() < 3 || !isLetter(value[0]) || value[1] != ':' || (value[2] != '\\' && value[2] != '/'))
        return std::nullopt;
    // "C:\Roms" becomes "/Roms", while "D:\Roms" becomes "D:/Roms".
    string path(toUpper(value[0]) == 'C' ? value.substr(2) : value);
    std::ranges::replace(path, '\\', '/');
    return path;
}

string formatDirectory(string path) {
    std::ranges::replace(path, '/', '\\');
    // The inverse of parseDirectory: "/Roms" becomes "C:\Roms". A path with a drive letter does
    // not start with a backslash and gets no second prefix.
    return path.starts_with('\\') ? "C:" + path : path;
}

ConfigKey saveDirectoryKey() {
    const auto read = [](string_view value) {
        const auto path = parseDirectory(value);
        if (path) {
            saveDirectory = *path;
            config.sramDirectoryFromConfig = true;
        }
        // Keeps the text of a directory that could not be parsed; saveDirectory then stays
        // unchanged. A later line with a valid one clears it.
        config.unusableSaveDirectory = path ? "" : value;
    };
    const auto write = [] { return config.sramDirectoryFromConfig ? formatDirectory(saveDirectory) : ""; };
    return {.name = "SaveDirectory", .read = read, .write = write, .takesPath = true};
}

ConfigKey gameDirectoryKey() {
    const auto read = [](string_view value) {
        if (const auto path = parseDirectory(value)) {
            // The second copy stays as configured when gameDirectory moves on, so that `write` can
            // return it while dontSavePaths is set.
            gameDirectory = config.configGameDirectory = *path;
            config.gameDirectoryFromConfig = true;
        }
    };
    const auto write = [] {
        return formatDirectory(guiSettings.dontSavePaths ? config.configGameDirectory : gameDirectory);
    };
    return {.name = "GameDirectory", .read = read, .write = write, .takesPath = true};
}

class ConfigKeys {
public:
    ConfigKeys() = default;
    // The frame skip readers hold `this`; in a copy they would still change the flag of the
    // original.
    ConfigKeys(const ConfigKeys&) = delete;

    [[nodiscard]] const ConfigKey* find(string_view name) const {
        const auto key = std::ranges::find_if(keys, [name](const ConfigKey& key) {
            return equalsIgnoringCase(name, key.name) || equalsIgnoringCase(name, key.frenchName);
        });
        // An empty name has to be refused here, because it would equal the empty French name of
        // the first key that has none.
        return name.empty() || key == keys.end() ? nullptr : &*key;
    }

private:
    // AutoFrameSkip = 1 wins over FrameSkip, whichever comes first.
    bool automaticFrameSkip = false;

    const std::vector<ConfigKey> keys{
        {"FrameSkip",
         [this](string_view value) {
             // The setting is one higher than the number in the file, as 0 means automatic:
             // FrameSkip = 3 stores 4. Writing subtracts the one again, and gives 0 for automatic.
             if (const auto skip = choiceInRange(value, 0, 9); skip && !automaticFrameSkip)
                 options.frameSkipSetting = *skip + 1;
         },
         [] { return decimal(std::max(options.frameSkipSetting - 1, 0)); }, "SautImage"},
        {"AutoFrameSkip",
         [this](string_view value) {
             // Once set, the flag stays set for the whole parse, so a later AutoFrameSkip = 0 does
             // not undo it. Clearing the setting here overrides a FrameSkip read earlier; the flag
             // holds off one that follows.
             automaticFrameSkip |= value == "1";
             if (automaticFrameSkip)
                 options.frameSkipSetting = 0;
         },
         [] { return decimal(options.frameSkipSetting == 0); }, "AutoSautImage"},
        device("Player1Device", options.inputDevicePlayer1, "ConfigJoueur1"),
        device("Player2Device", options.inputDevicePlayer2, "ConfigJoueur2"),
        keyMap("ScanKey1", options.keyMapPlayer1),
        keyMap("ScanKey2", options.keyMapPlayer2),
        flag("Pl34to12Share", config.multitapShareFlag, config.multitapShareFlag),
        number<decimalInRange>("Execute", config.execute, options.executePercent, 50, 150),
        number<choiceInRange>("VideoMode", config.videoMode, options.videoModeIndex, 0, videoModeCount - 1,
                              "ModeVideo"),
        flag("Sound", config.sound, options.soundRequested),
        number<choiceInRange>("SoundRate", config.soundRate, options.sampleRateIndex, 0, sampleRateCount - 1,
                              "Frequence"),
        flag("Stereo", config.stereo, options.stereoEnabled),
        flag("ReverseStereo", config.reverseStereo, config.reverseStereo),
        flag("GUIDisable", config.guiDisable, options.guiDisabled),
        flag("NewGfx", config.newGfx, options.deferredRendererEnabled),
        number<choiceInRange>("Scanlines", config.scanlines, options.scanlineMode, 1, 3),
        flag("Interpolation", config.interpolation, options.interpolationMode),
        flag("VSync", config.vsync, options.vsyncEnabled),
        flag("EnterSkip", config.enterSkip, options.enterSkip),
        flag("Force8bit", config.force8Bit, options.force8BitSound),
        flag("EchoDisable", config.echoDisabled, config.echoDisabled),
        number<decimalInRange>("Volume", config.volume, options.volumeLevel, 0, 100),
        flag("DontSave", config.dontSaveConfig, config.dontSaveConfig, "PasSauv."),
        saveDirectoryKey(),
        gameDirectoryKey(),
        // Read, but never written.
        {"JoyMap1", readJoystickButtonMap, nullptr},
        {"CopyMethod", readCopyMethod, nullptr},
    };
};

string withoutSpaces(string_view text) {
    string kept(text);
    std::erase(kept, ' ');
    return kept;
}

string_view trimmed(string_view text) {
    // When there is nothing but blanks, the minimum removes the whole text. The second search then
    // finds nothing, and npos + 1 wraps to 0, which gives an empty result.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    return text.substr(0, text.find_last_not_of(" \t") + 1);
}

// A ';' starts a comment here too, unless it is part of the name of a directory that exists.
string_view pathValue(string_view text) {
    // The whole text is tried first: "C:\A;B" is kept if that directory exists, and otherwise cut
    // to "C:\A".
    const std::optional<string> whole = parseDirectory(trimmed(text));
    return trimmed(whole && platform::isDirectory(*whole) ? text : text.substr(0, text.find(';')));
}

void parseConfigLine(string_view line, const ConfigKeys& keys) {
    // The '=' must come before any ';' and within the length limit, even for a directory.
    const string_view kept = line.substr(0, std::min(line.find(';'), longestLine));
    const std::size_t equals = kept.find('=');
    const ConfigKey* key = equals == kept.npos ? nullptr : keys.find(withoutSpaces(kept.substr(0, equals)));
    if (!key)
        return;
    // Goes back to the uncut line, since `kept` may end at a ';' that belongs to the directory or
    // at the length limit.
    if (key->takesPath)
        return key->read(pathValue(line.substr(equals + 1)));
    const string value = withoutSpaces(kept.substr(equals + 1));
    if (!value.empty() && value.find('=') == value.npos)
        key->read(value);
}

void forEachLine(string_view text, auto&& visit) {
    while (!text.empty()) {
        // "\r\n" counts as two line ends with an empty line between. Parsing ignores that line,
        // but formatting would write it out, so the template needs line ends of one character.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        visit(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// The template's accented letters all lie in U+00C0-U+00FF.
string toLatin1(string_view utf8) {
    string text;
    // In UTF-8 these letters are 0xC3 and a second byte that lacks only bit 0x40 of the Latin-1
    // code: 0xC3 0xA9 becomes 0xE9. The second byte is read unchecked, so 0xC3 must not end a
    // line.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        text += utf8[i] == '\xC3' ? static_cast<char>(utf8[++i] | 0x40) : utf8[i];
    return text;
}

} // namespace

void parseConfigText(string_view text) {
    ConfigKeys keys;
    forEachLine(text, [&](string_view line) { parseConfigLine(line, keys); });
}

string formatConfigText() {
    const ConfigKeys keys;
    string text;
    forEachLine(configTemplate, [&](string_view line) {
        text += toLatin1(line);
        // The name must stand at the very start of the template line, right before " = ". The
        // value goes at the end of that line, so nothing may follow the place meant for it.
        if (const ConfigKey* key = keys.find(line.substr(0, line.find(" = "))))
            text += key->write();
        text += "\r\n";
    });
    return text;
}

} // namespace tavro
