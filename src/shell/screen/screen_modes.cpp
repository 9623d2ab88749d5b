/*
 * Puts the display card into the mode that `options.videoModeIndex` selects, blanks it and copies
 * bytes to and from its memory. `setVideoMode` first fills `outputFormat` from the mode table,
 * then programs VGA registers or hands over to the VESA setup, and uploads the palette last, for
 * 8-bit modes only. The linear routines work on `vesa.lfbSelector`, and the banked ones reach the
 * screen through `forEachBank`, which needs the `vesaBankStep` found during setup.
 */
#include "shell/screen/screen_modes.h"

#include "platform/exit.h"
#include "platform/ports.h"
#include "platform/vbe.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/screen/vesa_setup.h"
#include "video/output_format.h"
#include "video/palette.h"

#include <algorithm>
#include <string>

namespace tavro {

using namespace platform;
using VgaPort::attribute, VgaPort::crtc, VgaPort::graphics, VgaPort::miscOutput, VgaPort::sequencer;

namespace {

// An entry that gives no fourth value uses `value` with either scanline setting. `index` is
// ignored for `miscOutput`, which is a single register.
struct RegisterWrite {
    u16 port;
    u8 index;
    u8 value;
    u8 withScanlines = value;
};

// The order matters: register 0x11 is first written with bit 7 clear, which unlocks CRTC registers
// 0 to 7 for the writes to 0x06 and 0x07, and later with the bit set, which locks them again.
constexpr RegisterWrite planar320x240[] = {
    {sequencer, 0x04, 0x06}, {crtc, 0x17, 0xE3}, {crtc, 0x14, 0x00}, {sequencer, 0x02, 0x0F}, {miscOutput, 0, 0xE3},
    {crtc, 0x11, 0x2C},      {crtc, 0x06, 0x0D}, {crtc, 0x07, 0x3E}, {crtc, 0x10, 0xEA},      {crtc, 0x11, 0xAC},
    {crtc, 0x12, 0xDF},      {crtc, 0x15, 0xE7}, {crtc, 0x16, 0x06},
};

constexpr RegisterWrite chained256x256[] = {
    {miscOutput, 0, 0xE3},    {crtc, 0x00, 0x5F},     {crtc, 0x01, 0x3F},       {crtc, 0x02, 0x40},
    {crtc, 0x03, 0x82},       {crtc, 0x04, 0x4A},     {crtc, 0x05, 0x9A},       {crtc, 0x06, 0x23},
    {crtc, 0x07, 0xB2, 0x1D}, {crtc, 0x08, 0x00},     {crtc, 0x09, 0x61, 0x60}, {crtc, 0x10, 0x0A},
    {crtc, 0x11, 0xAC},       {crtc, 0x12, 0xFF},     {crtc, 0x13, 0x20},       {crtc, 0x14, 0x40},
    {crtc, 0x15, 0x07},       {crtc, 0x16, 0x1A},     {crtc, 0x17, 0xA3},       {sequencer, 0x01, 0x01},
    {sequencer, 0x04, 0x0E},  {graphics, 0x05, 0x40}, {graphics, 0x06, 0x05},   {attribute, 0x30, 0x41},
    {attribute, 0x33, 0x00},
};

bool fullScanlines() { return options.scanlineMode == ScanlineMode::full; }

// With all four planes enabled in the map mask, one write clears the same address in each of them.
void clearAllPlanes() {
    writeVgaRegister(sequencer, 0x02, 0x0F); // the map mask
    clearVgaMemory();
}

void programVga(std::span<const RegisterWrite> writes) {
    for (const RegisterWrite& write : writes) {
        const u8 value = fullScanlines() ? write.withScanlines : write.value;
        if (write.port == miscOutput) {
            writePort(miscOutput, value);
        } else if (write.port == attribute) {
            readPort(VgaPort::inputStatus); // the port takes an index after this read
            writePort(attribute, write.index);
            writePort(attribute, value);
        } else {
            writeVgaRegister(write.port, write.index, value);
        }
    }
    writePort(VgaPort::dacMask, 0xFF);
    clearAllPlanes();
}

void clearLinearMemory(u32 offset, u32 size) {
    // Offset and size are both cut to the memory there is, so clearing three pages on a card that
    // holds two clears just those two.
    const ByteSpan memory = vesa.lfbSelector.subspan(std::min<std::size_t>(offset, vesa.lfbSelector.size()));
    std::fill_n(memory.begin(), std::min<std::size_t>(size, memory.size()), 0);
}

void clearBankedPicture(const ScreenMode& mode) {
    static constexpr std::array<u8, 1024> blackRow{};
    // Each row gets 1024 bytes from byte 128, which is 512 pixels from column 64; the columns on
    // either side keep their contents.
    for (int row = 0; row < 2 * 237; ++row)
        writeBankedScreen(row * mode.pitch() + 128, blackRow);
}

// Cuts `bytes`, which belong at `address` of the banked screen, at the banks' ends and brings each bank into view.
void forEachBank(u32 address, auto bytes, auto visit) {
    while (!bytes.empty()) {
        // Row 51 of the 1280-byte rows, written from byte 128, starts at address 65408. Its first
        // 128 bytes end 64 KB block 0 and the other 896 begin block 1, which is bank 16 when the
        // step is 16.
        vbeSelectBank(static_cast<u16>((address >> 16) * vesa.vesaBankStep));
        const ByteSpan window = vgaMemory().subspan(address & 0xFFFF);
        const std::size_t count = std::min(bytes.size(), window.size());
        visit(bytes.first(count), window.data());
        bytes = bytes.subspan(count);
        address += static_cast<u32>(count);
    }
}

} // namespace

// The index is not checked here and must be 0 to 10.
const ScreenMode& currentScreenMode() { return screenModes[options.videoModeIndex]; }

bool setVideoMode() {
    const ScreenMode& mode = currentScreenMode();
    // Set before the card is touched, so after a return of false `outputFormat` already describes
    // the mode that failed.
    outputFormat.sixteenBitOutput = mode.bytesPerPixel == 2;
    outputFormat.hiResOutputLevel = mode.hiResOutputLevel;
    outputFormat.wideScreenMode = mode.hiResOutputLevel != 0;
    outputFormat.doubleHeightOutput = mode.doubleHeightOutput;

    switch (mode.kind) {
    case ScreenKind::planarVga:
        setBiosMode(BiosMode::vga13);
        programVga(planar320x240);
        break;
    case ScreenKind::chainedVga: setTweakedVgaMode(); break;
    case ScreenKind::linearVesa:
        if (const auto reason = initVesa2Mode(mode)) {
            if (!vesa.vesaTryOnly)
                exitWithError("Unable to Initialize VESA2 : " + std::string(*reason) + "\n\r");
            vesa.vesaErrorMessage = *reason;
            return false;
        }
        clearLinearMemory(0, mode.pageSize());
        break;
    case ScreenKind::bankedVesa:
        if (const auto reason = initVesa12Mode(mode))
            exitWithError("Unable to Initialize VESA1.2 " + std::string(*reason) + "\n\r");
        break;
    }
    if (!outputFormat.sixteenBitOutput)
        uploadFullPalette();
    return true;
}

void setTweakedVgaMode() {
    constexpr u8 verticalRetraceEnd = 0x11, writeProtect = 0x80;
    setBiosMode(BiosMode::vga13);
    writePort(crtc, verticalRetraceEnd);
    // Bit 7 of this register locks CRTC registers 0 to 7, which the table writes first. The
    // table's own 0xAC for register 0x11 sets the lock again, so it has to be lifted on every
    // call.
    writePort(crtc + 1, readPort(crtc + 1) & ~writeProtect);
    programVga(chained256x256);
}

void setOutputVideoMode() {
    const ScreenMode& mode = currentScreenMode();
    switch (mode.kind) {
    case ScreenKind::planarVga:
    case ScreenKind::chainedVga: clearAllPlanes(); break;
    case ScreenKind::linearVesa:
        // With triple buffering all three pages are cleared, or old pictures would reappear as the
        // pages turn.
        if (guiSettings.tripleBuffering)
            clearLinearMemory(0, 3 * mode.pageSize());
        else
            clearLinearMemory(vesa.drawPageOffset, mode.pageSize());
        break;
    case ScreenKind::bankedVesa: clearBankedPicture(mode); break;
    }
}

void restoreBiosVideoMode() { setBiosMode(BiosMode::console); }

// The data port follows the index port. `miscOutput` and the attribute controller do not work this
// way, so `programVga` writes them itself.
void writeVgaRegister(u16 indexPort, u8 index, u8 value) {
    writePort(indexPort, index);
    writePort(indexPort + 1, value);
}

void writeBankedScreen(u32 address, ByteView bytes) {
    forEachBank(address, bytes, [](ByteView part, u8* screen) { std::ranges::copy(part, screen); });
}

void readScreen(u32 address, ByteSpan bytes) {
    const auto read = [](ByteSpan part, const u8* screen) { std::copy_n(screen, part.size(), part.begin()); };
    // Banked addresses count from the start of the screen, linear ones from the draw page. A
    // linear read that would pass the end of the memory copies nothing and leaves `bytes` as it
    // was.
    if (currentScreenMode().kind == ScreenKind::bankedVesa)
        forEachBank(address, bytes, read);
    else if (const std::size_t start = vesa.drawPageOffset + address; start + bytes.size() <= vesa.lfbSelector.size())
        read(bytes, &vesa.lfbSelector[start]);
}

} // namespace tavro
