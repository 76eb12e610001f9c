#include "board/sim/fpga/SimAcquisitionCapture.h"

#include "board/sim/adc/SimAdcCodeModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>

namespace osc::sim {
namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::uint16_t clamp_word(std::int64_t v, std::int64_t top) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, top));
}

// Where the wave turns (sine, triangle) or steps (square, pulse), in fractions of its period:
// between two of them it only rises or only falls, or stays. False for a level.
bool wave_turns(const SignalSpec& shape, double turns[2]) {
    switch (shape.kind) {
    case SignalKind::sine:
        turns[0] = 0.25;
        turns[1] = 0.75;
        return true;
    case SignalKind::triangle:
        turns[1] = 0.5;
        return true;
    case SignalKind::square:
    case SignalKind::pulse:
        turns[1] = shape.duty_pct / 100.0;
        return true;
    default:
        return false;
    }
}

} // namespace

SimPointMaker::SimPointMaker(const SimCaptureSettings& s, const SimBoardSignals& signals,
                             const SimAdcCodeModel& codes)
    : s_(s), signals_(signals) {
    // The three rates of the board are 800, 1600 and 3200 ps per sample: whole picoseconds.
    sample_ps_ = s.adc_rate > 0 ? std::max<std::int64_t>(1, std::llround(1e12 / s.adc_rate)) : 800;
    for (int ch = 0; ch < 4; ++ch) {
        mean_v_[static_cast<std::size_t>(ch)] = signals.mean_volts(ch);
        transfer_[static_cast<std::size_t>(ch)] = codes.transfer(ch);
        transfer_[static_cast<std::size_t>(ch)].dead = signals.channel(ch).dead;
    }
}

int SimPointMaker::code(int ch, std::int64_t sample, std::int64_t lane_origin) const {
    const SimAdcTransfer& t = transfer_[static_cast<std::size_t>(ch)];
    const std::int64_t lane = sample - lane_origin;
    const double skew = t.lane_skew_s[static_cast<std::size_t>(((lane % 8) + 8) % 8)];
    const double v = signals_.volts(ch, sample * sample_ps_, skew, static_cast<std::uint64_t>(sample));
    const double m = mean_v_[static_cast<std::size_t>(ch)];
    return SimAdcCodeModel::code(t, v - m, m, lane);
}

SimCaptureRun::SimCaptureRun(const SimCaptureSettings& s, const SimBoardSignals& signals,
                             const SimAdcCodeModel& codes, SimAcquisitionTrigger& trigger,
                             const std::vector<std::uint16_t>& taps)
    : s_(s), signals_(signals), codes_(codes), trigger_(trigger), taps_(taps),
      maker_(std::make_shared<SimPointMaker>(s, signals, codes)) {
    sample_ps_ = maker_->sample_ps();
    trigger_.set_buses(signals.buses().get());
    for (int ch = 0; ch < 4; ++ch)
        ac_reference_[static_cast<std::size_t>(ch)] = static_cast<std::uint16_t>(
            SimAdcCodeModel::code(maker_->transfer(ch), 0.0, maker_->mean_volts(ch), 0));
    trigger_.configure(ac_reference_);
}

SimCaptureRun::Wait SimCaptureRun::wait_for_trigger(std::int64_t first, std::int64_t count) {
    Wait w;
    w.sample = first + count;
    if (!trigger_.searches() || count <= 0)
        return w;
    // Long waits are thinned to a budget of samples; a hit is then looked for again sample
    // by sample over the last gap.
    const std::int64_t stride = std::max<std::int64_t>(1, (count + SimAcquisition::kSearchBudget - 1) /
                                                              SimAcquisition::kSearchBudget);
    const std::int64_t steps = count / stride;
    trigger_.restart();
    const auto edge = trigger_.edge_comparator(static_cast<double>(stride * sample_ps_));
    const Thinned hit = edge ? edge_search(*edge, first, stride, steps) : fed_search(first, stride, steps);
    if (!hit.found || hit.cancelled)
        return w;
    const std::int64_t at = first + hit.index * stride;
    w.found = true;
    w.sample = at;
    w.fine = hit.fine;
    w.spacing = stride;
    if (stride > 1 && at - stride >= first) {
        // Sample by sample from the thinned sample before the hit.
        const std::int64_t from = at - stride;
        const auto m = static_cast<std::size_t>(stride + 1);
        std::array<std::vector<std::uint16_t>, 4> buf;
        std::array<const std::uint16_t*, 4> ptr{};
        for (int ch = 0; ch < 4; ++ch) {
            if (!(trigger_.analog_mask() & (1u << ch)))
                continue;
            auto& b = buf[static_cast<std::size_t>(ch)];
            b.resize(m);
            maker_->sample_codes(ch, from, 1, 0, m, b.data());
            ptr[static_cast<std::size_t>(ch)] = b.data();
        }
        trigger_.restart();
        SimTriggerHit fine;
        if (trigger_.feed(ptr, m, static_cast<double>(sample_ps_), &fine, from * sample_ps_)) {
            w.sample = from + static_cast<std::int64_t>(fine.index);
            w.fine = fine.fine;
            w.spacing = 1;
        }
    }
    return w;
}

