#include "board/sim/fpga/SimTrigger.h"

#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimTriggerLanes.h"

#include <algorithm>
#include <cmath>

namespace osc::sim {

namespace trig {

Lane Context::lane(std::uint8_t source, int level) const {
    Lane l;
    if (source < 4) {
        l.codes = in.analog[source];
        const std::uint16_t word = level == 0 ? s.level0[source] : s.level1[source];
        if (s.ac_path()) {
            l.offset = in.zero_code[source];
            l.level = static_cast<std::int16_t>(word);
        } else {
            l.level = word;
        }
        l.hysteresis = s.gate_width[source];
    } else if (source < 20) {
        l.words = in.digital;
        l.bit = source - 4u;
        l.level = 1;
    } else if (source == kSrcExt || source == kSrcExt5) {
        l.codes = in.ext;
        l.level = in.ext_level_code;
    } else if (source == kSrcLine) {
        l.codes = in.line;
        l.level = 2048;
    }
    if (!in.count) {
        l.codes = nullptr;
        l.words = nullptr;
    }
    return l;
}

std::vector<std::uint8_t> Context::states(const Lane& l) const {
    std::vector<std::uint8_t> st(in.count, 0);
    if (!l.present() || !in.count)
        return st;
    const auto xs = crossings(l, in.count);
    bool high = l.value(0) >= l.level;
    std::size_t i = 0;
    for (const auto& c : xs) {
        for (; i < c.index; ++i)
            st[i] = high;
        high = c.rising;
    }
    for (; i < in.count; ++i)
        st[i] = high;
    return st;
}

std::vector<Crossing> crossings(const Lane& l, std::size_t count) {
    std::vector<Crossing> out;
    if (!l.present() || count == 0)
        return out;
    const std::int32_t lv = l.level;
    const std::int32_t h = std::max<std::int32_t>(0, l.hysteresis);
    // Two detectors as the comparator logic has them: the rising one re-arms only once the
    // signal has gone below the level by more than the hysteresis, the falling one once it
    // has gone above by more; each fires on reaching the level itself.
    std::int32_t prev = l.value(0);
    bool rise_high = prev >= lv;
    bool fall_high = prev > lv + h;
    for (std::size_t i = 1; i < count; ++i) {
        const std::int32_t v = l.value(i);
        bool rose = false, fell = false;
        if (rise_high) {
            if (v < lv - h)
                rise_high = false;
        } else if (v >= lv) {
            rise_high = true;
            rose = true;
        }
        if (fall_high) {
            if (v <= lv) {
                fall_high = false;
                fell = true;
            }
        } else if (v > lv + h) {
            fall_high = true;
        }
        if (rose || fell) {
            Crossing c;
            c.index = i;
            c.rising = rose;
            double frac = 1.0;
            if (!l.digital() && v != prev)
                frac = static_cast<double>(lv - prev) / static_cast<double>(v - prev);
            frac = std::clamp(frac, 0.0, 1.0);
            c.pos = static_cast<double>(i - 1) + frac;
            out.push_back(c);
        }
        prev = v;
    }
    return out;
}

Hit hit_at(const Crossing& c) {
    Hit h;
    h.index = c.index;
    const double frac = c.pos - static_cast<double>(c.index) + 1.0;
    h.fine = static_cast<std::uint16_t>(std::clamp<long>(std::lround(frac * 100.0), 1, 100));
    return h;
}

bool hit_at_time(double t, std::size_t count, Hit& out) {
    if (t < 0)
        t = 0;
    const double idx = std::ceil(t - 1e-9);
    if (idx >= static_cast<double>(count))
        return false;
    out.index = static_cast<std::size_t>(idx);
    const double frac = 1.0 - (idx - t);
    out.fine = static_cast<std::uint16_t>(std::clamp<long>(std::lround(frac * 100.0), 1, 100));
    return true;
}

bool time_condition(std::uint16_t cond, double t, double min_ps, double max_ps) {
    switch (cond) {
    case 0:
        return t > min_ps;
    case 1:
        return t < max_ps;
    case 2:
        return t > min_ps && t < max_ps;
    case 3:
        return t < min_ps || t > max_ps;
    default:
        return false;
    }
}

std::vector<Hit> eval_edge(const Context& c) {
    std::vector<Hit> out;
    for (const auto& x : crossings(c.lane(c.s.source), c.in.count)) {
        const bool want = c.s.slope == 2 || (c.s.slope == 0) == x.rising;
        if (want)
            out.push_back(hit_at(x));
    }
    return out;
}

namespace {

// The serial, video and extremum types fire where the simulated board's bus generators
// start a frame; the caller knows those places.
std::vector<Hit> eval_frames(const Context& c) {
    std::vector<std::size_t> starts = c.in.frame_starts;
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<Hit> out;
    for (std::size_t f : starts)
        if (f < c.in.count)
            out.push_back(Hit{f, 100});
    return out;
}

bool measures_time(std::uint16_t type) { return type == 1 || (type >= 3 && type <= 10); }

std::vector<Hit> candidates(const Context& c) {
    // Without a sample clock nothing can be timed: the timed types stay silent rather than
    // take every width for zero.
    if (!(c.period() > 0) && measures_time(c.s.type_code))
        return {};
    switch (c.s.type_code) {
    case 0: return eval_edge(c);
    case 1: return eval_pulse(c);
    case 3: return eval_slope(c);
    case 4: return eval_runt(c);
    case 5: return eval_window(c);
    case 6: return eval_delay(c);
    case 7: return eval_timeout(c);
    case 8: return eval_duration(c);
    case 9: return eval_setup_hold(c);
    case 10: return eval_nth_edge(c);
    case 11: return eval_pattern(c);
    default: return eval_frames(c);
    }
}

std::uint8_t source_of(std::uint16_t reg48) {
    switch (reg48) {
    case 32: return kSrcExt;
    case 33: return kSrcExt5;
    case 34: return kSrcLine;
    default: return static_cast<std::uint8_t>(reg48 < 20 ? reg48 : 0);
    }
}

std::int64_t sign_extend48(std::uint64_t v) {
    v &= 0xFFFFFFFFFFFFull;
    if (v & 0x800000000000ull)
        v |= 0xFFFF000000000000ull;
    return static_cast<std::int64_t>(v);
}

// A zone of the area trigger: a stretch of the record around the trigger and a band of
// codes on one channel. Mode 0 asks the signal to pass through the zone, mode 1 to stay
// out of it; an enabled zone must agree for the trigger to count.
struct Zone {
    std::uint8_t channel = 0;
    bool must_hit = true;
    std::int64_t start = 0;  // from the trigger, in samples
    std::uint32_t size = 0;
    std::uint16_t ymin = 0;
    std::uint16_t ymax = 0;
};

std::vector<Zone> decode_zones(const SimFpga& f) {
    std::vector<Zone> zones;
    const std::uint16_t en = f.peek(SimTriggerReg::kRectEnable);
    const std::uint16_t type = f.peek(SimTriggerReg::kRectType);
    for (int a = 0; a < 2; ++a) {
        if (!(en & (1u << a)))
            continue;
        Zone z;
        z.channel = static_cast<std::uint8_t>((en >> (2 + 2 * a)) & 3u);
        z.must_hit = (type & (1u << a)) != 0;
        const std::uint16_t d = SimTriggerReg::kRectDdr0[a];
        z.start = sign_extend48(static_cast<std::uint64_t>(f.peek(d)) |
                                (static_cast<std::uint64_t>(f.peek(d + 2)) << 16) |
                                (static_cast<std::uint64_t>(f.peek(d + 4)) << 32));
        const std::uint16_t x = SimTriggerReg::kRectXSize[a];
        z.size = static_cast<std::uint32_t>(f.peek(x)) |
                 (static_cast<std::uint32_t>(f.peek(x + 2)) << 16);
        z.ymin = f.peek(SimTriggerReg::kRectYMin[a]);
        z.ymax = f.peek(SimTriggerReg::kRectYMax[a]);
        zones.push_back(z);
    }
    return zones;
}

bool zone_agrees(const Zone& z, const SimTriggerInput& in, std::size_t trig) {
    const std::uint16_t* codes = in.analog[z.channel];
    bool hit = false;
    if (codes) {
        const std::int64_t first = std::max<std::int64_t>(0, static_cast<std::int64_t>(trig) + z.start);
        const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(in.count),
                                                         static_cast<std::int64_t>(trig) + z.start + z.size);
        for (std::int64_t i = first; i < last && !hit; ++i) {
            const std::uint16_t v = codes[i] & 0x0FFFu;
            hit = v >= z.ymin && v <= z.ymax;
        }
    }
    return hit == z.must_hit;
}

} // namespace
} // namespace trig

