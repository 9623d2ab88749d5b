// The system calls that can be refused. None is, unless a test asks for it.
#pragma once

#include <optional>
#include <string_view>

namespace tavro::platform {

enum class Service {
    getVector,
    setVector,
    selector,
    conventionalMemory,
    realModeCall,
    physicalMapping,
    descriptorBase,
    descriptorLimit,
    descriptorRights,
    vbe,
    vbeModeInfo,
    vbeSetMode,
    vbeLineLength,
    vbeScheduledStart,
    mouse,
    soundCard,
    audioDevice, // the host's loudspeaker, behind the card
    fileRead,
    fileWrite,
    uartFifo, // the UARTs are then 8250s
    fossil,
    ipx,
    count,
};

void refuse(Service service, bool refusing = true);
[[nodiscard]] bool refused(Service service);

// By the enumerator's name, for scripts.
[[nodiscard]] std::optional<Service> findService(std::string_view name);

} // namespace tavro::platform
