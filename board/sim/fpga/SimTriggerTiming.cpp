// The time-qualified trigger types: what the FPGA measures between crossings and when it
// fires. Every type fires at the event that completes its measurement (the end of the
// pulse, transition or delay), or at the moment a time limit runs out.
#include "board/sim/fpga/SimTriggerLanes.h"

#include <algorithm>
#include <array>

namespace osc::sim::trig {

namespace {

// Pulse width and slope time count 1.6 ns; every other limit 6.4 ns.
constexpr double kFineCountPs = 1600.0;
constexpr double kCountPs = 6400.0;

// A crossing of one of two lanes, merged in time.
struct Mark {
    Crossing x;
    int lane = 0;  // 0 the lower level (or source A), 1 the upper (or source B)
};

std::vector<Mark> merge(const std::vector<Crossing>& a, const std::vector<Crossing>& b) {
    std::vector<Mark> m;
    m.reserve(a.size() + b.size());
    for (const auto& x : a)
        m.push_back({x, 0});
    for (const auto& x : b)
        m.push_back({x, 1});
    // On a tie a rising signal meets the lower level first and a falling one the upper.
    std::stable_sort(m.begin(), m.end(), [](const Mark& p, const Mark& q) {
        if (p.x.pos != q.x.pos)
            return p.x.pos < q.x.pos;
        const int rp = p.x.rising ? p.lane : 1 - p.lane;
        const int rq = q.x.rising ? q.lane : 1 - q.lane;
        return rp < rq;
    });
    return m;
}

// The two comparators of the source, lower level first.
std::array<Lane, 2> band(const Context& c) {
    Lane a = c.lane(c.s.source, 0);
    Lane b = c.lane(c.s.source, 1);
    if (b.level < a.level)
        std::swap(a, b);
    return {a, b};
}

std::vector<Mark> band_marks(const Context& c) {
    const auto lanes = band(c);
    return merge(crossings(lanes[0], c.in.count), crossings(lanes[1], c.in.count));
}

bool polarity_matches(unsigned polarity, bool rising) {
    return polarity == 2 || (polarity == 0) == rising;
}

void sort_unique(std::vector<Hit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.index < b.index; });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const Hit& a, const Hit& b) { return a.index == b.index; }),
               hits.end());
}

// Symbol of source i in a pattern word: 0 high, 1 low, 2 don't care, 3 rising, 4 falling.
unsigned symbol(std::uint64_t word, unsigned i) { return (word >> (3 * i)) & 7u; }

// Per sample, whether every high/low symbol of the word holds (absent sources and edge
// symbols do not care).
std::vector<std::uint8_t> pattern_match(const Context& c, std::uint64_t word) {
    std::vector<std::uint8_t> match(c.in.count, 1);
    for (unsigned i = 0; i < 20; ++i) {
        const unsigned sym = symbol(word, i);
        if (sym > 1)
            continue;
        const Lane l = c.lane(static_cast<std::uint8_t>(i), 0);
        if (!l.present())
            continue;
        const auto st = c.states(l);
        for (std::size_t k = 0; k < c.in.count; ++k)
            match[k] = match[k] && (st[k] == (sym == 0));
    }
    return match;
}

} // namespace

std::vector<Hit> eval_pulse(const Context& c) {
    // Register 16 says which pulse: 1 positive (rise then fall), 0 negative.
    const bool positive = c.s.slope == 1;
    const double min_ps = c.s.time_min * kFineCountPs, max_ps = c.s.time_max * kFineCountPs;
    std::vector<Hit> out;
    bool open = false;
    double start = 0;
    for (const auto& x : crossings(c.lane(c.s.source), c.in.count)) {
        if (x.rising == positive) {
            open = true;
            start = x.pos;
        } else if (open) {
            open = false;
            if (time_condition(c.s.condition, (x.pos - start) * c.period(), min_ps, max_ps))
                out.push_back(hit_at(x));
        }
    }
    return out;
}

std::vector<Hit> eval_slope(const Context& c) {
    // Rising: from leaving the lower level to reaching the upper; falling the other way.
    const bool rising = c.s.slope == 0;
    const int from = rising ? 0 : 1, to = rising ? 1 : 0;
    const double min_ps = c.s.time_min * kFineCountPs, max_ps = c.s.time_max * kFineCountPs;
    std::vector<Hit> out;
    bool open = false;
    double start = 0;
    for (const auto& m : band_marks(c)) {
        if (m.x.rising != rising) {
            if (m.lane == from)
                open = false;
            continue;
        }
        if (m.lane == from) {
            open = true;
            start = m.x.pos;
        } else if (m.lane == to && open) {
            open = false;
            if (time_condition(c.s.condition, (m.x.pos - start) * c.period(), min_ps, max_ps))
                out.push_back(hit_at(m.x));
        }
    }
    return out;
}

