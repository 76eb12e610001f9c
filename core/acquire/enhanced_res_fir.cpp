#include "enhanced_res_fir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Table = std::int16_t[kFirTaps];

// A table from its first `n` listed taps starting at `first`, the rest of its non-zero
// span the listed taps mirrored (the filters are symmetric around tap 58).
struct TableBuilder {
    std::int16_t taps[kFirTables][kFirTaps] = {};

    void put(int t, int first, std::initializer_list<int> values, int mirrored) {
        int k = first;
        std::vector<int> v(values);
        for (int x : v)
            taps[t][k++] = static_cast<std::int16_t>(x);
        for (int i = mirrored - 1; i >= 0; --i)
            taps[t][k++] = static_cast<std::int16_t>(v[static_cast<std::size_t>(i)]);
    }

    TableBuilder() {
        put(0, 58, {16384, 16384}, 0);
        put(1, 56, {2620, 8334, 10860, 8334, 2620}, 0);
        put(2, 54, {773, 2179, 3546, 4639, 5247, 5247, 4639, 3546, 2179, 773}, 0);
        put(3, 47, {-159, 104,  387,  683,  987,  1295, 1598, 1885, 2145, 2357, 2511, 2591,
                    2591, 2511, 2357, 2145, 1885, 1598, 1295, 987,  683,  387,  104,  -159},
            0);
        put(4, 33, {-174, -117, -55, 7,   73,   141,  209,  278,  350,  421,  494,  569,  644,
                    720,  795,  869, 943, 1012, 1078, 1139, 1192, 1238, 1275, 1302, 1319, 1324},
            25);
        put(5, 0, {-135, -124, -112, -100, -88, -75, -63, -50, -38, -26, -13, 1,   13,  26,  39,
                   51,   65,   79,   93,   107, 121, 136, 151, 167, 183, 199, 217, 234, 251, 270,
                   288,  308,  327,  346,  365, 385, 404, 424, 443, 461, 480, 498, 515, 532, 549,
                   563,  577,  591,  604,  615, 626, 635, 643, 650, 655, 660, 663, 665, 666},
            58);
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
