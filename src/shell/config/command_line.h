// The command line: at most one ROM name, and switches that override the configuration for this run.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

struct CommandLine {
    std::string romName;
    bool usageRequested = false;
    std::string_view error; // empty when the whole line was understood
};

// Applies the switches to `options`, up to the first error.
[[nodiscard]] CommandLine parseCommandLine(std::span<const std::string> words);

// Every page but the last ends in a prompt for a key.
[[nodiscard]] std::vector<std::string> usagePages();

} // namespace tavro
