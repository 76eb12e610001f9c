#include "core/wave_display/wave_window/wave_draw.h"

#include "base/console_log.h"
#include "core/wave_display/FrameRing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

// Allocated by the first window with a ring frame's size, then traded with the ring's write
// frame at each hand-over; the block it holds is never freed (the ring owns the others).
std::atomic<std::uint32_t*> g_screen{nullptr};
constexpr std::size_t kBlockWords = std::size_t(FrameRing::kAllocWidth) * FrameRing::kAllocHeight;
static_assert(kBlockWords >= std::size_t(kScreenPixels), "a ring frame holds the screen buffer");

// Rows beyond these would not fit an int; a value that far off the screen is clamped first.
int row_of(double v, int h) {
    double r = wave_y_from_code(v, h);
    r = std::clamp(r, -1e6, 1e6);
    return static_cast<int>(r);
}

// Glyph rows 0..10 over columns 0..8; every other bit is clear.
bool glyph_bit(int glyph, int row, int col) {
    if (row > 10 || col > 8)
        return false;
    if (row == 0)
        return true;
    const int k = (row - 1) / 2;
    if (glyph == 0)
        return col >= k && col <= 8 - k;
    return col == k || col == 8 - k;
}

float sane_step(float step) {
    return step > 0.0f && std::isfinite(step) ? step : 1.0f;
}

// get_pix_ptr with the buffer's address taken once for a whole primitive: the same pixel for
// an offset inside the buffer, null outside it (the caller then asks get_pix_ptr, which
// reports the offset as usual).
inline std::uint32_t* pixel_in(std::uint32_t* buf, int x, int y) {
    const int offset = int(std::int16_t(x)) + int(std::int16_t(y)) * kScreenWidth;
    return offset >= 0 && offset <= kScreenPixels - 1 ? buf + offset : nullptr;
}

} // namespace

std::uint32_t* get_screen_buffer() {
    return g_screen.load(std::memory_order_acquire);
}

std::uint32_t* ensure_screen_buffer() {
    std::uint32_t* p = g_screen.load(std::memory_order_acquire);
    if (!p) {
        auto* fresh = new std::uint32_t[kBlockWords]();
        if (g_screen.compare_exchange_strong(p, fresh))
            p = fresh;
        else
            delete[] fresh;
    }
    return p;
}

bool hand_screen_buffer_to(FrameRing* ring) {
    std::uint32_t* mine = g_screen.load(std::memory_order_acquire);
    if (!ring || !mine)
        return false;
    g_screen.store(ring->exchange_write_pixels(mine), std::memory_order_release);
    return true;
}

std::uint32_t* get_pix_ptr(std::int16_t x, std::int16_t y) {
    std::uint32_t* buf = get_screen_buffer();
    if (!buf) {
        DEBUG_HEADER();
        log_error("x = %d.....y = %d\r\n", x, y);
        return nullptr;
    }
    const int offset = int(x) + int(y) * kScreenWidth;
    if (offset > kScreenPixels - 1) {
        DEBUG_HEADER();
        log_error("x = %d.....y = %d, offset = %d\r\n", x, y, offset);
        return nullptr;
    }
    if (offset < 0)
        return nullptr;
    return buf + offset;
}

bool draw_line_clipped(const WaveRect& rect, int x0, int y0, int x1, int y1, std::uint32_t colour,
                       bool dashed) {
    const int left = rect.x, top = rect.y;
    const int right = std::max(left, rect.x + rect.width - 1);
    const int bottom = std::max(top, rect.y + rect.height - 1);
    x0 = std::clamp(x0, left, right);
    x1 = std::clamp(x1, left, right);
    y0 = std::clamp(y0, top, bottom);
    y1 = std::clamp(y1, top, bottom);

    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (int step = 0;; ++step) {
        if (!dashed || step % 9 < 5) {
            std::uint32_t* p = get_pix_ptr(std::int16_t(x0), std::int16_t(y0));
            if (!p)
                return false;
            *p = colour;
        }
        if (x0 == x1 && y0 == y1)
            return true;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

int draw_glyph(int x, int y, int glyph, std::uint32_t colour) {
    if (x > kScreenWidth - 1 || glyph > 1 || glyph < 0 || y < 0)
        return glyph;
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < 24; ++c) {
            if (x + c > kScreenWidth - 1)
                break; // the rest of this row is off the screen
            if (!glyph_bit(glyph, r, c))
                continue;
            if (std::uint32_t* p = get_pix_ptr(std::int16_t(x + c), std::int16_t(y + r)))
                *p = colour;
        }
    }
    return y + 24;
}

