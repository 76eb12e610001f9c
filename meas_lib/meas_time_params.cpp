// Time entries of the parameter table derived from the edge list: measured cycle, edges at
// the reference, threshold crossings, width sums, pulse counts, bursts and cycle levels;
// and the whole analysis of a digital line.
#include "meas_lib/MeasContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool set(float v) { return v != FLT_MAX; }

float pos_of(const meas_work_area& w, int i) {
    return i >= 0 && i < w.edge_count ? float(w.edges[i].pos) : MEAS_INVALID_POS;
}

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

F4 splat(float v) { return F4{v, v, v, v}; }
F4 load4(const float* p) {
    F4 x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
bool any(I4 m) {
    uint64_t halves[2];
    std::memcpy(halves, &m, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}
// Lanes holding a usable sample (finite and not the FLT_MAX marker).
I4 usable(F4 x) { return (x < splat(FLT_MAX)) & (x >= splat(-FLT_MAX)); }

// Largest (Max) or smallest usable sample of [lo, hi] (inclusive); FLT_MAX when there is none.
// Four lanes at a time: the largest or smallest value is the same in any order, except that a
// zero result could be +0 or -0 depending on which came first, so that one is looked for again
// sample by sample, as the first of equal samples wins there.
template <bool Max>
float range_extreme(const float* d, long lo, long hi) {
    const float none = Max ? -HUGE_VALF : HUGE_VALF;
    auto better = [](float x, float m) { return Max ? x > m : x < m; };
    F4 acc = splat(none);
    long i = lo;
    for (; hi - i >= 3; i += 4) {
        const F4 x = load4(d + i);
        const F4 v = usable(x) ? x : splat(none);
        acc = (Max ? v > acc : v < acc) ? v : acc;
    }
    float m = none;
    for (int l = 0; l < 4; ++l)
        if (better(acc[l], m))
            m = acc[l];
    for (; i <= hi; ++i)
        if (!meas_sample_missing(d[i]) && better(d[i], m))
            m = d[i];
    if (m == none)
        return FLT_MAX;
    if (m == 0.0f) {
        m = FLT_MAX;
        for (long k = lo; k <= hi; ++k)
            if (!meas_sample_missing(d[k]) && (m == FLT_MAX || better(d[k], m)))
                m = d[k];
    }
    return m;
}
float range_max(const float* d, long lo, long hi) { return range_extreme<true>(d, lo, hi); }
float range_min(const float* d, long lo, long hi) { return range_extreme<false>(d, lo, hi); }

// The first index k from `from` on, one step of dir (+1 or -1) at a time and before `stop`
// (never looked at), whose sample passes `hit` (four lanes at once: hit4, sample by sample:
// hit1); stop when there is none.
template <class Hit4, class Hit1>
long first_hit(const float* d, long from, long stop, long dir, Hit4 hit4, Hit1 hit1) {
    long k = from;
    if (dir > 0) {
        for (; stop - k >= 4 && !any(hit4(load4(d + k))); k += 4) {
        }
    } else {
        for (; k - stop >= 4 && !any(hit4(load4(d + k - 3))); k -= 4) {
        }
    }
    for (; k != stop; k += dir)
        if (hit1(d[k]))
            return k;
    return stop;
}

// Shared body of the two crossing searches; `rising` compares upwards.
float crossing(const float* d, int from, int to, float c, float guard, bool rising) {
    if (!d || from == to)
        return MEAS_INVALID_POS;
    const long dir = to > from ? 1 : -1;
    auto inside = [&](long k) { return dir > 0 ? (k >= from && k < to) : (k <= from && k > to); };
    auto strictly_between = [&](long k) { return dir > 0 ? (k > from && k < to) : (k < from && k > to); };
    auto past = [&](float x) { return rising ? x >= c : x <= c; };
    auto interp = [&](long i) -> double {
        const long b = i - dir;
        if (strictly_between(b) && !meas_sample_missing(d[b]) && d[i] != d[b])
            return double(i) - double(dir) * std::fabs(double(d[i]) - c) / std::fabs(double(d[i]) - d[b]);
        return double(i);
    };
    // The scans below look at the samples in their order, four at a time while none of them
    // ends the scan.
    const long end = to;  // the first index past the range in the scan's direction
    const F4 c4 = splat(c), guard4 = splat(guard);
    const long i = first_hit(
        d, from, end, dir, [&](F4 x) { return usable(x) & (rising ? x >= c4 : x <= c4); },
        [&](float x) { return !meas_sample_missing(x) && past(x); });
    if (!inside(i))
        return MEAS_INVALID_POS;
    const double first = interp(i);
    // The guard: the first usable sample from i on that reaches it, or the last one of the
    // range.
    long g = first_hit(
        d, i, end - dir, dir, [&](F4 x) { return usable(x) & (rising ? x >= guard4 : x <= guard4); },
        [&](float x) { return !meas_sample_missing(x) && (rising ? x >= guard : x <= guard); });
    // Ringing back over the level before the guard: the crossing is the middle of the first
    // and the last one.
    const long back = first_hit(
        d, g, i, -dir, [&](F4 x) { return usable(x) & (rising ? x <= c4 : x >= c4); },
        [&](float x) { return !meas_sample_missing(x) && (rising ? x <= c : x >= c); });
    for (long k = back; k != i; k -= dir) {
        long after = k + dir;
        while (after != g + dir && meas_sample_missing(d[after]))
            after += dir;
        if (!inside(after) || meas_sample_missing(d[after]))
            return float(first);
        return float((first + interp(after)) / 2.0);
    }
    return float(first);
}

struct EdgeDetail {
    float mx = FLT_MAX, mn = FLT_MAX, pre = FLT_MAX, over = FLT_MAX;
    float prev = MEAS_INVALID_POS, lower = MEAS_INVALID_POS, pos = MEAS_INVALID_POS, upper = MEAS_INVALID_POS,
          next = MEAS_INVALID_POS;
};

bool detail_at(MeasContext& c, uint8_t s, int idx, int kind, EdgeDetail& out) {
    const meas_work_area& w = c.wa(s);
    const meas_source_info& in = c.src[s];
    const meas_level_stats& st = c.stats[s];
    const float* d = in.data;
    const float* p = c.p(s);
    const long v = long(w.edges[idx].pos);
    const bool has_prev = idx > 0, has_next = idx + 1 < w.edge_count;
    const long a = has_prev ? long(w.edges[idx - 1].pos) : long(in.start);
    const long b = has_next ? long(w.edges[idx + 1].pos) : long(in.end);
    const long last = long(in.end) - 1;
    const long half_after = std::min(last, (v + b + 1) / 2), half_before = (v + a + 1) / 2;
    out = EdgeDetail{};
    out.pos = float(v);
    out.prev = has_prev ? float(a) : MEAS_INVALID_POS;
    out.next = has_next ? float(b) : MEAS_INVALID_POS;
    const int a_excl = has_prev ? int(a) : int(in.start) - 1;
    if (kind == MEAS_EDGE_RISING) {
        out.mx = range_max(d, v, std::min(last, b - 1));
        out.mn = range_min(d, a, v);
        out.over = range_max(d, v, half_after);
        if (set(out.over) && set(st.top) && out.over < st.top)
            out.over = set(out.mx) ? std::max(st.top, out.mx) : st.top;
        out.pre = range_min(d, half_before, v);
        if (set(out.pre) && set(st.base) && out.pre > st.base)
            out.pre = set(out.mn) ? std::min(st.base, out.mn) : st.base;
        out.upper = meas_rise_crossing(d, int(v), int(b), p[21], out.mx);
        out.lower = meas_fall_crossing(d, int(v), a_excl, p[23], out.mn);
    } else {
        out.mx = range_max(d, a, v);
        out.mn = range_min(d, v, std::min(last, b - 1));
        out.pre = range_max(d, half_before, v);
        if (set(out.pre) && set(st.top) && out.pre < st.top)
            out.pre = set(out.mx) ? std::max(st.top, out.mx) : st.top;
        out.over = range_min(d, v, half_after);
        if (set(out.over) && set(st.base) && out.over > st.base)
            out.over = set(out.mn) ? std::min(st.base, out.mn) : st.base;
        out.upper = meas_rise_crossing(d, int(v), a_excl, p[21], out.mx);
        out.lower = meas_fall_crossing(d, int(v), int(b), p[23], out.mn);
    }
    if (!set(p[21]) || !set(p[23]) || out.upper == MEAS_INVALID_POS || out.lower == MEAS_INVALID_POS) {
        out.upper = out.lower = MEAS_INVALID_POS;
        return false;
    }
    return true;
}

void width_sums(MeasContext& c, uint8_t s) {
    const meas_work_area& w = c.wa(s);
    float* p = c.p(s);
    const int n = w.edge_count;
    if (n < 2) {
        p[50] = p[51] = p[52] = p[53] = 0.0f;
        return;
    }
    auto sum_from = [&](int first, float& sum, float& count) {
        double total = 0.0;
        int k = 0;
        for (int i = first; i < n - 1; i += 2, ++k)
            total += double(w.edges[i + 1].pos) - double(w.edges[i].pos);
        sum = float(total);
        count = float(k);
    };
    const bool rising_first = w.edges[0].kind == MEAS_EDGE_RISING;
    sum_from(rising_first ? 0 : 1, p[50], p[51]);
    sum_from(rising_first ? 1 : 0, p[52], p[53]);
}

void cycle_levels(MeasContext& c, uint8_t s) {
    float* p = c.p(s);
    const meas_source_info& in = c.src[s];
    if (p[35] == MEAS_INVALID_POS || p[37] == MEAS_INVALID_POS || p[37] < p[35])
        return;
    const double zv = meas_src_zero_volt_code(s);
    const long from = std::max(long(p[35]), long(in.start));
    const long to = std::min(long(p[37]), long(in.end) - 1);
    double n = 0, sum = 0, q = 0, dev_sq = 0, pos = 0, neg = 0;
    for (long i = from; i <= to; ++i) {
        const float x = in.data[i];
        if (meas_sample_missing(x))
            continue;
        const double dz = double(x) - zv;
        n += 1;
        sum += x;
        q += double(x) * x;
        dev_sq += dz * dz;
        if (dz > 0)
            pos += dz;
        else if (dz < 0)
            neg += dz;
    }
    if (n <= 0)
        return;
    const double m = sum / n;
    const double var = (n * m * m - 2.0 * m * sum + q) / n;
    p[8] = float(m);
    p[10] = float(std::sqrt(dev_sq / n));
    p[12] = var > 0.0 ? float(std::sqrt(var)) : 0.0f;
    p[16] = float(sum - n * zv);
    p[17] = float(pos);
    p[18] = float(neg);
}

} // namespace

float meas_rise_crossing(const float* data, int from, int to, float level, float guard) {
    return crossing(data, from, to, level, guard, true);
}

float meas_fall_crossing(const float* data, int from, int to, float level, float guard) {
    return crossing(data, from, to, level, guard, false);
}

int meas_middle_edge(uint8_t s, int kind, float* pos, float* prev, float* next) {
    MeasContext& c = meas_ctx();
    if (pos)
        *pos = MEAS_INVALID_POS;
    if (!c.source_ok(s))
        return -1;
    const meas_work_area& w = c.wa(s);
    const meas_source_info& in = c.src[s];
    const int n = w.edge_count;
    const int m = n / 2;
    int idx = -1;
    if (m < n && w.edges[m].kind == kind)
        idx = m;
    else if (m - 1 >= 0 && m - 1 < n && w.edges[m - 1].kind == kind)
        idx = m - 1;
    if (idx < 0)
        return -1;
    if (pos)
        *pos = float(w.edges[idx].pos);
    if (prev)
        *prev = idx > 0 ? float(w.edges[idx - 1].pos) : float(in.start);
    if (next)
        *next = idx + 1 < n ? float(w.edges[idx + 1].pos) : float(in.end);
    return idx;
}

float meas_edge_at_ref(uint8_t s, int kind, float ref) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return MEAS_INVALID_POS;
    const meas_work_area& w = c.wa(s);
    const int n = w.edge_count;
    auto fits = [&](int i) {
        if (i < 0 || i >= n || w.edges[i].kind != kind)
            return false;
        if (i >= 2 && !(float(w.edges[i - 1].pos) < ref))
            return false;
        if (i + 1 < n && !(float(w.edges[i + 1].pos) > ref))
            return false;
        return true;
    };
    const int m = n / 2;
    for (int step = 0; step <= n; ++step) {
        if (fits(m - step))
            return float(w.edges[m - step].pos);
        if (step > 0 && fits(m + step))
            return float(w.edges[m + step].pos);
    }
    return MEAS_INVALID_POS;
}

