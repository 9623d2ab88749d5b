/*
 * Answers from the process environment first, then falls back on a fixed BLASTER value and on a
 * configuration directory of the user's.
 */
#include "platform/environment.h"

#include "platform/files.h"

#include <cstdlib>
#include <filesystem>

namespace tavro::platform {

std::optional<std::string> getEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A BLASTER that is set but empty gets no default.
    if (!value && std::string_view(name) == "BLASTER")
        return "A220 I5 D1 H5";
    if (!value || !*value)
        return std::nullopt;
    return value;
}

std::optional<std::string> programDirectory() {
    std::string directory;
    if (const auto command = getEnvironment("CMDLINE")) {
        // Without a space, find() gives npos and the whole value is taken. "/games/a.exe -x" leads
        // to "/games/".
        directory = resolvePath(folderOf(command->substr(0, command->find(' '))));
    } else if (std::getenv("CMDLINE")) {
        return std::nullopt;
    } else {
        const std::string home = getEnvironment("HOME").value_or(".");
        directory = resolvePath(getEnvironment("XDG_CONFIG_HOME").value_or(home + "/.config") + "/tavro");
        std::error_code ignored; // the first write reports it
        std::filesystem::create_directories(hostPath(directory), ignored);
    }
    return joinPath(directory, "");
}

} // namespace tavro::platform
