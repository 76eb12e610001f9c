// Current harmonics against the limits of IEC 61000-3-2, classes A to D.
#include "meas_lib/meas_lib.h"
#include "power_analysis_lib/pa_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

constexpr int kClasses = 4;

std::mutex g_mtx;
pa_harmonics_config_rec g_config{};
pa_harmonics_block g_blocks[kClasses];
bool g_ready = false;

void empty(pa_harmonics_block& b) {
    for (int n = 0; n < PA_HARMONICS; ++n) {
        b.amplitude[n] = b.limit[n] = b.margin[n] = FLT_MAX;
        b.relative[n] = b.relative_limit[n] = b.relative_margin[n] = FLT_MAX;
        b.status[n] = PA_ERROR;
    }
    b.pass = 0;
    b.thd = 0;
    b.fundamental = 0;
}

void ensure_ready() {
    if (!g_ready) {
        for (pa_harmonics_block& b : g_blocks)
            empty(b);
        g_ready = true;
    }
}

struct Spectrum {
    std::vector<float> owned;
    const float* values = nullptr;
    int points = 0;
    float first = 0, highest = 0;
    double df = 0;
    int format = 0;

    double amplitude(int x) const {
        const float v = values[x];
        if (format == 0)
            return std::pow(10.0, v / 20.0);
        return format == 1 ? v : FLT_MAX;
    }
};

// The spectrum of the current channel: mean removed, Blackman window over 32768 points, the
// first 16384 magnitudes scaled so that a sine of peak A on a bin reads its rms A / sqrt 2.
bool compute_spectrum(uint8_t ch, Spectrum& s) {
    const pa_source src(ch);
    if (!src.data || src.start >= src.end) {
        std::printf("Error: %s %s(%d) ch = %d, pdata = %p, start = %d, end = %d\n", __FILE__, "calc_harmonic_curr_val",
                    __LINE__, ch, static_cast<const void*>(src.data), int(src.start), int(src.end));
        return false;
    }
    const int n = PA_HARMONICS_FFT_LEN;
    const uint32_t len = src.end - src.start;
    double mean = 0;
    for (uint32_t k = src.start; k < src.end; ++k)
        mean += src.value(k);
    mean /= len;
    std::vector<double> w(static_cast<size_t>(n));
    meas_window_blackman(w.data(), n);
    std::vector<float> y(static_cast<size_t>(n), 0.0f);
    const uint32_t used = std::min<uint32_t>(len, uint32_t(n));
    for (uint32_t j = 0; j < used; ++j)
        y[j] = static_cast<float>((src.value(src.start + j) - mean) * w[j]);
    std::vector<float> mag(static_cast<size_t>(n / 2 + 1));
    if (!meas_fft_magnitude(y.data(), mag.data(), n))
        return false;
    double wsum = 0;
    for (double x : w)
        wsum += x;
    const double gain = std::sqrt(2.0) * n / wsum;
    s.owned.assign(mag.begin(), mag.begin() + PA_HARMONICS_SPECTRUM);
    for (float& x : s.owned)
        x = static_cast<float>(x * gain);
    s.values = s.owned.data();
    s.points = PA_HARMONICS_SPECTRUM;
    s.first = 0;
    s.df = (1.0 / src.dt) / n;
    s.highest = static_cast<float>((PA_HARMONICS_SPECTRUM - 1) * s.df);
    s.format = 1;
    return true;
}

