// The record lengths the acquisition settles on: the largest nice length not above the value,
// divisible by the multiple asked for.
#include "core/hardware/nice_lengths.h"

#include <gtest/gtest.h>

namespace {

TEST(NiceLengths, LargestNiceLengthNotAboveTheValue) {
    struct Case {
        std::int64_t m, value, nice;
    } cases[] = {
        {1, 3000, 2000}, {1, 25000, 25000}, {1, 1500, 1500}, {1, 2500000, 2000000},
        {0, 3000, 2000}, {3, 3000, 3000},   {16, 1000, 800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(round_to_nice_length(c.m, c.value), c.nice) << c.m << " " << c.value;
}

} // namespace
