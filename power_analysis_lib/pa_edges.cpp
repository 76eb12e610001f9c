// Rds(on), switching loss, slew rate and turn-on/turn-off times, edge by edge.
#include "meas_lib/meas_lib.h"
#include "power_analysis_lib/pa_internal.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A source's edge list as the last statistics left it, copied for the call.
struct Edges {
    std::vector<meas_edge> list;
    int32_t rise = 0, fall = 0;

    explicit Edges(uint8_t ch) {
        const meas_work_area* w = meas_work_area_of(ch);
        if (!w)
            return;
        const int32_t n = std::max<int32_t>(0, std::min<int32_t>(w->edge_count, MEAS_MAX_EDGES));
        list.assign(w->edges, w->edges + n);
        rise = w->rise_count;
        fall = w->fall_count;
    }
    int count() const { return static_cast<int>(list.size()); }
    int first_of(int32_t kind) const {
        for (int k = 0; k < count(); ++k)
            if (list[static_cast<size_t>(k)].kind == kind)
                return k;
        return -1;
    }
    int64_t pos(int k) const { return list[static_cast<size_t>(k)].pos; }
};

int64_t mid_up(int64_t a, int64_t b) { return (a + b + 1) / 2; }

// The statistics of every channel; false when one failed.
bool statistics(std::initializer_list<uint8_t> chs) {
    bool ok = true;
    for (uint8_t c : chs)
        ok = calcu_statis_histogram(c) != 0 && ok;
    return ok;
}

int finish(const pa_table& t, int result) {
    pa_publish(t);
    return result;
}

} // namespace

int pa_rds_on(uint8_t v, uint8_t i) {
    if (!pa_channels_ok({v, i}))
        return 0;
    pa_table t;
    if (!calcu_statis_histogram(v))
        return finish(t, 0);
    const pa_source sv(v), si(i);
    if (!sv.data || !si.data)
        return finish(t, 0);
    const Edges e(v);
    if (e.fall <= 1 || e.count() < 1)
        return finish(t, 0);
    const int k0 = e.first_of(MEAS_EDGE_FALLING);
    if (k0 < 0 || k0 >= e.count() - 2)
        return finish(t, 0);
    double sum = 0;
    int n = 0;
    for (int k = k0; k + 2 < e.count(); k += 2) {
        double best = -1;
        const int64_t a = e.pos(k), b = std::min<int64_t>(e.pos(k + 2), int64_t(std::min(sv.end, si.end)) - 1);
        for (int64_t s = a; s <= b; ++s) {
            if (!pa_ok(sv.data[s]) || !pa_ok(si.data[s]))
                continue;
            const double V = sv.value(static_cast<uint32_t>(s)), I = si.value(static_cast<uint32_t>(s));
            if (V == 0 || I == 0)
                continue;
            const double r = std::fabs(V / I);
            if (best < 0 || r < best)
                best = r;
        }
        if (best >= 0) {
            sum += best;
            ++n;
        }
    }
    if (n == 0)
        return finish(t, 0);
    t.set(PA_RDS, sum / n);
    return finish(t, 1);
}

