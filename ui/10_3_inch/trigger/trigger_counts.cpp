#include "ui/10_3_inch/trigger/trigger_counts.h"

#include <algorithm>
#include <cmath>

double trigger_counts_exact(double q) {
    const double r = std::round(q);
    if (std::fabs(q - r) <= 1e-9 * std::max(1.0, std::fabs(q)))
        return r;
    return std::trunc(q);
}

std::int64_t trigger_digit_step(int exponent, double period_ns) {
    if (period_ns <= 0)
        return 1;
    const double q = std::pow(10.0, exponent + 9) / period_ns;
    const double r = std::round(q);
    const double step = std::fabs(q - r) <= 1e-9 * std::max(1.0, q) ? r : std::ceil(q);
    return std::max<std::int64_t>(1, (std::int64_t)step);
}
