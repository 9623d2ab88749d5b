// A fuzz target turns an input into files and a user's actions, and the whole program is then run on those.
#pragma once

#include "fuzz/input.h"
#include "fuzz/scene.h"

namespace tavro::fuzz {

using Seeds = std::vector<Bytes>;

struct Target {
    std::string_view name;
    Seeds (*makeSeeds)();
    void (*play)(Scene& scene, Input input);
};

extern const Target cartridgeTarget, registersTarget;
extern const Target zipTarget, ipsTarget;
extern const Target stateTarget, movieTarget;
extern const Target cheatsTarget, combinationsTarget;
extern const Target configTarget, guiSettingsTarget;
extern const Target linkTarget;

} // namespace tavro::fuzz
