// Top and base: histogram plateaus first, a shape classification and sine fit of the
// display mid-line when the histogram shows none.
#include "meas_lib/MeasContext.h"

#include <algorithm>
#include <cmath>

namespace {

bool set(float v) { return v != FLT_MAX; }

// Mean of the samples within peak +- half of the codes lo..hi; FLT_MAX when none.
float level_around(const meas_work_area& w, int peak, int lo, int hi, int half) {
    double sum = 0.0, count = 0.0;
    for (int k = std::max(lo, peak - half); k <= std::min(hi, peak + half); ++k) {
        if (w.code_count[k] <= 0)
            continue;
        sum += w.code_sum[k];
        count += w.code_count[k];
    }
    if (count <= 0.0 || sum <= 0.0)
        return FLT_MAX;
    return float(sum / count);
}

struct Bounds {
    float upper; // the top is searched in [upper, max]
    float lower; // the base in [min, lower]
};

Bounds search_bounds(const meas_level_stats& st, bool truncate) {
    const float mid = (st.max + st.min) / 2.0f;
    Bounds b{(9.0f * mid + st.max) / 10.0f, (9.0f * mid + st.min) / 10.0f};
    if (truncate) {
        b.upper = float(int(b.upper));
        b.lower = float(int(b.lower));
    }
    return b;
}

struct FitOutcome {
    bool ok = false;
    float offset = 0.0f, amplitude = 0.0f, residual = -1.0f;
};

FitOutcome fit_mid_line(uint8_t s, float guess, float lower, float upper) {
    MeasContext& c = meas_ctx();
    const meas_source_info& in = c.src[s];
    FitOutcome r;
    const bool have = in.mid_data && in.mid_end > in.mid_start && in.mid_dt > 0.0;
    const float fs = have ? float(1.0 / in.mid_dt) : 0.0f;
    float freq = 0.0f, phase = 0.0f;
    r.ok = meas_sine_fit(have ? in.mid_data + in.mid_start : nullptr, have ? int(in.mid_end - in.mid_start) : 0, &freq,
                         &r.amplitude, &phase, &r.offset, &r.residual, guess, fs, lower, upper) == 1;
    return r;
}

// Fallback of the top/base search (a level is still unsettled): read the levels off the
// shape of the display mid-line.
void shape_fallback(uint8_t s, const Bounds& b) {
    MeasContext& c = meas_ctx();
    meas_level_stats& st = c.stats[s];
    const meas_source_info& in = c.src[s];
    float f0 = 0.0f;
    const int shape = meas_classify_shape(s, &f0);
    if (shape == MEAS_SHAPE_SINE) {
        if (double(in.end - in.start) * in.dt * double(f0) >= 20.0) {
            st.top = st.max;
            st.base = st.min;
        }
        return;
    }
    const double points = double(in.mid_end > in.mid_start ? in.mid_end - in.mid_start : 0);
    const double fs = in.mid_dt > 0.0 ? 1.0 / in.mid_dt : 0.0;
    FitOutcome fit;
    float limit = 0.0f;
    if (shape == MEAS_SHAPE_FEW_PERIODS) {
        const float step = points > 0.0 ? float(fs / points) : 0.0f;
        const FitOutcome down = fit_mid_line(s, f0, step, 0.0f);
        const FitOutcome up = fit_mid_line(s, f0, 0.0f, step);
        fit = down;
        if (up.ok && (down.residual < 0.0f || up.residual < down.residual))
            fit = up;
        if ((!down.ok && !up.ok) || fit.residual < 0.0f)
            return;
        limit = 35.0f;
    } else if (shape == MEAS_SHAPE_UNDETERMINED || shape == MEAS_SHAPE_WEAK_HARMONICS ||
               shape == MEAS_SHAPE_TRIANGLE || shape == MEAS_SHAPE_SAWTOOTH) {
        const float step = float(8.0 * fs / MEAS_SHAPE_FFT_LEN);
        fit = fit_mid_line(s, f0, step, step);
        limit = shape == MEAS_SHAPE_WEAK_HARMONICS ? 35.0f : 7.5f;
    } else {
        return;
    }
    if (!fit.ok || fit.residual < 0.0f || fit.residual > limit)
        return;
    const float top = fit.offset + fit.amplitude;
    const float base = fit.offset - fit.amplitude;
    if (b.upper <= top && top <= st.max && c.top_method != MEAS_LEVEL_EXTREME)
        st.top = top;
    if (st.min <= base && base <= b.lower && c.base_method != MEAS_LEVEL_EXTREME)
        st.base = base;
}

template <typename PeakFn>
void top_base(uint8_t s, const Bounds& b, PeakFn peak) {
    MeasContext& c = meas_ctx();
    meas_level_stats& st = c.stats[s];
    bool top_settled = false;
    const float top = peak(true, c.top_method);
    if (set(top)) {
        st.top = top;
        top_settled = true;
    } else {
        st.top = st.max;
        top_settled = c.top_method == MEAS_LEVEL_EXTREME;
    }
    const float base = peak(false, c.base_method);
    if (set(base)) {
        st.base = base;
        if (top_settled)
            return;
    } else {
        st.base = st.min;
        if (c.base_method == MEAS_LEVEL_EXTREME && top_settled)
            return;
    }
    shape_fallback(s, b);
}

} // namespace

