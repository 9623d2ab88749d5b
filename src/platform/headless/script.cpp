/*
 * Reads a script line by line into a list of timed steps, which the host runs later. Commands and
 * their arguments are checked while reading, so a mistake shows up before any step has run; what a
 * step does, such as saving the screen, can still fail when its time comes. A running count of
 * ticks, moved on by waits and taps, gives each step its time, and the steps therefore come out in
 * order. Input steps only fill the input queue.
 */
#include "platform/headless/script.h"

#include "base/shortcuts.h"
#include "base/text.h"
#include "platform/dpmi.h"
#include "platform/files.h"
#include "platform/headless/recordings.h"
#include "platform/input.h"
#include "platform/pads.h"
#include "platform/services.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace tavro::platform {

namespace {

using namespace std::string_view_literals;

// In ticks of 1/60 s. This is about 67 ms, longer than the 40 ms for which input.cpp holds each
// state, so a tap is not delayed there.
constexpr int tapLength = 4;
constexpr u8 leftShift = 0x2A;

// What the keys of a US keyboard type, by scan code.
constexpr auto plainKeys = "\0\0001234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 "sv;
// Both tables have a zero for a key that types nothing, and both must have the same layout,
// because a position in either is a scan code. In the plain one the zero before the 1 is written
// with three digits, since a shorter escape would take in the 1.
constexpr auto shiftedKeys = "\0\0!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 "sv;

const std::map<std::string_view, u8> namedKeys{
    {"esc", 0x01},    {"backspace", 0x0E}, {"tab", 0x0F},   {"enter", 0x1C}, {"ctrl", 0x1D}, {"shift", 0x2A},
    {"lshift", 0x2A}, {"rshift", 0x36},    {"alt", 0x38},   {"space", 0x39}, {"f1", 0x3B},   {"f2", 0x3C},
    {"f3", 0x3D},     {"f4", 0x3E},        {"f5", 0x3F},    {"f6", 0x40},    {"f7", 0x41},   {"f8", 0x42},
    {"f9", 0x43},     {"f10", 0x44},       {"f11", 0x57},   {"f12", 0x58},   {"home", 0x47}, {"up", 0x48},
    {"pageup", 0x49}, {"left", 0x4B},      {"right", 0x4D}, {"end", 0x4F},   {"down", 0x50}, {"pagedown", 0x51},
    {"insert", 0x52}, {"delete", 0x53},
};

const std::map<std::string_view, u8> namedButtons{{"left", leftButton}, {"right", rightButton}};

const std::map<std::string_view, PadControl> namedControls{
    {"a", PadControl::south},
    {"b", PadControl::east},
    {"x", PadControl::west},
    {"y", PadControl::north},
    {"back", PadControl::back},
    {"start", PadControl::start},
    {"leftshoulder", PadControl::leftShoulder},
    {"rightshoulder", PadControl::rightShoulder},
    {"dpup", PadControl::up},
    {"dpdown", PadControl::down},
    {"dpleft", PadControl::left},
    {"dpright", PadControl::right},
    {"leftx", PadControl::leftX},
    {"lefty", PadControl::leftY},
    {"rightx", PadControl::rightX},
    {"righty", PadControl::rightY},
    {"lefttrigger", PadControl::leftTrigger},
    {"righttrigger", PadControl::rightTrigger},
};

void saveScreen(const std::string& path) {
    Picture picture;
    scanOut(picture);
    if (picture.pixels.empty())
        throw std::runtime_error("no screen mode is set for " + path);
    writeRecording(path, encodePng(picture));
}

void confine(const std::string& directory) {
    if (!confineFiles(directory))
        throw std::runtime_error("cannot confine the program to " + directory);
}

// Lives only while the script is read. Steps must therefore not refer to it: they capture values,
// the host itself, or a share in padNumbers.
class ScriptReader {
public:
    explicit ScriptReader(ScriptTarget& target) : target(target) {}

    // Runs one command and refuses words left over after it. An empty line, or one with only a
    // comment, does nothing.
    void readLine(const std::string& text) {
        line = std::istringstream(text.substr(0, text.find('\r')));
        std::string name;
        line >> name;
        if (name != "type") { // which can type a '#'
            // Starts again from the whole line, now without its comment.
            line = std::istringstream(text.substr(0, text.find_first_of("#\r")));
            if (!(line >> name))
                return;
        }
        runCommand(name);
        if (std::string extra; line >> extra)
            throw std::runtime_error("unexpected '" + extra + "'");
    }