std::vector<Hit> eval_runt(const Context& c) {
    // A positive runt rises through the lower level and falls back without reaching the
    // upper; a negative one falls through the upper and returns without reaching the lower.
    // Condition 3 puts no limit on its width.
    const bool positive = c.s.slope == 0;
    const int near = positive ? 0 : 1, far = positive ? 1 : 0;
    const double min_ps = c.s.time_min * kCountPs, max_ps = c.s.time_max * kCountPs;
    std::vector<Hit> out;
    bool open = false, reached = false;
    double start = 0;
    for (const auto& m : band_marks(c)) {
        const bool outward = m.x.rising == positive;  // away from the resting side
        if (m.lane == near && outward) {
            open = true;
            reached = false;
            start = m.x.pos;
        } else if (m.lane == far && outward) {
            reached = true;
        } else if (m.lane == near && !outward && open) {
            open = false;
            if (reached)
                continue;
            const double w = (m.x.pos - start) * c.period();
            if (c.s.condition == 3 || time_condition(c.s.condition, w, min_ps, max_ps))
                out.push_back(hit_at(m.x));
        }
    }
    return out;
}

std::vector<Hit> eval_window(const Context& c) {
    // The band between the two levels: entering it rising crosses the lower level upward,
    // falling the upper downward; leaving it rising crosses the upper upward, falling the
    // lower downward. Register 534 holds the direction as the user chose it.
    const unsigned pol = c.s.window_polarity;
    const auto marks = band_marks(c);
    auto entering = [&](const Mark& m) {
        return (m.lane == 0 && m.x.rising && polarity_matches(pol, true)) ||
               (m.lane == 1 && !m.x.rising && polarity_matches(pol, false));
    };
    auto leaving_dir = [&](const Mark& m, unsigned p) {
        return (m.lane == 1 && m.x.rising && polarity_matches(p, true)) ||
               (m.lane == 0 && !m.x.rising && polarity_matches(p, false));
    };
    std::vector<Hit> out;
    if (c.s.condition == 0 || c.s.condition == 1) {
        for (const auto& m : marks)
            if (c.s.condition == 0 ? entering(m) : leaving_dir(m, pol))
                out.push_back(hit_at(m.x));
        return out;
    }
    // Time-qualified: fires once the signal has stayed inside for the window time.
    const double limit = c.s.time_min * kCountPs / c.period();
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (!entering(marks[k]))
            continue;
        const double t0 = marks[k].x.pos;
        double end = -1;
        for (std::size_t j = k + 1; j < marks.size(); ++j)
            if (leaving_dir(marks[j], 2)) {
                end = marks[j].x.pos;
                break;
            }
        Hit h;
        if ((end < 0 || end - t0 > limit) && hit_at_time(t0 + limit, c.in.count, h))
            out.push_back(h);
    }
    sort_unique(out);
    return out;
}

std::vector<Hit> eval_delay(const Context& c) {
    // From an edge of A (register 522) to the next edge of B (register 524); the trigger is
    // B's edge.
    const std::uint8_t a = c.s.select_a & 0x1F, b = c.s.select_b & 0x1F;
    const bool a_rise = ((c.s.select_a >> 5) & 1u) == 0, b_rise = ((c.s.select_b >> 5) & 1u) == 0;
    if (a >= kSrcCount || b >= kSrcCount)
        return {};
    const double min_ps = c.s.time_min * kCountPs, max_ps = c.s.time_max * kCountPs;
    std::vector<Hit> out;
    bool armed = false;
    double ta = 0;
    for (const auto& m : merge(crossings(c.lane(a), c.in.count), crossings(c.lane(b), c.in.count))) {
        if (m.lane == 0) {
            if (m.x.rising == a_rise) {
                armed = true;
                ta = m.x.pos;
            }
        } else if (m.x.rising == b_rise && armed) {
            armed = false;
            if (time_condition(c.s.condition, (m.x.pos - ta) * c.period(), min_ps, max_ps))
                out.push_back(hit_at(m.x));
        }
    }
    return out;
}

std::vector<Hit> eval_timeout(const Context& c) {
    // After an edge of the chosen direction the signal must change back (or, for either
    // direction, change at all) within the time; the trigger is where the time runs out.
    const unsigned pol = c.s.slope;
    const double limit = c.s.time_min * kCountPs / c.period();
    const auto xs = crossings(c.lane(c.s.source), c.in.count);
    std::vector<Hit> out;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        if (!polarity_matches(pol, xs[k].rising))
            continue;
        double end = -1;
        for (std::size_t j = k + 1; j < xs.size(); ++j)
            if (pol == 2 || xs[j].rising != xs[k].rising) {
                end = xs[j].pos;
                break;
            }
        Hit h;
        if ((end < 0 || end - xs[k].pos > limit) && hit_at_time(xs[k].pos + limit, c.in.count, h))
            out.push_back(h);
    }
    sort_unique(out);
    return out;
}

