/*
 * Rotates drawing through three pages of linear VESA memory and moves the card's display start
 * after it. `presentFrame` queues a page, advances the draw page and then blits, in that order;
 * `pollPageFlip` completes a flip made by hand. Before a GUI frame `endPageFlipping` takes display
 * and drawing back to page 0 if pages were flipping.
 */
#include "shell/screen/page_flipping.h"

#include "core/frame_chores.h"
#include "platform/ports.h"
#include "platform/vbe.h"
#include "platform/vga.h"
#include "settings/gui_settings.h"
#include "shell/screen/screen_modes.h"

namespace tavro {
namespace {

constexpr int pageCount = 3;

bool flippingPages() {
    const ScreenMode& mode = currentScreenMode();
    return guiSettings.tripleBuffering && mode.flipsPages() && vesa.lfbSelector.size() >= pageCount * mode.pageSize();
}

u8 nextPage() { return (pageFlipState.pageIndex + 1) % pageCount; }

// Only the card's first answer of the run is looked at.
bool scheduleDisplayStart(u32 address) {
    const bool accepted = platform::vbeScheduleDisplayStart(address);
    if (pageFlipState.pageFlipProbe != PageFlipState::unprobed)
        return true;
    if (accepted)
        pageFlipState.pageFlipProbe = 0;
    return accepted;
}

void flipByHand() {
    platform::vbeSetDisplayStart(pageFlipState.nextDisplayLine);
    pageFlipState.shownDisplayLine = static_cast<u16>(pageFlipState.nextDisplayLine);
    frameChores->pageFlipPending = false;
}

} // namespace

void resetPageFlipState() {
    frameChores->pageFlipPending = false;
    vesa.drawPageOffset = 0;
    pageFlipState.pageIndex = 0;
}

void queueDisplayPage() {
    if (!flippingPages())
        return;
    PageFlipState& state = pageFlipState;
    if (state.scheduledFlipFailed) {
        // Only one display line is remembered, so a flip still pending is made before the next
        // overwrites it.
        if (frameChores->pageFlipPending) {
            platform::waitForRetrace();
            flipByHand();
        }
        state.nextDisplayLine = nextPage() * currentScreenMode().height;
        state.pageFlipProbe = 1;
        frameChores->pageFlipPending = true;
    } else if (!scheduleDisplayStart(state.pageIndex * currentScreenMode().pageSize())) {
        guiSettings.tripleBuffering = false;
    } else if (state.pageFlipProbe < 2) {
        ++state.pageFlipProbe;
    }
}

void advanceDrawPage() {
    if (!flippingPages())
        return;
    pageFlipState.pageIndex = nextPage();
    vesa.drawPageOffset = pageFlipState.pageIndex * currentScreenMode().pageSize();
}

void endPageFlipping() {
    PageFlipState& state = pageFlipState;
    if (state.scheduledFlipFailed) {
        if (state.pageFlipProbe != 0 && state.shownDisplayLine != 0)
            platform::vbeSetDisplayStart(0);
        state.shownDisplayLine = 0;
    } else if (!flippingPages()) {
        return;
    } else if (state.pageFlipProbe != 0 && !scheduleDisplayStart(0)) {
        // Reached only while unprobed, when the GUI comes before any game frame; page 0 is then
        // still in use, so nothing needs resetting.
        state.scheduledFlipFailed = true;
        return;
    }
    state.pageFlipProbe = 0;
    resetPageFlipState();
}

void pollPageFlip() {
    using namespace platform;
    if (frameChores->pageFlipPending && (readPort(VgaPort::inputStatus) & verticalRetraceBit))
        flipByHand();
}

} // namespace tavro