    // Call it once, after the last line: it gives the steps away. The quit comes at the current
    // tick, so a wait at the end of the script keeps the program running that much longer.
    std::vector<ScriptStep> finish() {
        if (padNumbers->size() > hostPads.size())
            throw std::runtime_error("too many pads");
        for (std::size_t pad = 0; pad < padNumbers->size(); ++pad)
            hostPads[pad].connected = true;
        add(requestQuit);
        return std::move(steps);
    }

private:
    // Arguments are read here or in a capture's initialiser, not in the body of a step, so that a
    // bad one is reported with its line. Where a command takes several numbers, they stand in
    // braces, which fixes the order of evaluation from left to right; as arguments of a function
    // call, x and y could be read the wrong way round.
    void runCommand(const std::string& name) {
        if (name == "wait")
            ticks += number(0, 100'000'000);
        else if (name == "down" || name == "up")
            changeKey(key(), name == "down");
        else if (name == "tap")
            tapKey(key());
        else if (name == "type")
            type(restOfLine());
        else if (name == "point")
            input(PointerPosition{number(), number()});
        else if (name == "move")
            input(MouseMotion{number(), number()});
        else if (name == "press" || name == "release")
            input(ButtonChange{lookUp(namedButtons, word()), name == "press"});
        else if (name == "click")
            tap([this, button = lookUp(namedButtons, word())](bool down) { input(ButtonChange{button, down}); });
        else if (name == "pad")
            setPad();
        else if (name == "screen")
            add([path = fileName()] { saveScreen(path); });
        else if (name == "text")
            add([path = fileName()] { writeRecording(path, bytesOf(textScreenContents())); });
        else if (name == "audio")
            add([&host = target, path = fileName()] { host.recordAudio(path); });
        else if (name == "realtime")
            add([&host = target] { host.followRealClock(); });
        else if (name == "conductor")
            add([&host = target, socket = number(0)] { host.followConductor(socket); });
        else if (name == "confine")
            add([path = directoryName()] { confine(path); });
        else if (name == "memory")
            add([bytes = number(0, 1 << 30)] { setFreeMemory(bytes); });
        else if (name == "refuse" || name == "allow")
            add([which = service(), refusing = name == "refuse"] { refuse(which, refusing); });
        else if (name == "card")
            changeCard();
        else if (name == "plain")
            add([which = shortcut()] { switchOff(which); });
        else
            throw std::runtime_error("unknown command '" + name + "'");
    }

    void add(std::function<void()> act) {
        // Multiplies before it divides, so that rounding does not add up over many ticks: tick 3
        // is 3 s / 60, exactly 50 ms.
        steps.push_back({Duration(std::chrono::seconds(ticks)) / 60, std::move(act)});
    }

    void input(InputEvent event) {
        add([event] { queueInput(event); });
    }

    // Calls `change` twice, for down and for up, and moves on by tapLength after each, so a tap
    // takes 8 ticks in all. `change` must not read words from the line, since the second call
    // would take the next one; the click command looks up its button beforehand.
    template <class Change>
    void tap(Change change) {
        for (const bool down : {true, false}) {
            change(down);
            ticks += tapLength;
        }
    }

    void changeKey(u8 scanCode, bool down) {
        // Follows the shift keys while reading, which works because the steps run in the order of
        // the script.
        if (scanCode == leftShift || scanCode == namedKeys.at("rshift"))
            shifted = down;
        const std::string_view typed = shifted ? shiftedKeys : plainKeys;
        // Keys beyond the tables, such as F1 at 0x3B, carry the character 0.
        input(KeyStroke{scanCode, false, down, static_cast<u8>(scanCode < typed.size() ? typed[scanCode] : 0)});
    }

    void tapKey(u8 scanCode) {
        tap([&](bool down) { changeKey(scanCode, down); });
    }

    void type(const std::string& text) {
        for (const char character : text) {
            // The plain table is tried first, so '*' comes from key 0x37 without shift. 'A' is
            // only in the shifted one, at 0x1E: shift and the key go down in the same tick, and
            // both come up 4 ticks later.
            const bool needsShift = plainKeys.find(character) == plainKeys.npos;
            const std::size_t scanCode = (needsShift ? shiftedKeys : plainKeys).find(character);
            if (scanCode == plainKeys.npos)
                throw std::runtime_error("no key types all of '" + text + "'");
            if (needsShift)
                changeKey(leftShift, true);
            tap([&](bool down) {
                // The key is released before shift, so its release still carries the shifted
                // character.
                changeKey(static_cast<u8>(scanCode), down);
                if (needsShift && !down)
                    changeKey(leftShift, false);
            });
        }
    }

    // The pads that a script names are plugged in from the start, in the order of their numbers.
    void setPad() {
        const int padNumber = number(0, 99);
        padNumbers->insert(padNumber);
        const std::string name = word();
        const auto control = name == "plugged" ? std::nullopt : std::optional(lookUp(namedControls, name));
        // The pad's place is worked out when the step runs, since a later line may name a lower
        // number. If a script uses pad 7 and then pad 3, pad 3 is hostPads[0] and pad 7 is
        // hostPads[1]. The set is shared because it has to outlive the reader.
        add([numbers = padNumbers, padNumber, control, value = static_cast<i16>(number(-32768, 32767))] {
            HostPad& pad = hostPads[std::distance(numbers->begin(), numbers->find(padNumber))];
            if (control)
                pad[*control] = value;
            else
                pad = {.connected = value != 0};
        });
    }

