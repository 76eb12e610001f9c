// Spectral routines: windows, magnitude spectrum, peak picking, harmonic search, the
// shape classification of the display mid-line and a least-squares sine fit.
#include "meas_lib/MeasContext.h"

#include "thirdpart/fft/ne10_fft.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Taylor window: n-bar 4, sidelobes at -30 dB, not normalised (mean 1).
std::vector<float> make_shape_window() {
    constexpr int n = MEAS_SHAPE_FFT_LEN;
    constexpr int nbar = 4;
    const double a = std::acosh(std::pow(10.0, 30.0 / 20.0)) / kPi;
    const double sigma2 = double(nbar * nbar) / (a * a + (nbar - 0.5) * (nbar - 0.5));
    double f[nbar] = {};
    for (int m = 1; m < nbar; ++m) {
        double num = (m % 2 == 1) ? 1.0 : -1.0;
        double den = 2.0;
        for (int k = 1; k < nbar; ++k) {
            num *= 1.0 - double(m * m) / sigma2 / (a * a + (k - 0.5) * (k - 0.5));
            if (k != m)
                den *= 1.0 - double(m * m) / double(k * k);
        }
        f[m] = num / den;
    }
    std::vector<float> w(n);
    for (int i = 0; i < n; ++i) {
        double v = 1.0;
        for (int m = 1; m < nbar; ++m)
            v += 2.0 * f[m] * std::cos(2.0 * kPi * m * (i - n / 2.0 + 0.5) / n);
        w[size_t(i)] = float(v);
    }
    return w;
}

struct Fit {
    float amplitude = 0.0f, phase = 0.0f, offset = 0.0f, residual = -1.0f;
};

// Least-squares x[n] ~ A cos + B sin + C at one frequency; false when degenerate.
bool fit_at(const float* x, int n, double f, double fs, Fit& out) {
    const double wstep = 2.0 * kPi * f / fs;
    double scc = 0, sss = 0, scs = 0, sc = 0, ss = 0, sx = 0, sxc = 0, sxs = 0;
    for (int i = 0; i < n; ++i) {
        const double c = std::cos(wstep * i), s = std::sin(wstep * i), v = x[i];
        scc += c * c;
        sss += s * s;
        scs += c * s;
        sc += c;
        ss += s;
        sx += v;
        sxc += v * c;
        sxs += v * s;
    }
    // Normal equations [scc scs sc; scs sss ss; sc ss n] [A B C]' = [sxc sxs sx]'.
    const double m[3][3] = {{scc, scs, sc}, {scs, sss, ss}, {sc, ss, double(n)}};
    const double r[3] = {sxc, sxs, sx};
    auto det3 = [](const double q[3][3]) {
        return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
               q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    };
    const double d = det3(m);
    // Near zero frequency (or at half the sample rate) one of the columns vanishes.
    if (!(scc > 1e-9 * n) || !(sss > 1e-9 * n) || !(std::fabs(d) > 1e-9 * scc * sss * double(n)))
        return false;
    double sol[3];
    for (int col = 0; col < 3; ++col) {
        double q[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                q[i][j] = j == col ? r[i] : m[i][j];
        sol[col] = det3(q) / d;
    }
    const double a = sol[0], b = sol[1];
    const double amp = std::sqrt(a * a + b * b);
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::fabs(double(x[i])));
    // No oscillation above the rounding of the samples: nothing to fit.
    if (!(amp > 1e-6 * peak))
        return false;
    const double phase = std::atan2(-b, a);
    const double offset = sx / n - a * sc / n - b * ss / n;
    double err = 0.0;
    for (int i = 0; i < n; ++i) {
        const double e = x[i] - (amp * std::cos(wstep * i + phase) + offset);
        err += e * e;
    }
    out.amplitude = float(amp);
    out.phase = float(phase);
    out.offset = float(offset);
    out.residual = float(std::sqrt(err / n) / amp * 100.0);
    return true;
}

} // namespace

const float* meas_shape_window() {
    static const std::vector<float> table = make_shape_window();
    return table.data();
}