SimCaptureRun::Thinned SimCaptureRun::fed_search(std::int64_t first, std::int64_t stride, std::int64_t steps) {
    Thinned t;
    std::array<std::vector<std::uint16_t>, 4> buf;
    std::array<const std::uint16_t*, 4> ptr{};
    std::int64_t chunk = kFirstSearchChunk;
    for (std::int64_t k0 = 0; k0 < steps; k0 += chunk, chunk = std::min(2 * chunk, kSearchChunk)) {
        if (cancelled()) {
            t.cancelled = true;
            return t;
        }
        const auto n = static_cast<std::size_t>(std::min(chunk, steps - k0));
        for (int ch = 0; ch < 4; ++ch) {
            auto& b = buf[static_cast<std::size_t>(ch)];
            ptr[static_cast<std::size_t>(ch)] = nullptr;
            if (!(trigger_.analog_mask() & (1u << ch)))
                continue;
            b.resize(n);
            maker_->sample_codes(ch, first + k0 * stride, stride, 0, n, b.data());
            ptr[static_cast<std::size_t>(ch)] = b.data();
        }
        if (cancelled()) {
            t.cancelled = true;
            return t;
        }
        SimTriggerHit hit;
        if (!trigger_.feed(ptr, n, static_cast<double>(stride * sample_ps_), &hit,
                           (first + k0 * stride) * sample_ps_))
            continue;
        t.found = true;
        t.index = k0 + static_cast<std::int64_t>(hit.index);
        t.fine = hit.fine;
        return t;
    }
    return t;
}

template <class T>
void SimPointMaker::sample_codes(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane_origin,
                                 std::size_t n, T* out) const {
    sample_codes_run(ch, sample0, step, lane_origin, n, out, false);
}

