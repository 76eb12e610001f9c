// Edge positions picked for the time and two-source results and their indicator lines.
#include "meas_lib/MeasContext.h"

#include <cmath>

namespace {

bool pos(float v) { return v != MEAS_INVALID_POS; }

int kind_at(const meas_work_area& w, float position) {
    for (int i = 0; i < w.edge_count; ++i)
        if (float(w.edges[i].pos) == position)
            return w.edges[i].kind;
    return 0;
}

int opposite(int kind) { return kind == MEAS_EDGE_RISING ? MEAS_EDGE_FALLING : MEAS_EDGE_RISING; }

meas_pulse_marks marks(float a, float b) {
    if (!pos(a) || !pos(b))
        return meas_pulse_marks{MEAS_INVALID_POS, MEAS_INVALID_POS};
    return meas_pulse_marks{a, b};
}

const meas_pulse_marks kNoMarks{MEAS_INVALID_POS, MEAS_INVALID_POS};

} // namespace

meas_pulse_marks meas_pos_pulse_marks(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return kNoMarks;
    const float* p = c.p(s);
    if (p[51] < 1.0f)
        return kNoMarks;
    if (!pos(p[35]))
        return marks(p[36], p[37]);
    const int kind = kind_at(c.wa(s), p[35]);
    if (kind == MEAS_EDGE_RISING)
        return marks(p[35], p[36]);
    if (kind == MEAS_EDGE_FALLING)
        return marks(p[36], p[37]);
    return kNoMarks;
}

meas_pulse_marks meas_neg_pulse_marks(uint8_t s) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return kNoMarks;
    const float* p = c.p(s);
    if (p[53] < 1.0f || !pos(p[35]))
        return kNoMarks;
    const int kind = kind_at(c.wa(s), p[35]);
    if (kind == MEAS_EDGE_RISING)
        return marks(p[36], p[37]);
    if (kind == MEAS_EDGE_FALLING)
        return marks(p[35], p[36]);
    return kNoMarks;
}

float meas_first_edge_in(uint8_t s, int kind) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return MEAS_INVALID_POS;
    const meas_work_area& w = c.wa(s);
    const meas_source_info& in = c.src[s];
    for (int i = 0; i < w.edge_count; ++i)
        if (w.edges[i].kind == kind && w.edges[i].pos >= in.start && w.edges[i].pos <= in.end)
            return float(w.edges[i].pos);
    return MEAS_INVALID_POS;
}

float meas_last_edge_in(uint8_t s, int kind) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s))
        return MEAS_INVALID_POS;
    const meas_work_area& w = c.wa(s);
    const meas_source_info& in = c.src[s];
    for (int i = w.edge_count - 1; i >= 0; --i)
        if (w.edges[i].kind == kind && w.edges[i].pos >= in.start && w.edges[i].pos <= in.end)
            return float(w.edges[i].pos);
    return MEAS_INVALID_POS;
}

namespace {
float nearest_edge(uint8_t s, int kind, float at) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !pos(at))
        return MEAS_INVALID_POS;
    const meas_work_area& w = c.wa(s);
    float best = MEAS_INVALID_POS;
    double best_d = 0.0;
    for (int i = 0; i < w.edge_count; ++i) {
        if (w.edges[i].kind != kind)
            continue;
        const double d = std::fabs(double(w.edges[i].pos) - at);
        if (!pos(best) || d < best_d) {
            best = float(w.edges[i].pos);
            best_d = d;
        }
    }
    return best;
}
} // namespace

float meas_nearest_rise_delay(uint8_t s, float at) { return nearest_edge(s, MEAS_EDGE_RISING, at); }
float meas_nearest_fall_delay(uint8_t s, float at) { return nearest_edge(s, MEAS_EDGE_FALLING, at); }