void meas_window_blackman(double* w, int n) {
    if (!w || n <= 0)
        return;
    if (n == 1) {
        w[0] = 1.0; // a single point has no taper
        return;
    }
    for (int i = 0; i < n; ++i)
        w[i] = 0.42 - 0.5 * std::cos(2.0 * kPi * i / (n - 1)) + 0.08 * std::cos(4.0 * kPi * i / (n - 1));
}

int meas_fft_magnitude(const float* samples, float* magnitudes, int n) {
    if (!samples || !magnitudes || n < 1)
        return 0;
    ne10_fft_r2c_cfg_float32_t cfg = ne10_fft_alloc_r2c_float32(n);
    if (!cfg)
        return 0;
    std::unique_ptr<ne10_fft_cpx_float32_t[]> bins(new (std::nothrow) ne10_fft_cpx_float32_t[size_t(n) / 2 + 1]);
    if (!bins) {
        ne10_fft_destroy_r2c_float32(cfg);
        return 0;
    }
    ne10_fft_r2c_1d_float32(bins.get(), const_cast<float*>(samples), cfg);
    ne10_fft_destroy_r2c_float32(cfg);
    for (int k = 0; k <= n / 2; ++k)
        magnitudes[k] = std::sqrt(bins[size_t(k)].r * bins[size_t(k)].r + bins[size_t(k)].i * bins[size_t(k)].i) / float(n);
    return 1;
}

void meas_spectrum(const float* samples, float* magnitudes, int n) {
    if (!samples || !magnitudes || n < 1)
        return;
    if (ne10_init() != NE10_OK)
        return;
    meas_fft_magnitude(samples, magnitudes, n);
}

int meas_find_peaks(const float* mag, int m, meas_peak* peaks, int r, float spacing) {
    if (!mag || !peaks || !(spacing > 0.0f) || m < 2 || r < 0 || r >= m / 4)
        return 0;
    int count = 0;
    for (int a = 1; a <= m - 2; ++a) {
        bool peak = true;
        for (int k = std::max(0, a - r); k <= std::min(m - 1, a + r) && peak; ++k)
            peak = !(mag[a] < mag[k]);
        if (peak)
            peaks[count++] = meas_peak{mag[a], a, float(a) * spacing};
    }
    return count;
}

int meas_top_peaks(const meas_peak* peaks, int n, meas_peak* out, int k) {
    if (!peaks || !out || n <= 0 || k <= 0)
        return 0;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (peaks[i].magnitude > peaks[best].magnitude)
            best = i;
    out[0] = peaks[best];
    std::fill(out + 1, out + k, meas_peak{0.0f, 0, 0.0f});
    if (k == 1)
        return 1;
    std::vector<meas_peak> above;
    for (int i = 0; i < n; ++i)
        if (peaks[i].bin > out[0].bin)
            above.push_back(peaks[i]);
    std::stable_sort(above.begin(), above.end(),
                     [](const meas_peak& x, const meas_peak& y) { return x.magnitude > y.magnitude; });
    const int take = std::min<int>(k - 1, int(above.size()));
    std::copy(above.begin(), above.begin() + take, out + 1);
    return 1 + take;
}

int meas_find_harmonic(const meas_peak* peaks, int n, const meas_peak* fundamental, meas_peak* out, int h) {
    if (!peaks || !fundamental || !out || n <= 1 || h <= 0)
        return 0;
    const double k0 = fundamental->bin;
    const double lo = h * k0 - 0.3 * k0, hi = h * k0 + 0.6 * k0;
    int found = -1;
    for (int i = 1; i < n; ++i) {
        if (peaks[i].bin >= (h + 1) * k0)
            break;
        if (peaks[i].bin >= lo && peaks[i].bin <= hi && (found < 0 || peaks[i].magnitude > peaks[found].magnitude))
            found = i;
    }
    if (found < 0)
        return 0;
    *out = peaks[found];
    return 1;
}