// With `mark`, a code gets kMayDiffer unless its level is clear of every rounding boundary by
// twice the guard: then the same point a whole period on, whose phase differs from this one's
// by the clock's rounding alone (far inside the guard), rounds alike.
template <class T>
void SimPointMaker::sample_codes_run(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane_origin,
                                     std::size_t n, T* out, bool mark) const {
    const T unsure = mark ? static_cast<T>(kMayDiffer) : T{0};
    const SimAdcTransfer& tr = transfer_[static_cast<std::size_t>(ch)];
    const double m = mean_v_[static_cast<std::size_t>(ch)];
    double gain = 0.0, level_offset = 0.0;
    for (std::size_t l = 0; l < 8; ++l) {
        gain = std::max(gain, std::fabs(tr.lane_gain[l]));
        level_offset = std::max(level_offset, std::fabs(tr.lane_offset[l]));
    }
    const double codes_per_volt = tr.volts_per_div > 0 ? 500.0 / tr.volts_per_div * gain : 0.0;
    if (tr.dead || !tr.live) {
        // Every code is the same whatever the input: 4095 from a broken input, mid scale
        // while the range or pre-offset was never set.
        const int c = SimAdcCodeModel::code(tr, 0.0, 0.0, 0);
        std::fill(out, out + n, static_cast<T>(c));
        return;
    }
    const std::int64_t lane_step = ((step % 8) + 8) % 8;
    const bool lanes_ok = std::all_of(tr.lane_ok.begin(), tr.lane_ok.end(), [](bool ok) { return ok; });
    constexpr std::size_t kRun = 1024;
    double volts[kRun];
    for (std::size_t k0 = 0; k0 < n; k0 += kRun) {
        if ((k0 & 0xFFF) == 0 && k0 != 0 && cancelled())
            return;
        const std::size_t len = std::min(kRun, n - k0);
        const std::int64_t s0 = sample0 + static_cast<std::int64_t>(k0) * step;
        double error = 0.0;
        if (!signals_.plain_run(ch, s0, step, s0 - lane_origin, sample_ps_, tr.lane_skew_s, len, volts, &error)) {
            // Each sample's own value, as code() works it out.
            signals_.volts_run(ch, s0, step, s0 - lane_origin, sample_ps_, tr.lane_skew_s, len, volts);
            for (std::size_t j = 0; j < len; ++j) {
                const std::int64_t lane = s0 + static_cast<std::int64_t>(j) * step - lane_origin;
                out[k0 + j] = static_cast<T>(SimAdcCodeModel::code(tr, volts[j] - m, m, lane) | unsure);
            }
            continue;
        }
        // A sine's values are near, not at, volts()'s: a level within the guard of a rounding
        // boundary is worked out sample by sample. The guard is the sine's error in codes and,
        // far above the rounding of the level's few sums, a billionth of their largest term.
        double guard = 0.0;
        if (error > 0.0) {
            double peak = 0.0;
            for (std::size_t j = 0; j < len; ++j)
                peak = std::max(peak, std::fabs(volts[j]));
            const double largest = 2048.0 + std::fabs(tr.zero_codes) * gain +
                                   (peak + error + 2.0 * std::fabs(m)) * codes_per_volt + level_offset;
            guard = 2.0 * error * codes_per_volt + 1e-9 * largest;
        }
        std::int64_t lane = (((s0 - lane_origin) % 8) + 8) % 8;
        if (lanes_ok) {
            // The levels first, in a loop of sums alone (one lane throughout when the step is a
            // whole word of lanes), then rounded.
            // The lanes repeat every eight samples: their gains and offsets are taken from a
            // table of eight, and the volts scale by one product (the guard is far above the
            // rounding this changes).
            double* level = volts;
            double gain8[8], offset8[8];
            for (std::int64_t q = 0; q < 8; ++q) {
                const auto l = static_cast<std::size_t>((lane + q * lane_step) & 7);
                gain8[q] = tr.lane_gain[l];
                offset8[q] = tr.lane_offset[l];
            }
            const double dc = tr.ac ? 0.0 : m;
            const double codes_per_v = 500.0 / tr.volts_per_div;
            double g = guard;
            if (!(g > 0.0)) {
                // Exact volts: the guard covers the product's rounding alone.
                double peak = 0.0;
                for (std::size_t j = 0; j < len; ++j)
                    peak = std::max(peak, std::fabs(volts[j]));
                g = 1e-9 * (2048.0 + std::fabs(tr.zero_codes) * gain + (peak + 2.0 * std::fabs(m)) * codes_per_volt +
                            level_offset);
            }
            std::size_t j = 0;
            for (; j + 8 <= len; j += 8)
                for (std::size_t q = 0; q < 8; ++q)
                    level[j + q] =
                        2048.0 + (tr.zero_codes + ((volts[j + q] - m) + dc) * codes_per_v) * gain8[q] + offset8[q];
            for (; j < len; ++j)
                level[j] =
                    2048.0 + (tr.zero_codes + ((volts[j] - m) + dc) * codes_per_v) * gain8[j & 7] + offset8[j & 7];
            // A level clear of the clamps and of a rounding boundary rounds at once; a level like
            // the one before rounds alike (a square's flat stretches): rounded once.
            const double low_clear = g < 0.25 ? 0.5 + g : std::numeric_limits<double>::infinity();
            const double high_clear = 4094.5 - g;
            double last_level = 0.0;
            int last_code = 0;
            bool last_rounded = false;
            for (std::size_t j = 0; j < len; ++j) {
                int c;
                const double lv = level[j];
                if (lv > low_clear && lv < high_clear) {
                    // Half away from zero for a positive level: the whole part of level + 0.5,
                    // whose sum lies more than the guard from a whole number (far above its
                    // rounding) unless the level is near a boundary. No branch on the fraction,
                    // which would go either way at random.
                    const double up = lv + 0.5;
                    const int c_up = static_cast<int>(up);
                    const double over = up - static_cast<double>(c_up);
                    if (over > g && over < 1.0 - g) {
                        const bool clear = !mark || (over > 2.0 * g && over < 1.0 - 2.0 * g);
                        out[k0 + j] = static_cast<T>(clear ? c_up : (c_up | unsure));
                        continue;
                    }
                }
                if (last_rounded && lv == last_level) {
                    c = last_code;
                } else if ((last_rounded = SimAdcCodeModel::round_level(lv, g, &c))) {
                    last_level = level[j];
                    last_code = c;
                } else {
                    c = code(ch, s0 + static_cast<std::int64_t>(j) * step, lane_origin);
                }
                out[k0 + j] = static_cast<T>(c | unsure);
            }
            continue;
        }
        for (std::size_t j = 0; j < len; ++j, lane = (lane + lane_step) & 7) {
            const auto l = static_cast<std::size_t>(lane);
            const std::int64_t sample = s0 + static_cast<std::int64_t>(j) * step;
            int c;
            if (!tr.lane_ok[l])
                c = SimAdcCodeModel::code(tr, 0.0, m, sample - lane_origin);
            else if (!SimAdcCodeModel::round_level(SimAdcCodeModel::level(tr, volts[j] - m, m, l), guard, &c))
                c = code(ch, sample, lane_origin);
            out[k0 + j] = static_cast<T>(c | unsure);
        }
    }
}

