#include "core/acquire/divisor_ladder.h"

namespace {
constexpr std::int64_t kLadder[] = {1000, 800, 625, 500, 400, 250, 200, 125, 100, 80, 50,
                                    40,   32,  25,  20,  16,  10,  8,   5,   4,   2};
} // namespace

std::int64_t divisor_ladder(std::int64_t x) {
    std::int64_t p = 1;
    while (1000 * p < x && p < (INT64_MAX / 1000000))
        p *= 1000;
    for (std::int64_t v : kLadder)
        if (v * p <= x)
            return v * p;
    return x;
}
