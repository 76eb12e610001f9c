// Analysis entry of an analog source: extremes, histograms, sums and the level entries of
// the parameter table.
#include "meas_lib/MeasContext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The ADC code of a sample: negative values clamp to code 0.
uint32_t sample_code(float x) { return x <= 0.0f ? 0u : uint32_t(x); }

bool set(float v) { return v != FLT_MAX; }

void store_sums(MeasContext& c, uint8_t s, double n, double sum, double sum_sq) {
    MeasSums& m = c.sums[s];
    meas_level_stats& st = c.stats[s];
    if (n >= 1.0) {
        m.count = n;
        m.sum = sum;
        m.sum_sq = sum_sq;
        st.count = float(n);
        st.sum = float(sum);
        st.sum_sq = float(sum_sq);
    }
}

void float_path_areas(MeasContext& c, uint8_t s) {
    const meas_source_info& in = c.src[s];
    const double zv = meas_src_zero_volt_code(s);
    double pos = 0.0, neg = 0.0;
    for (uint32_t i = in.start; i < in.end; ++i) {
        const float x = in.data[i];
        if (meas_sample_missing(x))
            continue;
        const double d = double(x) - zv;
        if (d > 0.0)
            pos += d;
        else if (d < 0.0)
            neg += d;
    }
    c.sums[s].area_pos = pos;
    c.sums[s].area_neg = neg;
}

int code_path(MeasContext& c, uint8_t s) {
    const meas_source_info& in = c.src[s];
    meas_work_area& w = c.wa(s);
    const int lo = int(w.min), hi = int(w.max);
    if (!wave_statistics(s, in.data, in.start, in.end))
        return 0;
    meas_level_stats& st = c.stats[s];
    int max_code = -1, min_code = -1;
    for (int k = 0; k < int(c.max_adc); ++k)
        if (w.code_count[k] > 0) {
            if (min_code < 0)
                min_code = k;
            max_code = k;
        }
    if (max_code >= 0) {
        st.max = float(max_code);
        st.min = float(min_code);
        st.pk_pk = float(max_code - min_code);
    }
    meas_calc_top_base(s);
    if (set(st.top) && set(st.base) && st.top >= 0.0f && st.base >= 0.0f && st.top >= st.base)
        st.amplitude = st.top - st.base;
    double n = 0.0, sum = 0.0, sum_sq = 0.0;
    for (int k = lo; k <= hi; ++k) {
        const int32_t cnt = w.code_count[k];
        if (cnt <= 0)
            continue;
        n += cnt;
        sum += w.code_sum[k];
        const double m = w.code_sum[k] / cnt;
        sum_sq += m * m * cnt;
    }
    store_sums(c, s, n, sum, sum_sq);
    return 1;
}

void float_path(MeasContext& c, uint8_t s) {
    meas_work_area& w = c.wa(s);
    meas_level_stats& st = c.stats[s];
    std::sort(c.sorted.begin(), c.sorted.end());
    infinite_wave_statistics(s, c.sorted.data(), 0, uint32_t(c.sorted.size()));
    if (set(w.max) && set(w.min) && w.max >= w.min) {
        st.max = w.max;
        st.min = w.min;
        st.pk_pk = w.max - w.min;
    }
    meas_calc_top_base_float(s);
    if (set(st.top) && set(st.base) && st.top >= st.base)
        st.amplitude = st.top - st.base;
    double n = 0.0, sum = 0.0, sum_sq = 0.0;
    for (uint32_t b = 0; b < w.bin_count; ++b) {
        const meas_float_bin& bin = w.bins[b];
        if (bin.count <= 0)
            continue;
        n += bin.count;
        sum += bin.sum;
        const double m = bin.sum / bin.count;
        sum_sq += m * m * bin.count;
    }
    store_sums(c, s, n, sum, sum_sq);
    float_path_areas(c, s);
}

} // namespace

int meas_statistics(uint8_t s) { return calcu_statis_histogram(s); }

