// Render target, fills, rounded rectangles and rectangle drawing.
//
// Shapes are drawn row by row in runs: a run of one colour at one alpha is mixed (or, when
// it covers, stored) in one go; only the few pixels at a rounded edge or a blurred rim take
// their own coverage.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/lv_draw_sw.h"
#include "toolkit/lv_image_decoder.h"

static_assert(sizeof(wchar_t) == sizeof(lv_color_t), "opaque spans are filled as wide characters");

namespace tk_sw {
tk_draw_target_t g_target = {nullptr, {0, 0, -1, -1}};

bool clip_to_target(const lv_area_t* clip, lv_area_t* res) {
    if (!g_target.buf)
        return false;
    return _lv_area_intersect(res, clip, &g_target.area);
}

namespace {
// Blue, green and red of a pixel word, each in its own 16-bit lane.
inline uint64_t spread_channels(uint32_t px) {
    return (px & 0xFFu) | ((uint64_t)(px & 0xFF00u) << 8) | ((uint64_t)(px & 0xFF0000u) << 16);
}

// Mixes one colour at one alpha into runs of pixels, with the same result as blend_px on
// each pixel.
//
// Over transparent pixels the colour is stored with the alpha. Over opaque pixels (the usual
// case) the colour's share is precomputed and blue, green and red are mixed side by side in
// 16-bit lanes: every lane stays below 65536, where
// (v + 1 + ((v + 1) >> 8)) >> 8 equals v / 255, so no lane carries into the next.
class RunMixer {
  public:
    RunMixer(lv_color_t color, uint32_t a) : color_(color), a_(a) {
        color_.ch.alpha = 0xFF;
        opaque_ = color_.full;
        ia_ = 255u - (a > 255 ? 255 : a);
        share_ = spread_channels(color.full) * (a > 255 ? 255 : a) + 0x007F007F007Full + 0x000100010001ull;
#if defined(__SSE2__)
        v_share_ = _mm_set_epi16(0, (short)(share_ >> 32), (short)(share_ >> 16), (short)share_, 0,
                                 (short)(share_ >> 32), (short)(share_ >> 16), (short)share_);
        v_ia_ = _mm_set1_epi16((short)ia_);
        v_over_clear_ = _mm_set1_epi32((int)((opaque_ & 0x00FFFFFFu) | (a > 255 ? 255u : a) << 24));
#endif
    }

    // Pixels d[0] .. d[n - 1]; the few pixels of a border's side are stored in place.
    void run(lv_color_t* d, int32_t n) const {
        if (a_ >= 255 && n <= 4) {
            for (int32_t i = 0; i < n; i++)
                d[i].full = opaque_;
            return;
        }
        run_long(d, n);
    }

  private:
    __attribute__((noinline)) void run_long(lv_color_t* d, int32_t n) const {
        if (n <= 0 || a_ == 0)
            return;
        if (a_ >= 255) {
            // Covering runs are filled by the C library's wide-character fill, which stores
            // whole vector registers per step.
            if (n < 8) {
                for (int32_t i = 0; i < n; i++)
                    d[i].full = opaque_;
            } else {
                wmemset(reinterpret_cast<wchar_t*>(d), (wchar_t)opaque_, (size_t)n);
            }
            return;
        }
        int32_t x = 0;
#if defined(__SSE2__)
        // Four pixels at a time (SSE2 is part of every x86-64).
        const __m128i v_alpha = _mm_set1_epi32((int)0xFF000000u);
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= n; x += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            const __m128i alpha = _mm_and_si128(v, v_alpha);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, v_alpha)) != 0xFFFF) {
                // Over fully transparent pixels the colour is stored with the alpha as its own.
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v_over_clear_);
                    continue;
                }
                for (int k = 0; k < 4; k++)
                    mix(d + x + k);
                continue;
            }
            __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), v_ia_), v_share_);
            __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), v_ia_), v_share_);
            lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                             _mm_or_si128(_mm_packus_epi16(lo, hi), v_alpha));
        }
