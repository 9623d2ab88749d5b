// Each of the two programs has its own definition of this, beside its host.
#pragma once

#include "platform/host.h"

#include <memory>
#include <string>
#include <vector>

namespace tavro::platform {

// Takes the host's own words off the front of `arguments`. Throws std::runtime_error, with one line for the user,
// when the host cannot run.
[[nodiscard]] std::unique_ptr<Host> createHost(std::vector<std::string>& arguments);

} // namespace tavro::platform
