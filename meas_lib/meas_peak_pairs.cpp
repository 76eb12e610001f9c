// A peak-detect record: each pair of points holds the smallest and the largest sample of the
// pair's span, the smallest first, whatever came first in time. Read as a time series, a pair
// that spans a falling edge reads low then high, and the edge becomes a fall, a rise and a fall
// again; the edge list (and every period, frequency and width taken from it) counts the extra
// edges. Ordered along the signal, the pair reads high then low, as the edge ran.
#include "meas_lib/MeasContext.h"

#include <cmath>
#include <utility>

namespace {

bool usable(float x) { return !meas_sample_missing(x); }

// Whether every pair opened at points of that parity holds its smaller value first.
bool pairs_open_at(const float* d, uint32_t count, uint32_t parity) {
    for (uint32_t j = parity; j + 1 < count; j += 2)
        if (usable(d[j]) && usable(d[j + 1]) && d[j] > d[j + 1])
            return false;
    return true;
}

} // namespace

int meas_order_min_max_pairs(float* d, uint32_t count) {
    if (!d || count < 4)
        return 0;
    // The pairs open where no pair has its larger value first. Both parities so (a record
    // without a step between neighbours) leave nothing to order; neither is no pair record.
    const bool even = pairs_open_at(d, count, 0), odd = pairs_open_at(d, count, 1);
    if (even == odd)
        return 0;
    const uint32_t first = even ? 0 : 1;
    for (uint32_t j = first; j + 1 < count; j += 2) {
        const float lo = d[j], hi = d[j + 1];
        if (!(lo < hi) || j == 0 || j + 2 >= count || !usable(d[j - 1]) || !usable(d[j + 2]) || !usable(lo) ||
            !usable(hi))
            continue;
        const double before = d[j - 1], after = d[j + 2];
        // The order that the signal ran: the one with the shorter way from the point before
        // the pair to the point after it.
        const double low_first = std::fabs(before - lo) + (double(hi) - lo) + std::fabs(after - hi);
        const double high_first = std::fabs(before - hi) + (double(hi) - lo) + std::fabs(after - lo);
        if (high_first < low_first)
            std::swap(d[j], d[j + 1]);
    }
    return 1;
}