int meas_edge_details(uint8_t s, int kind) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !c.src[s].data)
        return 0;
    const int g = meas_middle_edge(s, kind, nullptr, nullptr, nullptr);
    if (g < 0)
        return 0;
    const int n = c.wa(s).edge_count;
    EdgeDetail det;
    bool ok = false;
    for (int step = 0; step <= n / 2 && !ok; step += 2) {
        for (int sign : {-1, 1}) {
            if (step == 0 && sign == 1)
                continue;
            const int idx = g + sign * step;
            if (idx < 0 || idx >= n)
                continue;
            ok = detail_at(c, s, idx, kind, det);
            if (ok)
                break;
        }
    }
    float* p = c.p(s);
    if (kind == MEAS_EDGE_RISING) {
        p[24] = det.mx, p[25] = det.mn, p[26] = det.pre, p[27] = det.over;
        p[40] = det.prev, p[41] = det.lower, p[42] = det.pos, p[43] = det.upper, p[44] = det.next;
    } else {
        p[28] = det.mx, p[29] = det.mn, p[30] = det.pre, p[31] = det.over;
        p[45] = det.prev, p[46] = det.upper, p[47] = det.pos, p[48] = det.lower, p[49] = det.next;
    }
    return ok ? 1 : 0;
}

void meas_pick_cycle(uint8_t s, float* start, float* middle, float* end) {
    MeasContext& c = meas_ctx();
    float r[3] = {MEAS_INVALID_POS, MEAS_INVALID_POS, MEAS_INVALID_POS};
    if (c.source_ok(s)) {
        const meas_work_area& w = c.wa(s);
        const int n = w.edge_count;
        int b = 0;
        if (n >= 3) {
            b = (n - 3) / 2;
            const double e = std::fabs(double(pos_of(w, b)) - pos_of(w, b + 1));
            const double f = std::fabs(double(pos_of(w, b + 2)) - pos_of(w, b + 1));
            if (2.0 * f < e)
                b += 1;
            if (!(2.0 * e >= f) && b > 0)
                b -= 1;
        }
        r[0] = pos_of(w, b);
        r[1] = pos_of(w, b + 1);
        r[2] = pos_of(w, b + 2);
    }
    if (start)
        *start = r[0];
    if (middle)
        *middle = r[1];
    if (end)
        *end = r[2];
}

