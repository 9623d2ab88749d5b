// Keeps the virtual clocks of programs that talk to each other together, so that their scripts mean the same on a
// busy machine as on an idle one. They take turns, 1/60 s at a time:
//
//     Conductor conductor;
//     conductor.start(ada, script);
//     conductor.start(bob, script);
//     conductor.playToEnd([&] { modem.pump(); });
#pragma once

#include "platform/descriptor.h"
#include "support/headless.h"

#include <functional>

namespace tavro::test {

class Conductor {
public:
    void start(Headless& program, std::string_view script, const Arguments& arguments = {});

    // `afterTurn` runs while all the programs stand still. A non-zero exit fails the test.
    void playToEnd(const std::function<void()>& afterTurn = [] {});

private:
    struct Player {
        Headless* program;
        platform::Descriptor socket;
    };

    std::vector<Player> players;
};

} // namespace tavro::test
