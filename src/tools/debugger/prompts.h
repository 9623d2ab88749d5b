// The boxes in which the debugger asks for a number or says what it is doing. A question gives nothing when it is
// cancelled. The boxes stay until the log is shown again.
#pragma once

#include "base/types.h"

#include <optional>
#include <string_view>

namespace tavro::debugger {

// In hexadecimal digits.
enum AddressWidth { soundAddress = 4, busAddress = 6 };

[[nodiscard]] std::optional<u32> askTraceCount();
[[nodiscard]] std::optional<u32> askBreakpoint(AddressWidth width);

// The two halves of the memory editor's box.
[[nodiscard]] std::optional<u32> askAddressToEdit(AddressWidth width);
[[nodiscard]] std::optional<u8> askNewValue(AddressWidth width, u8 previous);

void showTracingNotice();
void showSearchNotice(std::string_view text);
void showFailureNotice(std::string_view text);

} // namespace tavro::debugger
