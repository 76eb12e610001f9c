#include "runtime_utils/wave_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace osc {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kNoiseSeed = 31415926;

// Conversion to an unsigned sample: negative values and NaN give 0, as the board's saturating
// float-to-unsigned conversion does.
std::uint16_t to_u16(double v) {
    if (!(v > 0))
        return 0;
    if (v >= 65535.0)
        return 65535;
    return static_cast<std::uint16_t>(v);
}

// Folds any phase into [0, 360); NaN and infinities count as 0.
double fold_phase(double phase) {
    if (!std::isfinite(phase))
        return 0;
    phase = std::fmod(phase, 360.0);
    if (phase < 0)
        phase += 360.0;
    if (phase >= 360.0) // -tiny + 360 rounds to 360
        phase = 0;
    return phase;
}

// The C library's rand() sequence after srand(kNoiseSeed), on a private state so callers'
// own use of rand() is neither disturbed nor disturbs the table.
template <typename Sample> void noise(int A, int N, Sample* s) {
    if (N < 1)
        return;
    // 128 bytes of state select the same generator type as the library's default rand().
    std::int32_t state[32] = {};
    random_data data{};
    initstate_r(kNoiseSeed, reinterpret_cast<char*>(state), sizeof state, &data);
    srandom_r(kNoiseSeed, &data);
    int hi = INT16_MIN, lo = INT16_MAX;
    for (int i = 0; i < N; ++i) {
        std::int32_t r = 0;
        random_r(&data, &r);
        auto v = static_cast<std::int16_t>(r & 0xFFFF);
        s[i] = static_cast<Sample>(v);
        hi = std::max<int>(hi, v);
        lo = std::min<int>(lo, v);
    }
    int half = (hi - lo) / 2, mid = (hi + lo) / 2;
    for (int i = 0; i < N; ++i) {
        if (half == 0) {
            s[i] = 0;
            continue;
        }
        auto r = static_cast<std::int16_t>(s[i]);
        s[i] = static_cast<Sample>(static_cast<std::int16_t>(std::int64_t(r - mid) * A / half));
    }
}

// A percentage kept to 0..100; a NaN counts as 0.
template <class T>
T clamp_percent(T v) {
    if (!(v > 0))
        return 0;
    return v > 100 ? T(100) : v;
}
} // namespace

void wave_sine(int A, int N, std::int16_t* s) {
    double theta = 0;
    for (int i = 0; i < N; ++i, theta += 2 * kPi / N)
        s[i] = static_cast<std::int16_t>(A * std::sin(theta));
}

void wave_sine_phase(int A, int N, std::int16_t* s, float phase_deg) {
    if (!std::isfinite(phase_deg))
        phase_deg = 0;
    double theta = double(phase_deg / 180.0f) * kPi;
    for (int i = 0; i < N; ++i, theta += 2 * kPi / N)
        s[i] = static_cast<std::int16_t>(std::sin(theta) * A);
}

void wave_sine_unsigned(int A, int N, std::uint16_t* s) {
    int h = A / 2;
    double theta = 0;
    for (int i = 0; i < N; ++i, theta += 2 * kPi / N)
        s[i] = static_cast<std::uint16_t>(h + static_cast<int>(h * std::sin(theta)));
}

void wave_zero(int N, std::int16_t* s) {
    for (int i = 0; i < N; ++i)
        s[i] = 0;
}

void wave_half_square(int A, int N, std::uint16_t* s) {
    for (int i = 0; i < N; ++i)
        s[i] = i < N / 2 ? static_cast<std::uint16_t>(A) : 0;
}

void wave_ramp_up(int A, int N, std::uint16_t* s) {
    wave_ramp(A, N, s, true, false);
}
void wave_ramp_down(int A, int N, std::uint16_t* s) {
    wave_ramp(A, N, s, false, false);
}
void wave_exp_rise(int A, int N, std::uint16_t* s) {
    wave_ramp(A, N, s, true, true);
}
void wave_exp_fall(int A, int N, std::uint16_t* s) {
    wave_ramp(A, N, s, false, true);
}

void wave_ramp(int A, int N, std::uint16_t* s, bool rising, bool exponential) {
    if (N < 2)
        return;
    const int last = N - 1;
    if (!exponential) {
        int step = A / last;
        for (int i = 0; i < N; ++i)
            s[i] = static_cast<std::uint16_t>(rising ? i * step : A - i * step);
        return;
    }
    if (rising) {
        for (int i = 0; i < N; ++i)
            s[i] = to_u16((std::pow(10.0, 3.0 * i / last) - 1) / 1000 * A);
        return;
    }
    constexpr double kLog10of200 = 2.3010299956639813;
    for (int i = 0; i < N; ++i)
        s[last - i] = to_u16((std::pow(10.0, i * kLog10of200 / last) - 1) * A / 100 - A);
}

void wave_noise(int A, int N, std::int16_t* s) {
    noise(A, N, s);
}
void wave_noise(int A, int N, std::uint16_t* s) {
    noise(A, N, s);
}

void wave_rotate_phase(int N, std::int16_t* s, double phase_deg) {
    double phase = fold_phase(phase_deg);
    if (N < 1 || phase == 0)
        return;
    auto k = static_cast<unsigned>(N * phase / 360 + 0.5) % unsigned(N);
    std::rotate(s, s + k, s + N);
}

void wave_square_duty(int A, int N, std::int16_t* s, double duty, double phase_deg) {
    if (N < 1)
        return;
    duty = clamp_percent(duty);
    int k = std::min(N, static_cast<int>(N * duty / 100 + 0.5));
    for (int i = 0; i < N; ++i)
        s[i] = static_cast<std::int16_t>(i < k ? A : -A);
    wave_rotate_phase(N, s, phase_deg);
}

void wave_ramp_symmetry(int A, int N, std::int16_t* s, float symmetry, double phase_deg) {
    if (N < 2)
        return;
    symmetry = clamp_percent(symmetry);
    const int d = N - 1;
    const int e = static_cast<int>(double(float(d) * symmetry) / 100 + 0.5);
    int l, m;
    if (e < d) {
        l = std::max(e, 1);
        m = N - l;
    } else {
        l = N - 2; // 0 for N = 2: no rising part
        m = 2;
    }
    const float amp = float(A);
    if (l > 0) {
        const float o = 2 * amp / float(l);
        for (int x = 0; x < l; ++x)
            s[x] = static_cast<std::int16_t>(std::fmaf(o, float(x), -amp));
    }
    const float f = 2 * amp / float(m);
    for (int u = d; u >= l; --u)
        s[u] = static_cast<std::int16_t>(float(d - u) * f - amp);
    wave_rotate_phase(N, s, phase_deg);
}

} // namespace osc
