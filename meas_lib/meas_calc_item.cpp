// One result per library type, with its validity, written into the first source's result
// record. Two-source types read the second source's tables and edge list in place.
#include "meas_lib/MeasContext.h"

#include <cmath>
#include <cstdlib>

namespace {

bool lvl(float v) { return v != MEAS_INVALID_LEVEL; }
bool pos(float v) { return v != MEAS_INVALID_POS; }

struct Src {
    MeasContext& c;
    uint8_t s;
    const float* p;
    const meas_source_info& in;
    const meas_work_area& w;
    Src(MeasContext& ctx, uint8_t src) : c(ctx), s(src), p(ctx.p(src)), in(ctx.src[src]), w(ctx.wa(src)) {}
    double abs_v(float code) const { return (double(code) - in.zero) * in.scale + in.offset; }
    double rel_v(float code) const { return double(code) * in.scale; }
};

struct Value {
    bool valid = false;
    double v = 0.0;
};
Value ok(double v) { return std::isfinite(v) ? Value{true, v} : Value{}; }
const Value kInvalid{};

void store(MeasContext& c, uint8_t s, int type, const Value& r) {
    meas_result_slot& slot = c.results[s][size_t(type)];
    slot.valid = r.valid ? 1 : 0;
    if (r.valid)
        slot.value = float(r.v);
}

// The rule shared by period and widths: the measured cycle (or pulse) c when it disagrees
// with the mean m by more than 5 samples, else the mean.
Value cycle_or_mean(bool have_c, double c, bool have_m, double m) {
    if (have_c) {
        if (have_m) {
            if (c <= 0.0)
                return m > 0.0 ? Value{true, m} : kInvalid;
            if (m <= 0.0 || std::fabs(c - m) > 5.0)
                return Value{true, c};
            return Value{true, m};
        }
        return c > 0.0 ? Value{true, c} : kInvalid;
    }
    return have_m && m > 0.0 ? Value{true, m} : kInvalid;
}

Value period_samples(const Src& a) {
    const float* p = a.p;
    const bool have_c = pos(p[35]) && pos(p[37]);
    const bool have_m = p[51] >= 1.0f && p[53] >= 1.0f;
    const double c = have_c ? std::fabs(double(p[35]) - p[37]) : 0.0;
    const double m = have_m ? double(p[50]) / p[51] + double(p[52]) / p[53] : 0.0;
    return cycle_or_mean(have_c, c, have_m, m);
}

Value width_samples(const Src& a, bool negative) {
    const meas_pulse_marks mk = negative ? meas_neg_pulse_marks(a.s) : meas_pos_pulse_marks(a.s);
    const float sum = negative ? a.p[52] : a.p[50], count = negative ? a.p[53] : a.p[51];
    const bool have_m = count > 0.0f;
    const double m = have_m ? double(sum) / count : 0.0;
    const bool have_c = pos(mk.start) && pos(mk.end);
    return cycle_or_mean(have_c, std::fabs(double(mk.end) - mk.start), have_m, m);
}

Value period(MeasContext& c, const Src& a) {
    Value r = period_samples(a);
    if (r.valid)
        r.v *= a.in.dt;
    store(c, a.s, 25, r);
    return r;
}

Value width(MeasContext& c, const Src& a, bool negative) {
    Value r = width_samples(a, negative);
    if (r.valid)
        r.v *= a.in.dt;
    store(c, a.s, negative ? 30 : 29, r);
    return r;
}

Value ratio(MeasContext& c, const Src& a, const Src& b, int index) {
    const int slot = index; // 11 or 12
    if (!lvl(a.p[index])) {
        store(c, a.s, slot, kInvalid);
        return kInvalid;
    }
    const double first = a.rel_v(a.p[index]);
    store(c, a.s, slot, Value{true, first});
    if (!lvl(b.p[index])) {
        store(c, b.s, slot, kInvalid);
        return kInvalid;
    }
    const double second = b.rel_v(b.p[index]);
    store(c, b.s, slot, Value{true, second});
    // A silent source (AC RMS 0) has no finite ratio.
    if (!(first > 0.0) || !(second > 0.0))
        return kInvalid;
    return ok(20.0 * std::log10(first / second));
}

Value setup_hold(MeasContext& c, const Src& a, const Src& b, int type) {
    if (a.s == b.s)
        return kInvalid;
    meas_edge_pair pr{};
    if (!meas_setup_hold_pair(a.s, b.s, &pr))
        return kInvalid;
    Value setup, hold;
    if (pos(pr.clock) && pos(pr.data_before))
        setup = ok(pr.clock * a.in.dt - pr.data_before * b.in.dt);
    if (pos(pr.clock) && pos(pr.data_after))
        hold = ok(pr.data_after * b.in.dt - pr.clock * a.in.dt);
    if (type == 43)
        return setup;
    if (type == 44)
        return hold;
    store(c, a.s, 43, setup);
    store(c, a.s, 44, hold);
    if (!setup.valid || !hold.valid || setup.v + hold.v == 0.0)
        return kInvalid;
    return ok(setup.v / (setup.v + hold.v) * 100.0);
}

Value compute(MeasContext& c, const Src& a, const Src& b, int type) {
    const float* p = a.p;
    static constexpr int kAreaIndex[6] = {13, 16, 14, 15, 17, 18};
    if (type <= 12) {
        if (!lvl(p[type]))
            return kInvalid;
        const bool absolute = type == 0 || type == 1 || type == 3 || type == 4 || type == 6 || type == 7 || type == 8;
        return ok(absolute ? a.abs_v(p[type]) : a.rel_v(p[type]));
    }
    if (type <= 18) {
        const float v = p[kAreaIndex[type - 13]];
        return lvl(v) ? ok(a.rel_v(v) * a.in.dt) : kInvalid;
    }
    if (type <= 24) {
        // (upper - lower) / amplitude, with upper >= lower.
        static constexpr int kOver[6][2] = {{0, 3}, {4, 1}, {27, 3}, {4, 31}, {4, 26}, {30, 3}};
        const float hi = p[kOver[type - 19][0]], lo = p[kOver[type - 19][1]];
        if (!lvl(hi) || !lvl(lo) || !lvl(p[5]) || !(p[5] > 0.0f) || hi < lo)
            return kInvalid;
        return ok((double(hi) - lo) / p[5] * 100.0);
    }
    switch (type) {
    case 25:
        return period(c, a);
    case 26: {
        const Value t = period(c, a);
        return t.valid && t.v > 0.0 ? ok(1.0 / t.v) : kInvalid;
    }
    case 27:
        return pos(p[41]) && pos(p[43]) && p[43] >= p[41] ? ok((double(p[43]) - p[41]) * a.in.dt) : kInvalid;
    case 28:
        return pos(p[46]) && pos(p[48]) && p[48] >= p[46] ? ok((double(p[48]) - p[46]) * a.in.dt) : kInvalid;
    case 29:
    case 30:
        return width(c, a, type == 30);
    case 31:
    case 32: {
        const Value t = period(c, a);
        const Value wd = width(c, a, type == 32);
        return t.valid && wd.valid && t.v > 0.0 ? ok(wd.v * 100.0 / t.v) : kInvalid;
    }
    case 33:
    case 34:
    case 35:
    case 36: {
        static constexpr int kCount[4] = {56, 57, 54, 55};
        const float n = p[kCount[type - 33]];
        return n > 0.0f ? ok(n) : kInvalid;
    }
    case 37:
        return pos(p[58]) && pos(p[59]) ? ok((double(p[59]) - p[58]) * a.in.dt) : kInvalid;
    case 38:
        return pos(p[60]) && pos(p[61]) ? ok((double(p[61]) - p[60]) * a.in.dt) : kInvalid;
    case 39:
        return pos(p[58]) && pos(p[59]) && pos(p[60]) && pos(p[61]) ? ok((double(p[61]) - p[58]) * a.in.dt)
                                                                     : kInvalid;
    case 40:
        return pos(p[62]) && p[62] > 0.0f ? ok(p[62]) : kInvalid;
    case 41:
    case 42:
        return ratio(c, a, b, type == 41 ? 11 : 12);
    case 43:
    case 44:
    case 45:
        return setup_hold(c, a, b, type);
    case 54:
    case 55:
    case 56:
    case 57: {
        const bool rising = type == 54 || type == 56;
        const float ta = rising ? p[42] : p[47];
        if (!pos(ta))
            return kInvalid;
        const float tb = rising ? meas_nearest_rise_delay(b.s, ta) : meas_nearest_fall_delay(b.s, ta);
        if (!pos(tb))
            return kInvalid;
        const double delay = tb * b.in.dt - ta * a.in.dt;
        if (type <= 55)
            return ok(delay);
        if (!(p[51] >= 1.0f && p[53] >= 1.0f && pos(p[35]) && pos(p[37])))
            return kInvalid;
        const double t = std::fabs(double(p[35]) - p[37]) * a.in.dt;
        if (t == 0.0)
            return kInvalid;
        // Hundredths of a degree, truncated; a value within rounding noise of a whole
        // hundredth counts as that hundredth.
        double raw = delay * 36000.0 / t;
        if (std::fabs(raw - std::round(raw)) < 1e-6)
            raw = std::round(raw);
        const double centi = std::trunc(raw);
        if (!std::isfinite(centi))
            return kInvalid;
        long h = long(centi);
        h %= 36000;
        if (h > 18000)
            h -= 36000;
        else if (h < -18000)
            h += 36000;
        return ok(double(h) / 100.0);
    }
    default: {
        float ta, tb;
        if (!meas_edge_to_edge_marks(a.s, b.s, type, &ta, &tb))
            return kInvalid;
        return ok(tb * b.in.dt - ta * a.in.dt);
    }
    }
}

} // namespace

int meas_calc_item(uint8_t s1, uint8_t s2, int type, float* out) {
    MeasContext& c = meas_ctx();
    if (!out || type < 0 || type >= MEAS_TYPE_COUNT || !c.source_ok(s1) || !c.source_ok(s2))
        return 0;
    const Src a(c, s1), b(c, s2);
    const Value r = compute(c, a, b, type);
    store(c, s1, type, r);
    if (!r.valid)
        return 0;
    *out = float(r.v);
    return 1;
}