#endif
        for (; x < n; x++)
            mix(d + x);
    }

    void mix(lv_color_t* d) const {
        if (d->ch.alpha == 0xFF) {
            const uint64_t lanes = 0x00FF00FF00FFull;
            uint64_t t = share_ + spread_channels(d->full) * ia_;
            uint64_t q = ((t + ((t >> 8) & lanes)) >> 8) & lanes;
            d->full = 0xFF000000u | (uint32_t)((q & 0xFFu) | ((q >> 8) & 0xFF00u) | ((q >> 16) & 0xFF0000u));
        } else {
            blend_px(d, color_, a_);
        }
    }

    lv_color_t color_;
    uint32_t a_;
    uint32_t opaque_;
    uint64_t ia_;
    uint64_t share_;
#if defined(__SSE2__)
    __m128i v_share_, v_ia_;
    __m128i v_over_clear_; // the colour at the alpha, as it lands on a transparent pixel
#endif
};

// One row of the draw target, addressed by screen column, cut to the columns [x1, x2].
struct Row {
    lv_color_t* first; // the pixel of column x1
    int32_t x1, x2;

    Row(const lv_area_t* a, int32_t y) : first(px_at(a->x1, (lv_coord_t)y)), x1(a->x1), x2(a->x2) {}

    lv_color_t* at(int32_t x) const { return first + (x - x1); }
    void run(int32_t from, int32_t to, const RunMixer& m) const {
        from = LV_MAX(from, x1);
        to = LV_MIN(to, x2);
        if (from <= to)
            m.run(at(from), to - from + 1);
    }
};
} // namespace

void fill_area(const lv_area_t* area, const lv_area_t* clip, lv_color_t color, lv_opa_t opa) {
    if (opa < LV_OPA_MIN)
        return;
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, area, &c))
        return;
    // A plain fill covers outright above LV_OPA_MAX.
    RunMixer m(color, opa > LV_OPA_MAX ? 255u : opa);
    int32_t w = lv_area_get_width(&a);
    for (int32_t y = a.y1; y <= a.y2; y++)
        m.run(px_at(a.x1, (lv_coord_t)y), w);
}

namespace {
// Coverage of the pixels of one corner square of radius r (the top-left one; the others are
// its mirror images), kept per radius: rounded rectangles are drawn with few distinct radii.
// Along a table row coverage grows towards the middle; per row the table keeps where the
// lit part starts and where the fully covered part starts, so only the columns between take
// their own coverage.
struct CornerTable {
    int32_t r = 0;
    std::vector<uint8_t> cov;  // r rows of r
    std::vector<int32_t> lit;  // per row: leading columns of no coverage
    std::vector<int32_t> full; // per row: the first column from which the row is fully covered
};

const CornerTable* corner_table(lv_coord_t r) {
    static std::vector<std::unique_ptr<CornerTable>> tables;
    if (r <= 0)
        return nullptr;
    if ((size_t)r >= tables.size())
        tables.resize((size_t)r + 1);
    std::unique_ptr<CornerTable>& t = tables[(size_t)r];
    if (!t) {
        t = std::make_unique<CornerTable>();
        t->r = r;
        t->cov.resize((size_t)r * r);
        t->lit.resize((size_t)r);
        t->full.resize((size_t)r);
        for (int32_t j = 0; j < r; j++) {
            uint8_t* row = &t->cov[(size_t)j * r];
            for (int32_t i = 0; i < r; i++) {
                float dx = (float)i + 0.5f - r, dy = (float)j + 0.5f - r;
                float cov = (float)r - std::sqrt(dx * dx + dy * dy) + 0.5f;
                row[i] = cov <= 0 ? 0 : cov >= 1 ? 255 : (uint8_t)(cov * 255.0f + 0.5f);
            }
            int32_t lit = 0;
            while (lit < r && row[lit] == 0)
                lit++;
            int32_t full = r;
            while (full > 0 && row[full - 1] == 255)
                full--;
            t->lit[(size_t)j] = lit;
            t->full[(size_t)j] = LV_MAX(full, lit);
        }
    }
    return t.get();
}

// One row of a rounded rectangle: no coverage outside [lo, hi], full coverage in [fl, fr],
// and between them the corner table's coverage (mirrored on the right).
struct ShapeRow {
    int32_t x1 = 0, x2 = -1; // the shape's columns
    int32_t lo = 1, fl = 1, fr = 0, hi = 0;
    const uint8_t* corner = nullptr;