int pa_switching_loss(uint8_t v, uint8_t i, int absolute, int conduction, float a, float b, float rds, float vce) {
    if (!pa_channels_ok({v, i}))
        return 0;
    pa_table t;
    if (!statistics({v, i}))
        return finish(t, 0);
    const pa_source sv(v), si(i);
    if (!sv.data || !si.data)
        return finish(t, 0);
    const float vmax = meas_param_get(v, PA_P_MAX), vmin = meas_param_get(v, PA_P_MIN);
    const float imax = meas_param_get(i, PA_P_MAX), imin = meas_param_get(i, PA_P_MIN);
    if (!pa_ok(vmax) || !pa_ok(vmin) || !pa_ok(imax) || !pa_ok(imin))
        return finish(t, 0);
    const Edges e(v);
    if (e.fall <= 1)
        return finish(t, 0);
    const double vth = absolute == 0 ? vmin + (double(vmax) - vmin) * a / 100.0 : a;
    const double ith = absolute == 0 ? imin + (double(imax) - imin) * b / 100.0 : b;
    const int w = e.first_of(MEAS_EDGE_FALLING);
    if (w < 0)
        return finish(t, 0);
    const int64_t vs = sv.start, ve = sv.end, is = si.start, ie = si.end;
    // Walks stay on samples both sources hold.
    const int64_t lo = std::max(vs, is), hi = std::min(ve, ie) - 1;
    auto V = [&](int64_t k) { return double(sv.data[k]); };
    auto I = [&](int64_t k) { return double(si.data[k]); };
    const int64_t c0 = mid_up(w == 0 ? vs : e.pos(w - 1), e.pos(w));
    int64_t cv = c0;
    int64_t ci = (c0 >= is && c0 < ie) ? c0 : is;
    if (w >= e.count() - 2) {
        t.set(PA_SWITCHING_CNT, 0);
        return finish(t, 1);
    }
    const double dt = sv.dt;
    double power[3] = {0, 0, 0}, energy[3] = {0, 0, 0};
    int cycles = 0;
    for (int k = w; k + 2 < e.count(); k += 2) {
        const int64_t e0 = e.pos(k), e1 = e.pos(k + 1), e2 = e.pos(k + 2);
        const int64_t e3 = k + 3 < e.count() ? e.pos(k + 3) : ie - 1;
        const int64_t m01 = mid_up(e0, e1), m12 = mid_up(e1, e2), m23 = mid_up(e2, e3);
        if (e0 < lo || e3 > hi || m23 > hi)
            break;
        int64_t j = m01, J, L, O, E, R;
        // J: the current rises through Ith.
        if (I(j) > ith) {
            while (j > ci && j > lo && I(j) > ith)
                --j;
            J = j;
        } else {
            while (j <= e1 && I(j) < ith)
                ++j;
            J = j > e1 ? m01 : j;
        }
        // L: the voltage falls through Vth.
        j = e0;
        if (V(j) < vth) {
            while (j > cv && j > lo && V(j) < vth)
                --j;
            L = (V(j) < vth) ? e0 : j;
        } else {
            while (j <= m01 && V(j) > vth)
                ++j;
            L = j > m01 ? m01 : j;
        }
        // O: the voltage rises through Vth.
        j = e1;
        if (V(j) > vth) {
            while (j >= m01 && V(j) > vth)
                --j;
            O = j < m01 ? m01 : j;
        } else {
            while (j <= m12 && V(j) < vth)
                ++j;
            O = j > m12 ? e1 : j;
        }
        // E: the current falls through Ith.
        j = e1;
        if (I(j) < ith) {
            while (j >= m01 && I(j) < ith)
                --j;
            E = j < m01 ? e1 : j;
        } else {
            while (j <= m12 && I(j) > ith)
                ++j;
            E = j > m12 ? m12 : j;
        }
        // R: the next current rise.
        j = m23;
        if (I(j) > ith) {
            while (j >= m12 && I(j) > ith)
                --j;
            R = j < m12 ? m12 : j;
        } else {
            while (j <= hi && I(j) < ith)
                ++j;
            R = j > hi ? m23 : j;
        }
        cv = (cv <= R && R < ve) ? R : m12;
        ci = (ci <= R && R < ie) ? R : m12;
        const double period = double(R - J) * dt;
        // A cycle without a positive period has no power to average over.
        if (J < 0 || L < 0 || R < 0 || !(period > 0))
            continue;
        auto integrate = [&](int phase, int64_t from, int64_t to, auto p) {
            double en = 0, wsum = 0;
            int n = 0;
            for (int64_t s = from; s <= to; ++s) {
                if (!pa_ok(sv.data[s]) || !pa_ok(si.data[s]))
                    continue;
                en += p(sv.value(uint32_t(s)), si.value(uint32_t(s))) * dt;
                wsum += en / period;
                ++n;
            }
            if (n > 0)
                power[phase] += wsum / n;
            energy[phase] += static_cast<float>(en);
        };
        auto vi = [](double x, double y) { return x * y; };
        integrate(0, J, L, vi);
        switch (conduction) {
        case 0:
            integrate(1, L, O - 1, vi);
            break;
        case 1:
            integrate(1, L, O - 1, [rds](double, double y) { return y * y * rds; });
            break;
        case 2:
            integrate(1, L, O - 1, [vce](double, double y) { return y * vce; });
            break;
        default:
            break;  // no conduction loss counted
        }
        integrate(2, O, E - 1, vi);
        ++cycles;
    }
    t.set(PA_SWITCHING_CNT, cycles);
    if (cycles > 0) {
        for (int p = 0; p < 3; ++p) {
            t.set(PA_POWER_TON + p, power[p] / cycles);
            t.set(PA_ENERGY_TON + p, energy[p] / cycles);
        }
        t.set(PA_POWER_TOTAL, double(t.value(PA_POWER_TON)) + t.value(PA_POWER_TCOND) + t.value(PA_POWER_TOFF));
        t.set(PA_ENERGY_TOTAL, double(t.value(PA_ENERGY_TON)) + t.value(PA_ENERGY_TCOND) + t.value(PA_ENERGY_TOFF));
    }
    return finish(t, 1);
}