int calcu_statis_histogram(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (c.source_ok(s) && c.src[s].digital)
        return calcu_digital_time_params(s);
    if (c.max_adc == 0 || c.channel_count == 0 || s >= c.channel_count) {
        MEAS_ERROR("ch = %d, max_adc_val = %d, max_ch_cnt = %d", s, c.max_adc, c.channel_count);
        return 0;
    }
    meas_reset_analysis(s);
    const meas_source_info& in = c.src[s];
    if (in.start >= in.end || !in.data) {
        MEAS_ERROR("ch = %d, pdata = %p, start = %d, end = %d", s, static_cast<const void*>(in.data), int(in.start),
                   int(in.end));
        return 0;
    }

    // The extremes come from the first MEAS_MAX_DATA_LEN samples; missing points (and
    // values that are no number at all) are left out before anything is ordered.
    const uint32_t n = std::min<uint32_t>(in.end - in.start, MEAS_MAX_DATA_LEN);
    const float* first = in.data + in.start;
    bool any_flt_max = false;
    uint32_t valid = 0;
    // Independent extremes per lane keep the pass from waiting on one compare chain.
    float lo_a = FLT_MAX, lo_b = FLT_MAX, hi_a = -FLT_MAX, hi_b = -FLT_MAX;
    auto take = [&](float x, float& lo_x, float& hi_x) {
        if (!(x < FLT_MAX && x >= -FLT_MAX)) {
            any_flt_max |= x == FLT_MAX;
            return;
        }
        lo_x = x < lo_x ? x : lo_x;
        hi_x = x > hi_x ? x : hi_x;
        ++valid;
    };
    uint32_t i = 0;
    for (; i + 1 < n; i += 2) {
        take(first[i], lo_a, hi_a);
        take(first[i + 1], lo_b, hi_b);
    }
    if (i < n)
        take(first[i], lo_a, hi_a);
    const float lo = std::min(lo_a, lo_b), hi = std::max(hi_a, hi_b);
    if (valid == 0) {
        if (any_flt_max)
            MEAS_ERROR("ch%d min value is invalid", s);
        else
            MEAS_ERROR("ch%d sort data is empty", s);
        return 0;
    }
    meas_work_area& w = c.wa(s);
    w.max = hi;
    w.min = lo;

    if (hi < float(c.max_adc) && lo >= 0.0f) {
        if (!code_path(c, s))
            return 0;
    } else {
        // Only the float path needs the samples in order.
        c.sorted.clear();
        for (uint32_t k = 0; k < n; ++k)
            if (!meas_sample_missing(first[k]))
                c.sorted.push_back(first[k]);
        float_path(c, s);
    }
    meas_find_edges(s, in.data, in.start, in.end);
    meas_calc_level_params(s);
    meas_calc_time_params(s);
    return 1;
}