    bool empty() const { return lo > hi; }
    uint32_t at(int32_t x) const {
        if (x < lo || x > hi)
            return 0;
        if (x >= fl && x <= fr)
            return 255;
        return x < fl ? corner[x - x1] : corner[x2 - x];
    }
};

// A rounded rectangle with its radius already fitted to it.
struct Shape {
    const lv_area_t* a;
    int32_t r;
    const CornerTable* t;

    Shape(const lv_area_t* area, lv_coord_t radius)
        : a(area), r(radius > 0 ? radius : 0), t(corner_table(r)) {}

    bool corner_row(int32_t y) const { return r > 0 && (y < a->y1 + r || y > a->y2 - r); }

    ShapeRow row(int32_t y) const {
        ShapeRow s;
        if (y < a->y1 || y > a->y2)
            return s;
        s.x1 = a->x1;
        s.x2 = a->x2;
        if (!corner_row(y)) {
            s.lo = s.fl = a->x1;
            s.fr = s.hi = a->x2;
            return s;
        }
        int32_t j = y < a->y1 + r ? y - a->y1 : a->y2 - y;
        s.corner = &t->cov[(size_t)j * r];
        s.lo = a->x1 + t->lit[(size_t)j];
        s.fl = a->x1 + t->full[(size_t)j];
        s.fr = a->x2 - t->full[(size_t)j];
        s.hi = a->x2 - t->lit[(size_t)j];
        return s;
    }
};

lv_coord_t clamp_radius(const lv_area_t* a, lv_coord_t r) {
    lv_coord_t m = (lv_coord_t)(LV_MIN(lv_area_get_width(a), lv_area_get_height(a)) / 2);
    return r > m ? m : (r < 0 ? 0 : r);
}

// Pixels [from, to] of a row, each at its own coverage cov(x).
template <typename Cov>
inline void edge_px(const Row& row, int32_t from, int32_t to, lv_color_t color, lv_opa_t opa, Cov cov) {
    from = LV_MAX(from, row.x1);
    to = LV_MIN(to, row.x2);
    for (int32_t x = from; x <= to; x++) {
        uint32_t c = cov(x);
        if (c)
            blend_px(row.at(x), color, mul_opa(opa, c));
    }
}

// One row of a rounded rectangle: the corner columns blend their coverage (fully covered
// ones at the opacity itself, `edge`), the columns between them are a plain fill (`plain`).
void shape_row(const Row& row, const Shape& s, int32_t y, lv_color_t color, lv_opa_t opa,
               const RunMixer& edge, const RunMixer& plain) {
    ShapeRow sr = s.row(y);
    const lv_area_t* a = s.a;
    auto cov = [&sr](int32_t x) { return sr.at(x); };
    edge_px(row, sr.lo, sr.fl - 1, color, opa, cov);
    row.run(sr.fl, a->x1 + s.r - 1, edge);
    row.run(a->x1 + s.r, a->x2 - s.r, plain);
    row.run(a->x2 - s.r + 1, sr.fr, edge);
    edge_px(row, sr.fr + 1, sr.hi, color, opa, cov);
}
} // namespace

uint32_t rrect_cov(const lv_area_t* a, lv_coord_t r, int32_t x, int32_t y) {
    return Shape(a, r).row(y).at(x);
}

