/*
 * Finds a VBE mode that matches a `ScreenMode` and sets it, either with a linear frame buffer or
 * through a banked window. Both routines share `findMode`, which yields the mode and the card's
 * memory size or the text of the first demand that failed. An empty result means success. The
 * outcome is left in `vesa` and `outputFormat`, from which the page flipping, the row writers and
 * the bank switching work.
 */
#include "shell/screen/vesa_setup.h"

#include "platform/dpmi.h"
#include "platform/services.h"
#include "platform/vbe.h"
#include "video/output_format.h"

#include <algorithm>

namespace tavro {

using namespace platform;

namespace {

using Failure = std::optional<std::string_view>;

constexpr std::size_t longestModeList = 511;
constexpr std::string_view modeNotSet = "Unable to initialize video mode.";

// The search is the same for both versions; only its demands and its words differ.
struct VesaVersion {
    // The major version is in the high byte and the minor in the low one, so a plain comparison
    // orders them.
    u16 minimum;
    std::string_view noDosMemory, noRealMode, noVbe, noVesa, tooOld, noSelector, listTooLong, noModeInfo, noSuchMode;
};

constexpr VesaVersion vesa2{
    0x0200,
    "Unable to locate DOS memory.",
    "Simulated real mode interrupt failed.",
    "VBE not detected!!",
    "VESA not detected!",
    "VESA 2.0 or greater required!",
    "Failed to allocate vesa display selector!",
    "Out of VESA2 mode list space!",
    "Real mode interrupt failure while checking vesa mode",
    "This VESA2 mode does not work on your video card / driver.",
};

constexpr VesaVersion vesa12{
    0x0102,
    ": Unable to locate DOS memory.",
    ": Simulated real mode interrupt failed.",
    ": VBE not detected!!",
    ": VESA not detected!",
    ": VESA 1.2 or greater required!",
    ": Failed to allocate vesa display selector!",
    ": Out of VESA mode list space!",
    ": Real mode interrupt failure while checking vesa mode",
    ": VESA 1.2 mode does not work on your video card/driver.",
};

// When `failure` is set the other members keep their defaults, so callers test it first.
struct ModeSearch {
    Failure failure;
    VbeMode mode{};
    u32 totalMemory = 0;
};

ModeSearch findMode(const ScreenMode& request, const VesaVersion& version) {
    if (refused(Service::conventionalMemory))
        return {version.noDosMemory};
    if (refused(Service::realModeCall))
        return {version.noRealMode};
    const VbeController* card = vbeControllerInfo();
    if (!card)
        return {version.noVbe};
    if (!card->signatureValid)
        return {version.noVesa};
    if (card->version < version.minimum)
        return {version.tooOld};
    if (refused(Service::selector))
        return {version.noSelector};
    // A list of exactly 511 modes still passes.
    if (card->modes.size() > longestModeList)
        return {version.listTooLong};

    for (const VbeMode& listed : card->modes) {
        // One failed query ends the whole search, even if a later mode would have matched.
        const auto mode = vbeModeInfo(listed.number);
        if (!mode)
            return {version.noModeInfo};
        // The first match wins. Two bytes per pixel demand a listed depth of 16, so a mode listed
        // with 15 bits is passed over. Memory is counted in 64 KB blocks: 640x480 at 16 bits takes
        // 614400 bytes, so 9 blocks are too few and 10 are enough.
        if ((mode->attributes & VbeMode::supported) && mode->width == request.width && mode->height == request.height &&
            mode->bitsPerPixel == request.bytesPerPixel * 8 && card->totalMemory * 0x10000u >= request.pageSize())
            return {std::nullopt, *mode, card->totalMemory * 0x10000u};
    }
    return {version.noSuchMode};
}

void deriveColourLayout(const VbeMode& mode) {
    // Both 16-bit layouts can be listed with the same depth, so the position of red tells them
    // apart.
    outputFormat.vesaMode555 = mode.redPosition == cardLayout555.cardRedShift;
}

} // namespace

Failure initVesa2Mode(const ScreenMode& request) {
    const auto [failure, mode, totalMemory] = findMode(request, vesa2);
    if (failure)
        return failure;
    vesa.vesaTripleBufferCapable =
        (mode.attributes & VbeMode::tripleBuffering) && totalMemory >= 3 * request.pageSize();
    deriveColourLayout(mode);

    if (!(mode.attributes & VbeMode::linearFrameBuffer))
        return "Linear Frame Buffer not Detected.";
    // All of the card's memory is mapped, not just one page, because the span's size later decides
    // whether three pages fit. Mapping comes before the mode is set, so a failure here leaves the
    // old mode on the screen.
    const auto memory = mapPhysicalAddress(mode.physicalBase, totalMemory);
    if (!memory)
        return "Unable to map physical area.";
    if (!vbeSetMode(mode.number | vbeLinearBit))
        return modeNotSet;
    // Row offsets are computed as width times bytes per pixel, so the card's lines must be exactly
    // as long as the picture is wide.
    if (vbeLineLength() != request.width && !vbeSetLineLength(request.width))
        return "Unable to set scan line length.";
    if (refused(Service::descriptorBase))
        return "Unable to set selector to LFB.";
    if (refused(Service::descriptorLimit))
        return "Unable to set size of selector.";
    if (refused(Service::descriptorRights))
        return "Unable to set selector access rights.";
    // Assigned last, so any failure above leaves the previous span in place.
    vesa.lfbSelector = *memory;
    return std::nullopt;
}

Failure initVesa12Mode(const ScreenMode& request) {
    const auto [failure, mode, totalMemory] = findMode(request, vesa12);
    if (failure)
        return failure;
    // Granularity is in KB: 4 gives a step of 16, 64 gives 1. A reported 0 counts as 1, which
    // avoids a division by zero.
    vesa.vesaBankStep = 64 / std::max<u16>(mode.windowGranularity, 1);
    deriveColourLayout(mode);
    if (!vbeSetMode(mode.number))
        return modeNotSet;
    return std::nullopt;
}

} // namespace tavro
