#include "core/hardware/nice_lengths.h"

#include <limits>

namespace {

constexpr std::int64_t kNiceLengths[] = {1000, 800, 625, 500, 400, 250, 200, 125, 100, 80, 50,
                                         40,   32,  25,  20,  16,  10,  8,   5,   4,   2};

} // namespace

std::int64_t round_to_nice_length(std::int64_t m, std::int64_t value) {
    if (m <= 0)
        m = 1;
    std::int64_t d = 1;
    while (d * 1000 < value && d <= std::numeric_limits<std::int64_t>::max() / 1000000)
        d *= 1000;
    for (std::int64_t n : kNiceLengths) {
        const std::int64_t p = n * d;
        if (p <= value && p % m == 0)
            return p;
    }
    return value;
}