void fill_rrect(const lv_area_t* area, const lv_area_t* clip, lv_coord_t r, lv_color_t color, lv_opa_t opa) {
    if (opa < LV_OPA_MIN)
        return;
    r = clamp_radius(area, r);
    if (r == 0) {
        fill_area(area, clip, color, opa);
        return;
    }
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, area, &c))
        return;
    Shape s(area, r);
    RunMixer edge(color, opa), plain(color, opa > LV_OPA_MAX ? 255u : opa);
    for (int32_t y = a.y1; y <= a.y2; y++) {
        Row row(&a, y);
        if (!s.corner_row(y))
            row.run(a.x1, a.x2, plain); // rows between the corners are plain spans
        else
            shape_row(row, s, y, color, opa, edge, plain);
    }
}

void fill_ring(const lv_area_t* outer, lv_coord_t r_out, const lv_area_t* inner, lv_coord_t r_in,
               const lv_area_t* clip, lv_color_t color, lv_opa_t opa) {
    if (opa < LV_OPA_MIN)
        return;
    // (An inner shape turned inside out, narrower than nothing, has no corners and covers nothing.)
    r_out = LV_MAX(clamp_radius(outer, r_out), 0);
    r_in = LV_MAX(clamp_radius(inner, r_in), 0);
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, outer, &c))
        return;
    Shape so(outer, r_out), si(inner, r_in);
    bool inner_cols = inner->x1 <= inner->x2;
    RunMixer edge(color, opa), plain(color, opa > LV_OPA_MAX ? 255u : opa);
    // Beside the inner shape a row falls into a left and a right piece, split at `mid`: the
    // outer and inner left corner columns lie at or before it, the right ones after it.
    int32_t mid = LV_MAX(outer->x1 + r_out - 1, inner->x1 + r_in - 1);
    bool split = inner_cols && mid < LV_MIN(outer->x2 - r_out + 1, inner->x2 - r_in + 1);
    // Rows where neither shape has a corner are two plain bands beside the inner shape.
    int32_t band_y1 = LV_MAX(outer->y1 + r_out, inner->y1 + r_in),
            band_y2 = LV_MIN(outer->y2 - r_out, inner->y2 - r_in);
    for (int32_t y = a.y1; y <= a.y2; y++) {
        Row row(&a, y);
        if (y >= band_y1 && y <= band_y2 && inner_cols) {
            row.run(outer->x1, LV_MIN(outer->x2, inner->x1 - 1), edge);
            row.run(LV_MAX(outer->x1, inner->x2 + 1), outer->x2, edge);
            continue;
        }
        if (y < inner->y1 || y > inner->y2) {
            // Rows above and below the inner shape: the outer shape's row.
            shape_row(row, so, y, color, opa, edge, plain);
            continue;
        }
        ShapeRow ro = so.row(y), ri = si.row(y);
        auto ring = [&ro, &ri](int32_t x) { return ro.at(x) * (255 - ri.at(x)) / 255; };
        if (!split) {
            edge_px(row, ro.lo, ro.hi, color, opa, ring);
            continue;
        }
        // Left piece, up to where the inner shape covers fully: the outer rim, the run where
        // only the ring is, the inner rim.
        int32_t s = ro.lo, e = LV_MIN(ri.fl - 1, mid);
        edge_px(row, s, LV_MIN(e, ro.fl - 1), color, opa, ring);
        row.run(LV_MAX(s, ro.fl), LV_MIN(e, ri.lo - 1), edge);
        edge_px(row, LV_MAX(LV_MAX(s, ro.fl), ri.lo), e, color, opa, ring);
        // Right piece, from where the inner shape stops covering fully: its mirror image.
        s = LV_MAX(ri.fr + 1, mid + 1);
        e = ro.hi;
        edge_px(row, s, LV_MIN(e, ri.hi), color, opa, ring);
        row.run(LV_MAX(s, ri.hi + 1), LV_MIN(e, ro.fr), edge);
        edge_px(row, LV_MAX(LV_MAX(s, ri.hi + 1), ro.fr + 1), e, color, opa, ring);
    }
}
} // namespace tk_sw

