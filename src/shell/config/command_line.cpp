/*
 * Turns the command-line words into settings and builds the usage text, both from the one table of
 * switches. Parser takes words from the front; a group such as "-sr" is split by findSwitch, and
 * each switch found is applied at once to the global options or guiSettings. Only the ROM name,
 * the error, the usage request and the unknown letters come back in the CommandLine. Parsing stops
 * at the first error or usage request, and switches applied before that stay in force.
 */
#include "shell/config/command_line.h"

#include "base/text.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/config/default_keys.h"

#include <utility>

namespace tavro {
namespace {

// The word that a numeric switch takes.
struct Argument {
    int lowest = 0;
    int highest = 0;
    std::string_view error;
};

// The order of the entries matters twice: usagePages prints them in turn, and findSwitch needs a
// switch to come before any longer one that begins with it.
struct Switch {
    std::string_view letters;
    void (*apply)(int value); // none for a switch that is only accepted
    std::string_view usage;
    Argument argument = {};
    bool startsPage = false;
};

// The templates make one plain function for each setting, so that the constant table can hold
// pointers of a single type. The number is ignored here. Nothing sets the option back to false, so
// repeating a switch changes nothing.
template <bool Options::*setting>
void turnOn(int) {
    options.*setting = true;
}

// Switches that write the same setting override each other, and the last one wins: "-h -l" forces
// LoROM.
template <auto setting, auto value>
void choose(int) {
    options.*setting = value;
}

template <u8 Options::*setting>
void store(int value) {
    // The value was checked against the switch's limits before, so the cast loses nothing as long
    // as those stay within 255; the 150 of -p fits.
    options.*setting = static_cast<u8>(value);
}

template <InputDevice Options::*device, void (*setDefaultKeys)()>
void chooseDevice(int value) {
    // The number becomes the enumerator directly, so the order of InputDevice must match the usage
    // text, and the limits of playerDevice keep other values out.
    options.*device = static_cast<InputDevice>(value);
    setDefaultKeys();
}

void startInDebugger(int) {
    options.startInDebugger = true;
    // The debugger's key is enabled as well, in case the configuration had disabled it.
    options.debuggerKeyDisabled = false;
}

void disableMouse(int) {
    guiSettings.guiClickEntersGame = false;
    options.guiNoMouse = true;
}

constexpr Argument playerDevice{0, 6, "Player Input must be a value from 0 to 6!\n"};

// In the order of the usage pages.
constexpr Switch switches[] = {
    {"0", turnOn<&Options::colourZeroUnmodified>, "  -0      Disable Color 0 modification in 256 color modes\r\n"},
    {"1", chooseDevice<&Options::inputDevicePlayer1, setDefaultKeysPlayer1>,
     "  -1 #/-2 #   Select Player 1/2 Input :\r\n"
     "                0 = None       1 = Keyboard   2 = Joystick   3 = Gamepad\r\n"
     "                4 = 4Button    5 = 6Button    6 = Sidewinder   \r\n",
     playerDevice},
    {"2", chooseDevice<&Options::inputDevicePlayer2, setDefaultKeysPlayer2>, "", playerDevice},
    {"7", turnOn<&Options::spc700SpeedHackOff>, "  -7      Disable SPC700 speedhack\r\n"},
    {"8", turnOn<&Options::force8BitSound>, "  -8      Force 8-bit sound\r\n"},
    {"9", nullptr, "  -9      Off by 1 line fix\r\n"},
    {"a", nullptr, "  -a      Turn on auto frame skip\r\n"},
    {"b", nullptr, ""}, // the second letter of -cb
    {"c", [](int) { options.screenScaling.fullScreen = true; },
     "  -c      Scale to fit screen (320x240 VESA2/640x480 VESA2)\r\n"
     "  -cb     Remove Background Color in 256 color video modes\r\n"},
    {"cc", [](int) { options.screenScaling.smallScreen = true; },
     "  -cc     No image scale and center image in screen (640x480 VESA2)\r\n"},
    {"d", startInDebugger, "  -d      Start with debugger\r\n"},
    {"dd", turnOn<&Options::soundDspDisabled>, "  -dd     Disable sound DSP emulation\r\n"},
    {"e", turnOn<&Options::enterSkip>, "  -e      Skip enter key press at the beginning\r\n"},
    {"f", [](int skip) { options.frameSkipSetting = static_cast<u8>(skip + 1); },
     "  -f #    Turn on frame skip [0..9]\r\n", Argument{0, 9, "Frame Skip must be a value of 0 to 9!\n"}},
    {"g", store<&Options::gammaLevel>, "  -g #    Set Gamma Correction [0..5, 0 = Normal]\r\n",
     Argument{0, 5, "Gamma Correction Level must be a value of 0 to 5!\n"}},
    {"h", choose<&Options::forcedRomMapType, ForcedLayout::hiRom>, "  -h      Force HiROM\r\n"},
    {"i", turnOn<&Options::uninterleaveToggle>, "  -i      Uninterleave ROM Image\r\n"},
    {"j", disableMouse, "  -j      Disable Mouse (Automatically turns off right mouse click)\r\n"},
    {"k", store<&Options::volumeLevel>, "  -k #    Set Volume Level (0 .. 100)\r\n",
     Argument{0, 100, "Volume must be a number from 0 to 100!\n"}},
    {.letters = "l",
     .apply = choose<&Options::forcedRomMapType, ForcedLayout::loRom>,
     .usage = "  -l      Force LoROM        \r\n",
     .startsPage = true},
    {"m", turnOn<&Options::guiDisabled>, "  -m      Disable GUI\r\n"},
    {"n", choose<&Options::scanlineMode, ScanlineMode::full>,
     "  -n      Turn scanlines on (256x256 and 640x480 only)\r\n"},
    {"o", choose<&Options::copyMethod, CopyMethod::plain>, "  -o      Enable FPU copy   \r\n"},
    {"om", choose<&Options::copyMethod, CopyMethod::mmx>, "  -om     Enable MMX copy\r\n"},
    {"p", store<&Options::executePercent>, "  -p #    Percentage of instructions to execute [50..120]\r\n",
     Argument{50, 150, "Percentage of instructions to execute must be a number from 50 to 150!\n"}},
    {"r", store<&Options::sampleRateIndex>,
     "  -r #    Set Sampling Sound Blaster Sampling Rate & Bit :\r\n"
     "             0 = 8000Hz  1 = 11025Hz 2 = 22050Hz 3 = 44100Hz\r\n"
     "             4 = 16000Hz 5 = 32000Hz\r\n",
     Argument{0, sampleRateCount - 1, "Sound Sampling Rate must be a value of 0 to 5!\n"}},
    {"s", turnOn<&Options::soundRequested>, "  -s      Enable SPC700/DSP emulation (Sound)\r\n"},
    {"sa", turnOn<&Options::showAllExtensions>, "  -sa     Show all extensions in GUI (*.*)\r\n"},
    {"sn", turnOn<&Options::snowyGuiBackground>, "  -sn     Enable Snowy GUI Background\r\n"},
    {"sp", turnOn<&Options::printBlasterValues>, ""},
    {"t", choose<&Options::forcedTiming, ForcedTiming::ntsc>, "  -t      Force NTSC timing\r\n"},
    {"u", choose<&Options::forcedTiming, ForcedTiming::pal>, "  -u      Force PAL timing\r\n"},
    {"v", store<&Options::videoModeIndex>,
     "  -v #    Select Video Mode :\r\n"
     "            0 = 320x240x256           1 = 256x256x256\r\n"
     "            2 = 320x240x256(VESA2)    3 = 320x240x16b(VESA2) \r\n"
     "            4 = 640x480x256(VESA2)    5 = 640x480x16b(VESA2) \r\n"
     "            6 = 512x384x256(VESA2)    7 = 512x384x16b(VESA2) \r\n"
     "            8 = 640x480x16b(VESA1.2)  9 = 320x480x256(VESA2) \r\n"
     "            10 = 320x480x65536(VESA2)\r\n",
     Argument{0, videoModeCount - 1, "Invalid Video Mode!\n"}},
    {"v8", turnOn<&Options::maskPaletteOption>, ""},
    {"w", turnOn<&Options::vsyncEnabled>, "  -w      Enable VSync\r\n"},
    {.letters = "y",
     .apply = turnOn<&Options::interpolationMode>,
     .usage = "  -y      Enable EAGLE (640x480x256 only) or Interpolation (640x480x65536 only)\r\n",
     .startsPage = true},
    {"z", turnOn<&Options::stereoEnabled>, "  -z      Enable Stereo Sound\r\n"},
};

// The longest switch that `letters` begins with.
const Switch* findSwitch(std::string_view letters) {
    // The last match wins, which is the longest because "c" stands before "cc" and "v" before "v8"
    // in the table. So "-v8" is the switch v8, while "-v 8" selects video mode 8. A candidate
    // longer than the remaining letters cannot match, since substr stops at their end.
    const Switch* found = nullptr;
    for (const Switch& candidate : switches) {
        if (equalsIgnoringCase(letters.substr(0, candidate.letters.size()), candidate.letters))
            found = &candidate;
    }
    return found;
}

// The bytes of the character that `letters` begins with, a letter of UTF-8 being one to four.
std::size_t characterSize(std::string_view letters) {
    const auto lead = static_cast<unsigned char>(letters.front());
    // The lead byte alone gives the size: 0xC3 means two bytes. A byte from 0x80 to 0xBF, which
    // cannot start a letter, counts as one. The minimum below keeps a letter cut off at the word's
    // end within the word.
    const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(size, letters.size());
}

class Parser {
public:
    explicit Parser(std::span<const std::string> words) : words(words) {}

