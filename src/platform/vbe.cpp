/*
 * Answers the VESA calls from an editable description of the card, and carries them out by
 * changing the shared display state. Setting a mode comes first: banks and display starts are
 * worked out from the mode in use and its line length. A service marked as refused reports failure
 * and changes nothing.
 */
#include "platform/vbe.h"

#include "platform/display.h"
#include "platform/services.h"

#include <algorithm>

namespace tavro::platform {

namespace {

VbeMode modeInUse;

VbeController standardCard() {
    VbeController card{true, 0x0300, static_cast<u16>(display.memory.size() >> 16), {}};
    constexpr u16 attributes = VbeMode::supported | VbeMode::linearFrameBuffer | VbeMode::tripleBuffering;
    constexpr std::pair<u16, u16> sizes[] = {{320, 240}, {320, 480}, {512, 384}, {640, 480}};
    // Numbers go up in pairs, 8-bit then 16-bit: 320x240 has 0x150 and 0x151, 640x480 has 0x156
    // and 0x157.
    u16 number = 0x150;
    for (const auto& [width, height] : sizes) {
        card.modes.push_back({number++, attributes, width, height, 8, 0, 64, Display::physicalBase});
        card.modes.push_back({number++, attributes, width, height, 16, 11, 64, Display::physicalBase});
    }
    return card;
}

std::optional<VbeMode> findMode(u16 number) {
    const auto& modes = vbeCard().modes;
    const auto mode = std::ranges::find(modes, number, &VbeMode::number);
    // The caller gets a copy, so later edits to the card's list do not reach it.
    return mode == modes.end() ? std::nullopt : std::optional(*mode);
}

} // namespace

VbeController& vbeCard() {
    static VbeController card = standardCard();
    return card;
}

void useVbeCard555() {
    // This changes the list only. A mode already set keeps its old layout until it is set again.
    for (VbeMode& mode : vbeCard().modes)
        if (mode.bitsPerPixel == 16)
            mode.redPosition = 10;
}

const VbeController* vbeControllerInfo() { return refused(Service::vbe) ? nullptr : &vbeCard(); }

std::optional<VbeMode> vbeModeInfo(u16 number) {
    return refused(Service::vbeModeInfo) ? std::nullopt : findMode(number);
}

bool vbeSetMode(u16 number) {
    // The linear bit is a request, not part of the number: 0x4151 finds mode 0x151.
    const auto mode = findMode(number & ~vbeLinearBit);
    if (!mode || refused(Service::vbeSetMode))
        return false;
    modeInUse = *mode;
    display.kind = Display::Kind::vesa;
    // The display keeps a pointer, so it must point to modeInUse, which outlives this call, and
    // not to the local mode.
    display.vesaMode = &modeInUse;
    // Rounds up to a multiple of 128 pixels: 320 becomes 384, while 512 and 640 stay.
    display.vesaLineLength = (mode->width + 127) / 128 * 128; // cards like round numbers
    display.vesaDisplayStart = 0;
    display.vesaWindowStart = 0;
    display.dacMask = 0xFF;
    display.memory.fill(0);
    return true;
}

void vbeSelectBank(u16 bank) {
    const u64 start = u64{bank} * modeInUse.windowGranularity * 1024;
    // A bank past the end is moved back so that the whole window lies within memory. The product
    // is worked out in 64 bits, so it cannot wrap to a low address before this limit applies.
    display.vesaWindowStart = static_cast<u32>(std::min<u64>(start, display.memory.size() - Display::windowSize));
}

int vbeLineLength() { return display.vesaLineLength; }

bool vbeSetLineLength(int pixels) {
    if (refused(Service::vbeLineLength))
        return false;
    display.vesaLineLength = pixels;
    return true;
}

void vbeSetDisplayStart(u32 line) {
    display.vesaDisplayStart = line * display.vesaLineLength * (modeInUse.bitsPerPixel / 8);
}

// The window is painted in whole pictures, so every moment is as good as a retrace.
bool vbeScheduleDisplayStart(u32 address) {
    if (refused(Service::vbeScheduledStart))
        return false;
    display.vesaDisplayStart = address;
    return true;
}

} // namespace tavro::platform
