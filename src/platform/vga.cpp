/*
 * Keeps the state of an emulated display card in `display` and answers port accesses from it.
 * Indexed ports take two steps: a write to the index port selects a register, and the data port
 * then reaches that register until another index is written. Sequencer register 2 holds the map
 * mask, which in planar modes decides the plane that vgaMemory returns and the planes that
 * clearVgaMemory zeroes. Retrace is worked out from the clock alone, so the status port and
 * waitForRetrace agree on when it begins.
 */
#include "platform/vga.h"

#include "platform/display.h"
#include "platform/host.h"

#include <algorithm>
#include <bit>

namespace tavro::platform {

Display display;

namespace {

constexpr Duration refreshPeriod = Duration(std::chrono::seconds(1)) / 60;
constexpr Duration retraceLength = refreshPeriod / 12;

u8 sequencerIndex = 0;
u8 crtcIndex = 0;
unsigned dacWritePosition = 0; // three to an entry
unsigned dacReadPosition = 0;

// The position counts levels, not entries: index 5 starts at 15, three accesses reach the levels
// of entry 5, and the fourth moves on to entry 6. After entry 255 it wraps to entry 0.
u8& nextDacLevel(unsigned& position) {
    const unsigned level = position++;
    return display.dac[level / 3 % 256][level % 3];
}

unsigned mapMask() { return display.sequencer[0x02] & 0x0F; }

ByteSpan windowAt(u32 start) { return ByteSpan(display.memory).subspan(start, Display::windowSize); }

void loadMode13Registers() {
    display.sequencer[0x02] = 0x0F;
    display.sequencer[0x04] = 0x0E;
    display.crtc = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00,
                    0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3};
    display.dacMask = 0xFF;
    std::fill_n(display.memory.begin(), 4 * Display::windowSize, 0);
}

} // namespace

void setBiosMode(BiosMode mode) {
    switch (mode) {
    case BiosMode::console:
        display.kind = Display::Kind::console;
        host().paint();
        break;
    case BiosMode::text:
        display.kind = Display::Kind::text;
        textScreen = {};
        break;
    case BiosMode::vga13:
        display.kind = Display::Kind::vga;
        loadMode13Registers();
        break;
    }
}

bool consoleActive() { return display.kind == Display::Kind::console; }

ByteSpan vgaMemory() {
    if (display.kind == Display::Kind::vesa)
        return windowAt(display.vesaWindowStart);
    // The lowest enabled plane wins: mask 0x0C gives plane 2. The added bit 0x10 stops the count
    // at 4 when the mask is empty.
    return windowAt(display.planar() ? std::countr_zero(mapMask() | 0x10) * Display::windowSize : 0);
}

void clearVgaMemory() {
    std::ranges::fill(vgaMemory(), 0);
    for (unsigned plane = 0; display.planar() && plane < 4; ++plane)
        if (mapMask() >> plane & 1)
            std::ranges::fill(windowAt(plane * Display::windowSize), 0);
}

void waitForRetrace() {
    poll();
    // What is left of the current period. Exactly on a boundary that is a whole period, not zero.
    sleepFor(refreshPeriod - now() % refreshPeriod);
}

u8 readVga(u16 port) {
    switch (port) {
    case VgaPort::sequencer + 1: return display.sequencer[sequencerIndex];
    case VgaPort::crtc + 1: return display.crtc[crtcIndex];
    case VgaPort::dacData: return nextDacLevel(dacReadPosition);
    case VgaPort::inputStatus: return now() % refreshPeriod < retraceLength ? verticalRetraceBit : 0;
    default: return 0xFF;
    }
}

// The remaining registers shape the monitor's signal, not the picture.
void writeVga(u16 port, u8 value) {
    switch (port) {
    case VgaPort::sequencer: sequencerIndex = value; break;
    case VgaPort::sequencer + 1: display.sequencer[sequencerIndex] = value; break;
    case VgaPort::crtc: crtcIndex = value; break;
    case VgaPort::crtc + 1: display.crtc[crtcIndex] = value; break;
    case VgaPort::dacMask: display.dacMask = value; break;
    case VgaPort::dacReadIndex: dacReadPosition = value * 3; break;
    case VgaPort::dacWriteIndex: dacWritePosition = value * 3; break;
    case VgaPort::dacData: nextDacLevel(dacWritePosition) = value & 63; break;
    default: break;
    }
}

} // namespace tavro::platform