    CommandLine parse() {
        bool nameTaken = false;
        while (!words.empty() && !stopped()) {
            const std::string_view word = takeWord();
            // This test comes first because such a word also starts with a single dash. The later
            // test for a second name uses a flag and not the name's length, so an empty word
            // counts as a name too.
            if (word.starts_with("--"))
                parseLongOption(word);
            else if (word.starts_with('-'))
                parseSwitches(word.substr(1));
            else if (std::exchange(nameTaken, true))
                result.error = "Limit yourself to one filename\n";
            else
                result.romName = word;
        }
        return result;
    }

private:
    [[nodiscard]] bool stopped() const { return result.usage != Usage::none || !result.error.empty(); }

    // Returns the first word and moves the span past it. There must be a word left, which both
    // callers check. The view stays valid afterwards because it refers to the caller's strings and
    // not to the span.
    std::string_view takeWord() { return std::exchange(words, words.subspan(1)).front(); }

    // What a user of other programs for this system would try first. No other word of this form is known; "--"
    // alone is a group of no switches, as it always was.
    void parseLongOption(std::string_view word) {
        if (word == "--")
            return;
        if (word == "--help")
            result.usage = Usage::list;
        else
            result.error =
                "Invalid Commandline!\ntavro: unknown option: " + std::string(word) + " (tavro -? lists them)\n";
    }