namespace {
void count_pulses(uint8_t s, int kind, int index) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return;
    const meas_work_area& w = c.wa(s);
    if (w.rise_count <= 0 || w.fall_count <= 0 || w.edge_count <= 0)
        return;
    long last_rise = -1, last_fall = -1;
    for (int i = w.edge_count - 1; i >= 0 && (last_rise < 0 || last_fall < 0); --i) {
        if (w.edges[i].kind == MEAS_EDGE_RISING && last_rise < 0)
            last_rise = w.edges[i].pos;
        if (w.edges[i].kind == MEAS_EDGE_FALLING && last_fall < 0)
            last_fall = w.edges[i].pos;
    }
    int count;
    if (kind == MEAS_EDGE_RISING)
        count = w.rise_count - (last_rise >= last_fall ? 1 : 0);
    else
        count = w.fall_count - (last_fall >= last_rise ? 1 : 0);
    if (count > 0)
        c.p(s)[index] = float(count);
}
} // namespace

void meas_count_pos_pulses(uint8_t s) { count_pulses(s, MEAS_EDGE_RISING, 56); }
void meas_count_neg_pulses(uint8_t s) { count_pulses(s, MEAS_EDGE_FALLING, 57); }

int meas_find_burst(uint8_t s, float out[4]) {
    MeasContext& c = meas_ctx();
    if (out)
        out[0] = out[1] = out[2] = out[3] = MEAS_INVALID_POS;
    if (!c.source_ok(s) || !out)
        return 0;
    meas_work_area& w = c.wa(s);
    const meas_source_info& in = c.src[s];
    const int n = w.edge_count;
    if (n <= 2)
        return 0;
    const uint32_t polarity = c.burst_polarity ? 1u : 0u;
    w.gap_count = 0;
    int idle = 0, k1 = -1, k2 = -1;
    for (int i = 0; i + 1 < n && w.gap_count < MEAS_MAX_EDGES; ++i) {
        const uint32_t len = w.edges[i + 1].pos - w.edges[i].pos;
        const int32_t high = w.edges[i].kind == MEAS_EDGE_RISING ? 1 : 0;
        w.gaps[w.gap_count++] = meas_gap{len, high};
        if (uint32_t(high) == polarity && double(len) * in.dt > c.burst_idle_time) {
            ++idle;
            if (k1 < 0)
                k1 = i;
            else if (k2 < 0)
                k2 = i;
        }
    }
    auto p = [&](int i) { return float(w.edges[i].pos); };
    if (idle == 0) {
        const uint32_t last_high = w.edges[n - 1].kind == MEAS_EDGE_RISING ? 1u : 0u;
        if (last_high == polarity && (double(in.end) - double(w.edges[n - 1].pos)) * in.dt > c.burst_idle_time) {
            out[0] = p(0);
            out[1] = p(n - 1);
            w.burst_width = w.edges[n - 1].pos - w.edges[0].pos;
            return 1;
        }
        return 0;
    }
    if (idle == 1) {
        out[0] = p(0), out[1] = p(k1), out[2] = p(k1), out[3] = p(k1 + 1);
        w.burst_width = w.edges[k1].pos - w.edges[0].pos;
        w.burst_idle = w.gaps[k1].length;
        w.burst_count = 1;
    } else {
        out[0] = p(k1 + 1), out[1] = p(k2), out[2] = p(k2), out[3] = p(k2 + 1);
        w.burst_width = w.edges[k2].pos - w.edges[k1 + 1].pos;
        w.burst_idle = w.gaps[k2].length;
        // The burst before the first idle gap is cut by the record start when it is shorter
        // than a whole one.
        w.burst_count = uint32_t(idle) - (w.edges[k1].pos < w.burst_width ? 1u : 0u);
    }
    w.burst_period = w.burst_width + w.burst_idle;
    return 1;
}