int wave_statistics(uint8_t s, const float* data, uint32_t first, uint32_t end) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !data)
        return 0;
    meas_work_area& w = c.wa(s);
    const double zv = meas_src_zero_volt_code(s);
    const float limit = float(c.max_adc);
    const size_t codes = size_t(c.max_adc) + 1;
    constexpr int lanes = MeasContext::kHistLanes;
    int32_t* lc = c.lane_count.data();
    double* ls = c.lane_sum.data();
    // The areas about the zero-volt code come from the per-code sums, except for the codes
    // whose samples may lie on both sides of it (the code holding it, and code 0 where
    // negative samples are clamped); those are summed sample by sample.
    const double zfloor = std::floor(zv);
    const uint32_t straddle_a = zfloor >= 0.0 && zfloor < limit ? uint32_t(zfloor) : UINT32_MAX;
    const uint32_t straddle_b = zv < 1.0 ? 0u : UINT32_MAX;
    double pos = 0.0, neg = 0.0;
    auto straddle = [&](float x) {
        const double d = double(x) - zv;
        if (d > 0.0)
            pos += d;
        else
            neg += d;
    };
    // Each code's sum is its code times its count plus the sum of its samples' fractions
    // (x - code, exact for a float). From code 1 up every partial sum of a code is exact in
    // double (the code's samples share one binade, and a record holds far fewer than 2^29
    // of them), so the order of the additions does not matter; code 0's fractions are its
    // samples themselves, added lane by lane in sample order as ever.
    // Any sample, one at a time; false when it refuses the record (a sample above the codes).
    auto general = [&](uint32_t i) {
        const float x = data[i];
        uint32_t code;
        if (x >= 0.0f && x < limit) {
            code = uint32_t(x);
        } else {
            if (meas_sample_missing(x))
                return true;
            if (x >= limit) {
                MEAS_ERROR("ch = %d, Curr_ADC[%d] = %.2f, ADC = %d", s, int(i), double(x), int(c.max_adc));
                return false;
            }
            code = sample_code(x);
        }
        const size_t lane = size_t(i % lanes) * codes;
        lc[lane + code] += 1;
        const float fraction = x - float(code);
        if (fraction != 0.0f)
            ls[lane + code] += fraction;
        if (code == straddle_a || code == straddle_b)
            straddle(x);
        return true;
    };
    // A record of ADC codes holds whole codes (0 .. max_adc - 1) only, and mostly none of the
    // straddling code: such samples are only counted, eight at a time. A record of fractional
    // samples (averaged, high resolution) mostly holds samples of codes 1 .. max_adc - 1 other
    // than the straddling one: those are counted and their fractions summed as whole numbers of
    // 2^-23, eight at a time. Since every partial sum of such a code's fractions is exact, the
    // result is the same as adding them one by one. A group holding anything else (code 0's
    // fractions, which are added in sample order; the straddling code; missing samples) goes
    // through the general steps. The lane of a count does not matter: counts add up exactly in
    // any order.
    typedef float F4 __attribute__((vector_size(16)));
    typedef int32_t I4 __attribute__((vector_size(16)));
    const F4 zero4 = {0.0f, 0.0f, 0.0f, 0.0f};
    const F4 one4 = {1.0f, 1.0f, 1.0f, 1.0f};
    const F4 limit4 = {limit, limit, limit, limit};
    constexpr float kFracScale = 8388608.0f; // 2^23
    const F4 scale4 = {kFracScale, kFracScale, kFracScale, kFracScale};
    // Codes 0 .. max_adc - 1 hold at most one straddling code: the zero-volt code's, or
    // code 0 when that lies below 1.
    const int32_t straddling = straddle_a != UINT32_MAX ? int32_t(straddle_a)
                               : straddle_b != UINT32_MAX ? int32_t(straddle_b) : -1;
    const I4 straddling4 = {straddling, straddling, straddling, straddling};
    // Whole codes in range: all lanes true when the four samples are plain codes.
    auto plain_codes = [&](const float* p, I4& k) {
        F4 x;
        std::memcpy(&x, p, sizeof x);
        const I4 in = (x >= zero4) & (x < limit4);
        k = __builtin_convertvector(in ? x : zero4, I4);
        return in & (__builtin_convertvector(k, F4) == x) & (k != straddling4);
    };
    // Samples of codes 1 .. max_adc - 1 other than the straddling code, with their fractions
    // in units of 2^-23 (exact: below 2^23).
    auto fraction_codes = [&](const float* p, I4& k, I4& f) {
        F4 x;
        std::memcpy(&x, p, sizeof x);
        const I4 in = (x >= one4) & (x < limit4);
        const F4 xs = in ? x : one4;
        k = __builtin_convertvector(xs, I4);
        f = __builtin_convertvector((xs - __builtin_convertvector(k, F4)) * scale4, I4);
        return in & (k != straddling4);
    };
    auto all_set = [](const I4& a, const I4& b) {
        const I4 both = a & b;
        uint64_t halves[2];
        std::memcpy(halves, &both, sizeof halves);
        return (halves[0] & halves[1]) == ~uint64_t(0);
    };
    int32_t* lc0 = lc;
    int32_t* lc1 = lc + codes;
    int32_t* lc2 = lc + 2 * codes;
    int32_t* lc3 = lc + 3 * codes;
    // The fraction step keeps a code's count and its fraction sum in one entry per lane: the
    // count above bit kCountShift, the sum of fractions in units of 2^-23 below it, so that
    // each sample updates one entry. Each lane takes two samples per group, and a sum stays
    // below 2^kCountShift for 2^17 samples of under 2^23 units each: the entries are emptied
    // into the counts and code_frac before kPackedGroups groups have been added.
    constexpr int kCountShift = 40;
    constexpr int64_t kFracMask = (int64_t(1) << kCountShift) - 1;
    constexpr int64_t kOneCount = int64_t(1) << kCountShift;
    constexpr uint32_t kPackedGroups = 1u << 16;
    int64_t* lf = c.lane_frac.data();
    int64_t* cf = c.code_frac.data();
    int64_t* lf0 = lf;
    int64_t* lf1 = lf + codes;
    int64_t* lf2 = lf + 2 * codes;
    int64_t* lf3 = lf + 3 * codes;
    auto unpack = [&](size_t l, size_t k) {
        int64_t& e = lf[l * codes + k];
        lc[l * codes + k] += int32_t(e >> kCountShift);
        cf[k] += e & kFracMask;
        e = 0;
    };
    uint32_t packed_groups = 0;
    bool refused = false;
    uint32_t i = first;
    // A record of fractional samples rarely holds a group of whole codes: once a group took the
    // fraction step, the next one tries it first.
    bool fractional = false;
    for (; end - i >= 8; i += 8) {
        I4 ka, kb;
        if (!fractional && all_set(plain_codes(data + i, ka), plain_codes(data + i + 4, kb))) {
            lc0[ka[0]] += 1;
            lc1[ka[1]] += 1;
            lc2[ka[2]] += 1;
            lc3[ka[3]] += 1;
            lc0[kb[0]] += 1;
            lc1[kb[1]] += 1;
            lc2[kb[2]] += 1;
            lc3[kb[3]] += 1;
            continue;
        }
        I4 fa, fb;
        if (all_set(fraction_codes(data + i, ka, fa), fraction_codes(data + i + 4, kb, fb))) {
            // A run of such groups: each sample's code and fraction leave the vector registers
            // as one 64-bit word (the code in its low half, the fraction in its high half),
            // gathered for up to kRunGroups groups, then added in one plain pass, so that no
            // entry's update waits on the conversions of the samples after it.
            typedef uint64_t U2 __attribute__((vector_size(16)));
            const I4 pair_lo = {0, 4, 1, 5}, pair_hi = {2, 6, 3, 7};
            constexpr uint32_t kRunGroups = 32;
            alignas(16) uint64_t words[kRunGroups * 8];
            uint32_t groups = 0;
            do {
                const U2 parts[4] = {
                    (U2)__builtin_shuffle(ka, fa, pair_lo), (U2)__builtin_shuffle(ka, fa, pair_hi),
                    (U2)__builtin_shuffle(kb, fb, pair_lo), (U2)__builtin_shuffle(kb, fb, pair_hi)};
                std::memcpy(words + groups * 8, parts, sizeof parts);
                ++groups;
                i += 8;
            } while (groups < kRunGroups && end - i >= 8 &&
                     all_set(fraction_codes(data + i, ka, fa), fraction_codes(data + i + 4, kb, fb)));
            // Samples 0..3 of a group go to lanes 0..3, samples 4..7 again.
            for (uint32_t j = 0; j < groups * 8; j += 4) {
                lf0[uint32_t(words[j])] += kOneCount + int64_t(words[j] >> 32);
                lf1[uint32_t(words[j + 1])] += kOneCount + int64_t(words[j + 1] >> 32);
                lf2[uint32_t(words[j + 2])] += kOneCount + int64_t(words[j + 2] >> 32);
                lf3[uint32_t(words[j + 3])] += kOneCount + int64_t(words[j + 3] >> 32);
            }
            fractional = true;
            packed_groups += groups;
            if (packed_groups > kPackedGroups - kRunGroups) {
                for (size_t l = 0; l < size_t(lanes); ++l)
                    for (size_t k = 0; k < codes; ++k)
                        unpack(l, k);
                packed_groups = 0;
            }
            i -= 8; // the loop steps to the group after the run
            continue;
        }
        fractional = false;
        for (uint32_t j = 0; j < 8 && !refused; ++j)
            refused = !general(i + j);
        if (refused)
            break;
    }
    for (; i < end && !refused; ++i)
        refused = !general(i);
    // Within the sorted part every code lies between its extremes; a longer record may
    // reach any code.
    size_t k_lo = 0, k_hi = codes - 1;
    if (end - first <= uint32_t(MEAS_MAX_DATA_LEN) && w.min >= 0.0f && w.max < limit) {
        k_lo = size_t(w.min);
        k_hi = size_t(w.max);
    }
    for (size_t k = k_lo; k <= k_hi; ++k) {
        int32_t n = 0;
        for (int l = 0; l < lanes; ++l) {
            unpack(size_t(l), k);
            int32_t& cnt = lc[size_t(l) * codes + k];
            double& sum = ls[size_t(l) * codes + k];
            n += cnt;
            w.code_sum[k] += sum;
            cnt = 0;
            sum = 0.0;
        }
        const int64_t frac = cf[k];
        cf[k] = 0;
        if (frac != 0)
            w.code_sum[k] += double(frac) / double(kFracScale);
        w.code_count[k] += n;
        w.code_sum[k] += double(k) * double(n);
    }
    if (refused) {
        meas_clear_work_area(s);
        return 0;
    }
    for (uint32_t k = 0; k < uint32_t(c.max_adc); ++k) {
        if (w.code_count[k] == 0 || k == straddle_a || k == straddle_b)
            continue;
        const double d = w.code_sum[k] - double(w.code_count[k]) * zv;
        if (double(k) >= zv)
            pos += d;
        else
            neg += d;
    }
    c.sums[s].area_pos = pos;
    c.sums[s].area_neg = neg;
    const int lo = int(w.min), hi = int(w.max);
    if (lo < 0 || hi < 0 || hi >= int(c.max_adc)) {
        MEAS_ERROR("ch = %d, min = %d, max = %d", s, lo, hi);
        meas_clear_work_area(s);
        return 0;
    }
    const int width = int(3 * meas_adc_unit());
    if (lo < hi && hi - lo >= width)
        meas_moving_average(w.code_count, w.code_smoothed, lo, hi, width);
    return 1;
}

