#include "core/calibrate/calibration_math.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace cali_math {

void square_levels(int lanes, const std::uint16_t* samples, int n, float* high_out, float* low_out) {
    if (n <= 1000 || lanes <= 0 || !samples)
        return;
    lanes = std::min(lanes, 16);
    const int B = n / 50 / lanes * lanes;
    if (B <= 0)
        return;
    const int end = (n - B) / lanes * lanes;
    // Sums per level and lane, and whole 16-sample groups per level.
    std::int64_t sum[2][16] = {};
    std::int64_t groups[2] = {};
    for (std::int64_t k = B; static_cast<double>(k) < static_cast<double>(end) - 1.5 * B; k += B) {
        const int after = samples[k + B + B / 2] - 2048;
        const int before = samples[k - B] - 2048;
        if (static_cast<std::int64_t>(after) * before <= 0)
            continue;
        const int level = samples[k] <= 2048 ? 0 : 1;
        std::int64_t* s = sum[level];
        // Chunks of at most 256 samples, each adding its whole 16-sample groups.
        for (std::int64_t c = k; c < k + B; c += 256) {
            const std::int64_t len = std::min<std::int64_t>(256, k + B - c);
            const std::uint16_t* p = samples + c;
            for (std::int64_t i = 0; i < len; ++i)
                s[(c + i) & 15] += p[i];
            groups[level] += len / 16;
        }
    }
    for (int lane = 0; lane < lanes; ++lane) {
        high_out[lane] = groups[1] ? static_cast<float>(static_cast<double>(sum[1][lane]) / static_cast<double>(groups[1])) : 0.0f;
        low_out[lane] = groups[0] ? static_cast<float>(static_cast<double>(sum[0][lane]) / static_cast<double>(groups[0])) : 0.0f;
    }
}

void fill_sine_tables(float* cos_out, float* sin_out, int N, double f_ref, double lane_rate) {
    const double w = 2.0 * M_PI * f_ref / lane_rate;
    for (int i = 0; i < N; ++i) {
        // Reduced first: i x w grows past where a float keeps the phase.
        const double ph = std::fmod(w * static_cast<double>(i), 2.0 * M_PI);
        cos_out[i] = static_cast<float>(std::cos(ph));
        sin_out[i] = static_cast<float>(std::sin(ph));
    }
}

int sine_fit(const std::uint16_t* samples, const float* c, const float* s, int N, int stride, float* amplitude_out,
             float* offset_out, float* phase_out) {
    *amplitude_out = *offset_out = *phase_out = 0;
    if (N <= 0)
        return 0;
    double Sc = 0, Ss = 0, Sy = 0, Scc = 0, Sss = 0, Ssc = 0, Syc = 0, Sys = 0;
    for (int i = 0; i < N; ++i) {
        const double y = static_cast<std::int16_t>(samples[static_cast<std::int64_t>(i) * stride]);
        const double ci = c[i], si = s[i];
        Sc += ci;
        Ss += si;
        Sy += y;
        Scc += ci * ci;
        Sss += si * si;
        Ssc += si * ci;
        Syc += y * ci;
        Sys += y * si;
    }
    const double n = N;
    const double cc = Scc - Sc * Sc / n, ss = Sss - Ss * Ss / n, sc = Ssc - Ss * Sc / n;
    const double yc = Syc - Sy * Sc / n, ys = Sys - Sy * Ss / n;
    if (cc == 0 || ss == 0 || sc == 0)
        return 0;
    const double t = cc / sc - sc / ss;
    const double u = sc / cc - ss / sc;
    if (t == 0 || u == 0)
        return 0;
    const double A = (yc / sc - ys / ss) / t;
    const double B = (yc / cc - ys / sc) / u;
    if (A == 0 && B == 0)
        return 0;
    *amplitude_out = static_cast<float>(std::sqrt(A * A + B * B));
    *offset_out = static_cast<float>(Sy / n - A * Sc / n - B * Ss / n);
    double ph = A != 0 ? std::atan(-B / A) : (B > 0 ? -M_PI / 2 : M_PI / 2);
    if (A < 0)
        ph += M_PI;
    if (ph > M_PI)
        ph -= 2 * M_PI;
    else if (ph < -M_PI)
        ph += 2 * M_PI;
    *phase_out = static_cast<float>(ph);
    return 1;
}

void copy_sample_pairs(const std::uint16_t* samples, int N, float* first_out, float* second_out) {
    for (int i = 0; i < N; ++i) {
        first_out[i] = samples[4 * i];
        second_out[i] = samples[4 * i + 4];
    }
}

namespace {

int span_of(const std::vector<int>& hist) {
    const int bins = static_cast<int>(hist.size());
    int c = 0;
    for (int i = 0; i < bins; ++i)
        if (hist[static_cast<std::size_t>(i)] > 100) {
            c = i;
            break;
        }
    int j = -1;
    for (int i = bins - 1; i >= 2; --i)
        if (hist[static_cast<std::size_t>(i)] > 100) {
            j = i;
            break;
        }
    return j < 0 ? std::abs(c) : std::abs(j - c);
}

} // namespace

int level_span(const std::uint16_t* samples, int n) {
    std::vector<int> hist(256, 0);
    for (int i = 0; i < n; ++i)
        if (samples[i] != 0xFFFF)
            ++hist[samples[i] & 0xFF];
    return span_of(hist);
}

int level_span12(const std::uint16_t* samples, int n) {
    std::vector<int> hist(4096, 0);
    for (int i = 0; i < n; ++i)
        if (samples[i] != 0xFFFF)
            ++hist[samples[i] & 0xFFF];
    return span_of(hist);
}

int phase_start_point(const std::uint16_t* samples, int n, int* skip_out) {
    int h = 0;
    // Each scan stops beyond index 999.
    auto scan = [&](auto keep_going) {
        while (h <= 999 && h < n && keep_going(samples[h]))
            h += 4;
        return h <= 999 && h < n;
    };
    const bool edge = scan([](std::uint16_t v) { return v > 2047; });
    if (edge) {
        scan([](std::uint16_t v) { return v <= 2047; });  // to the rising crossing
        scan([](std::uint16_t v) { return v > 2047; });   // over the high stretch
        h += 4;
        scan([](std::uint16_t v) { return v < 2048; });   // to the next rising crossing
    }
    *skip_out = edge ? 2 * h : 2000;
    return h;
}

void count_level_bits(const std::uint32_t* words, int first, int last, int* high_low, int* low_low, int* high_high,
                      int* low_high) {
    std::uint32_t any_one = 0, all_one = 0xFFFFFFFFu;
    for (int i = first; i < last; ++i) {
        any_one |= words[i];
        all_one &= words[i];
    }
    if (last <= first)
        all_one = 0xFFFFFFFFu;
    *high_low = static_cast<int>(std::bitset<8>(any_one & 0xFF).count());
    *low_low = 8 - static_cast<int>(std::bitset<8>(all_one & 0xFF).count());
    *high_high = static_cast<int>(std::bitset<8>((any_one >> 8) & 0xFF).count());
    *low_high = 8 - static_cast<int>(std::bitset<8>((all_one >> 8) & 0xFF).count());
}

} // namespace cali_math