using namespace tk_sw;

void tk_draw_set_target(const tk_draw_target_t* target) {
    if (target)
        g_target = *target;
    else
        g_target = {nullptr, {0, 0, -1, -1}};
}

const tk_draw_target_t* tk_draw_get_target(void) {
    return &g_target;
}

void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t* dsc) {
    memset(dsc, 0, sizeof *dsc);
    dsc->bg_color = lv_color_white();
    dsc->border_color = lv_color_black();
    dsc->outline_color = lv_color_black();
    dsc->bg_opa = LV_OPA_COVER;
    dsc->border_opa = LV_OPA_COVER;
    dsc->outline_opa = LV_OPA_COVER;
    dsc->bg_img_opa = LV_OPA_COVER;
    dsc->shadow_color = lv_color_black();
    dsc->shadow_opa = LV_OPA_COVER;
    dsc->border_side = LV_BORDER_SIDE_FULL;
}

namespace {
// Signed distance of (px, py) from a rounded rectangle (negative inside).
// (The larger and smaller of two finite numbers, inline: a zero's sign does not reach the
// distance.)
inline float max_of(float a, float b) {
    return a > b ? a : b;
}
inline float min_of(float a, float b) {
    return a < b ? a : b;
}
float rrect_distance(float px, float py, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    float ox = max_of(qx, 0.0f), oy = max_of(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + min_of(max_of(qx, qy), 0.0f) - r;
}

// The shadow fades linearly across its width, centred on the edge of the (moved, spread)
// shape; what lies under the object itself is left for the object to cover.
//
// Along a row the shadow's strength never falls towards the shape's middle column and never
// rises past it, so each row has one stretch of its strongest value (the inside of the shape,
// or the part of a row above or below it that no corner rounds). That stretch is found by
// halving and blended as runs; only the fading rims take a distance each.
void draw_shadow(const lv_area_t* coords, const lv_area_t* clip, lv_coord_t r,
                 const lv_draw_rect_dsc_t* dsc) {
    lv_coord_t sp = dsc->shadow_spread;
    lv_area_t shape = {
        (lv_coord_t)(coords->x1 + dsc->shadow_ofs_x - sp), (lv_coord_t)(coords->y1 + dsc->shadow_ofs_y - sp),
        (lv_coord_t)(coords->x2 + dsc->shadow_ofs_x + sp), (lv_coord_t)(coords->y2 + dsc->shadow_ofs_y + sp)};
    if (shape.x1 > shape.x2 || shape.y1 > shape.y2)
        return;
    float half = (float)dsc->shadow_width / 2.0f;
    lv_coord_t reach = (lv_coord_t)(dsc->shadow_width / 2 + 1);
    lv_area_t ext = {(lv_coord_t)(shape.x1 - reach), (lv_coord_t)(shape.y1 - reach),
                     (lv_coord_t)(shape.x2 + reach), (lv_coord_t)(shape.y2 + reach)};
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, &ext, &c))
        return;
    float cx = (shape.x1 + shape.x2 + 1) / 2.0f, cy = (shape.y1 + shape.y2 + 1) / 2.0f;
    float hx = lv_area_get_width(&shape) / 2.0f, hy = lv_area_get_height(&shape) / 2.0f;
    float rr = std::fmin((float)(r + sp), std::fmin(hx, hy));
    if (rr < 0)
        rr = 0;
    const lv_color_t color = dsc->shadow_color;
    const lv_opa_t opa = dsc->shadow_opa;
    Shape under_shape(coords, r);
    // The column nearest the middle: strengths rise up to it and fall after it.
    int32_t xc = LV_MIN(LV_MAX((int32_t)std::floor(cx), (int32_t)a.x1), (int32_t)a.x2);
    std::vector<uint8_t> deep_row;
    for (int32_t y = a.y1; y <= a.y2; y++) {
        Row row(&a, y);
        // Strength of pixel x (0..255) before the object's own coverage is taken off.
        auto eval = [&](int32_t x) -> uint32_t {
            float d = rrect_distance(x + 0.5f, y + 0.5f, cx, cy, hx, hy, rr);
            float k = half > 0 ? 0.5f - d / (2.0f * half) : (d <= 0 ? 1.0f : 0.0f);
            if (k <= 0)
                return 0;
            if (k > 1)
                k = 1;
            return (uint32_t)(k * 255.0f + 0.5f);
        };
        // Rows far enough inside the shape's straight part, vertically, are all alike: where a
        // pixel's distance would depend on the row, the pixel lies deeper than the blur and is
        // at full strength anyway. Their strengths are taken once and looked up.
        float qy = std::fabs(y + 0.5f - cy) - (hy - rr);
        bool deep = qy <= 0 && qy <= rr - half;
        if (deep && deep_row.empty()) {
            deep_row.resize((size_t)(a.x2 - a.x1 + 1));
            for (int32_t x = a.x1; x <= a.x2; x++)
                deep_row[(size_t)(x - a.x1)] = (uint8_t)eval(x);
        }
        auto strength = [&](int32_t x) -> uint32_t { return deep ? deep_row[(size_t)(x - a.x1)] : eval(x); };
        uint32_t top = strength(xc);
        if (top == 0)
            continue; // nothing on this row
        // The stretch [p1, p2] around xc where the strength is `top`.
        int32_t lo = a.x1, hi = xc;
        while (lo < hi) {
            int32_t m = lo + (hi - lo) / 2;
            if (strength(m) >= top)
                hi = m;
            else
                lo = m + 1;
        }
        int32_t p1 = lo;
        lo = xc;
        hi = a.x2;
        while (lo < hi) {
            int32_t m = hi - (hi - lo) / 2;
            if (strength(m) >= top)
                lo = m;
            else
                hi = m - 1;
        }
        int32_t p2 = lo;
        ShapeRow under = under_shape.row(y);
        auto px_cov = [&](int32_t x) -> uint32_t {
            uint32_t u = under.at(x);
            if (u == 255)
                return 0;
            return strength(x) * (255 - u) / 255;
        };
        // The rims, pixel by pixel (none where the object covers fully).
        auto rim = [&](int32_t from, int32_t to) {
            if (!under.empty()) {
                edge_px(row, from, LV_MIN(to, under.fl - 1), color, opa, px_cov);
                edge_px(row, LV_MAX(from, under.fr + 1), to, color, opa, px_cov);
            } else {
                edge_px(row, from, to, color, opa, px_cov);
            }
        };
        rim(a.x1, p1 - 1);
        rim(p2 + 1, a.x2);
        // The stretch: a run where the object is not, its own coverage at the object's rim.
        auto under_cov = [&](int32_t x) -> uint32_t {
            uint32_t u = under.at(x);
            return u == 255 ? 0 : top * (255 - u) / 255;
        };
        RunMixer m(color, mul_opa(opa, top));
        if (under.empty()) {
            row.run(p1, p2, m);
        } else {
            row.run(p1, LV_MIN(p2, under.lo - 1), m);
            edge_px(row, LV_MAX(p1, under.lo), LV_MIN(p2, under.fl - 1), color, opa, under_cov);
            edge_px(row, LV_MAX(p1, under.fr + 1), LV_MIN(p2, under.hi), color, opa, under_cov);
            row.run(LV_MAX(p1, under.hi + 1), p2, m);
        }
    }
}
} // namespace