void amplitudes(uint8_t ch, const pa_harmonics_config_rec& cfg, int cls, pa_harmonics_block& b) {
    Spectrum s;
    if (cfg.compute_spectrum) {
        if (!(meas_src_dt(ch) > 0) || !compute_spectrum(ch, s))
            return;
    } else {
        s.values = cfg.spectrum;
        s.points = cfg.points;
        s.first = cfg.first_frequency;
        s.highest = cfg.highest_frequency;
        s.df = cfg.spacing;
        s.format = cfg.format;
    }
    if (!s.values || s.points < 1 || !(s.first >= 0) || !(s.first < s.highest) || !(float(s.df) > 0))
        return;
    std::vector<meas_peak> peaks(static_cast<size_t>(s.points));
    const int np = s.points < 12 ? 0 : meas_find_peaks(s.values, s.points, peaks.data(), 2, float(s.df));
    double d0 = cfg.fundamental;
    bool automatic = cfg.fixed_fundamental == 0;
    if (automatic) {
        meas_peak top{};
        if (np > 0 && meas_top_peaks(peaks.data(), np, &top, 1) == 1 && top.bin * s.df > 0)
            d0 = top.bin * s.df;
        else
            automatic = false;
    }
    if (!(d0 > 0))
        return;
    double d = d0, f_sum = 0;
    int k_sum = 0, next_peak = 0;
    for (int n = 1; n <= PA_HARMONICS; ++n) {
        if (automatic && f_sum > 0 && k_sum != 0 && std::fabs(d - d0) <= s.df)
            d = f_sum / k_sum;
        const double f = n * d;
        int best = -1;
        double best_dist = 0;
        if (next_peak < np && f <= s.highest) {
            while (next_peak < np && peaks[size_t(next_peak)].bin * s.df < (n + 0.5) * d) {
                const meas_peak& p = peaks[size_t(next_peak)];
                const double dist = std::fabs(p.bin * s.df - f);
                if (dist <= d / 2 &&
                    (best < 0 || dist < best_dist ||
                     (dist == best_dist && p.magnitude >= peaks[size_t(best)].magnitude))) {
                    best = next_peak;
                    best_dist = dist;
                }
                ++next_peak;
            }
        }
        long x = best >= 0 ? peaks[size_t(best)].bin : std::lround(f / s.df);
        if (x < 1 || x >= s.points)
            break;
        f_sum += s.first + x * s.df;
        const double amp = s.amplitude(int(x));
        b.amplitude[n - 1] = static_cast<float>(amp);
        const bool have_p = cfg.active_power != 0 && pa_ok(cfg.active_power);
        b.relative[n - 1] = (cls == 3 && have_p && amp != FLT_MAX) ? static_cast<float>(amp / cfg.active_power * 1000.0)
                                                                    : FLT_MAX;
        k_sum += n;
    }
    b.fundamental = static_cast<float>(d);
}

void limits(int cls, const pa_harmonics_config_rec& cfg, pa_harmonics_block& b) {
    const float i1 = pa_ok(b.amplitude[0]) ? b.amplitude[0] : 0.0f;
    for (int n = 1; n <= PA_HARMONICS; ++n) {
        float lim = FLT_MAX, rel = FLT_MAX;
        const bool odd = n % 2 == 1;
        switch (cls) {
        case 0:
        case 1: {
            static const float kA[14] = {0, 0, 1.08f, 2.30f, 0.43f, 1.14f, 0.30f, 0.77f, 0, 0.40f, 0, 0.33f, 0, 0.21f};
            static const float kB[14] = {0,     0, 1.62f, 3.45f, 0.645f, 1.71f, 0.45f, 1.155f, 0, 0.60f, 0, 0.495f,
                                         0, 0.315f};
            if (n >= 2 && n <= 13 && kA[n] > 0)
                lim = cls == 0 ? kA[n] : kB[n];
            else if (n >= 15 && odd)
                lim = cls == 0 ? 2.25f / n : (2.25f / n) * 1.5f;
            else if (n >= 8 && !odd)
                lim = cls == 0 ? 1.84f / n : (1.84f / n) * 1.5f;
            break;
        }
        case 2:
            if (n == 2)
                lim = 0.02f * i1;
            else if (n == 3)
                lim = pa_ok(cfg.power_factor) ? 0.30f * cfg.power_factor * i1 : 0.0f;
            else if (n == 5)
                lim = 0.10f * i1;
            else if (n == 7)
                lim = 0.07f * i1;
            else if (n == 9)
                lim = 0.05f * i1;
            else if (odd && n >= 11)
                lim = 0.03f * i1;
            break;
        case 3:
            if (odd && n >= 3) {
                static const float kAbs[14] = {0, 0, 0, 2.30f, 0, 1.14f, 0, 0.77f, 0, 0.40f, 0, 0.33f, 0, 0.21f};
                static const float kRel[14] = {0, 0, 0, 3.4f, 0, 1.9f, 0, 1.0f, 0, 0.5f, 0, 0.35f, 0, 3.85f / 13};
                lim = n <= 13 ? kAbs[n] : 2.25f / n;
                rel = n <= 13 ? kRel[n] : 3.85f / n;
            }
            break;
        default:
            break;
        }
        b.limit[n - 1] = lim;
        b.relative_limit[n - 1] = rel;
    }
}

float margin_of(float limit, float x) {
    if (limit == FLT_MAX || limit == 0 || x == FLT_MAX)
        return FLT_MAX;
    return std::fabs(std::max(limit - x, 0.0f) / limit) * 100.0f;
}

void margins(int cls, pa_harmonics_block& b) {
    for (int n = 0; n < PA_HARMONICS; ++n) {
        b.margin[n] = margin_of(b.limit[n], b.amplitude[n]);
        b.relative_margin[n] = cls == 3 ? margin_of(b.relative_limit[n], b.relative[n]) : FLT_MAX;
    }
}

