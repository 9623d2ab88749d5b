/*
 * Keeps one refusal flag for each service and turns a script's name into the enumerator. The
 * enumerator's value is the index into both the flags and the names.
 */
#include "platform/services.h"

#include <array>
#include <bitset>

namespace tavro::platform {

namespace {

constexpr std::array serviceNames{
    "getVector",
    "setVector",
    "selector",
    "conventionalMemory",
    "realModeCall",
    "physicalMapping",
    "descriptorBase",
    "descriptorLimit",
    "descriptorRights",
    "vbe",
    "vbeModeInfo",
    "vbeSetMode",
    "vbeLineLength",
    "vbeScheduledStart",
    "mouse",
    "soundCard",
    "audioDevice",
    "fileRead",
    "fileWrite",
    "uartFifo",
    "fossil",
    "ipx",
};
// This catches a missing or extra name but not two in the wrong order: the list must follow the
// enum.
static_assert(serviceNames.size() == static_cast<std::size_t>(Service::count));

std::bitset<serviceNames.size()> refusals;

} // namespace

void refuse(Service service, bool refusing) { refusals[static_cast<std::size_t>(service)] = refusing; }

bool refused(Service service) { return refusals[static_cast<std::size_t>(service)]; }

std::optional<Service> findService(std::string_view name) {
    for (std::size_t i = 0; i < serviceNames.size(); ++i)
        if (name == serviceNames[i])
            return static_cast<Service>(i);
    // Names match exactly, and "count" is not among them, so it is never found.
    return std::nullopt;
}

} // namespace tavro::platform