    void changeCard() {
        if (const std::string change = word(); change == "555") {
            add(useVbeCard555);
        } else if (change == "without") {
            // Width, height and bits per pixel; "without 640 480 8" removes each such mode from
            // the card as it is when the step runs. A size that the card does not have is no
            // error.
            add([size = std::array{number(), number(), number()}] {
                std::erase_if(vbeCard().modes, [&](const VbeMode& mode) {
                    return size == std::array<int, 3>{mode.width, mode.height, mode.bitsPerPixel};
                });
            });
        } else {
            throw std::runtime_error("unknown card '" + change + "'");
        }
    }

    std::string word() {
        std::string text;
        if (!(line >> text))
            throw std::runtime_error("an argument is missing");
        return text;
    }

    std::string restOfLine() {
        std::string text;
        std::getline(line >> std::ws, text);
        return text;
    }

    // Made absolute while reading, so the file does not move if the current directory changes
    // before the step runs.
    std::string fileName() { return std::filesystem::absolute(word()); }

    // It may hold spaces.
    std::string directoryName() {
        const std::string text = restOfLine();
        if (text.empty())
            throw std::runtime_error("an argument is missing");
        // Cuts the blanks that are left in front of a comment. The text starts with something
        // other than a blank, so there is a last such character to find.
        return std::filesystem::absolute(text.substr(0, text.find_last_not_of(" \t") + 1));
    }

    static int toNumber(const std::string& text, int base, int minimum, int maximum) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, base);
        // Refuses "12x" for the rest after the digits. A number too big for long is clamped by
        // strtol and then fails the range check. The text is not empty, as it comes from word().
        if (*end != '\0' || value < minimum || value > maximum)
            throw std::runtime_error("bad number '" + text + "'");
        return static_cast<int>(value);
    }

    int number(int minimum = -32768, int maximum = 32767) { return toNumber(word(), 10, minimum, maximum); }

    // Takes a scan code in hexadecimal, a character that is typed without shift, or a name: "0x1E"
    // and "a" are the same key. "A" is none of these and throws.
    u8 key() {
        const std::string name = word();
        if (name.starts_with("0x"))
            return static_cast<u8>(toNumber(name, 16, 1, 0x7F));
        if (const std::size_t scanCode = plainKeys.find(name[0]); name.size() == 1 && scanCode != plainKeys.npos)
            return static_cast<u8>(scanCode);
        return lookUp(namedKeys, name);
    }

    Service service() {
        const std::string name = word();
        if (const auto found = findService(name))
            return *found;
        throw std::runtime_error("unknown service '" + name + "'");
    }

    // A shortcut's name, or "all": the index of the one, or the count for all of them.
    std::size_t shortcut() {
        const std::string name = word();
        if (name == "all")
            return shortcutNames.size();
        for (std::size_t index = 0; index < shortcutNames.size(); ++index)
            if (shortcutNames[index] == name)
                return index;
        throw std::runtime_error("unknown shortcut '" + name + "'");
    }

    // Takes the index from shortcut(), where the number of names stands for all of them, so
    // shortcutsOff needs one entry for each name.
    static void switchOff(std::size_t which) {
        if (which < shortcutsOff.size())
            shortcutsOff[which] = true;
        else
            shortcutsOff.fill(true);
    }

    template <class Value>
    static Value lookUp(const std::map<std::string_view, Value>& names, const std::string& name) {
        if (!names.contains(name))
            throw std::runtime_error("unknown name '" + name + "'");
        return names.at(name);
    }

    ScriptTarget& target;
    std::istringstream line;
    std::vector<ScriptStep> steps;
    // The time of the next step, in 1/60 s. It never goes down.
    i64 ticks = 0;
    bool shifted = false;
    std::shared_ptr<std::set<int>> padNumbers = std::make_shared<std::set<int>>();
};

} // namespace

// Puts the path and the line number in front of an error, as in "demo.txt:3: an argument is
// missing". Having too many pads is found only at the end, so that error has no line.
std::vector<ScriptStep> readScript(const std::string& path, ScriptTarget& target) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read the script " + path);
    ScriptReader reader(target);
    int lineNumber = 1;
    for (std::string line; std::getline(file, line); ++lineNumber) {
        try {
            reader.readLine(line);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    return reader.finish();
}

// Not through the file layer: a script's own files are written even while the program's writes are refused.
void writeRecording(const std::string& path, ByteView contents) {
    // Flushes before the test, because an error on closing the file, such as a full disk, would go
    // unnoticed in the destructor.
    if (!(std::ofstream(path, std::ios::binary) << textOf(contents) << std::flush))
        throw std::runtime_error("cannot write " + path);
}

} // namespace tavro::platform