namespace {

// One routine for both directions: `along` runs over the line, `across` is its fixed
// coordinate, `limit` the extent along it (1000 columns or 424 rows).
template <class Put> bool dotted(int from, int to, float step, int limit, Put put) {
    from = std::clamp(from, 0, limit);
    to = std::clamp(to, 0, limit);
    step = sane_step(step);
    // The k-th point lies floor(k * step) from the start. For a whole step below the extent
    // every product k * step up to the limit is exact in float: the points are step apart.
    const bool whole = step <= float(limit) && step == std::floor(step);
    const int istep = whole ? int(step) : 0;
    if (to < from) {
        for (long k = 0;; ++k) {
            int p = from - (whole ? int(k) * istep : static_cast<int>(std::floor(float(k) * step)));
            if (p < to)
                p = to;
            if (!put(p))
                return false;
            if (p == to)
                return true;
        }
    }
    if (to > from) {
        for (long k = 0;; ++k) {
            const int p = from + (whole ? int(k) * istep : static_cast<int>(std::floor(float(k) * step)));
            if (p >= to)
                break;
            if (!put(p))
                return false;
        }
        return put(to - 1);
    }
    return true;
}

} // namespace

bool draw_hline(int from, int to, int y, std::uint32_t colour, float step) {
    y = std::min(y, kScreenHeight - 1);
    std::uint32_t* const buf = get_screen_buffer();
    return dotted(from, to, step, kScreenWidth, [&](int x) {
        // Column 1000 (a line drawn leftwards from the right edge) would land on the next
        // row's first pixel: it is not part of this row and is left out.
        if (x > kScreenWidth - 1)
            return true;
        std::uint32_t* p = buf ? pixel_in(buf, x, y) : nullptr;
        if (!p && !(p = get_pix_ptr(std::int16_t(x), std::int16_t(y))))
            return false;
        *p = colour;
        return true;
    });
}

bool draw_vline(int from, int to, int x, std::uint32_t colour, float step) {
    x = std::min(x, kScreenWidth - 1);
    std::uint32_t* const buf = get_screen_buffer();
    return dotted(from, to, step, kScreenHeight, [&](int y) {
        std::uint32_t* p = buf ? pixel_in(buf, x, y) : nullptr;
        if (!p && !(p = get_pix_ptr(std::int16_t(x), std::int16_t(y))))
            return false;
        *p = colour;
        return true;
    });
}

bool decimate_min_max(const float* src, int n, float* min_out, float* max_out, int m) {
    if (m <= 0)
        return true;
    const float ratio = float(n) / float(m);
    long next = 0; // first sample not yet consumed
    for (int j = 0; j < m; ++j) {
        const long last = static_cast<long>(std::floor(float(j) * ratio));
        if (last >= n)
            break;
        if (ratio < 2.0f) {
            min_out[j] = max_out[j] = src[last];
            continue;
        }
        float lo = 4096.0f, hi = 0.0f;
        int counted = 0;
        for (; next <= last; ++next) {
            const float v = src[next];
            if (v == 0.0f || v == 4096.0f || v == kInvalidSample)
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++counted;
        }
        if (counted > 0) {
            min_out[j] = lo;
            max_out[j] = hi;
        }
    }
    return true;
}

bool decimate_checked(const float* src, int n, float* min_out, float* max_out, int m) {
    if (!src || !min_out || !max_out || n < m)
        return false;
    return decimate_min_max(src, n, min_out, max_out, m);
}

