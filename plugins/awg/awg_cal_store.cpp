#include "plugins/awg/awg_cal_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int awg_range_index(int code) {
    for (int i = 0; i < kAwgRanges; ++i)
        if (kAwgRangeTable[i].code == code)
            return i;
    return -1;
}

void awg_cal_store::clear() { std::memset(range, 0, sizeof range); }

namespace {

bool block_valid(const awg_cal_block& b) { return b.voltage > 0 && b.points[0].frequency > 0; }

// Puts the reference point over the point of its frequency, else into the first free slot;
// a full block without it stays as it is.
void put_reference(awg_cal_block& b, const awg_cal_point& ref) {
    if (!(ref.frequency > 0))
        return;
    const awg_cal_point p{ref.frequency, std::min(ref.ratio, 1.0f)};
    for (awg_cal_point& q : b.points)
        if (q.frequency == ref.frequency) {
            q = p;
            return;
        }
    for (awg_cal_point& q : b.points)
        if (!(q.frequency > 0)) {
            q = p;
            return;
        }
}

} // namespace

void awg_cal_normalise(awg_cal_range& r) {
    for (int i = 0; i < awg_cal_range::kBlocks && block_valid(r.ac[i]); ++i)
        for (int j = i; j < awg_cal_range::kBlocks && block_valid(r.ac[j]); ++j) {
            put_reference(r.ac[j], r.ref);
            if (r.ac[i].voltage > r.ac[j].voltage)
                std::swap(r.ac[i], r.ac[j]);
        }
    for (awg_cal_block& b : r.ac) {
        auto end = b.points.begin();
        while (end != b.points.end() && end->frequency > 0 && end->ratio > 0)
            ++end;
        std::stable_sort(b.points.begin(), end,
                         [](const awg_cal_point& x, const awg_cal_point& y) { return x.frequency < y.frequency; });
    }
}

void awg_cal_legacy_scale(awg_cal_store& s) {
    const int e = awg_range_index(0);
    auto up = [](float v) { return std::min(v * 1.25f, 1.0f); };
    for (auto& ch : s.range) {
        awg_cal_range& r = ch[e];
        r.ref.ratio = up(r.ref.ratio);
        for (awg_cal_block& b : r.ac)
            for (awg_cal_point& p : b.points)
                p.ratio = up(p.ratio);
    }
}

std::string awg_cal_format(const awg_cal_store& s, const char* serial) {
    std::string out;
    char line[128];
    auto put = [&](const char* fmt, auto... args) {
        std::snprintf(line, sizeof line, fmt, args...);
        out += line;
        out += "\r\n";
    };
    out += "[SN:";
    out += serial ? serial : "";
    out += "]\r\n";
    for (int ch = 0; ch < awg_cal_store::kChannels; ++ch) {
        put("[T:DC]");
        put("[CH:%d]", ch);
        for (int e = 0; e < kAwgRanges; ++e) {
            const awg_cal_range& r = s.range[ch][e];
            const bool set = r.dc_a > 0;
            put("[R:%d][A:%f][B:%f]", kAwgRangeTable[e].code, set ? r.dc_a : 1.0, set ? r.dc_b : 0.0);
        }
        put("[CH:END]");
        put("[T:END]");
    }
    for (int ch = 0; ch < awg_cal_store::kChannels; ++ch) {
        put("[T:AC]");
        put("[CH:%d]", ch);
        for (int e = 0; e < kAwgRanges; ++e)
            for (const awg_cal_block& b : s.range[ch][e].ac) {
                if (!(b.voltage > 0))
                    break;
                put("[R:%d]", kAwgRangeTable[e].code);
                put("[V:%f]", b.voltage);
                for (const awg_cal_point& p : b.points) {
                    if (!(p.frequency > 0))
                        break;
                    put("[%d:%f]", static_cast<int>(p.frequency), static_cast<double>(p.ratio));
                }
            }
        put("[CH:END]");
        put("[T:END]");
    }
    return out;
}
