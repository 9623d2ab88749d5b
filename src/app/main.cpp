#include "app/program.h"
#include "platform/launch.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv) {
    using namespace tavro;

    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, [](int) { platform::requestQuit(); });
    // A closed pipe or a file size limit is a failed write, not the end of an unsaved game.
    for (const int signal : {SIGPIPE, SIGXFSZ})
        std::signal(signal, SIG_IGN);

    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        const auto host = platform::createHost(arguments);
        platform::useHost(*host);
        return runProgram(arguments);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "tavro: %s\n", error.what());
        return 1;
    }
}
