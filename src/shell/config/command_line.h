// The command line: at most one ROM name, and switches that override the configuration for this run.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tavro {

enum class Usage {
    none,
    pages, // -?: a screen at a time
    list,  // --help: all at once, for a terminal or a pipe
};

struct CommandLine {
    std::string romName;
    Usage usage = Usage::none;
    std::string error;                       // empty when the whole line was understood
    std::vector<std::string> unknownLetters; // switch letters that are none, each a whole character as typed;
                                             // they are ignored
};

// Applies the switches to `options`, up to the first error.
[[nodiscard]] CommandLine parseCommandLine(std::span<const std::string> words);

// As pages, every page but the last ends in a prompt for a key; as a list, there is one page and no prompt.
[[nodiscard]] std::vector<std::string> usagePages(Usage usage = Usage::pages);

} // namespace tavro