std::int64_t SimPointMaker::repeat_points(int ch) const {
    const SimAdcTransfer& tr = transfer_[static_cast<std::size_t>(ch)];
    const SignalSpec* shape = signals_.plain_shape(ch);
    // A sine alone: its levels are known to within the guard, and a point near a boundary is
    // told as such. A square's step lies between two samples exactly, where the clock's rounding
    // alone decides.
    if (!shape || shape->kind != SignalKind::sine || !(shape->frequency_hz > 0) || tr.dead || !tr.live ||
        !std::all_of(tr.lane_ok.begin(), tr.lane_ok.end(), [](bool ok) { return ok; }) || s_.mode == 1 ||
        s_.mode == 4 || s_.decimation == 0 || sample_ps_ <= 0)
        return 0;
    const double f = shape->frequency_hz;
    const double period_ps = std::round(1e12 / f);
    if (!(period_ps > 0 && period_ps < 1e15 && period_ps * f == 1e12))
        return 0;
    const auto whole_ps = static_cast<std::int64_t>(period_ps);
    if (whole_ps % sample_ps_ != 0)
        return 0;
    // The samples a period and the lane words: the shift that keeps both, then the points
    // (decimation samples apart) that make it.
    const std::int64_t samples = std::lcm(whole_ps / sample_ps_, std::int64_t{8});
    const auto d = static_cast<std::int64_t>(s_.decimation);
    const std::int64_t points = samples / std::gcd(samples, d);
    return points <= kPeriodTablePoints ? points : 0;
}

bool SimPointMaker::period_points(int ch, std::int64_t origin, std::int64_t k0, std::size_t n,
                                  std::uint16_t* out) const {
    PeriodTable& t = tables_[static_cast<std::size_t>(ch)];
    std::lock_guard<std::mutex> lk(t.m);
    if (!t.tried) {
        t.tried = true;
        t.origin = origin;
        t.period = repeat_points(ch);
    }
    const std::int64_t p = t.period;
    if (p == 0 || origin != t.origin || k0 < 0)
        return false;
    // The table grows only by reads that continue it.
    if (k0 % p > t.made)
        return false;
    const auto d = static_cast<std::int64_t>(s_.decimation);
    const std::int64_t end = k0 + static_cast<std::int64_t>(n);
    for (std::int64_t k = k0; k < end;) {
        const std::int64_t j = k % p;
        if (j == t.made) {
            if (!t.codes)
                t.codes.reset(new std::uint16_t[static_cast<std::size_t>(p)]);
            const std::int64_t m = std::min(end - k, p - j);
            sample_codes_run(ch, origin + j * d, d, origin, static_cast<std::size_t>(m), t.codes.get() + j, true);
            t.made += m;
        }
        const std::int64_t run = std::min(end - k, t.made - j);
        const std::uint16_t* from = t.codes.get() + j;
        std::uint16_t* to = out + (k - k0);
        if (k < p) {
            // The table's own points.
            for (std::int64_t i = 0; i < run; ++i)
                to[i] = static_cast<std::uint16_t>(from[i] & ~kMayDiffer);
        } else {
            for (std::int64_t i = 0; i < run; ++i)
                to[i] = (from[i] & kMayDiffer) ? static_cast<std::uint16_t>(code(ch, origin + (k + i) * d, origin))
                                               : from[i];
        }
        k += run;
    }
    return true;
}

template <class T>
void SimPointMaker::points(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t span,
                           std::int64_t k0, std::size_t n, T* out) const {
    const auto d = static_cast<std::int64_t>(s_.decimation);
    const std::int64_t t = s_.trigger_index;
    // Samples looked at per block: all of them while the budget allows. The budget is the
    // record's: the tail held after it takes the same share a point.
    const std::int64_t own = span - static_cast<std::int64_t>(s_.tail);
    const std::int64_t per_block = std::clamp<std::int64_t>(
        (s_.block_budget > 0 ? s_.block_budget : SimAcquisition::kBlockBudget) / std::max<std::int64_t>(1, own), 1, d);
    const std::int64_t spread = d / per_block;
    // The record's first sample: its lanes count from there whichever points are made.
    const std::int64_t origin = trigger_sample + (first - t) * d;
    if (s_.mode != 1 && s_.mode != 4) {
        // One sample a point, d apart from the record's first.
        sample_codes(ch, origin + k0 * d, d, origin, n, out);
        return;
    }
    // The samples of a block (or of a pair of blocks), worked out in runs as a plain record's are.
    std::vector<std::uint16_t> block_codes(static_cast<std::size_t>(2 * per_block));
    std::int64_t pair_done = std::numeric_limits<std::int64_t>::min();
    int lo = 0, hi = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // A long record is the slow part of a capture: a control write must not wait for it.
        if ((k & 0xFFF) == 0 && k != 0 && cancelled())
            return;
        const std::int64_t i = first + k0 + static_cast<std::int64_t>(k);
        const std::int64_t block = trigger_sample + (i - t) * d;
        switch (s_.mode) {
        case 1: {  // high resolution: the block's mean
            sample_codes(ch, block, spread, origin, static_cast<std::size_t>(per_block), block_codes.data());
            std::int64_t sum = 0;
            for (std::int64_t j = 0; j < per_block; ++j)
                sum += block_codes[static_cast<std::size_t>(j)];
            out[k] = static_cast<T>((2 * sum + per_block) / (2 * per_block));
            break;
        }
        case 4: {  // peak: min and max of the two blocks of a pair, paired from the trigger point
            const std::int64_t pair_first = i - (((i - t) % 2) + 2) % 2;
            if (pair_first != pair_done) {
                // Both points of a pair come from one look at its two blocks.
                const std::int64_t from = trigger_sample + (pair_first - t) * d;
                sample_codes(ch, from, spread, origin, block_codes.size(), block_codes.data());
                const auto [mn, mx] = std::minmax_element(block_codes.begin(), block_codes.end());
                lo = *mn;
                hi = *mx;
                pair_done = pair_first;
            }
            out[k] = static_cast<T>(i == pair_first ? lo : hi);
            break;
        }
        default:
            out[k] = static_cast<T>(code(ch, block, origin));
            break;
        }
    }
}

