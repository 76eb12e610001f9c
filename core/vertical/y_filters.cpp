#include "core/vertical/y_filters.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kI0Beta2_5 = 3.2898391723912908;
constexpr int kCentre = 58;

struct EresTables {
    double t[6][kEresTaps] = {};

    // From the first non-zero tap up to the centre; `half` marks a centre between two taps
    // (58.5), whose second half starts again with the centre value.
    void put(int level, int first, std::initializer_list<int> up_to_centre, bool half) {
        double* row = t[level - 1];
        int k = first;
        for (int v : up_to_centre)
            row[k++] = v;
        const int last = k - 1; // the centre tap, or 58 of 58.5
        for (int i = 0; i <= last - first; ++i) {
            const int mirror = half ? last + 1 + i : last + i;
            if (!half && i == 0)
                continue;
            row[mirror] = row[last - i];
        }
    }

    EresTables() {
        put(1, 58, {16384}, true);
        put(2, 56, {2620, 8334, 10860}, false);
        put(3, 54, {773, 2179, 3546, 4639, 5247}, true);
        put(4, 47, {-159, 104, 387, 683, 987, 1295, 1598, 1885, 2145, 2357, 2511, 2591}, true);
        put(5, 33, {-174, -117, -55, 7,   73,   141,  209,  278,  350,  421,  494,  569,  644,
                    720,  795,  869, 943, 1012, 1078, 1139, 1192, 1238, 1275, 1302, 1319, 1324},
            false);
        put(6, 0, {-135, -124, -112, -100, -88, -75, -63, -50, -38, -26, -13, 1,   13,  26,  39,
                   51,   65,   79,   93,   107, 121, 136, 151, 167, 183, 199, 217, 234, 251, 270,
                   288,  308,  327,  346,  365, 385, 404, 424, 443, 461, 480, 498, 515, 532, 549,
                   563,  577,  591,  604,  615, 626, 635, 643, 650, 655, 660, 663, 665, 666},
            false);
    }
};

const EresTables& eres_tables() {
    static const EresTables tables;
    return tables;
}

double sinc(double t) {
    return t == 0.0 ? 1.0 : std::sin(kPi * t) / (kPi * t);
}

double window_value(int type, int i, int N) {
    const double c1 = std::cos(2.0 * kPi * i / N);
    const double c2 = std::cos(4.0 * kPi * i / N);
    switch (type) {
    case 0:
        return 1.0;
    case 2:
        return 0.54 - 0.46 * c1;
    case 3:
        return 0.42 - 0.5 * c1 + 0.08 * c2;
    case 4: {
        const double r = 2.0 * i / N - 1.0;
        const double s = 1.0 - r * r;
        return bessel_i0(2.5 * std::sqrt(s > 0.0 ? s : 0.0)) / kI0Beta2_5;
    }
    default:
        return 0.5 * (1.0 - c1);
    }
}

} // namespace

const double* get_eres_filter(int level) {
    if (level < 1 || level > 6)
        return nullptr;
    return eres_tables().t[level - 1];
}

double* make_windowed_sinc(int N, double* out, int type, double x) {
    if (N < 0 || !out)
        return out;
    if (N == 0) {
        // Every window but the rectangle divides by N; one tap has no window to speak of.
        out[0] = sinc(-x);
        return out;
    }
    for (int i = 0; i <= N; ++i)
        out[i] = window_value(type, i, N) * sinc(i - N / 2.0 - x);
    return out;
}

double bessel_i0(double x) {
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double t = (x / 3.75) * (x / 3.75);
        return 1.0 +
               t * (3.5156229 +
                    t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
    }
    const double t = 3.75 / ax;
    const double p =
        0.39894228 +
        t * (0.01328592 +
             t * (0.00225319 +
                  t * (-0.00157565 +
                       t * (0.00916281 +
                            t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))));
    return std::exp(ax) / std::sqrt(ax) * p;
}

int fit_line(const float* x, const float* y, int count, float* k, float* b) {
    if (count <= 1 || !x || !y || !k || !b)
        return 0;
    double sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0;
    for (int i = 0; i < count; ++i) {
        sx += x[i];
        sxx += double(x[i]) * x[i];
        sy += y[i];
        syy += double(y[i]) * y[i];
        sxy += double(x[i]) * y[i];
    }
    const double n = count;
    const double d = n * sxx - sx * sx;
    if (d == 0.0) {
        *k = 1.0f;
        return 0;
    }
    double f = n * sxy - sx * sy;
    *k = float(f / d);
    *b = float((sy - double(*k) * sx) / n);
    if (std::fabs(*k) > 1.0f) {
        if (f == 0.0)
            return 0;
        *k = float((n * syy - sy * sy) / f);
        *b = float((sy - double(*k) * sx) / n);
    }
    return 1;
}

float find_max_gap_xMid(float* x, float* y, int count, float* gap, float a, float b) {
    if (count < 2 || !x || !y)
        return -1.0f;
    for (int i = 1; i < count; ++i)
        for (int j = i; j < count; ++j)
            if (y[i - 1] > y[j]) {
                std::swap(y[i - 1], y[j]);
                std::swap(x[i - 1], x[j]);
            }
    // Start from the first pair: when every gap truncates to 0 there is still a middle.
    int best = 1;
    float widest = std::trunc(y[1] - y[0]);
    for (int i = 2; i < count; ++i) {
        const float g = std::trunc(y[i] - y[i - 1]);
        if (g > widest) {
            widest = g;
            best = i;
        }
    }
    const int last = count - 1;
    const float h = y[0] == y[last] ? 0.0f : (x[0] - x[last]) / (y[0] - y[last]);
    float result, found;
    const float lower = y[0] - a;
    const float upper = b - y[last];
    if (lower > widest) {
        result = x[0] - lower * h / 2.0f;
        found = lower;
    } else if (upper > widest) {
        result = x[last] + upper * h / 2.0f;
        found = upper;
    } else {
        result = (x[best - 1] + x[best]) / 2.0f;
        found = widest;
    }
    if (gap)
        *gap = found;
    return result;
}