void lv_draw_rect(const lv_area_t* coords, const lv_area_t* clip, const lv_draw_rect_dsc_t* dsc) {
    if (lv_area_get_width(coords) <= 0 || lv_area_get_height(coords) <= 0)
        return;
    lv_coord_t r = dsc->radius;
    lv_coord_t rmax = (lv_coord_t)(LV_MIN(lv_area_get_width(coords), lv_area_get_height(coords)) / 2);
    if (r > rmax)
        r = rmax;

    if (dsc->shadow_width > 0 && dsc->shadow_opa >= LV_OPA_MIN)
        draw_shadow(coords, clip, r, dsc);

    if (dsc->bg_opa >= LV_OPA_MIN)
        fill_rrect(coords, clip, r, dsc->bg_color, dsc->bg_opa);

    if (dsc->bg_img_src && dsc->bg_img_opa >= LV_OPA_MIN) {
        // The picture is centred on the object and cut to it.
        tk_img_view_t view;
        if (_tk_img_view(dsc->bg_img_src, &view)) {
            lv_draw_img_dsc_t img;
            lv_draw_img_dsc_init(&img);
            img.opa = dsc->bg_img_opa;
            lv_coord_t x = (lv_coord_t)(coords->x1 + (lv_area_get_width(coords) - view.w) / 2);
            lv_coord_t y = (lv_coord_t)(coords->y1 + (lv_area_get_height(coords) - view.h) / 2);
            lv_area_t at = {x, y, (lv_coord_t)(x + view.w - 1), (lv_coord_t)(y + view.h - 1)};
            lv_area_t c;
            if (_lv_area_intersect(&c, coords, clip))
                lv_draw_img(&at, &c, dsc->bg_img_src, &img);
        }
    }

    if (dsc->border_width > 0 && dsc->border_opa >= LV_OPA_MIN && dsc->border_side != LV_BORDER_SIDE_NONE) {
        lv_coord_t bw = dsc->border_width;
        lv_area_t in = *coords;
        // Sides without border: the inner shape reaches past the outer one there.
        lv_coord_t far = (lv_coord_t)(r + bw + 1);
        in.x1 = (lv_coord_t)(dsc->border_side & LV_BORDER_SIDE_LEFT ? in.x1 + bw : in.x1 - far);
        in.x2 = (lv_coord_t)(dsc->border_side & LV_BORDER_SIDE_RIGHT ? in.x2 - bw : in.x2 + far);
        in.y1 = (lv_coord_t)(dsc->border_side & LV_BORDER_SIDE_TOP ? in.y1 + bw : in.y1 - far);
        in.y2 = (lv_coord_t)(dsc->border_side & LV_BORDER_SIDE_BOTTOM ? in.y2 - bw : in.y2 + far);
        lv_coord_t r_in = (lv_coord_t)LV_MAX(0, r - bw);
        if (in.x1 > in.x2 || in.y1 > in.y2)
            fill_rrect(coords, clip, r, dsc->border_color, dsc->border_opa);
        else
            fill_ring(coords, r, &in, r_in, clip, dsc->border_color, dsc->border_opa);
    }

    if (dsc->outline_width > 0 && dsc->outline_opa >= LV_OPA_MIN) {
        lv_coord_t pad = dsc->outline_pad, ow = dsc->outline_width;
        lv_area_t in = {(lv_coord_t)(coords->x1 - pad), (lv_coord_t)(coords->y1 - pad),
                        (lv_coord_t)(coords->x2 + pad), (lv_coord_t)(coords->y2 + pad)};
        lv_area_t out = {(lv_coord_t)(in.x1 - ow), (lv_coord_t)(in.y1 - ow), (lv_coord_t)(in.x2 + ow),
                         (lv_coord_t)(in.y2 + ow)};
        lv_coord_t r_in = r > 0 ? (lv_coord_t)(r + pad) : 0;
        lv_coord_t r_out = r > 0 ? (lv_coord_t)(r_in + ow) : 0;
        fill_ring(&out, r_out, &in, r_in, clip, dsc->outline_color, dsc->outline_opa);
    }
}