    // Several switches may share a word; a letter that is none is ignored, and named.
    void parseSwitches(std::string_view letters) {
        while (!letters.empty() && !stopped()) {
            // '?' is in no table entry, so it arrives here as not found with a size of 1. Switches
            // before it in the group have been applied by then.
            const Switch* found = findSwitch(letters);
            const std::size_t size = found ? found->letters.size() : characterSize(letters);
            if (letters.front() == '?')
                result.usage = Usage::pages;
            else if (!found && letters.front() != '-') // a dash within a group separates nothing
                result.unknownLetters.emplace_back(letters.substr(0, size));
            // What follows in the group is read as further switches and never as a number. With
            // "-kg 80 2" the volume takes 80 and the gamma level 2, both from the words behind the
            // group, in the order of the letters.
            letters.remove_prefix(size);
            if (found && found->apply)
                apply(*found);
        }
    }

    void apply(const Switch& found) {
        const Argument& argument = found.argument;
        // A numeric switch takes the next word whatever it looks like: in "-r -s" the word "-s" is
        // consumed as the rate, is no number, and gives the error text of -r. With no word left,
        // the general message is used instead.
        if (argument.error.empty())
            found.apply(0);
        else if (words.empty())
            result.error = "Invalid Commandline!\n";
        else if (const auto value = decimalInRange(takeWord(), argument.lowest, argument.highest))
            found.apply(*value);
        else
            result.error = argument.error;
    }

    // The words not yet taken, shared by the main loop and by numeric switches within a group, so
    // a value is not read again as a ROM name.
    std::span<const std::string> words;
    CommandLine result;
};

} // namespace

CommandLine parseCommandLine(std::span<const std::string> words) { return Parser(words).parse(); }

std::vector<std::string> usagePages(Usage usage) {
    std::vector<std::string> pages{"Usage : TAVRO [-d,-f #, ... ] <filename.SMC>\r\n"
                                   "   Eg : TAVRO -s -r 2 game.smc\r\n\r\n"};
    // For Usage::list the page marks are passed over and everything lands in one string. For
    // Usage::pages the entries "l" and "y" each begin a new one, which makes three. Entries with
    // an empty usage text add nothing.
    for (const Switch& each : switches) {
        if (each.startsPage && usage == Usage::pages) {
            pages.back() += "Press any key to continue.";
            pages.emplace_back("\r"); // over the prompt
        }
        pages.back() += each.usage;
    }
    pages.back() += "\r\n  File Formats Supported by GUI : .SMC,.SFC,.SWC,.FIG,.058,.078,.1,.USA,.JAP\r\n\r\n\r\n";
    return pages;
}

} // namespace tavro