SimTriggerSettings decode_trigger_settings(const SimFpga& f) {
    using R = SimTriggerReg;
    auto u32 = [&](std::uint16_t lo) {
        return static_cast<std::uint32_t>(f.peek(lo)) | (static_cast<std::uint32_t>(f.peek(lo + 2)) << 16);
    };
    SimTriggerSettings s;
    s.type_code = f.peek(R::kType);
    s.source = trig::source_of(f.peek(R::kSource));
    s.slope = static_cast<std::uint8_t>(f.peek(R::kEdge));
    s.coupling_route = f.peek(R::kCouplingRoute);
    s.reject_filter = f.peek(R::kRejectFilter);
    s.holdoff = static_cast<std::uint32_t>(f.peek(R::kHoldoffLow)) |
                (static_cast<std::uint32_t>(f.peek(R::kHoldoffHigh)) << 16);
    for (int ch = 0; ch < 4; ++ch) {
        s.level0[ch] = f.peek(R::kLevel0[ch]);
        s.level1[ch] = f.peek(R::kLevel1[ch]);
        s.gate_width[ch] = f.peek(R::kGateWidth[ch]);
    }
    s.condition = f.peek(R::kCondition);
    s.time_min = u32(R::kTimeMin);
    s.time_max = u32(R::kTimeMax);
    s.edge_count = f.peek(R::kEdgeCount);
    s.select_a = f.peek(R::kSelectA);
    s.select_b = f.peek(R::kSelectB);
    for (int k = 0; k < 4; ++k)
        s.pattern |= static_cast<std::uint64_t>(f.peek(R::kPattern + 2 * k)) << (16 * k);
    s.window_polarity = f.peek(R::kWindowPolarity);
    return s;
}

