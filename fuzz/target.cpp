/*
 * Lists the fuzz targets and runs one on an input, with a folder and a scene made afresh for each
 * run.
 */
#include "fuzz/target.h"

#include "fuzz/scene.h"

#include <filesystem>

namespace tavro::fuzz {

std::vector<const Target*> allTargets() {
    return {&cartridgeTarget, &registersTarget,    &zipTarget,    &ipsTarget,         &stateTarget, &movieTarget,
            &cheatsTarget,    &combinationsTarget, &configTarget, &guiSettingsTarget, &linkTarget,  &soundTarget};
}

void Target::run(ByteView input, void (*startOver)()) const {
    const std::filesystem::path start = std::filesystem::current_path();
    const test::TemporaryFolder folder;
    Scene scene(folder, startOver);
    play(scene, Input(input));
    // Done while `folder` still exists: its destructor runs after this line.
    std::filesystem::current_path(start);
}

} // namespace tavro::fuzz