std::vector<Hit> eval_duration(const Context& c) {
    // A stretch where the pattern holds; measured and fired at its end. A stretch already
    // running at the block's start has no known beginning and does not count.
    const auto match = pattern_match(c, c.s.pattern);
    const double min_ps = c.s.time_min * kCountPs, max_ps = c.s.time_max * kCountPs;
    std::vector<Hit> out;
    bool seen_false = false, in_run = false;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < c.in.count; ++k) {
        if (match[k]) {
            if (!in_run && seen_false) {
                in_run = true;
                begin = k;
            }
        } else {
            if (in_run) {
                in_run = false;
                const double t = static_cast<double>(k - begin) * c.period();
                if (time_condition(c.s.condition, t, min_ps, max_ps))
                    out.push_back(Hit{k, 100});
            }
            seen_false = true;
        }
    }
    return out;
}

std::vector<Hit> eval_setup_hold(const Context& c) {
    // Clock on register 522 (bit 5: 0 rising, 1 falling), data on 524 (bit 5: 0 high, 1 low).
    // Setup: the data reached the chosen level less than the time before the clock edge,
    // fired at the clock edge. Hold: the data, at the chosen level at the clock edge, left it
    // less than the time after, fired where it left.
    const std::uint8_t ck = c.s.select_a & 0x1F, dt = c.s.select_b & 0x1F;
    if (ck >= kSrcCount || dt >= kSrcCount)
        return {};
    const bool ck_rise = ((c.s.select_a >> 5) & 1u) == 0;
    const bool data_high = ((c.s.select_b >> 5) & 1u) == 0;
    const bool setup = c.s.condition == 0 || c.s.condition == 2;
    const bool hold = c.s.condition == 1 || c.s.condition == 2;
    const double limit = c.s.time_min * kCountPs / c.period();
    const Lane dl = c.lane(dt);
    const auto dx = crossings(dl, c.in.count);
    if (!dl.present())
        return {};
    const auto dstate = c.states(dl);
    std::vector<Hit> out;
    for (const auto& x : crossings(c.lane(ck), c.in.count)) {
        if (x.rising != ck_rise)
            continue;
        if ((dstate[x.index] != 0) != data_high)
            continue;
        // The data crossings on either side of the clock edge.
        auto after = std::upper_bound(dx.begin(), dx.end(), x.pos,
                                      [](double p, const Crossing& d) { return p < d.pos; });
        if (setup && after != dx.begin()) {
            const auto& before = *(after - 1);
            if (x.pos - before.pos < limit)
                out.push_back(hit_at(x));
        }
        if (hold && after != dx.end() && after->pos - x.pos < limit)
            out.push_back(hit_at(*after));
    }
    sort_unique(out);
    return out;
}

std::vector<Hit> eval_nth_edge(const Context& c) {
    // Counting starts after the source has been idle (no crossing) for the time; the N-th
    // edge of the chosen direction fires, then counting waits for the next idle stretch.
    // The block's start counts as the last change before its first crossing.
    const unsigned pol = c.s.slope;
    const unsigned n = std::max<unsigned>(1, c.s.edge_count);
    const double idle = c.s.time_min * kCountPs / c.period();
    std::vector<Hit> out;
    double last = 0;
    bool counting = false;
    unsigned count = 0;
    for (const auto& x : crossings(c.lane(c.s.source), c.in.count)) {
        if (x.pos - last >= idle) {
            counting = true;
            count = 0;
        }
        last = x.pos;
        if (counting && polarity_matches(pol, x.rising) && ++count == n) {
            out.push_back(hit_at(x));
            counting = false;
        }
    }
    return out;
}

std::vector<Hit> eval_pattern(const Context& c) {
    // With an edge symbol on the trigger source, the edge fires when the other sources
    // match; without one, the pattern fires where it starts to hold.
    const std::uint64_t word = c.s.pattern;
    const unsigned src = c.s.source;
    std::vector<Hit> out;
    if (src < 20 && (symbol(word, src) == 3 || symbol(word, src) == 4)) {
        const bool rising = symbol(word, src) == 3;
        const auto match = pattern_match(c, word);
        for (const auto& x : crossings(c.lane(c.s.source), c.in.count))
            if (x.rising == rising && match[x.index])
                out.push_back(hit_at(x));
        return out;
    }
    const auto match = pattern_match(c, word);
    for (std::size_t k = 1; k < c.in.count; ++k)
        if (match[k] && !match[k - 1])
            out.push_back(Hit{k, 100});
    return out;
}

} // namespace osc::sim::trig
