// The edge list of a source: a comparator with hysteresis around the middle threshold for
// analog sources, the 0/1 transitions for digital lines.
#include "meas_lib/MeasContext.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool set(float v) { return v != FLT_MAX; }

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

F4 splat(float v) { return F4{v, v, v, v}; }

bool any(I4 m) {
    uint64_t halves[2];
    std::memcpy(halves, &m, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

struct EdgeWriter {
    meas_work_area& w;
    bool full() const { return w.edge_count >= MEAS_MAX_EDGES; }
    void add(int32_t kind, long pos) {
        if (full())
            return;
        w.edges[w.edge_count++] = meas_edge{kind, uint32_t(pos < 0 ? 0 : pos)};
        if (kind == MEAS_EDGE_RISING)
            ++w.rise_count;
        else
            ++w.fall_count;
    }
    int finish() {
        w.cycle_count = w.edge_count > 0 ? (w.edge_count - 1) / 2 : 0;
        return w.edge_count >= 3 && w.edge_count <= MEAS_MAX_EDGES - 1 ? 1 : 0;
    }
};

// Comparator scan over the non-missing samples of [start, end).
class EdgeScan {
public:
    EdgeScan(const float* d, long start, long end, double w, double up, double down)
        : d_(d), start_(start), end_(end), w_(w), up_(up), down_(down), w_up_(float_at_or_above(w)),
          w_down_(float_at_or_below(w)), up_up_(float_at_or_above(up)), down_down_(float_at_or_below(down)) {}

    // The first usable sample at or after i that reaches the middle level from below
    // (x >= w), or end. Eight samples are tested at once while none does.
    long reach_up(long i) const {
        for (; end_ - i >= 8; i += 8) {
            const float* p = d_ + i;
            int hit = 0;
            for (int j = 0; j < 8; ++j)
                hit |= int(p[j] >= w_up_) & int(p[j] < FLT_MAX);
            if (hit)
                break;
        }
        for (; i < end_; ++i)
            if (d_[i] >= w_up_ && d_[i] < FLT_MAX)
                break;
        return i;
    }
    // ... from above (x <= w).
    long reach_down(long i) const {
        for (; end_ - i >= 8; i += 8) {
            const float* p = d_ + i;
            int hit = 0;
            for (int j = 0; j < 8; ++j)
                hit |= int(p[j] <= w_down_) & int(p[j] >= -FLT_MAX) & int(p[j] < FLT_MAX);
            if (hit)
                break;
        }
        for (; i < end_; ++i)
            if (d_[i] <= w_down_ && d_[i] >= -FLT_MAX && d_[i] < FLT_MAX)
                break;
        return i;
    }

    // Index of the first usable sample at or after i, or end.
    long next(long i) const {
        while (i < end_ && meas_sample_missing(d_[i]))
            ++i;
        return i;
    }
    long prev(long i) const {
        while (i >= start_ && meas_sample_missing(d_[i]))
            --i;
        return i;
    }

    // Rising transition from LOW starting at i; returns the index the scan continues at
    // (HIGH), or -1 when the data never reaches the middle level again.
    // Comparisons are written so that a missing sample (FLT_MAX, infinite or not a number)
    // is only looked at when it would end a loop, keeping the common path to one compare.
    long rising(long i, EdgeWriter& out) const {
        long q = reach_up(i);
        if (q >= end_)
            return -1;
        const long after = next(q + 1);
        if (d_[q] > up_ && after < end_ && d_[after] < w_ && q > start_)
            --q; // a one-sample spike: its edge is where the data left the low level
        long s = q, p = q;
        // Eight samples at a time while none reaches the upper level: only the last one at or
        // below the middle level counts, looked for in the groups that hold one.
        for (; end_ - p >= 8; p += 8) {
            F4 a, b;
            std::memcpy(&a, d_ + p, sizeof a);
            std::memcpy(&b, d_ + p + 4, sizeof b);
            const F4 up = splat(up_up_), mid = splat(w_down_), top = splat(FLT_MAX), bottom = splat(-FLT_MAX);
            if (any(((a >= up) & (a < top)) | ((b >= up) & (b < top))))
                break;
            if (any(((a <= mid) & (a >= bottom) & (a < up)) | ((b <= mid) & (b >= bottom) & (b < up)))) {
                for (long j = p + 7; j >= p; --j) {
                    const float x = d_[j];
                    if (x <= w_down_ && x >= -FLT_MAX && x < up_up_) {
                        s = j;
                        break;
                    }
                }
            }
        }
        for (; p < end_; ++p) {
            const float x = d_[p];
            if (x >= up_) {
                if (!meas_sample_missing(x))
                    break;
            } else if (x <= w_ && x >= -FLT_MAX) {
                s = p;
            }
        }
        out.add(MEAS_EDGE_RISING, (q + s) / 2);
        return p;
    }

    long falling(long i, EdgeWriter& out) const {
        long q = reach_down(i);
        if (q >= end_)
            return -1;
        const long after = next(q + 1);
        if (d_[q] < down_ && after < end_ && d_[after] > w_ && d_[after] < FLT_MAX && q > start_)
            --q;
        long s = q, p = q;
        for (; end_ - p >= 8; p += 8) {
            F4 a, b;
            std::memcpy(&a, d_ + p, sizeof a);
            std::memcpy(&b, d_ + p + 4, sizeof b);
            const F4 down = splat(down_down_), mid = splat(w_up_), top = splat(FLT_MAX), bottom = splat(-FLT_MAX);
            if (any(((a <= down) & (a >= bottom) & (a < top)) | ((b <= down) & (b >= bottom) & (b < top))))
                break;
            if (any(((a >= mid) & (a < top) & (a > down)) | ((b >= mid) & (b < top) & (b > down)))) {
                for (long j = p + 7; j >= p; --j) {
                    const float x = d_[j];
                    if (x >= w_up_ && x < FLT_MAX && x > down_down_) {
                        s = j;
                        break;
                    }
                }
            }
        }
        for (; p < end_; ++p) {
            const float x = d_[p];
            if (x <= down_) {
                if (!meas_sample_missing(x))
                    break;
            } else if (x >= w_ && x < FLT_MAX) {
                s = p;
            }
        }
        out.add(MEAS_EDGE_FALLING, (q + s) / 2);
        return p;
    }

    void run(EdgeWriter& out) const {
        long i = next(start_);
        if (i >= end_)
            return;
        bool high = false;
        const double x = d_[i];
        if (x >= up_) {
            high = true;
        } else if (x <= down_) {
            high = false;
        } else {
            // Starting inside the band: the first edge is where the data crossed the middle
            // level on its way out of the band.
            long k = i;
            while (k < end_ && (meas_sample_missing(d_[k]) || (d_[k] > down_ && d_[k] < up_)))
                ++k;
            if (k >= end_) {
                high = false;
            } else if (d_[k] >= up_) {
                long j = prev(k);
                while (j >= i && (meas_sample_missing(d_[j]) || d_[j] >= w_))
                    --j;
                if (j >= i)
                    out.add(MEAS_EDGE_RISING, j);
                high = true;
                i = k;
            } else {
                long j = prev(k);
                while (j >= i && (meas_sample_missing(d_[j]) || d_[j] <= w_))
                    --j;
                if (j >= i)
                    out.add(MEAS_EDGE_FALLING, j);
                high = false;
                i = k;
            }
        }
        while (i >= 0 && i < end_ && !out.full()) {
            i = high ? falling(i, out) : rising(i, out);
            high = !high;
        }
    }

private:
    // For a float x: x >= v exactly when x >= float_at_or_above(v), and x <= v exactly when
    // x <= float_at_or_below(v).
    static float float_at_or_above(double v) {
        float f = float(v);
        if (double(f) < v)
            f = std::nextafter(f, HUGE_VALF);
        return f;
    }
    static float float_at_or_below(double v) {
        float f = float(v);
        if (double(f) > v)
            f = std::nextafter(f, -HUGE_VALF);
        return f;
    }

    const float* d_;
    long start_, end_;
    double w_, up_, down_;
    float w_up_, w_down_, up_up_, down_down_;
};

} // namespace

int meas_find_edges(uint8_t s, const float* data, uint32_t start, uint32_t end) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !data || start >= end)
        return 0;
    const meas_level_stats& st = c.stats[s];
    if (!set(st.top) || !set(st.base) || !set(st.max) || !set(st.min))
        return 0;
    const meas_source_info& in = c.src[s];
    const meas_thresh_cfg& th = c.thresh[s];
    const double lo = st.base, hi = st.top, span = hi - lo;
    const double u = meas_adc_unit();
    // Too little swing: no edges. Tested before the middle level is expressed in percent of
    // the swing, which would divide by a zero span.
    if (double(st.max) - st.min < 10.0 * u || span < 6.0 * u)
        return 0;
    double w;
    int v;
    if (th.absolute) {
        if (in.scale == 0.0)
            return 0;
        w = meas_volts_to_code(in, th.middle);
        if (st.max < w)
            return 0;
        v = int(std::lround((w - lo) / span * 100.0));
    } else {
        v = int(th.middle);
        w = lo + span * th.middle / 100.0;
    }
    const int h = th.hysteresis;
    double up;
    int j;
    if (v + h < 100 || v < 96) {
        up = v + h < 100 ? w + span * h / 100.0 : w + span * (98 - v) / 100.0;
        j = h;
        if (h >= v)
            j = v < 5 ? v - 1 : v - 3;
    } else {
        up = w + span * (100 - v) / 100.0;
        j = h >= v ? v - 3 : h;
    }
    const double down = w - span * j / 100.0;
    EdgeWriter out{c.wa(s)};
    EdgeScan(data, long(start), long(end), w, up, down).run(out);
    return out.finish();
}

int meas_find_digital_edges(uint8_t s, const float* data, uint32_t start, uint32_t end) {
    MeasContext& c = meas_ctx();
    if (!c.source_ok(s) || !data || start >= end)
        return 0;
    EdgeWriter out{c.wa(s)};
    bool high = data[start] > 0.0f;
    for (uint32_t l = start + 1; l < end && !out.full(); ++l) {
        const bool now = data[l] > 0.0f;
        if (now == high)
            continue;
        const long at = long(l) - 1 > long(start) ? long(l) - 1 : long(l);
        out.add(now ? MEAS_EDGE_RISING : MEAS_EDGE_FALLING, at);
        high = now;
    }
    return out.finish();
}
