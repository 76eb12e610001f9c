// Per-cycle value lists behind the trend: one value per period, edge, pulse or duty cycle
// of an analysed source, with the extreme entries and the mean. One list exists at a time.
#include "meas_lib/MeasContext.h"

#include <algorithm>
#include <cmath>

namespace {

struct ListBuilder {
    MeasContext& c;
    double sum = 0.0;
    bool add(int32_t start, int32_t end, double value) {
        if (int(c.cycle_list.size()) >= MEAS_MAX_EDGES)
            return false;
        const meas_cycle_entry e{start, end, float(value)};
        if (c.cycle_list.empty() || e.value > c.cycle_largest.value)
            c.cycle_largest = e;
        if (c.cycle_list.empty() || e.value < c.cycle_smallest.value)
            c.cycle_smallest = e;
        c.cycle_list.push_back(e);
        sum += value;
        return true;
    }
    int finish() {
        if (c.cycle_list.empty())
            return 0;
        c.cycle_mean = float(sum / double(c.cycle_list.size()));
        return 1;
    }
};

int32_t at(const meas_work_area& w, int i) { return int32_t(w.edges[i].pos); }

} // namespace

void meas_cycle_list_clear() {
    MeasContext& c = meas_ctx();
    c.cycle_list.clear();
    c.cycle_largest = c.cycle_smallest = meas_cycle_entry{0, 0, 0.0f};
    c.cycle_mean = 0.0f;
}

int meas_cycle_list_count() { return int(meas_ctx().cycle_list.size()); }
const meas_cycle_entry* meas_cycle_list_data() { return meas_ctx().cycle_list.data(); }
void meas_cycle_list_extremes(meas_cycle_entry* largest, meas_cycle_entry* smallest, float* mean) {
    MeasContext& c = meas_ctx();
    if (largest)
        *largest = c.cycle_largest;
    if (smallest)
        *smallest = c.cycle_smallest;
    if (mean)
        *mean = c.cycle_mean;
}

int meas_cycle_list_period(uint8_t s, int frequency) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return 0;
    const meas_work_area& w = c.wa(s);
    float* p = c.p(s);
    const meas_source_info& in = c.src[s];
    const int n = w.edge_count;
    if (!(p[51] >= 1.0f && p[53] >= 1.0f) || n == 2)
        return 0;
    ListBuilder out{c};
    double shortest = double(in.end) - in.start, longest = 0.0;
    for (int i = 0; i < n - 2; i += 2) {
        const double d = double(at(w, i + 2)) - at(w, i);
        if (d <= 0.0)
            continue;
        const double t = d * in.dt;
        if (!out.add(at(w, i), at(w, i + 2), frequency ? 1.0 / t : t))
            break;
        if (d < shortest) {
            shortest = d;
            p[66] = float(at(w, i)), p[67] = float(at(w, i + 1)), p[68] = float(at(w, i + 2));
        }
        if (d > longest) {
            longest = d;
            p[63] = float(at(w, i)), p[64] = float(at(w, i + 1)), p[65] = float(at(w, i + 2));
        }
    }
    return out.finish();
}

int meas_cycle_list_edge_time(uint8_t s, int falling) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !c.src[s].data)
        return 0;
    const meas_work_area& w = c.wa(s);
    const meas_source_info& in = c.src[s];
    float* p = c.p(s);
    const int kind = falling ? MEAS_EDGE_FALLING : MEAS_EDGE_RISING;
    const int n = w.edge_count;
    int first = 0;
    while (first < n && w.edges[first].kind != kind)
        ++first;
    ListBuilder out{c};
    double fastest = double(in.end) - in.start, slowest = 0.0;
    const float* d = in.data;
    const long last = long(in.end) - 1;
    for (int i = first; i < n - 1; i += 2) {
        const long v = at(w, i);
        const long a = i > 0 ? at(w, i - 1) : long(in.start);
        const long b = at(w, i + 1);
        const int a_excl = i > 0 ? int(a) : int(in.start) - 1;
        float mx = FLT_MAX, mn = FLT_MAX;
        auto upd_max = [&](long lo, long hi) {
            for (long k = lo; k <= hi; ++k)
                if (!meas_sample_missing(d[k]) && (mx == FLT_MAX || d[k] > mx))
                    mx = d[k];
        };
        auto upd_min = [&](long lo, long hi) {
            for (long k = lo; k <= hi; ++k)
                if (!meas_sample_missing(d[k]) && d[k] < mn)
                    mn = d[k];
        };
        float upper, lower;
        if (!falling) {
            upd_max(v, std::min(last, b - 1));
            upd_min(a, v);
            upper = meas_rise_crossing(d, int(v), int(b), p[21], mx);
            lower = meas_fall_crossing(d, int(v), a_excl, p[23], mn);
        } else {
            upd_max(a, v);
            upd_min(v, std::min(last, b - 1));
            upper = meas_rise_crossing(d, int(v), a_excl, p[21], mx);
            lower = meas_fall_crossing(d, int(v), int(b), p[23], mn);
        }
        if (upper == MEAS_INVALID_POS || lower == MEAS_INVALID_POS || p[21] == FLT_MAX || p[23] == FLT_MAX)
            continue;
        const double t = falling ? double(lower) - upper : double(upper) - lower;
        if (!(t > 0.0))
            continue;
        if (!out.add(int32_t(a), int32_t(b), t * in.dt))
            break;
        float* fast = falling ? &p[75] : &p[71];
        float* slow = falling ? &p[73] : &p[69];
        if (t < fastest) {
            fastest = t;
            fast[0] = lower, fast[1] = upper;
        }
        if (t > slowest) {
            slowest = t;
            slow[0] = lower, slow[1] = upper;
        }
    }
    return out.finish();
}

