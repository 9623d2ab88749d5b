/*
 * Runs the chip's port as a small state machine shared by both cartridge layouts. A command byte
 * looks up how many parameter words to expect, the last of those words runs the computation at
 * once, and the results then wait to be read one word at a time. The bank handlers split each bank
 * at $8000: below it they pass accesses on to the system bank's handlers, above it they serve the
 * port.
 */
#include "chips/dsp1/dsp1.h"

#include "chips/dsp1/commands.h"
#include "core/bus/bus.h"

#include <algorithm>
#include <optional>

namespace tavro {
namespace {

using namespace dsp1;

// The counts index the fixed Parameters and Results arrays without a check, so they must not
// exceed 7 and 4. Without a compute function a command leaves no results.
struct Command {
    u8 code;
    u8 parameterCount;
    u8 resultCount = 0;
    Results (*compute)(const Parameters&) = nullptr;
};

Results repeatSecondParameter(const Parameters& in) { return {static_cast<u16>(in[1]), static_cast<u16>(in[1])}; }

constexpr Command dsp1CommandTable[] = {
    {0x00, 2, 1, dsp1Op00Multiply},
    {0x10, 2, 2, repeatSecondParameter},
    {0x04, 2, 2, dsp1Op04SinCos},
    {0x28, 3, 1, dsp1Op28VectorLength},
    {0x0C, 3, 2, dsp1Op0CRotate},
    {0x02, 7, 4, dsp1Op02SetProjection},
    {0x0A, 1, 4, dsp1Op0ARaster},
    {0x1A, 1, 4, dsp1Op0ARaster},
    {0x06, 3, 3, dsp1Op06Project},
    {0x0E, 2, 2, dsp1Op0ECoordinate},
    {0x01, 4, 0, dsp1Op01SetMatrixA},
    {0x0D, 3, 3, dsp1Op0D},
    {0x03, 3, 3, dsp1Op03},
    {0x14, 6, 3, dsp1Op14},
    // These take their parameters and compute nothing.
    {0x08, 3},
    {0x18, 4},
    {0x1C, 4},
    {0x11, 4},
    {0x21, 4},
    {0x1D, 3},
    {0x2D, 3},
    {0x13, 3},
    {0x23, 3},
    {0x0B, 3},
    {0x1B, 3},
    {0x2B, 3},
};

constexpr u8 rasterCommand = 0x0A;

struct Dsp1PortState {
    u8 commandCode = 0;
    u8 parametersExpected = 0;
    u8 parameterIndex = 0;
    u8 resultsLeft = 0;
    u8 resultIndex = 0;
    Parameters parameters{};
    Results results{};
} port;

const Command* findCommand(u8 code) {
    const Command* command = std::ranges::find(dsp1CommandTable, code, &Command::code);
    return command == std::end(dsp1CommandTable) ? nullptr : command;
}

void queueResults(const Results& results, u8 count) {
    port.results = results;
    port.resultsLeft = count;
    port.resultIndex = 0;
}

void runCommand() {
    const Command* command = findCommand(port.commandCode);
    if (!command || !command->compute)
        return queueResults({}, 0);
    // Code $1A is renamed to $0A here, so that takeResult needs to know only one code to carry on
    // either raster command.
    if (command->compute == dsp1Op0ARaster)
        port.commandCode = rasterCommand;
    queueResults(command->compute(port.parameters), command->resultCount);
}

// The raster command goes on from line to line for as long as the game reads.
std::optional<u16> takeResult() {
    if (port.resultsLeft == 0)
        return std::nullopt;
    // The word must be taken before the refill, which overwrites the results. The fourth read of a
    // line already computes the next line, and the fifth returns its first word.
    const u16 word = port.results[port.resultIndex++];
    if (--port.resultsLeft == 0 && port.commandCode == rasterCommand)
        queueResults(nextRasterLine(), 4);
    return word;
}

// The chip is never busy.
constexpr u8 statusReady = 0x80;
constexpr u16 statusReadyWord = statusReady << 8;

constexpr u16 windowStatusPort = 0x7000;
constexpr u16 bankDataPort = 0x8000;
constexpr u16 bankStatusPort = 0xC000;

u8 readByteDsp1Bank(u8 bank, u16 address) {
    return address < bankDataPort ? readByteSystemBank(bank, address) : statusReady;
}

u16 readWordDsp1Bank(u8 bank, u16 address) {
    if (address < bankDataPort)
        return readWordSystemBank(bank, address);
    // With no result waiting, the data port reads as the status word, whereas the HiROM window
    // gives 0xFFFF.
    return address < bankStatusPort ? takeResult().value_or(statusReadyWord) : statusReadyWord;
}

void writeByteDsp1Bank(u8 bank, u16 address, u8 value) {
    if (address < bankDataPort)
        writeByteSystemBank(bank, address, value);
    else
        writeDsp1Command(value);
}

void writeWordDsp1Bank(u8 bank, u16 address, u16 value) {
    if (address < bankDataPort)
        writeWordSystemBank(bank, address, value);
    else
        writeDsp1Parameter(value);
}

} // namespace

void writeDsp1Command(u8 code) {
    dsp1CommandsSeen[code] = 1;
    // Any code but $0A ends an endless raster, since takeResult compares it. Words already queued
    // stay readable until the next command runs.
    port.commandCode = code;
    port.parameterIndex = 0;
    if (const Command* command = findCommand(code))
        port.parametersExpected = command->parameterCount;
}

void writeDsp1Parameter(u16 word) {
    // Words beyond those the command expects are dropped, which also keeps the index inside the
    // array.
    if (port.parametersExpected == 0)
        return;
    port.parameters[port.parameterIndex++] = static_cast<i16>(word);
    if (--port.parametersExpected == 0)
        runCommand();
}

u8 readByteDsp1Window(u16 address) { return address < windowStatusPort ? 0 : statusReady; }

u16 readWordDsp1Window(u16 address) {
    if (address < windowStatusPort)
        return takeResult().value_or(0xFFFF);
    // The ready bit is in the high byte of a word read at an even address, and in the low byte at
    // an odd one.
    return address & 1 ? statusReady : statusReadyWord;
}

void forgetDsp1State() {
    // The record of commands seen is kept.
    port = {};
    forgetProjection();
    forgetMatrices();
}

void installDsp1Banks() {
    for (const u8 bank : {0x3F, 0xBF}) {
        bankReadByteTable[bank] = readByteDsp1Bank;
        bankReadWordTable[bank] = readWordDsp1Bank;
        bankWriteByteTable[bank] = writeByteDsp1Bank;
        bankWriteWordTable[bank] = writeWordDsp1Bank;
    }
}

} // namespace tavro
