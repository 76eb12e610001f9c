#include "core/acquire/enhanced_res_fir.h"
#include "core/vertical/y_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The engine's taps are the enhanced-resolution tables of the front-end helpers (whole
// numbers held in f64), taken over once as 16-bit words: one table for both users.
struct TableBuilder {
    std::int16_t taps[kFirTables][kFirTaps] = {};

    TableBuilder() {
        static_assert(kFirTaps == kEresTaps, "the engine loads the whole enhanced-resolution table");
        for (int t = 0; t < kFirTables; ++t) {
            const double* src = get_eres_filter(t + 1);
            for (int k = 0; k < kFirTaps; ++k)
                taps[t][k] = static_cast<std::int16_t>(src[k]);
        }
    }
};

const TableBuilder& tables() {
    static const TableBuilder t;
    return t;
}

std::int16_t nearest16(double x) {
    const double r = std::round(x);
    return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

long convert(const float* values, int count, double scale, std::int16_t* out) {
    long sum = 0;
    for (int i = 0; i < count; ++i) {
        out[i] = nearest16(scale * values[i]);
        sum += out[i];
    }
    return sum;
}

// Puts the units that rounding left over (target - sum) on the taps whose exact value lies
// furthest beyond their integer in the needed direction; mirrored taps move together.
void settle_remainder(const float* values, int count, double scale, int target, std::int16_t* out) {
    long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += out[i];
    long left = target - sum;
    if (left == 0)
        return;
    const int dir = left > 0 ? 1 : -1;
    struct Slot {
        int a, b;    // b == a for the centre tap
        double want; // how much the slot wants to move in `dir`, per tap
    };
    std::vector<Slot> slots;
    for (int i = 0; i < (count + 1) / 2; ++i) {
        const int j = count - 1 - i;
        const double ra = (scale * values[i] - out[i]) * dir;
        const double rb = (scale * values[j] - out[j]) * dir;
        slots.push_back({i, j, (ra + rb) / (i == j ? 1 : 2)});
    }
    std::stable_sort(slots.begin(), slots.end(),
                     [](const Slot& x, const Slot& y) { return x.want > y.want; });
    auto bump = [&](int i) {
        if ((dir > 0 && out[i] < 32767) || (dir < 0 && out[i] > -32768)) {
            out[i] = static_cast<std::int16_t>(out[i] + dir);
            left -= dir;
        }
    };
    // Pairs while two or more units remain, then a single unit on the centre tap (or, for
    // an even count, on the best tap); repeat rounds if the sum is still off.
    for (int round = 0; round < 4 && left != 0; ++round) {
        for (const Slot& s : slots) {
            if (std::labs(left) >= 2 && s.a != s.b) {
                bump(s.a);
                bump(s.b);
            }
        }
        if (std::labs(left) == 1 || (left != 0 && slots.size() == 1)) {
            auto centre = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return s.a == s.b; });
            bump(centre != slots.end() ? centre->a : slots.front().a);
        }
    }
}

} // namespace

int enhanced_res_fir_level(int level) {
    return level >= 2 && level <= kFirTables ? level : 1;
}

const std::int16_t* enhanced_res_fir_table(int level) {
    return tables().taps[enhanced_res_fir_level(level) - 1];
}

int normalize_coefficients(const float* values, int count, int target, std::int16_t* out) {
    if (!values || !out || count <= 0)
        return -1;
    double total = 0;
    for (int i = 0; i < count; ++i)
        total += values[i];
    if (total == 0) {
        std::fill(out, out + count, std::int16_t{0});
        return -1;
    }
    const double b = target / total;
    const long s = convert(values, count, b, out);
    const double c = s != 0 ? static_cast<double>(target) / static_cast<double>(s) : 1.0;
    double d = c;
    if (s != target) {
        // Expansion: grow the scale until the rounded sum crosses the target.
        for (int i = 0; i < 100; ++i) {
            const long t = convert(values, count, b * d, out);
            if (t != 0 && (static_cast<double>(target) / static_cast<double>(t) - 1) * (c - 1) <= 0)
                break;
            d *= c;
        }
    }
    // Bisection between the crossing scale and 1.
    double e = 1.0;
    double f = 1.0;
    for (int step = 0; step < 100; ++step) {
        f = (d + e) / 2;
        const long t = convert(values, count, b * f, out);
        if (t == target) {
            std::printf("sum_cof format_count<%d>\r\n", step);
            return step;
        }
        if (target < s) {
            if (target < t)
                e = f;
            else
                d = f;
        } else {
            if (target < t)
                d = f;
            else
                e = f;
        }
    }
    settle_remainder(values, count, b * f, target, out);
    return 100;
}
