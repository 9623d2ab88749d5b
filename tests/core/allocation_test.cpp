// Emulation takes nothing from the heap: whatever it needs is laid out before the game starts, so a frame costs
// the same every time and a long evening of play cannot run out of memory.
#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "support/running_machine.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

// Counted only while a test asks, so that the test's own containers do not count.
bool countingAllocations = false;
long allocationCount = 0;

} // namespace

void* operator new(std::size_t size) {
    if (countingAllocations)
        ++allocationCount;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// What operator new gives comes from malloc, which the compiler cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace tavro::test {
namespace {

long allocationsIn(RunningMachine& machine, int frames) {
    allocationCount = 0;
    countingAllocations = true;
    machine.runFrames(frames);
    countingAllocations = false;
    return allocationCount;
}

TEST(Emulation, AllocatesNothingOnceTheGameRuns) {
    for (const char* name : {"sound/tune", "video/mode7_rows", "video/colour_math_bands", "cpu/exerciser"})
        for (const bool deferred : {false, true}) {
            RunningMachine machine(cartridgeImage(name));
            options.deferredRendererEnabled = deferred;
            scheduler.soundRunning = true;
            machine.runFrames(10); // the first frames may settle what the game chose
            EXPECT_EQ(allocationsIn(machine, 60), 0) << name << (deferred ? ", deferred" : "");
        }
}

} // namespace
} // namespace tavro::test
