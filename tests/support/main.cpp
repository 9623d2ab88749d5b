// The tests' main. A test program runs its tests one after another in one process, in any order, and each of them
// must find the program as it is at start: what a test changes in the process or in the machine does not reach the
// next one.
#include "support/fresh_start.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new tavro::test::FreshStartForEachTest);
    return RUN_ALL_TESTS();
}