void publish_trigger_position(SimFpga& fpga, const SimTriggerResult& r) {
    fpga.poke(SimTriggerReg::kFinePosition, r.fine);
}

SimTrigger::SimTrigger(const SimFpga& fpga) : fpga_(fpga) {}

SimTriggerSettings SimTrigger::settings() const { return decode_trigger_settings(fpga_); }

SimTriggerResult SimTrigger::find(const SimTriggerInput& in) const {
    auto all = find_all(in, 1);
    return all.empty() ? SimTriggerResult{} : all.front();
}

std::vector<SimTriggerResult> SimTrigger::find_all(const SimTriggerInput& in, std::size_t max_count) const {
    std::vector<SimTriggerResult> out;
    if (in.count == 0 || max_count == 0)
        return out;
    const SimTriggerSettings s = settings();
    const trig::Context ctx{s, in};
    const auto zones = trig::decode_zones(fpga_);

    // Holdoff counts 3.2 ns from the previous trigger; a trigger never repeats on its sample.
    std::int64_t hold = 1;
    if (in.sample_period_ps > 0) {
        const double samples = std::ceil(static_cast<double>(s.holdoff) * 3200.0 / in.sample_period_ps - 1e-9);
        hold = std::max<std::int64_t>(1, static_cast<std::int64_t>(samples));
    }
    std::int64_t earliest = static_cast<std::int64_t>(in.start);
    if (in.last_trigger)
        earliest = std::max(earliest, *in.last_trigger + hold);

    for (const auto& h : trig::candidates(ctx)) {
        if (static_cast<std::int64_t>(h.index) < earliest)
            continue;
        bool ok = true;
        for (const auto& z : zones)
            ok = ok && trig::zone_agrees(z, in, h.index);
        if (!ok)
            continue;
        SimTriggerResult r;
        r.found = true;
        r.index = h.index;
        r.fine = h.fine;
        r.source = s.source;
        out.push_back(r);
        if (out.size() >= max_count)
            break;
        earliest = static_cast<std::int64_t>(h.index) + hold;
    }
    return out;
}

} // namespace osc::sim