void statuses(int cls, pa_harmonics_block& b) {
    b.pass = 1;
    for (int n = 0; n < PA_HARMONICS; ++n) {
        int32_t st;
        const float m = b.margin[n];
        if (b.limit[n] == FLT_MAX || (cls == 3 && b.relative_limit[n] == FLT_MAX)) {
            st = PA_NON_SPEC;
        } else if (m == FLT_MAX || (cls == 3 && b.relative_margin[n] == FLT_MAX)) {
            st = PA_ERROR;
        } else if (m <= 0 || (cls == 3 && b.relative_margin[n] <= 0)) {
            st = PA_FAIL;
        } else if (m <= 15) {
            st = PA_MARGIN;
        } else {
            st = PA_PASS;
        }
        if (st == PA_FAIL || st == PA_ERROR)
            b.pass = 0;
        b.status[n] = st;
    }
}

void thd(pa_harmonics_block& b) {
    b.thd = 0;
    if (!pa_ok(b.amplitude[0]) || !(b.amplitude[0] > 0))
        return;
    double sum = 0;
    for (int n = 1; n < PA_HARMONICS; ++n)
        if (pa_ok(b.amplitude[n]))
            sum += double(b.amplitude[n]) * b.amplitude[n];
    b.thd = static_cast<float>(std::sqrt(sum) / b.amplitude[0] * 100.0);
}

} // namespace

int pa_harmonics_config(const pa_harmonics_config_rec* rec) {
    if (!rec)
        return 0;
    std::lock_guard<std::mutex> lk(g_mtx);
    g_config = *rec;
    return 1;
}

int pa_current_harmonics(uint8_t ch, int cls) {
    if (cls < 0 || cls >= kClasses)
        return 0;
    pa_harmonics_config_rec cfg;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        cfg = g_config;
    }
    pa_harmonics_block b;
    empty(b);
    if (pa_channels_ok({ch}))
        amplitudes(ch, cfg, cls, b);
    limits(cls, cfg, b);
    margins(cls, b);
    statuses(cls, b);
    thd(b);
    std::lock_guard<std::mutex> lk(g_mtx);
    ensure_ready();
    g_blocks[cls] = b;
    return 1;
}

int pa_get_harmonics(int cls, pa_harmonics_block* dst) {
    if (!dst || cls < 0 || cls >= kClasses)
        return 0;
    std::lock_guard<std::mutex> lk(g_mtx);
    ensure_ready();
    if (g_blocks[cls].fundamental == 0)
        return 0;
    *dst = g_blocks[cls];
    return 1;
}

namespace {

// One step on the stored block, which readers then see whole.
template <typename F>
int on_block(int cls, F step) {
    if (cls < 0 || cls >= kClasses)
        return 0;
    pa_harmonics_config_rec cfg;
    pa_harmonics_block b;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        ensure_ready();
        cfg = g_config;
        b = g_blocks[cls];
    }
    step(cfg, b);
    std::lock_guard<std::mutex> lk(g_mtx);
    g_blocks[cls] = b;
    return 1;
}

} // namespace

int calc_harmonic_curr_val(uint8_t ch, int cls) {
    if (!pa_channels_ok({ch}))
        return 0;
    return on_block(cls, [&](const pa_harmonics_config_rec& c, pa_harmonics_block& b) { amplitudes(ch, c, cls, b); });
}

int pa_limits_class_a() { return on_block(0, [](const pa_harmonics_config_rec& c, pa_harmonics_block& b) { limits(0, c, b); }); }
int pa_limits_class_b() { return on_block(1, [](const pa_harmonics_config_rec& c, pa_harmonics_block& b) { limits(1, c, b); }); }
int pa_limits_class_c() { return on_block(2, [](const pa_harmonics_config_rec& c, pa_harmonics_block& b) { limits(2, c, b); }); }
int pa_limits_class_d() { return on_block(3, [](const pa_harmonics_config_rec& c, pa_harmonics_block& b) { limits(3, c, b); }); }

int pa_harmonics_margins(int cls) {
    return on_block(cls, [cls](const pa_harmonics_config_rec&, pa_harmonics_block& b) { margins(cls, b); });
}

int pa_harmonics_status(int cls) {
    return on_block(cls, [cls](const pa_harmonics_config_rec&, pa_harmonics_block& b) { statuses(cls, b); });
}

int pa_harmonics_thd(int cls) {
    return on_block(cls, [](const pa_harmonics_config_rec&, pa_harmonics_block& b) { thd(b); });
}

int pa_harmonics_reset(int cls) {
    return on_block(cls, [](const pa_harmonics_config_rec&, pa_harmonics_block& b) { empty(b); });
}
