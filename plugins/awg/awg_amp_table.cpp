#include "plugins/awg/awg_amp_table.h"

#include <cmath>

namespace {

int point_count(const awg_cal_block& b) {
    int n = 0;
    while (n < awg_cal_block::kPoints && b.points[n].frequency > 0)
        ++n;
    return n;
}

std::uint16_t clamp16(double v) {
    if (!(v > 0))
        return 0;
    return v >= 65535.0 ? 65535 : static_cast<std::uint16_t>(v);
}

// The block's ratio at f (n >= 2 points).
double ratio_at(const awg_cal_block& b, int n, double f) {
    if (f <= b.points[0].frequency)
        return b.points[0].ratio;
    if (f >= b.points[n - 1].frequency)
        return b.points[n - 1].ratio;
    int k = 1;
    while (k < n - 1 && b.points[k].frequency < f)
        ++k;
    const double flo = b.points[k - 1].frequency, fhi = b.points[k].frequency;
    const double rlo = b.points[k - 1].ratio, rhi = b.points[k].ratio;
    if (fhi <= flo)
        return rhi;
    return (rlo * (fhi - f) + rhi * (f - flo)) / (fhi - flo);
}

awg_amp_table block_table(const awg_cal_block& b) {
    awg_amp_table t;
    const int n = point_count(b);
    if (n == 0) {
        t.fill(0xFFFF);
    } else if (n == 1) {
        t.fill(clamp16(std::trunc(b.points[0].ratio * 65535.0)));
    } else {
        for (int j = 0; j < kAwgAmpTablePoints; ++j)
            t[j] = clamp16(std::trunc(ratio_at(b, n, j * kAwgAmpTableStepHz) * 65535.0 + 0.5));
    }
    return t;
}

} // namespace

awg_amp_table awg_make_amp_table(const awg_cal_range (&ranges)[kAwgRanges], int code, double amplitude) {
    awg_amp_table table;
    const int own = awg_range_index(code);
    if (own < 0) {
        table.fill(0xFFFF);
        return table;
    }
    double h = amplitude / 2;
    int src = own;
    if (kAwgRangeTable[own].ref_code != 255) {
        const int r = awg_range_index(kAwgRangeTable[own].ref_code);
        if (r >= 0) {
            src = r;
            h = h / kAwgRangeTable[own].ref_scale * kAwgRangeTable[src].ref_scale;
        }
    }
    const awg_cal_range& s = ranges[src];
    int d = 0;
    int stop = awg_cal_range::kBlocks;
    for (int i = 0; i < awg_cal_range::kBlocks; ++i) {
        const double v = s.ac[i].voltage;
        if (v <= 0 || v >= h) {
            stop = i;
            break;
        }
        d = i;
    }
    table = block_table(s.ac[d]);
    double e = s.ac[d].points[0].ratio;
    if (stop < awg_cal_range::kBlocks && stop != d && s.ac[stop].voltage >= h) {
        const awg_cal_block& up = s.ac[stop];
        const double w = (up.voltage - h) / (up.voltage - s.ac[d].voltage);
        const int n = point_count(up);
        if (n == 0) {
            table.fill(0xFFFF);
        } else if (n == 1) {
            table.fill(clamp16(std::trunc(up.points[0].ratio * 65535.0)));
        } else {
            for (int j = 0; j < kAwgAmpTablePoints; ++j) {
                const double ti = ratio_at(up, n, j * kAwgAmpTableStepHz) * 65535.0;
                table[j] = clamp16(std::trunc((ti + 0.5) * (1 - w) + table[j] * w));
            }
        }
        e = s.ac[d].points[0].ratio * w + up.points[0].ratio * (1 - w);
    }
    if (src != own) {
        const double r0 = ranges[own].ac[0].points[0].ratio;
        if (r0 != 0 && e > 0)
            for (std::uint16_t& v : table)
                v = clamp16(std::trunc(r0 / e * v));
    }
    return table;
}