void meas_moving_average(const int32_t* counts, float* smoothed, int lo, int hi, int w) {
    if (!counts || !smoothed || lo > hi || w <= 0)
        return;
    const int h = w / 2;
    // Window sum of counts[max(lo, i - h) .. min(hi, i + h)], kept running.
    double sum = 0.0;
    for (int k = lo; k <= std::min(hi, lo + h); ++k)
        sum += counts[k];
    for (int i = lo; i <= hi; ++i) {
        if (i > lo) {
            if (i + h <= hi)
                sum += counts[i + h];
            if (i - h - 1 >= lo)
                sum -= counts[i - h - 1];
        }
        int divisor;
        if (i <= lo + h)
            divisor = i - lo + h + 1;
        else if (i <= hi - h)
            divisor = w;
        else
            divisor = w + hi - h - i;
        smoothed[i] = divisor > 0 ? float(sum / divisor) : 0.0f;
    }
}

int infinite_wave_statistics(uint8_t s, const float* sorted, uint32_t first, uint32_t count) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !sorted)
        return 0;
    meas_work_area& w = c.wa(s);
    uint32_t used = 0;
    for (uint32_t i = first; i < first + count; ++i) {
        const float v = sorted[i];
        const double bin = std::floor(double(v) / 5.0);
        if (used == 0 || !(w.bins[used - 1].bin == bin)) {
            if (used == MEAS_MAX_DATA_LEN) {
                MEAS_ERROR("sort >= MEAS_MAX_DATA_LEN");
                std::fill(w.bins, w.bins + used, meas_float_bin{});
                w.bin_count = 0;
                w.plateau = meas_plateau_results{};
                return 0;
            }
            w.bins[used] = meas_float_bin{bin, 0, 0.0};
            ++used;
        }
        w.bins[used - 1].count += 1;
        w.bins[used - 1].sum += v;
    }
    w.bin_count = used;
    meas_plateau_search(s, sorted + first, count);
    return 1;
}