namespace {

// Mean slope of the chosen edges of one channel into its entry.
int edge_slew_rate(pa_table& t, uint8_t c, int edge, bool voltage) {
    const pa_source s(c);
    if (!s.data || (edge != 0 && edge != 1) || s.dt <= 0)
        return 0;
    const int32_t kind = edge == 0 ? MEAS_EDGE_RISING : MEAS_EDGE_FALLING;
    const float upper = meas_param_get(c, PA_P_UPPER), lower = meas_param_get(c, PA_P_LOWER);
    meas_thresh_cfg th{};
    meas_get_thresh_cfg(c, &th);
    const Edges e(c);
    const int first = e.first_of(kind);
    if (first < 0)
        return 1;
    double sum = 0;
    int n = 0;
    for (int k = first; k < e.count(); k += 2) {
        const int l = int(e.pos(k));
        const int m = k > 0 ? int(e.pos(k - 1)) : int(s.start);
        const int tt = k + 1 < e.count() ? int(e.pos(k + 1)) : int(s.end);
        if (m >= l || l >= tt)
            continue;
        int imin = 0, imax = 0;
        if (kind == MEAS_EDGE_RISING) {
            meas_argmin(s.data, m, l, &imin);
            meas_argmax(s.data, l, tt, &imax);
        } else {
            meas_argmax(s.data, m, l, &imax);
            meas_argmin(s.data, l, tt, &imin);
        }
        const double mn = s.data[imin], mx = s.data[imax];
        double up = upper, lw = lower;
        if ((lw < mn || up > mx) && th.absolute == 0) {
            up = mn + (mx - mn) * th.upper / 100.0;
            lw = mn + (mx - mn) * th.lower / 100.0;
        }
        if (!pa_ok(upper) || !pa_ok(lower)) {
            if (th.absolute != 0)
                continue;
            up = mn + (mx - mn) * th.upper / 100.0;
            lw = mn + (mx - mn) * th.lower / 100.0;
        }
        int C = -1, B = -1;
        if (kind == MEAS_EDGE_RISING) {
            for (int x = l; x < tt && C < 0; ++x)
                if (pa_ok(s.data[x]) && s.data[x] >= up)
                    C = x;
            for (int x = l; x > m && B < 0; --x)
                if (s.data[x] <= lw)
                    B = x;
        } else {
            for (int x = l; x > m && C < 0; --x)
                if (pa_ok(s.data[x]) && s.data[x] >= up)
                    C = x;
            for (int x = l; x < tt && B < 0; ++x)
                if (s.data[x] <= lw)
                    B = x;
        }
        if (C < 0 || B < 0 || C == B)
            continue;
        const double slope = kind == MEAS_EDGE_RISING
                                 ? (double(s.data[C]) - s.data[B]) * s.scale / ((C - B) * s.dt)
                                 : (double(s.data[B]) - s.data[C]) * s.scale / ((B - C) * s.dt);
        sum += slope;
        ++n;
    }
    if (n > 0)
        t.set(voltage ? PA_SLEW_RATE_V : PA_SLEW_RATE_I, sum / n);
    return 1;
}

} // namespace

int pa_edge_slew_rate(uint8_t c, int edge, int is_voltage) {
    if (!pa_channels_ok({c}))
        return 0;
    pa_table t = pa_snapshot();
    const int r = edge_slew_rate(t, c, edge, is_voltage != 0);
    pa_publish(t);
    return r;
}

int pa_slew_rate(uint8_t v, uint8_t i, int edge) {
    if (!pa_channels_ok({v, i}))
        return 0;
    pa_table t;
    if (!statistics({v, i}))
        return finish(t, 0);
    const int rv = edge_slew_rate(t, v, edge, true);
    const int ri = edge_slew_rate(t, i, edge, false);
    return finish(t, rv && ri);
}

namespace {

struct TurnContext {
    pa_source in, out;
    float top_in, top_out, base_out, upper_out, lower_out;
    bool positive;
    double band;
    int input_type;