void SimPointMaker::points_strided(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t span,
                                   std::int64_t k0, std::int64_t stride, std::size_t n, std::uint16_t* out) const {
    if ((stride == 1 && n > 1) || n == 0) {
        const std::int64_t origin =
            trigger_sample + (first - s_.trigger_index) * static_cast<std::int64_t>(s_.decimation);
        if (n == 0 || !period_points(ch, origin, k0, n, out))
            points(ch, trigger_sample, first, span, k0, n, out);
        return;
    }
    if (s_.mode == 1 || s_.mode == 4) {
        for (std::size_t k = 0; k < n; ++k)
            points(ch, trigger_sample, first, span, k0 + static_cast<std::int64_t>(k) * stride, 1, out + k);
        return;
    }
    // One sample a point: the points wanted are samples stride x d apart.
    const auto d = static_cast<std::int64_t>(s_.decimation);
    const std::int64_t origin = trigger_sample + (first - s_.trigger_index) * d;
    if (n == 1) {
        // One point alone: the sample's own code, which a run of them would give too.
        out[0] = static_cast<std::uint16_t>(code(ch, origin + k0 * d, origin));
        return;
    }
    sample_codes(ch, origin + k0 * d, stride * d, origin, n, out);
}

bool SimPointMaker::extremes(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t a, std::int64_t b,
                             int* lo, int* hi) const {
    if (s_.mode == 1 || s_.mode == 4 || a > b || a < 0)
        return false;
    const auto d = static_cast<std::int64_t>(s_.decimation);
    const std::int64_t origin = trigger_sample + (first - s_.trigger_index) * d;
    return sample_extremes(ch, origin + a * d, d, origin, b - a + 1, lo, hi);
}

bool SimPointMaker::sample_extremes(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane_origin,
                                    std::int64_t n, int* lo, int* hi) const {
    if (n <= 0 || step <= 0)
        return false;
    const SimAdcTransfer& tr = transfer(ch);
    if (tr.dead || !tr.live) {
        // Every sample gives the same code.
        *lo = *hi = SimAdcCodeModel::code(tr, 0.0, 0.0, 0);
        return true;
    }
    const SignalSpec* shape = signals_.plain_shape(ch);
    if (!shape)
        return false;
    double turns[2] = {0.0, 0.0};
    const int n_turns = wave_turns(*shape, turns) ? 2 : 0;
    // Samples k and k + p fall on the same ADC lane, and within one lane the code never falls as
    // the input rises (the lane's gain is positive): over a stretch where the wave only rises or
    // only falls, a lane's lowest and highest codes lie at the stretch's ends. The samples next
    // to each turn and step are looked at, so that rounding near them cannot hide a code.
    // Lanes alike (no lane errors, no skews) sample as one.
    bool alike = true;
    for (std::size_t l = 1; l < 8; ++l)
        alike = alike && tr.lane_ok[l] == tr.lane_ok[0] && tr.lane_gain[l] == tr.lane_gain[0] &&
                tr.lane_offset[l] == tr.lane_offset[0] && tr.lane_skew_s[l] == tr.lane_skew_s[0];
    const std::int64_t p = alike ? 1 : 8 / std::gcd<std::int64_t>(step, 8);
    const double q = shape->frequency_hz * static_cast<double>(p * step * sample_ps_) * 1e-12;  // periods per step
    constexpr int kMostLooks = 4096;
    int looks = 0;
    int mn = INT_MAX, mx = INT_MIN;
    auto look = [&](std::int64_t k) {
        const int c = code(ch, sample0 + k * step, lane_origin);
        mn = std::min(mn, c);
        mx = std::max(mx, c);
        ++looks;
    };
    const std::int64_t lane0 = (((sample0 - lane_origin) % 8) + 8) % 8;
    for (std::int64_t k0 = 0; k0 < p && k0 < n; ++k0) {
        const std::int64_t m = (n - 1 - k0) / p + 1;
        const auto lane = static_cast<std::size_t>((lane0 + k0 * step) % 8);
        if (!tr.lane_ok[lane] || !(tr.lane_gain[lane] > 0))
            return false;
        if (n_turns == 0 || m <= 16) {
            // A level reads the same at every sample; a short stretch is looked at whole.
            for (std::int64_t j = 0; j < m; j += n_turns == 0 ? std::max<std::int64_t>(1, m - 1) : 1)
                look(k0 + j * p);
            continue;
        }
        if (!(q > 1e-13))
            return false;
        // A sine is flat at its turn: the samples within a millionth of its swing of the top
        // are all looked at (far above the rounding of its value).
        int w = 2;
        if (shape->kind == SignalKind::sine)
            w += static_cast<int>(std::ceil(std::sqrt(2e-12) / (2 * 3.14159265358979323846 * q)));
        if (w > 64)
            return false;
        const double c0 = signals_.cycle_at(ch, (sample0 + k0 * step) * sample_ps_, tr.lane_skew_s[lane]);
        const double from = c0 - w * q, to = c0 + static_cast<double>(m - 1) * q + w * q;
        if ((to - from) * n_turns > 16)
            return false;
        look(k0);
        look(k0 + (m - 1) * p);
        for (int t = 0; t < n_turns; ++t)
            for (double at = std::ceil(from - turns[t]) + turns[t]; at <= to; at += 1.0) {
                const double js = (at - c0) / q;
                const auto j0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(js)) - w);
                const auto j1 = std::min<std::int64_t>(m - 1, static_cast<std::int64_t>(std::ceil(js)) + w);
                for (std::int64_t j = j0; j <= j1; ++j)
                    look(k0 + j * p);
            }
        if (looks > kMostLooks)
            return false;
    }
    *lo = mn;
    *hi = mx;
    return true;
}