void compress_min_max(const float* src, int n, float* dst, int m) {
    if (!dst || !src || n < m || m > kScreenWidth || m <= 0)
        return;
    if (n == m) {
        for (int i = 0; i < m; ++i) {
            const float lo = src[i], hi = src[n + i];
            const bool bad = lo == kInvalidSample || hi == kInvalidSample;
            dst[i] = bad ? kInvalidSample : lo;
            dst[m + i] = bad ? kInvalidSample : hi;
        }
        return;
    }
    float a_lo[kScreenWidth], a_hi[kScreenWidth], b_lo[kScreenWidth], b_hi[kScreenWidth];
    std::fill_n(a_lo, m, kInvalidSample);
    std::fill_n(a_hi, m, kInvalidSample);
    std::fill_n(b_lo, m, kInvalidSample);
    std::fill_n(b_hi, m, kInvalidSample);
    decimate_min_max(src, n, a_lo, a_hi, m);
    decimate_min_max(src + n, n, b_lo, b_hi, m);
    for (int i = 0; i < m; ++i) {
        dst[i] = std::min({a_lo[i], a_hi[i], b_lo[i], b_hi[i]});
        dst[m + i] = std::max({a_lo[i], a_hi[i], b_lo[i], b_hi[i]});
    }
}

void line_wave(WaveWindow*, const float* src, long start, std::uint32_t colour, int n, const WaveRect& rect) {
    if (!src) {
        log_error("src is null\r\n");
        return;
    }
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const int c = rect.width % kScreenWidth == 0 ? kScreenWidth : rect.width % kScreenWidth;
    float cols[2 * kScreenWidth];
    std::fill_n(cols, 2 * c, kInvalidSample);
    compress_min_max(src, n, cols, c);
    const float* mins = cols;
    const float* maxs = cols + c;

    const long i0 = n > 0 ? ((start * c / n) % c + c) % c : 0;
    const int h = rect.height;
    // Each column's ends are drawn from the rows of its own minimum and maximum and of its
    // neighbour's: every value's row is taken once, side by side (the division vectorises).
    int row_lo[kScreenWidth], row_hi[kScreenWidth];
    for (int i = 0; i < c; ++i) {
        row_lo[i] = row_of(std::min(mins[i], maxs[i]), h);
        row_hi[i] = row_of(std::max(mins[i], maxs[i]), h);
    }
    const int rail_lo = row_of(0.0f, h), rail_hi = row_of(4096.0f, h);
    float prev_max = maxs[i0], prev_min = mins[i0];
    int prev_max_row = row_of(prev_max, h), prev_min_row = row_of(prev_min, h);
    std::uint32_t* const buf = get_screen_buffer();
    std::uint32_t* const end = buf ? buf + kScreenPixels : nullptr;
    long i = i0;
    for (int k = 0; k < c; ++k, i = i + 1 == c ? 0 : i + 1) {
        if (maxs[i] == kInvalidSample || mins[i] == kInvalidSample) {
            prev_min = 0.0f;
            prev_max = 4096.0f;
            prev_min_row = rail_lo;
            prev_max_row = rail_hi;
            continue;
        }
        const float lo = std::min(mins[i], maxs[i]);
        const float hi = std::max(mins[i], maxs[i]);
        // The rows of std::min(prev_max, lo) and of the top value, the same values picked.
        int bottom = lo < prev_max ? row_lo[i] : prev_max_row;
        int top = prev_max < lo ? row_hi[i] : (hi < prev_min ? prev_min_row : row_hi[i]);
        if (bottom <= 0)
            bottom = 1;
        if (top <= 0)
            top = 1;
        bottom = std::min(bottom, h - 1);
        top = std::min(top, h - 1);
        std::uint32_t* p = buf ? pixel_in(buf, rect.x + k, rect.y + top) : nullptr;
        if (!p && !(p = get_pix_ptr(std::int16_t(rect.x + k), std::int16_t(rect.y + top)))) {
            log_error("get_pix_ptr error\r\n");
            return;
        }
        int rows = bottom - top;
        if (rows < 1)
            rows = 1;
        // The column's last row must stay inside the buffer as well.
        for (int r = 0; r < rows && p < end; ++r, p += kScreenWidth)
            *p = colour;
        prev_min = lo;
        prev_max = hi;
        prev_min_row = row_lo[i];
        prev_max_row = row_hi[i];
    }
}