void meas_calc_level_params(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return;
    const meas_level_stats& st = c.stats[s];
    const meas_source_info& in = c.src[s];
    const meas_thresh_cfg& th = c.thresh[s];
    float* p = c.p(s);
    p[0] = st.max;
    p[1] = st.min;
    p[2] = st.pk_pk;
    p[3] = st.top;
    p[4] = st.base;
    p[5] = st.amplitude;
    if (set(st.top) && set(st.base))
        p[6] = (st.top + st.base) / 2.0f;
    if (set(st.top) && set(st.amplitude))
        p[19] = (10.0f * st.top - st.amplitude) / 10.0f;
    if (set(st.base) && set(st.amplitude))
        p[20] = (10.0f * st.base + st.amplitude) / 10.0f;
    if (th.absolute) {
        if (in.scale != 0.0) {
            p[21] = float(meas_volts_to_code(in, th.upper));
            p[22] = float(meas_volts_to_code(in, th.middle));
            p[23] = float(meas_volts_to_code(in, th.lower));
        }
    } else if (set(st.top) && set(st.base)) {
        const double span = double(st.top) - double(st.base);
        p[21] = float(st.base + span * th.upper / 100.0);
        p[22] = float(st.base + span * th.middle / 100.0);
        p[23] = float(st.base + span * th.lower / 100.0);
    }
    const MeasSums& m = c.sums[s];
    if (m.count > 0.0) {
        const double n = m.count, sum = m.sum, q = m.sum_sq;
        const double zv = meas_src_zero_volt_code(s);
        const double mean = sum / n;
        const double r_zero = (n * zv * zv - 2.0 * zv * sum + q) / n;
        const double r_mean = (n * mean * mean - 2.0 * mean * sum + q) / n;
        p[7] = float(mean);
        p[9] = r_zero > 0.0 ? float(std::sqrt(r_zero)) : 0.0f;
        p[11] = r_mean > 0.0 ? float(std::sqrt(r_mean)) : 0.0f;
        p[13] = float(sum - n * zv);
        p[14] = float(m.area_pos);
        p[15] = float(m.area_neg);
    }
    const meas_work_area& w = c.wa(s);
    p[32] = float(w.edge_count);
    p[54] = float(w.rise_count);
    p[55] = float(w.fall_count);
    meas_count_pos_pulses(s);
    meas_count_neg_pulses(s);
}