int meas_cycle_list_width(uint8_t s, int negative) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return 0;
    const meas_work_area& w = c.wa(s);
    const meas_source_info& in = c.src[s];
    float* p = c.p(s);
    const int n = w.edge_count;
    if (n < 3)
        return 0;
    const int start_kind = negative ? MEAS_EDGE_FALLING : MEAS_EDGE_RISING;
    ListBuilder out{c};
    double narrowest = double(in.end) - in.start, widest = 0.0;
    float* narrow = negative ? &p[83] : &p[79];
    float* wide = negative ? &p[81] : &p[77];
    for (int j = 0; j < n - 2; j += 2) {
        const int k = w.edges[j].kind == start_kind ? j : j + 1;
        const double len = double(at(w, k + 1)) - at(w, k);
        if (!(len > 0.0))
            continue;
        if (!out.add(at(w, j), at(w, j + 2), len * in.dt))
            break;
        if (len < narrowest) {
            narrowest = len;
            narrow[0] = float(at(w, k)), narrow[1] = float(at(w, k + 1));
        }
        if (len > widest) {
            widest = len;
            wide[0] = float(at(w, k)), wide[1] = float(at(w, k + 1));
        }
    }
    return out.finish();
}

int meas_cycle_list_duty(uint8_t s, int negative) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return 0;
    const meas_work_area& w = c.wa(s);
    float* p = c.p(s);
    const int n = w.edge_count;
    if (n < 3)
        return 0;
    const int start_kind = negative ? MEAS_EDGE_FALLING : MEAS_EDGE_RISING;
    ListBuilder out{c};
    double lowest = 100.0, highest = 0.0;
    float* low = negative ? &p[91] : &p[87];
    float* high = negative ? &p[89] : &p[85];
    for (int k = 0; k <= 2 * ((n - 3) / 2); k += 2) {
        const double period = double(at(w, k + 2)) - at(w, k);
        const int b = w.edges[k].kind == start_kind ? k : k + 1;
        const double pulse = double(at(w, b + 1)) - at(w, b);
        if (!(period > 0.0) || !(pulse > 0.0))
            continue;
        const double duty = 100.0 * pulse / period;
        if (!out.add(at(w, k), at(w, k + 2), duty))
            break;
        if (duty < lowest) {
            lowest = duty;
            low[0] = float(at(w, b)), low[1] = float(at(w, b + 1));
        }
        if (duty > highest) {
            highest = duty;
            high[0] = float(at(w, b)), high[1] = float(at(w, b + 1));
        }
    }
    return out.finish();
}

int meas_calc_cycle_list(uint8_t s1, uint8_t s2, int list_type) {
    MeasContext& c = meas_ctx();
    meas_cycle_list_clear();
    if (!c.source_ok(s1) || !c.source_ok(s2))
        return 0;
    switch (list_type) {
    case MEAS_LIST_PERIOD:
    case MEAS_LIST_FREQUENCY:
        return meas_cycle_list_period(s1, list_type == MEAS_LIST_FREQUENCY);
    case MEAS_LIST_RISE_TIME:
    case MEAS_LIST_FALL_TIME:
        return meas_cycle_list_edge_time(s1, list_type == MEAS_LIST_FALL_TIME);
    case MEAS_LIST_POS_WIDTH:
    case MEAS_LIST_NEG_WIDTH:
        return meas_cycle_list_width(s1, list_type == MEAS_LIST_NEG_WIDTH);
    case MEAS_LIST_POS_DUTY:
    case MEAS_LIST_NEG_DUTY:
        return meas_cycle_list_duty(s1, list_type == MEAS_LIST_NEG_DUTY);
    default:
        return 0;
    }
}

int meas_trend_calc(uint8_t s1, uint8_t s2, int trend_index) { return meas_calc_cycle_list(s1, s2, trend_index); }
int meas_trend_count() { return meas_cycle_list_count(); }
const meas_cycle_entry* meas_trend_points() { return meas_cycle_list_data(); }
void meas_trend_extremes(meas_cycle_entry* first, meas_cycle_entry* second, float* summary) {
    meas_cycle_list_extremes(first, second, summary);
}