int meas_pair_edges(uint8_t cs, int clock_kind, uint8_t ds, int data_kind, meas_edge_pair* out) {
    MeasContext& c = meas_ctx();
    if (out)
        *out = meas_edge_pair{MEAS_INVALID_POS, MEAS_INVALID_POS, MEAS_INVALID_POS};
    if (!out || !c.source_ok(cs) || !c.source_ok(ds))
        return 0;
    const meas_work_area& wc = c.wa(cs);
    const meas_work_area& wd = c.wa(ds);
    const meas_source_info& ic = c.src[cs];
    const meas_source_info& id = c.src[ds];
    if (ic.start >= ic.end || id.start >= id.end || wc.edge_count <= 0 || wd.edge_count <= 0)
        return 0;
    // The clock edge: the entry of the clock kind nearest the middle of the clock's list.
    const int n = wc.edge_count, m = n / 2;
    int ci = -1;
    for (int step = 0; step <= n && ci < 0; ++step) {
        if (m - step >= 0 && m - step < n && wc.edges[m - step].kind == clock_kind)
            ci = m - step;
        else if (step > 0 && m + step < n && wc.edges[m + step].kind == clock_kind)
            ci = m + step;
    }
    if (ci < 0)
        return 0;
    const uint32_t ta = wc.edges[ci].pos;
    int bi = -1;
    for (int i = wd.edge_count - 1; i >= 0; --i)
        if (wd.edges[i].kind == data_kind && wd.edges[i].pos <= ta) {
            bi = i;
            break;
        }
    // The data changed back before the clock: no stable data at this clock edge.
    if (bi >= 0 && bi + 1 < wd.edge_count && wd.edges[bi + 1].pos < ta)
        return 0;
    const uint32_t limit = ci + 1 < n ? wc.edges[ci + 1].pos : (ic.end > 0 ? ic.end - 1 : 0);
    int ni = -1;
    for (int i = bi >= 0 ? bi + 1 : 0; i < wd.edge_count; ++i) {
        if (wd.edges[i].pos > limit)
            break;
        if (wd.edges[i].kind == opposite(data_kind) && wd.edges[i].pos >= ta) {
            ni = i;
            break;
        }
    }
    const float fa = float(ta);
    const float fb = bi >= 0 ? float(wd.edges[bi].pos) : MEAS_INVALID_POS;
    const float fn = ni >= 0 ? float(wd.edges[ni].pos) : MEAS_INVALID_POS;
    if (fa == fb && fb == fn)
        return 0;
    *out = meas_edge_pair{fa, fb, fn};
    return 1;
}

int meas_setup_hold_pair(uint8_t cs, uint8_t ds, meas_edge_pair* out) {
    MeasContext& c = meas_ctx();
    if (out)
        *out = meas_edge_pair{MEAS_INVALID_POS, MEAS_INVALID_POS, MEAS_INVALID_POS};
    if (!out || cs == ds)
        return 0;
    auto kinds = [](uint32_t code, int* k) {
        if (code == MEAS_SH_EITHER) {
            k[0] = MEAS_EDGE_RISING;
            k[1] = MEAS_EDGE_FALLING;
            return 2;
        }
        k[0] = code == MEAS_SH_FALLING ? MEAS_EDGE_FALLING : MEAS_EDGE_RISING;
        return 1;
    };
    int ck[2], dk[2];
    const int nc = kinds(c.clock_edge, ck), nd = kinds(c.data_edge, dk);
    for (int i = 0; i < nc; ++i)
        for (int j = 0; j < nd; ++j)
            if (meas_pair_edges(cs, ck[i], ds, dk[j], out))
                return 1;
    return 0;
}

namespace {
struct EdgeRule {
    int kind1;
    int kind2;
    bool last2; // the last edge of source 2 instead of the first
};
// Types 46..53: FRFR FRFF FFFR FFFF FRLF FRLR FFLR FFLF.
constexpr EdgeRule kEdgeRules[8] = {
    {MEAS_EDGE_RISING, MEAS_EDGE_RISING, false},  {MEAS_EDGE_RISING, MEAS_EDGE_FALLING, false},
    {MEAS_EDGE_FALLING, MEAS_EDGE_RISING, false}, {MEAS_EDGE_FALLING, MEAS_EDGE_FALLING, false},
    {MEAS_EDGE_RISING, MEAS_EDGE_FALLING, true},  {MEAS_EDGE_RISING, MEAS_EDGE_RISING, true},
    {MEAS_EDGE_FALLING, MEAS_EDGE_RISING, true},  {MEAS_EDGE_FALLING, MEAS_EDGE_FALLING, true},
};
} // namespace

int meas_edge_to_edge_marks(uint8_t s1, uint8_t s2, int type, float* ta, float* tb) {
    *ta = *tb = MEAS_INVALID_POS;
    if (type < 46 || type > 53)
        return 0;
    const EdgeRule& r = kEdgeRules[type - 46];
    *ta = meas_first_edge_in(s1, r.kind1);
    *tb = r.last2 ? meas_last_edge_in(s2, r.kind2) : meas_first_edge_in(s2, r.kind2);
    return pos(*ta) && pos(*tb) ? 1 : 0;
}