float meas_hist_peak_level(uint8_t s, int a, int b, uint32_t method) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return FLT_MAX;
    const meas_work_area& w = c.wa(s);
    const int codes = int(c.max_adc);
    const int lo = std::max(0, std::min(a, b)), hi = std::min(codes - 1, std::max(a, b));
    if (lo > hi)
        return FLT_MAX;
    const int u = int(meas_adc_unit());
    const int half = 3 * u / 2;

    int raw_peak = lo, smooth_peak = lo;
    for (int k = lo; k <= hi; ++k) {
        if (w.code_count[k] > w.code_count[raw_peak])
            raw_peak = k;
        if (w.code_smoothed[k] > w.code_smoothed[smooth_peak])
            smooth_peak = k;
    }
    const int32_t raw_count = w.code_count[raw_peak];
    const float smooth_count = w.code_smoothed[smooth_peak];
    // A peak at code 0 sits on the clamped bottom of the ADC range, not on a plateau.
    if (raw_peak == 0 || raw_count == 0 || smooth_peak == 0 || smooth_count <= 0.0f)
        return FLT_MAX;
    const float raw_level = level_around(w, raw_peak, lo, hi, half);
    const float smooth_level = level_around(w, smooth_peak, lo, hi, half);
    if (!set(raw_level) || !set(smooth_level))
        return FLT_MAX;

    if (method == MEAS_LEVEL_HISTOGRAM)
        return raw_level;
    if (method != MEAS_LEVEL_AUTO || hi - lo <= 5 * u)
        return FLT_MAX;
    const meas_source_info& in = c.src[s];
    const meas_level_stats& st = c.stats[s];
    const double len = double(in.end) - double(in.start);
    int n_smooth = 0, n_raw = 0;
    if (set(st.min) && set(st.max))
        for (int k = int(st.min); k <= int(st.max) && k < codes; ++k) {
            n_smooth += w.code_smoothed[k] != 0.0f;
            n_raw += w.code_count[k] != 0;
        }
    const double five_pct = 0.05 * len;
    if (n_smooth > 0 && smooth_count >= std::min(five_pct, 4.0 * len / n_smooth))
        return smooth_level;
    if (n_raw > 0 && raw_count >= std::min(five_pct, 5.0 * len / n_raw))
        return raw_level;
    return FLT_MAX;
}

void meas_calc_top_base(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return;
    const meas_level_stats& st = c.stats[s];
    if (!set(st.max) || !set(st.min))
        return;
    const Bounds b = search_bounds(st, true);
    top_base(s, b, [&](bool upper, uint32_t method) {
        return upper ? meas_hist_peak_level(s, int(b.upper), int(st.max), method)
                     : meas_hist_peak_level(s, int(st.min), int(b.lower), method);
    });
}

void meas_calc_top_base_float(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return;
    const meas_level_stats& st = c.stats[s];
    if (!set(st.max) || !set(st.min))
        return;
    const Bounds b = search_bounds(st, false);
    top_base(s, b, [&](bool upper, uint32_t method) { return meas_bin_peak_level(s, upper ? 1 : 0, method); });
}

float meas_bin_peak_level(uint8_t s, int upper_region, uint32_t method) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return FLT_MAX;
    const meas_plateau_results& pl = c.wa(s).plateau;
    const meas_plateau_region& r = upper_region ? pl.upper : pl.lower;
    if (r.peak_count <= 0.0f || r.density <= 0.0f)
        return FLT_MAX;
    if (method == MEAS_LEVEL_HISTOGRAM)
        return r.peak_mean;
    if (method != MEAS_LEVEL_AUTO)
        return FLT_MAX;
    const meas_source_info& in = c.src[s];
    const double len = double(in.end) - double(in.start);
    const double th_a = pl.n_peak > 0.0f ? 5.0 * len / pl.n_peak : 0.05 * len;
    const double th_b = pl.n_density > 0.0f ? 5.0 * len / pl.n_density : 0.05 * len;
    if (r.density >= th_b)
        return r.density_mean;
    if (r.peak_count >= th_a)
        return r.peak_mean;
    return FLT_MAX;
}

