// Puts back, before each test, what an earlier test of the same process may have changed: the process's environment
// and working folder, the settings, the machine, and the PC that it runs on.
#pragma once

#include "base/types.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavro::test {

class FreshStartForEachTest : public testing::EmptyTestEventListener {
public:
    FreshStartForEachTest();

    void OnTestStart(const testing::TestInfo&) override;

private:
    std::vector<std::string> environment; // as "NAME=VALUE"
    std::string workingFolder;
    platform::Host& startHost; // whose clock goes on
    Bytes memoriesAtStart;     // the arena of core/memory.h
    u32 freeMemoryAtStart;
    std::vector<std::function<void()>> variables;
};

} // namespace tavro::test