void SimPointMaker::extremes_run(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t a0,
                                 std::int64_t width, std::size_t n, int* lo, int* hi, std::uint8_t* known) const {
    std::fill(known, known + n, std::uint8_t{0});
    // A short stretch is looked at whole by extremes(), which is then as quick.
    if (n == 0 || s_.mode == 1 || s_.mode == 4 || a0 < 0 || width <= 16)
        return;
    const SimAdcTransfer& tr = transfer(ch);
    const SignalSpec* shape = signals_.plain_shape(ch);
    if (tr.dead || !tr.live || !shape)
        return;
    double turns[2] = {0.0, 0.0};
    if (!wave_turns(*shape, turns))
        return;  // a level: extremes() tells it from one look
    // As in sample_extremes(): lanes alike sample as one, and within a lane the code follows
    // the input; between two turns or steps a stretch's extremes are its ends.
    for (std::size_t l = 0; l < 8; ++l)
        if (!tr.lane_ok[l] || !(tr.lane_gain[l] > 0) || tr.lane_gain[l] != tr.lane_gain[0] ||
            tr.lane_offset[l] != tr.lane_offset[0] || tr.lane_skew_s[l] != tr.lane_skew_s[0])
            return;
    const auto d = static_cast<std::int64_t>(s_.decimation);
    const double q = shape->frequency_hz * static_cast<double>(d * sample_ps_) * 1e-12;  // periods per point
    if (!(q > 1e-13))
        return;
    // The margin about each turn that sample_extremes() looks at, and two points more: a stretch
    // this calls plain is one where sample_extremes() would look at the ends alone too.
    int w = 4;
    if (shape->kind == SignalKind::sine)
        w += static_cast<int>(std::ceil(std::sqrt(2e-12) / (2 * 3.14159265358979323846 * q)));
    if (w > 66)
        return;
    const std::int64_t origin = trigger_sample + (first - s_.trigger_index) * d;
    const std::int64_t s0 = origin + a0 * d;
    std::vector<std::uint16_t> ends(2 * n);
    sample_codes(ch, s0, width * d, origin, n, ends.data());
    sample_codes(ch, s0 + (width - 1) * d, width * d, origin, n, ends.data() + n);
    if (cancelled())
        return;
    const double c0 = signals_.cycle_at(ch, s0 * sample_ps_, tr.lane_skew_s[0]);
    const double span = static_cast<double>(width - 1) * q;
    for (std::size_t k = 0; k < n; ++k) {
        const double from = c0 + static_cast<double>(k) * static_cast<double>(width) * q - w * q;
        const double to = from + span + 2 * w * q;
        bool turns_inside = false;
        for (const double t : turns)
            turns_inside = turns_inside || std::ceil(from - t) + t <= to;
        if (turns_inside)
            continue;
        const int a = ends[k], b = ends[n + k];
        lo[k] = std::min(a, b);
        hi[k] = std::max(a, b);
        known[k] = 1;
    }
}