// Plateau search of the float path over 5-unit grid bins of the sorted samples: for every
// grid bin a window of W bins around it; per level region the window with the fullest
// centre bin and the densest window. The grid is walked through its occupied bins only:
// a window without samples can neither win a region nor count.
void meas_plateau_search(uint8_t s, const float* sorted, uint32_t count) {
    MeasContext& c = meas_ctx();
    meas_work_area& w = c.wa(s);
    w.plateau = meas_plateau_results{};
    if (count == 0)
        return;
    const double mx = sorted[count - 1], mn = sorted[0];
    const double range = mx - mn;
    const double a = range / c.max_adc >= 1.0 ? range / c.max_adc : 1.0;
    const long width = std::lround(3.0 * meas_adc_unit() * a / 5.0);
    if (width < 1)
        return;
    const double g = std::floor(mn);
    const long last = long(std::min(std::floor((mx - g) / 5.0), 1e15));
    const double run_limit = range / 5.0 + 10.0;
    // A grid that wide cannot be walked within an analysis cycle; such a record has no
    // plateau worth finding.
    constexpr long kMaxGrid = 1L << 22;
    if (last + 1 > run_limit || last + 1 > kMaxGrid) {
        MEAS_ERROR("max_run_nums = %d, run_nums = %ld", int(std::min(run_limit, 2147483647.0)), last + 1);
        return;
    }
    // Occupied grid bins in ascending order with prefix sums of their samples.
    std::vector<long>& kb = c.grid_bin;
    std::vector<double>& cp = c.grid_count_prefix;
    std::vector<double>& sp = c.grid_sum_prefix;
    kb.clear();
    cp.assign(1, 0.0);
    sp.assign(1, 0.0);
    for (uint32_t i = 0; i < count; ++i) {
        const long k = std::min(last, long(std::floor((double(sorted[i]) - g) / 5.0)));
        if (kb.empty() || kb.back() != k) {
            kb.push_back(k);
            cp.push_back(cp.back());
            sp.push_back(sp.back());
        }
        cp.back() += 1.0;
        sp.back() += sorted[i];
    }
    const size_t m = kb.size();
    auto first_at_or_after = [&](long k) { return size_t(std::lower_bound(kb.begin(), kb.end(), k) - kb.begin()); };

    const double mid = (mx + mn) / 2.0;
    const double upper = (9.0 * mid + mx) / 10.0, lower = (9.0 * mid + mn) / 10.0;
    const long half = width / 2;
    const long reach_left = width - half - 1; // a bin k lies in the windows of k - reach_left .. k + half
    double n_peak = 0.0, n_density = 0.0;
    n_peak += double(first_at_or_after(std::min(width - half, last + 1)));
    long cb = 0;
    size_t j = 0; // first occupied bin whose windows may still come
    while (j < m) {
        cb = std::max(cb, kb[j] - reach_left);
        const long stop = std::min(last, kb[j] + half);
        for (; cb <= stop; ++cb) {
            const long from = std::max(0L, cb - half), to = std::min(last, cb + width - half - 1);
            const size_t lo_i = first_at_or_after(from), hi_i = first_at_or_after(to + 1);
            const double samples = cp[hi_i] - cp[lo_i];
            if (samples <= 0.0)
                continue;
            const double density = samples / double(to - from + 1);
            const double mean = (sp[hi_i] - sp[lo_i]) / samples;
            const size_t ci = first_at_or_after(cb);
            const double centre_count = ci < m && kb[ci] == cb ? cp[ci + 1] - cp[ci] : 0.0;
            if (cb > 0 && centre_count > 0.0)
                n_peak += 1.0;
            n_density += 1.0;
            // Centre of the bin as (lower edge + upper edge) / 2 in integer arithmetic.
            const double lo_edge = g + 5.0 * double(cb);
            const double centre = std::trunc((2.0 * lo_edge + 5.0) / 2.0);
            meas_plateau_region* r = nullptr;
            if (mn <= centre && centre <= lower)
                r = &w.plateau.lower;
            else if (upper <= centre && centre <= mx)
                r = &w.plateau.upper;
            if (!r)
                continue;
            if (!r->set || centre_count > r->peak_count) {
                r->peak_count = float(centre_count);
                r->peak_mean = float(mean);
            }
            if (!r->set || density > r->density) {
                r->density = float(density);
                r->density_mean = float(mean);
            }
            r->set = 1;
        }
        if (cb > last)
            break;
        while (j < m && kb[j] + half < cb)
            ++j;
    }
    w.plateau.n_peak = float(n_peak);
    w.plateau.n_density = float(n_density);
}
