// The text of TAVRO.CFG: lines of the form key = value, with French comments in ISO 8859-1.
#pragma once

#include <string>
#include <string_view>

namespace tavro {

// Takes every line it understands into `config`, `options` and the directories, and ignores the others.
void parseConfigText(std::string_view text);

// The whole file for the present settings.
[[nodiscard]] std::string formatConfigText();

} // namespace tavro
