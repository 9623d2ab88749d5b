// The headless host's script: what a user does, and when.
#pragma once

#include "platform/clock.h"

#include <functional>
#include <string>
#include <vector>

namespace tavro::platform {

// The commands that need the host itself.
class ScriptTarget {
public:
    virtual void recordAudio(const std::string& path) = 0;
    virtual void followRealClock() = 0;
    // From now on the clock stops at every 1/60 s: it writes a byte to this inherited socket, and waits for one.
    virtual void followConductor(int socket) = 0;

protected:
    ~ScriptTarget() = default;
};

struct ScriptStep {
    Duration time;
    std::function<void()> act;
};

// The steps in order; the last one closes the window. Throws std::runtime_error for a line that makes no sense.
[[nodiscard]] std::vector<ScriptStep> readScript(const std::string& path, ScriptTarget& target);

// Throws std::runtime_error on failure.
void writeRecording(const std::string& path, ByteView contents);

} // namespace tavro::platform
