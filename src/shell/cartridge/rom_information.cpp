/*
 * Prints the start-up screen in two parts, first the emulator's settings and then what the
 * cartridge header claims. The header is read from the ROM buffer at the place given by
 * cartridge.romMapType, so detection must have run before. The timing and the vectors come from
 * the machine's own state instead, which must be set up by then as well. Two paths end the program
 * here: an undetected layout, and Escape at the prompt.
 */
#include "shell/cartridge/rom_information.h"

#include "core/scheduler/scheduler.h"
#include "platform/console.h"
#include "platform/dpmi.h"
#include "platform/exit.h"
#include "settings/config.h"
#include "shell/cartridge/rom_header.h"
#include "shell/cartridge/rom_image.h"
#include "shell/saves/save_names.h"

namespace tavro {
namespace {

using platform::printText;
using std::string;
using std::to_string;

void printLine(const string& text) { printText(text + "\r\n"); }

string bufferText() {
    switch (romBufferClass) {
    case RomBufferClass::small: return "Max 16mbit ROM support";
    case RomBufferClass::medium: return "Max 32mbit ROM support";
    default:
        return string("Max 48mbit ROM support + SuperFX/C4 support") +
               (options.sixteenBitEngineMemory ? " + 16bit New Gfx Engine" : "");
    }
}

string typeText(u8 typeByte) {
    static constexpr const char* plainTypes[] = {"ROM          ", "ROM/RAM      ", "ROM/SRAM     ",
                                                 "ROM/DSP1     ", "RAM/DSP1/RAM ", "ROM/DSP1/SRAM"};
    switch (coprocessorOf(typeByte)) {
    case Coprocessor::c4: return "C4/ROM       ";
    case Coprocessor::superFx: return "SFX          ";
    case Coprocessor::sa1: return "SA-1         ";
    case Coprocessor::sdd1: return "SDD-1        ";
    default:
        // The index is the type byte itself: 5 gives "ROM/DSP1/SRAM", while 6, beyond the six
        // entries, is shown as a two-digit hex number.
        return typeByte < std::size(plainTypes) ? plainTypes[typeByte] : "INCONNU (" + hexToText(typeByte, 2) + ")";
    }
}

// A line end in a title must not break the screen.
string printable(std::string_view title) {
    string text(title);
    // Taking the character as u8 keeps bytes from 0x80 up out of the test; as a signed char they
    // would be negative and be blanked too.
    std::ranges::replace_if(
        text, [](u8 c) { return c < ' '; }, ' ');
    return text;
}

void printSettings() {
    printLine("\r\n" + bufferText() + "\r\n");
    printLine("Nom         : " + sramFileName);
    // The setting holds the number of skipped frames plus one, leaving 0 for automatic: a stored 3
    // is shown as 2.
    printLine("Saut Image  : " + (options.frameSkipSetting == 0 ? "AUTO" : to_string(options.frameSkipSetting - 1)));
    printLine(options.startInDebugger ? "Debugueur   : ON\r\n" : "Debugueur   : OFF\r\n");
    printLine("Mem. libre :  " + to_string(platform::getFreeMemoryInfo()) + "\r\n");
}

void printHeader(const RomHeader& header) {
    const string layout = cartridge.romMapType == RomMapType::loRom ? "LOROM/" : "HIROM/";
    printLine(printable(header.title()));
    printLine("ROM type       : " + layout + typeText(header.typeByte()));
    // The mask drops bits 4, 6 and 7, so a map byte of 0x31 is shown as 21.
    printLine("Memory Map     : " + hexToText(header.mapByte() & 0x2F, 2));
    printLine("ROM taille     : " + to_string(header.romMegabits()) + " Megabits");
    printLine("taille .SRAM    : " + to_string(header.sramKilobytes()) + " Kilobytes");
    printLine(scheduler.palTiming ? "Type ROM       : PAL" : "Type ROM       : NTSC");
    printLine("NMI Vector Location   : " + hexToText(interruptVectors.native.nmi, 4));
    printLine("Reset Vector Location : " + hexToText(interruptVectors.reset, 4));
}

} // namespace

void showRomInformation(const Detection& detection) {
    printSettings();
    printText("Cartridge name : ");
    // This has to come before printHeader, which would otherwise read a title from a place that
    // was merely assumed.
    if (detection.romLayoutUndetected)
        platform::exitWithError("Cannot detect whether cartridge is HiROM or LoROM.\r\nPlease use -h/-l\r\n");
    printHeader(RomHeader(romBuffer, cartridge.romMapType));
    if (detection.romWasDeinterleaved)
        printLine("Image is uninterleaved.");

    printText("\r\nPressez touche maintenant.");
    // With enterSkip set, the key is not waited for at all, so Escape cannot end the program here.
    if (!options.enterSkip && platform::waitKey() == platform::escapeCharacter)
        platform::exitToDos(EXIT_SUCCESS);
    printLine("");
}

} // namespace tavro