SimChannelLevels levels_of(const SimRecordData& record, const SimLevelSpan& span) {
    SimChannelLevels l;
    const std::size_t hi = std::min(span.hi, static_cast<std::size_t>(record.size()));
    if (span.lo >= hi)
        return l;
    // In pieces: a record made as it is read is not made whole for its levels.
    std::vector<std::uint16_t> part(std::min<std::size_t>(hi - span.lo, 1u << 16));
    std::int64_t sum = 0;
    int mn = 4095, mx = 0;
    for (std::size_t k0 = span.lo; k0 < hi; k0 += part.size()) {
        const std::size_t n = std::min(part.size(), hi - k0);
        record.read(static_cast<std::int64_t>(k0), n, part.data());
        for (std::size_t k = 0; k < n; ++k) {
            const int v = part[k] >> span.shift;
            sum += v;
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
    }
    const auto n = static_cast<std::int64_t>(hi - span.lo);
    l.mean = static_cast<std::uint16_t>((2 * sum + n) / (2 * n));
    l.max = static_cast<std::uint16_t>(mx);
    l.min = static_cast<std::uint16_t>(mn);
    return l;
}

std::vector<std::uint16_t> SimCaptureRun::fir(const std::vector<std::int64_t>& in, std::size_t n,
                                              const std::vector<std::uint16_t>& taps) {
    std::vector<std::uint16_t> out(n);
    const std::size_t half = taps.size() / 2;
    std::int64_t sum = 0;
    for (std::uint16_t c : taps)
        sum += static_cast<std::int16_t>(c);
    for (std::size_t i = 0; i < n; ++i) {
        if (taps.empty() || sum == 0) {
            // Nothing usable loaded: the filter passes the codes through.
            out[i] = clamp_word(in[i + half] << 4, 0xFFFF);
            continue;
        }
        std::int64_t acc = 0;
        for (std::size_t k = 0; k < taps.size(); ++k)
            acc += static_cast<std::int16_t>(taps[k]) * (in[i + k] << 4);
        // Normalised by the taps' sum so a level keeps its code; rounded half away from 0.
        const std::int64_t q = (2 * acc + (acc >= 0 ? sum : -sum)) / (2 * sum);
        out[i] = clamp_word(q, 0xFFFF);
    }
    return out;
}

SimCaptureOutcome SimCaptureRun::run(std::int64_t start_ps, std::int64_t search_ps, std::uint8_t record_mask) {
    SimCaptureOutcome o;
    o.info.settings = s_;
    const auto d = static_cast<std::int64_t>(s_.decimation);
    const std::int64_t t = s_.trigger_index;
    const std::int64_t len = s_.record_points();
    std::int64_t armed = floor_div(start_ps + sample_ps_ - 1, sample_ps_);
    const std::int64_t wait_samples = std::max<std::int64_t>(1, search_ps / sample_ps_);

    const std::uint32_t want = s_.mode == 2 ? std::max<std::uint32_t>(1, s_.averages) : 1;
    const std::int64_t per_capture = std::max<std::int64_t>(1, len);
    const auto captures = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(SimAcquisition::kAverageBudget / per_capture, 1, want));

    const bool filtered = s_.fir;
    const std::int64_t half = filtered ? static_cast<std::int64_t>(taps_.size() / 2) : 0;
    // A filtered record leads by the filter's border: the point the program addresses at
    // trigger-relative q - 59 holds the filter centred on q (it reads filtered records 59
    // points early, on the display path and on storage reads alike).
    const std::int64_t lead = filtered ? kFilteredLead : 0;
    const std::int64_t first = lead - half;
    // An unfiltered record's memory holds its tail after it (no tail with the filter's border).
    const auto span = static_cast<std::size_t>(len + 2 * half + s_.tail);

    // A single unfiltered capture is stored as it is made: its points are codes already
    // (0..4095), and a record of millions of points is then written once, not summed first.
    const bool direct = captures == 1 && !filtered;
    std::array<std::vector<std::int64_t>, 4> acc;
    std::vector<std::int64_t> pts;
    std::uint32_t taken = 0;
    Wait w;
    Wait last;
    for (std::uint32_t c = 0; c < captures; ++c) {
        // The pre-trigger part of the record fills before the trigger may fire.
        std::int64_t search_from = armed + std::max<std::int64_t>(t, 0) * d;
        // The holdoff runs on from the previous capture's trigger.
        if (const auto last = trigger_.last_trigger_ps()) {
            const double until = (*last + trigger_.holdoff_ps()) / static_cast<double>(sample_ps_);
            search_from = std::max(search_from, static_cast<std::int64_t>(std::ceil(until)));
        }
        if (s_.force) {
            w = Wait{};
            w.sample = search_from;
        } else {
            w = wait_for_trigger(search_from, wait_samples);
        }
        if (!w.found && !s_.force && s_.sweep != SimSweep::automatic) {
            armed = search_from + wait_samples;
            break;
        }
        for (int ch = 0; ch < 4; ++ch) {
            if (!(s_.channel_mask & record_mask & (1u << ch)))
                continue;
            auto& a = acc[static_cast<std::size_t>(ch)];
            if (taken == 0 && direct) {
                // Made where it is read: the maker keeps what the points need.
                const std::shared_ptr<const SimPointMaker> maker = maker_;
                const std::int64_t at = w.sample;
                const auto n = static_cast<std::int64_t>(span);
                o.records[static_cast<std::size_t>(ch)] = std::make_shared<const SimRecordData>(
                    n,
                    [maker, ch, at, first, n](std::int64_t k0, std::int64_t stride, std::size_t count,
                                              std::uint16_t* out) {
                        maker->points_strided(ch, at, first, n, k0, stride, count, out);
                    },
                    [maker, ch, at, first](std::int64_t a, std::int64_t b, int* lo, int* hi) {
                        return maker->extremes(ch, at, first, a, b, lo, hi);
                    },
                    [maker, ch, at, first](std::int64_t a0, std::int64_t width, std::size_t count, int* lo, int* hi,
                                           std::uint8_t* known) {
                        maker->extremes_run(ch, at, first, a0, width, count, lo, hi, known);
                    },
                    s_.tail);
                continue;
            }
            if (taken == 0) {
                a.resize(span);
                maker_->points(ch, w.sample, first, static_cast<std::int64_t>(span), 0, span, a.data());
                continue;
            }
            pts.resize(span);
            maker_->points(ch, w.sample, first, static_cast<std::int64_t>(span), 0, span, pts.data());
            for (std::size_t k = 0; k < span; ++k)
                a[k] += pts[k];
        }
        ++taken;
        last = w;
        if (w.found)
            trigger_.set_last_trigger_ps(static_cast<double>(w.sample * sample_ps_));
        armed = w.sample + (len - t) * d;
    }
    o.end_ps = armed * sample_ps_;
    if (taken == 0 || cancelled())
        return o;

    o.completed = true;
    o.info.triggered = last.found;
    o.info.automatic = !last.found;
    o.info.trigger_sample = last.sample;
    if (last.found && d > 0) {
        // Crossing between the record point before the trigger point (0) and it (100).
        const double before = (100.0 - last.fine) / 100.0 * static_cast<double>(last.spacing) / static_cast<double>(d);
        o.info.fine_position = static_cast<std::uint16_t>(std::clamp<long>(std::lround(100.0 * (1.0 - before)), 0, 100));
    } else {
        o.info.fine_position = 100;
    }

    o.first_point_ps = (last.sample - t * d) * sample_ps_;
    if (s_.la_groups != 0) {
        const std::uint16_t keep = static_cast<std::uint16_t>(((s_.la_groups & 1u) ? 0x00FF : 0) |
                                                              ((s_.la_groups & 2u) ? 0xFF00 : 0));
        const SimBusSignals& buses = *signals_.buses();
        // The threshold DACs of the two groups: lines 1 and 3 of the low offset converter.
        const SimFrontEnd& fe = codes_.front_end();
        const std::uint16_t resting = buses.resting_word(fe.dac_low.output(1), fe.dac_low.output(3));
        o.digital.resize(static_cast<std::size_t>(len));
        for (std::int64_t i = 0; i < len; ++i)
            o.digital[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
                (buses.digital_word((last.sample + (i - t) * d) * sample_ps_) | resting) & keep);
    }
    for (int ch = 0; ch < 4; ++ch) {
        auto& a = acc[static_cast<std::size_t>(ch)];
        if (direct || a.empty())
            continue;
        if (taken > 1)
            for (auto& v : a)
                v = (2 * v + taken) / (2 * static_cast<std::int64_t>(taken));
        std::vector<std::uint16_t> rec;
        if (filtered) {
            rec = fir(a, static_cast<std::size_t>(len), taps_);
        } else {
            rec.resize(span);
            for (std::size_t k = 0; k < rec.size(); ++k)
                rec[k] = clamp_word(a[k], 4095);
        }
        a = {};
        o.records[static_cast<std::size_t>(ch)] = SimRecordData::stored(std::move(rec), s_.tail);
    }
    // Levels over the points between the margins (the tail past the record is no part of it),
    // in 12-bit codes: worked out when read.
    const std::size_t size = filtered ? static_cast<std::size_t>(len) : span;
    o.levels.shift = filtered ? 4 : 0;
    o.levels.lo = s_.border / 2 - static_cast<std::size_t>(lead);
    o.levels.hi = size - s_.border / 2 - static_cast<std::size_t>(lead) - s_.tail;
    // The records made as they are read outlive this capture: nothing may cancel them now.
    maker_->set_cancel(nullptr);
    return o;
}

// The edge search (SimCaptureEdgeSearch.cpp) makes its samples here too.
template void SimPointMaker::sample_codes<std::uint16_t>(int, std::int64_t, std::int64_t, std::int64_t, std::size_t,
                                                         std::uint16_t*) const;

} // namespace osc::sim
