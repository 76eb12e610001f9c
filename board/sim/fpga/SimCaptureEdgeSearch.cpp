// The trigger search of a capture whose trigger is one edge comparator (SimEdgeComparator):
// the same trigger the fed search finds, worked out from the wave. Where the channel's known
// shape tells that a stretch of samples cannot fire the comparator (it stays on one side of
// the level, or within the hysteresis on the side the comparator is already on) the stretch
// is passed over unmade; only the samples about a crossing are made and compared.
//
// The fed search gives the trigger its samples in blocks, each searched together with the
// stream's history before it, as if the comparator started on the history's first sample. So
// the comparator's state before a sample is taken as that search sees it: from the last sample
// between the block's history start and it that sets the state (beyond the level, or beyond
// the hysteresis), or off when none does.
#include "board/sim/fpga/SimAcquisitionCapture.h"
#include "board/sim/fpga/SimTriggerLanes.h"

#include <algorithm>

namespace osc::sim {
namespace {

// Samples made at a time where the wave may cross, and looked back over for the state.
constexpr std::int64_t kCrossRun = 256;
constexpr std::int64_t kLookBack = 64;

struct Comparing {
    bool rise_high = false;  // the rising detector has fired, and not re-armed since
    bool fall_high = false;  // the falling detector is armed
    std::int32_t prev = 0;   // the sample before
};

} // namespace

SimCaptureRun::Thinned SimCaptureRun::edge_search(const SimEdgeComparator& e, std::int64_t first, std::int64_t stride,
                                                  std::int64_t steps) {
    Thinned t;
    const int ch = e.channel;
    const std::int32_t lv = e.level, h = e.hysteresis;
    std::uint16_t codes[kCrossRun];
    // The comparator's values of thinned samples j0 .. j0 + n - 1 (sample first + j x stride).
    auto values = [&](std::int64_t j0, std::int64_t n, std::int32_t* out) {
        maker_->sample_codes(ch, first + j0 * stride, stride, 0, static_cast<std::size_t>(n), codes);
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = static_cast<std::int32_t>(codes[k] & 0x0FFFu) - e.offset;
    };
    // The state before thinned sample j (> from) of a block whose history starts at `from`.
    auto before = [&](std::int64_t j, std::int64_t from) {
        Comparing st;
        bool rise_known = false, fall_known = false;
        std::int32_t v[kLookBack];
        for (std::int64_t end = j; end > from && !(rise_known && fall_known);) {
            const std::int64_t n = std::min(kLookBack, end - from);
            values(end - n, n, v);
            if (end == j)
                st.prev = v[n - 1];
            for (std::int64_t k = n - 1; k >= 0 && !(rise_known && fall_known); --k) {
                if (!rise_known && (v[k] >= lv || v[k] < lv - h)) {
                    rise_known = true;
                    st.rise_high = v[k] >= lv;
                }
                if (!fall_known && (v[k] > lv + h || v[k] <= lv)) {
                    fall_known = true;
                    st.fall_high = v[k] > lv + h;
                }
            }
            end -= n;
        }
        return st;
    };
    auto wanted = [&](bool rose, bool fell) {
        if (e.slope == 0)
            return rose;
        if (e.slope == 2)
            return rose || fell;
        return fell && !rose;  // a crossing that is both counts as rising
    };
    // Samples a .. b - 1 compared one by one, as the trigger block's lane does.
    auto compare = [&](std::int64_t a, std::int64_t b, std::int64_t from) {
        if (a >= b)
            return false;
        Comparing st = before(a, from);
        std::int32_t v[kCrossRun];
        for (std::int64_t j0 = a; j0 < b; j0 += kCrossRun) {
            const std::int64_t n = std::min(kCrossRun, b - j0);
            values(j0, n, v);
            for (std::int64_t k = 0; k < n; ++k) {
                const std::int32_t x = v[k];
                bool rose = false, fell = false;
                if (st.rise_high) {
                    if (x < lv - h)
                        st.rise_high = false;
                } else if (x >= lv) {
                    st.rise_high = true;
                    rose = true;
                }
                if (st.fall_high) {
                    if (x <= lv) {
                        st.fall_high = false;
                        fell = true;
                    }
                } else if (x > lv + h) {
                    st.fall_high = true;
                }
                if (wanted(rose, fell)) {
                    // Where the block's search puts it: counted from the history's start.
                    trig::Crossing c;
                    c.index = static_cast<std::size_t>(j0 + k - from);
                    c.rising = rose;
                    double frac = 1.0;
                    if (x != st.prev)
                        frac = static_cast<double>(lv - st.prev) / static_cast<double>(x - st.prev);
                    frac = std::clamp(frac, 0.0, 1.0);
                    c.pos = static_cast<double>(c.index - 1) + frac;
                    t.found = true;
                    t.index = j0 + k;
                    t.fine = trig::hit_at(c).fine;
                    return true;
                }
                st.prev = x;
            }
        }
        return false;
    };
    // Samples a .. b - 1: passed over where the wave's extremes keep the comparator quiet,
    // halved while long, compared where it may fire.
    auto search = [&](auto& self, std::int64_t a, std::int64_t b, std::int64_t from) -> bool {
        int lo = 0, hi = 0;
        if (b - a <= 2 * kCrossRun || !maker_->sample_extremes(ch, first + a * stride, stride, 0, b - a, &lo, &hi))
            return compare(a, b, from);
        const std::int32_t vlo = lo - e.offset, vhi = hi - e.offset;
        bool no_rise = vhi < lv, no_fall = vlo > lv;
        const bool need_rise = e.slope == 0 || e.slope == 2, need_fall = e.slope != 0;
        if ((need_rise && !no_rise) || (need_fall && !no_fall)) {
            const Comparing st = before(a, from);
            no_rise = no_rise || (st.rise_high && vlo >= lv - h);
            no_fall = no_fall || (!st.fall_high && vhi <= lv + h);
        }
        if ((!need_rise || no_rise) && (!need_fall || no_fall))
            return false;
        const std::int64_t mid = a + (b - a) / 2;
        return self(self, a, mid, from) || self(self, mid, b, from);
    };
    // The blocks the fed search would give the trigger, each with its history.
    std::int64_t chunk = kFirstSearchChunk;
    for (std::int64_t k0 = 0; k0 < steps; k0 += chunk, chunk = std::min(2 * chunk, kSearchChunk)) {
        if (cancelled()) {
            t.cancelled = true;
            return t;
        }
        const std::int64_t end = std::min(k0 + chunk, steps);
        const std::int64_t from = std::max<std::int64_t>(0, k0 - static_cast<std::int64_t>(e.history));
        // The first sample of all only starts the comparator.
        if (search(search, std::max<std::int64_t>(k0, 1), end, from))
            return t;
    }
    return t;
}

} // namespace osc::sim
