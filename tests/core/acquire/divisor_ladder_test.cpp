// The decimation steps of the record memory.
#include "core/acquire/divisor_ladder.h"

#include <gtest/gtest.h>

TEST(DivisorLadder, LargestStepNotAboveTheValue) {
    const std::int64_t cases[][2] = {
        {9, 8}, {1, 1}, {2, 2}, {3, 2}, {7, 5}, {33, 32}, {1000, 1000}, {999, 800},
        {2000, 2000}, {1500, 1500},  // 1000 x 1000 >= 1500: only 2000 and up remain, none fits
        {5000, 5000}, {9999, 8000}, {1000000, 1000000}, {1600000, 1600000}, {700000, 625000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(divisor_ladder(c[0]), c[1]) << c[0];
}