void meas_calc_time_params(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return;
    const meas_work_area& w = c.wa(s);
    float* p = c.p(s);
    p[33] = pos_of(w, 0);
    p[34] = pos_of(w, w.edge_count - 1);
    meas_pick_cycle(s, &p[35], &p[36], &p[37]);
    p[38] = meas_edge_at_ref(s, MEAS_EDGE_RISING, float(c.src[s].ref_pos));
    p[39] = meas_edge_at_ref(s, MEAS_EDGE_FALLING, float(c.src[s].ref_pos));
    meas_edge_details(s, MEAS_EDGE_RISING);
    meas_edge_details(s, MEAS_EDGE_FALLING);
    width_sums(c, s);
    float burst[4];
    if (meas_find_burst(s, burst)) {
        std::copy(burst, burst + 4, p + 58);
        p[62] = float(w.burst_count);
    }
    cycle_levels(c, s);
}

int calcu_digital_time_params(uint8_t s) {
    MeasContext& c = meas_ctx();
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
    meas_find_digital_edges(s, in.data, in.start, in.end);
    meas_count_pos_pulses(s);
    meas_count_neg_pulses(s);
    float* p = c.p(s);
    meas_pick_cycle(s, &p[35], &p[36], &p[37]);
    width_sums(c, s);
    meas_middle_edge(s, MEAS_EDGE_RISING, &p[42], nullptr, nullptr);
    meas_middle_edge(s, MEAS_EDGE_FALLING, &p[47], nullptr, nullptr);
    return 1;
}