int meas_classify_shape(uint8_t s, float* f0) {
    MeasContext& c = meas_ctx();
    if (f0)
        *f0 = 0.0f;
    if (!c.source_ok(s))
        return MEAS_SHAPE_UNDETERMINED;
    const meas_source_info& in = c.src[s];
    // Without a mid-line (or with an empty or reversed range) there is nothing to read a
    // shape from: no peak.
    if (!in.mid_data || in.mid_end <= in.mid_start || !(in.mid_dt > 0.0))
        return MEAS_SHAPE_UNDETERMINED;
    constexpr int n = MEAS_SHAPE_FFT_LEN;
    const float* pts = in.mid_data + in.mid_start;
    const uint32_t count = in.mid_end - in.mid_start;
    double mean = 0.0;
    for (uint32_t i = 0; i < count; ++i)
        mean += pts[i];
    mean /= count;
    std::vector<float> x(n, 0.0f), mag(n / 2 + 1, 0.0f);
    const float* w = meas_shape_window();
    for (uint32_t i = 0; i < std::min<uint32_t>(count, n); ++i)
        x[i] = float(pts[i] - mean) * w[i];
    if (ne10_init() == NE10_OK)
        meas_fft_magnitude(x.data(), mag.data(), n);

    std::vector<meas_peak> peaks(n / 2);
    const float spacing = float(1.0 / (n * in.mid_dt));
    const int np = meas_find_peaks(mag.data(), n / 2, peaks.data(), 1, spacing);
    if (np <= 0)
        return MEAS_SHAPE_UNDETERMINED;
    meas_peak fund{};
    meas_top_peaks(peaks.data(), np, &fund, 1);
    if (f0)
        *f0 = fund.frequency;
    meas_peak h2{}, h3{};
    meas_find_harmonic(peaks.data(), np, &fund, &h2, 2);
    meas_find_harmonic(peaks.data(), np, &fund, &h3, 3);
    if (fund.bin < 6)
        return MEAS_SHAPE_FEW_PERIODS;
    if (fund.bin > 2047 || h3.magnitude == 0.0f)
        return MEAS_SHAPE_SINE;
    if (h2.magnitude == 0.0f)
        return MEAS_SHAPE_UNDETERMINED;

    const double r2 = double(fund.magnitude) / h2.magnitude;
    const double r3 = double(fund.magnitude) / h3.magnitude;
    const double q2 = 2.0 - double(h2.frequency) / fund.frequency;
    const double q3 = 3.0 - double(h3.frequency) / fund.frequency;
    const bool h2_misplaced = q2 * q2 >= 0.1;
    if (r2 / r3 <= 10.0) {
        if (h2_misplaced && q3 * q3 >= 0.1)
            return MEAS_SHAPE_WEAK_HARMONICS;
        if (r2 > 5.0 && r3 > 10.0)
            return MEAS_SHAPE_WEAK_HARMONICS;
    }
    const int candidate =
        (!h2_misplaced && (1.0 - r2 / 2.0) * (1.0 - r2 / 2.0) <= 0.05) ? MEAS_SHAPE_SAWTOOTH : MEAS_SHAPE_SQUARE;
    if ((1.0 - r3 / 3.0) * (1.0 - r3 / 3.0) <= 0.05)
        return candidate;
    if ((1.0 - r3 / 9.0) * (1.0 - r3 / 9.0) <= 0.1)
        return MEAS_SHAPE_TRIANGLE;
    return MEAS_SHAPE_UNDETERMINED;
}

int meas_sine_fit(const float* x, int n, float* frequency, float* amplitude, float* phase, float* offset,
                  float* residual, float guess, float sample_rate, float lower_offset, float upper_offset) {
    if (!x || !frequency || !amplitude || !phase || !offset || !residual || n <= 0)
        return 0;
    double e = double(guess) + upper_offset;
    if (!(e > 0.0) || !(sample_rate > 0.0f))
        return 0;
    Fit best;
    if (!fit_at(x, n, e, sample_rate, best))
        return 0;
    double k = double(guess) - lower_offset;
    if (!(k > 0.0))
        k = guess / 2.0;
    while (std::fabs(e - k) > e / 1000.0 && k > 0.0) {
        Fit trial;
        if (!fit_at(x, n, k, sample_rate, trial))
            break;
        const double next_k = (e + k) / 2.0;
        if (trial.residual < best.residual) {
            best = trial;
            e = k;
        }
        k = next_k;
    }
    *frequency = float(e);
    *amplitude = best.amplitude;
    *phase = best.phase;
    *offset = best.offset;
    *residual = best.residual;
    return 1;
}
