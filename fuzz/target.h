// A fuzz target turns an input into files and a user's actions, and the whole program is then run on those.
#pragma once

#include "fuzz/input.h"

#include <string_view>

namespace tavro::fuzz {

// Its header would define some of the program's variables in main.cpp, out of reach of the fresh start.
class Scene;

using Seeds = std::vector<Bytes>;

struct Target {
    std::string_view name;
    Seeds (*makeSeeds)();
    void (*play)(Scene& scene, Input input);

    // In a temporary folder of its own. `startOver` puts the program's variables back as at start, and with them the
    // counts of what the run reached.
    void run(ByteView input, void (*startOver)()) const;
};

[[nodiscard]] std::vector<const Target*> allTargets();

extern const Target cartridgeTarget, registersTarget;
extern const Target zipTarget, ipsTarget;
extern const Target stateTarget, movieTarget;
extern const Target cheatsTarget, combinationsTarget;
extern const Target configTarget, guiSettingsTarget;
extern const Target linkTarget;
extern const Target soundTarget;

} // namespace tavro::fuzz