    TurnContext(uint8_t i, uint8_t o, int type)
        : in(i), out(o), top_in(meas_param_get(i, PA_P_TOP)), top_out(meas_param_get(o, PA_P_TOP)),
          base_out(meas_param_get(o, PA_P_BASE)), upper_out(meas_param_get(o, PA_P_UPPER)),
          lower_out(meas_param_get(o, PA_P_LOWER)), positive(true), band(0), input_type(type) {
        const double z = out.scale != 0 ? out.centre - out.offset / out.scale : out.centre;
        positive = std::fabs(top_out - z) > std::fabs(base_out - z);
        band = 0.1 * (double(top_in) - in.centre);
    }
    bool usable(uint8_t i) const {
        Edges ei(i);
        return in.data && out.data && pa_ok(top_in) && pa_ok(top_out) && ei.count() > 0;
    }
    bool switched_on(int64_t k) const {
        const float x = in.data[k];
        if (!pa_ok(x))
            return false;
        const double hi = in.centre + std::fabs(band), lo = in.centre - std::fabs(band);
        return x > hi || (input_type == 0 && x < lo);
    }
    // First output sample from `from` on that reached the final level; -1 when none.
    int64_t settled(int64_t from, bool rising) const {
        const float level = rising ? upper_out : lower_out;
        for (int64_t k = from; k < out.end; ++k) {
            const float x = out.data[k];
            if (pa_ok(x) && (rising ? x >= level : x <= level))
                return k;
        }
        return -1;
    }
};

int turn_on(pa_table& t, uint8_t i, uint8_t o, int type) {
    const TurnContext c(i, o, type);
    if (!c.usable(i))
        return 0;
    const Edges eo(o);
    if (eo.count() == 0)
        return 0;
    const int k = eo.first_of(c.positive ? MEAS_EDGE_RISING : MEAS_EDGE_FALLING);
    if (k < 0)
        return 0;
    const int64_t v = c.settled(eo.pos(k), c.positive);
    if (v < 0)
        return 0;
    const int64_t a = k > 0 ? eo.pos(k - 1) : c.in.start;
    if (a < c.in.start || a >= c.in.end)
        return 0;
    for (int64_t j = a; j <= eo.pos(k) && j < c.in.end; ++j)
        if (c.switched_on(j)) {
            t.set(PA_TURN_ON, double(v - j) * c.in.dt);
            return 1;
        }
    return 0;
}

int turn_off(pa_table& t, uint8_t i, uint8_t o, int type) {
    const TurnContext c(i, o, type);
    if (!c.usable(i))
        return 0;
    const Edges eo(o);
    if (eo.fall == 0)
        return 0;
    const int k = eo.first_of(c.positive ? MEAS_EDGE_FALLING : MEAS_EDGE_RISING);
    if (k < 0)
        return 0;
    const int64_t v = c.settled(eo.pos(k), !c.positive);
    if (v < 0)
        return 0;
    const int64_t a = std::max<int64_t>(k > 0 ? eo.pos(k - 1) : c.in.start, c.in.start);
    for (int64_t j = std::min<int64_t>(eo.pos(k), int64_t(c.in.end) - 1); j >= a; --j)
        if (c.switched_on(j)) {
            t.set(PA_TURN_OFF, double(v - j) * c.in.dt);
            return 1;
        }
    return 0;
}

// Thresholds 90/50/10 % for the two sources while the times are measured; the user's own
// thresholds come back afterwards, with the statistics they give.
class TurnThresholds {
public:
    TurnThresholds(uint8_t a, uint8_t b) : a_(a), b_(b) {
        meas_get_thresh_cfg(a_, &saved_a_);
        meas_get_thresh_cfg(b_, &saved_b_);
        const meas_thresh_cfg turn{15, 0, 90.0, 50.0, 10.0};
        meas_set_thresh_cfg(a_, &turn);
        meas_set_thresh_cfg(b_, &turn);
    }
    ~TurnThresholds() {
        meas_set_thresh_cfg(a_, &saved_a_);
        meas_set_thresh_cfg(b_, &saved_b_);
        calcu_statis_histogram(a_);
        calcu_statis_histogram(b_);
    }

private:
    uint8_t a_, b_;
    meas_thresh_cfg saved_a_{}, saved_b_{};
};

} // namespace

int pa_turn_on_time(uint8_t i, uint8_t o, int type) {
    if (!pa_channels_ok({i, o}))
        return 0;
    pa_table t = pa_snapshot();
    const int r = turn_on(t, i, o, type);
    pa_publish(t);
    return r;
}

int pa_turn_off_time(uint8_t i, uint8_t o, int type) {
    if (!pa_channels_ok({i, o}))
        return 0;
    pa_table t = pa_snapshot();
    const int r = turn_off(t, i, o, type);
    pa_publish(t);
    return r;
}

int pa_turn_on_off(uint8_t i, uint8_t o, int type) {
    if (!pa_channels_ok({i, o}))
        return 0;
    pa_table t;
    int r = 0;
    {
        TurnThresholds th(i, o);
        if (statistics({i, o})) {
            const int on = turn_on(t, i, o, type);
            const int off = turn_off(t, i, o, type);
            r = on || off;
        }
    }
    return finish(t, r);
}
