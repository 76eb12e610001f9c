// Where a result was taken: up to four sample positions (x) and four ADC levels (y) for the
// indicator lines of a library type. Reads the analysis, writes nothing.
#include "meas_lib/MeasContext.h"

namespace {

bool lvl(float v) { return v != MEAS_INVALID_LEVEL; }
bool pos(float v) { return v != MEAS_INVALID_POS; }

void pair(float* dst, float a, float b, bool (*valid)(float)) {
    if (valid(a) && valid(b)) {
        dst[0] = a;
        dst[1] = b;
    }
}

} // namespace

int meas_calc_indicator(uint8_t s1, uint8_t s2, int type, float x[4], float y[4]) {
    MeasContext& c = meas_ctx();
    if (!x || !y || !c.source_ok(s1) || !c.source_ok(s2))
        return 0;
    for (int i = 0; i < 4; ++i) {
        x[i] = MEAS_INVALID_POS;
        y[i] = MEAS_INVALID_LEVEL;
    }
    if (type < 0 || type >= MEAS_TYPE_COUNT)
        return 0;
    const float* p = c.p(s1);
    const float* q = c.p(s2);
    const meas_source_info& in = c.src[s1];
    const float zv = float(meas_src_zero_volt_code(s1));
    const bool cycle = p[51] >= 1.0f && p[53] >= 1.0f && pos(p[35]) && pos(p[37]);
    auto cycle_marks = [&] {
        if (cycle)
            pair(x, p[35], p[37], pos);
    };
    auto record_marks = [&] {
        x[0] = float(in.start);
        x[1] = float(in.end);
    };
    auto level = [&](float v, float shift) {
        if (lvl(v))
            y[0] = v + shift;
    };
    switch (type) {
    case 0: case 1: case 3: case 4: case 6: case 7:
        level(p[type], 0.0f);
        break;
    case 2:
        pair(y, p[1], p[0], lvl);
        break;
    case 5:
        pair(y, p[4], p[3], lvl);
        break;
    case 8:
        level(p[8], 0.0f);
        cycle_marks();
        break;
    case 9: case 11:
        level(p[type], zv);
        break;
    case 10: case 12:
        level(p[type], zv);
        cycle_marks();
        break;
    case 13: case 15: case 16:
        if (lvl(p[13]))
            record_marks();
        break;
    case 14: case 17: case 18: case 25: case 26:
        cycle_marks();
        break;
    case 19:
        pair(y, p[3], p[0], lvl);
        break;
    case 20:
        pair(y, p[4], p[1], lvl);
        break;
    case 21:
        pair(y, p[27], p[3], lvl);
        break;
    case 22:
        pair(y, p[31], p[4], lvl);
        break;
    case 23:
        pair(y, p[26], p[4], lvl);
        break;
    case 24:
        pair(y, p[30], p[3], lvl);
        break;
    case 27:
        pair(x, p[41], p[43], pos);
        break;
    case 28:
        pair(x, p[48], p[46], pos);
        break;
    case 29: case 31:
        if (type == 29 || (p[51] >= 1.0f && p[53] >= 1.0f)) {
            const meas_pulse_marks m = meas_pos_pulse_marks(s1);
            pair(x, m.start, m.end, pos);
        }
        break;
    case 30: case 32:
        if (type == 30 || (p[51] >= 1.0f && p[53] >= 1.0f)) {
            const meas_pulse_marks m = meas_neg_pulse_marks(s1);
            pair(x, m.start, m.end, pos);
        }
        break;
    case 33: case 34: case 35: case 36: case 40: {
        static constexpr int kCount[5] = {56, 57, 54, 55, 62};
        if (pos(p[kCount[type == 40 ? 4 : type - 33]]))
            record_marks();
        break;
    }
    case 37:
        pair(x, p[58], p[59], pos);
        break;
    case 38:
        pair(x, p[60], p[61], pos);
        break;
    case 39:
        pair(x, p[58], p[61], pos);
        break;
    case 41: case 42: {
        const int i = type == 41 ? 11 : 12;
        if (lvl(p[i]) && lvl(q[i])) {
            y[0] = p[i] + in.zero;
            y[1] = q[i] + c.src[s2].zero;
        }
        break;
    }
    case 43: case 44: case 45: {
        meas_edge_pair pr{};
        if (!meas_setup_hold_pair(s1, s2, &pr))
            break;
        if (type == 43)
            pair(x, pr.clock, pr.data_before, pos);
        else if (type == 44)
            pair(x, pr.clock, pr.data_after, pos);
        else if (pos(pr.clock) && pos(pr.data_before) && pos(pr.data_after)) {
            x[0] = pr.clock;
            x[1] = pr.data_before;
            x[2] = pr.clock;
            x[3] = pr.data_after;
        }
        break;
    }
    case 54: case 56:
        pair(x, p[42], meas_nearest_rise_delay(s2, p[42]), pos);
        break;
    case 55: case 57:
        pair(x, p[47], meas_nearest_fall_delay(s2, p[47]), pos);
        break;
    default: { // 46..53: first or last edges
        float ta, tb;
        if (meas_edge_to_edge_marks(s1, s2, type, &ta, &tb))
            pair(x, ta, tb, pos);
        break;
    }
    }
    return 1;
}
