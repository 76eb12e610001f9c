// Render target, fills, rounded rectangles and rectangle drawing.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lv_draw_sw.h"
#include "lv_image_decoder.h"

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
} // namespace

void fill_area(const lv_area_t* area, const lv_area_t* clip, lv_color_t color, lv_opa_t opa) {
    if (opa < LV_OPA_MIN)
        return;
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, area, &c))
        return;
    int32_t w = lv_area_get_width(&a);
    if (opa > LV_OPA_MAX) {
        // Opaque spans are filled by the C library's wide-character fill, which stores whole
        // vector registers per step where a plain loop stores one pixel.
        color.ch.alpha = 0xFF;
        for (int32_t y = a.y1; y <= a.y2; y++)
            wmemset(reinterpret_cast<wchar_t*>(px_at(a.x1, (lv_coord_t)y)), (wchar_t)color.full, (size_t)w);
        return;
    }
    // Over opaque pixels (the usual case) the colour's share is precomputed and blue, green and
    // red are mixed side by side in 16-bit lanes: every lane stays below 65536, where
    // (v + 1 + ((v + 1) >> 8)) >> 8 equals v / 255, so no lane carries into the next.
    const uint64_t lanes = 0x00FF00FF00FFull;
    uint64_t ia = 255u - opa;
    uint64_t share = spread_channels(color.full) * opa + 0x007F007F007Full + 0x000100010001ull;
    auto mix = [&](lv_color_t* d) {
        if (d->ch.alpha == 0xFF) {
            uint64_t t = share + spread_channels(d->full) * ia;
            uint64_t q = ((t + ((t >> 8) & lanes)) >> 8) & lanes;
            d->full = 0xFF000000u | (uint32_t)((q & 0xFFu) | ((q >> 8) & 0xFF00u) | ((q >> 16) & 0xFF0000u));
        } else {
            blend_px(d, color, opa);
        }
    };
#if defined(__SSE2__)
    // The same lanes, four pixels at a time (SSE2 is part of every x86-64).
    const __m128i v_share = _mm_set_epi16(0, (short)(share >> 32), (short)(share >> 16), (short)share, 0,
                                          (short)(share >> 32), (short)(share >> 16), (short)share);
    const __m128i v_ia = _mm_set1_epi16((short)ia);
    const __m128i v_alpha = _mm_set1_epi32((int)0xFF000000u);
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int32_t y = a.y1; y <= a.y2; y++) {
        lv_color_t* row = px_at(a.x1, (lv_coord_t)y);
        int32_t x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, v_alpha), v_alpha)) != 0xFFFF) {
                for (int k = 0; k < 4; k++)
                    mix(row + x + k);
                continue;
            }
            __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), v_ia), v_share);
            __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), v_ia), v_share);
            lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(lo, hi), v_alpha));
        }
#endif
        for (; x < w; x++)
            mix(row + x);
    }
}

namespace {
// Coverage of the pixels of one corner square of radius r (the top-left one; the others are
// its mirror images), kept per radius: rounded rectangles are drawn with few distinct radii.
const uint8_t* corner_table(lv_coord_t r) {
    static std::vector<std::vector<uint8_t>> tables;
    if ((size_t)r >= tables.size())
        tables.resize((size_t)r + 1);
    std::vector<uint8_t>& t = tables[(size_t)r];
    if (t.empty()) {
        t.resize((size_t)r * r);
        for (int32_t j = 0; j < r; j++) {
            for (int32_t i = 0; i < r; i++) {
                float dx = (float)i + 0.5f - r, dy = (float)j + 0.5f - r;
                float cov = (float)r - std::sqrt(dx * dx + dy * dy) + 0.5f;
                t[(size_t)j * r + i] = cov <= 0 ? 0 : cov >= 1 ? 255 : (uint8_t)(cov * 255.0f + 0.5f);
            }
        }
    }
    return t.data();
}
} // namespace

namespace {
// Coverage along one row of a rounded rectangle: the corner table row is looked up once per
// row, so a pixel costs a compare and a load.
struct RowCoverage {
    int32_t x1 = 1, x2 = 0; // empty when the row misses the shape
    int32_t r = 0;
    const uint8_t* corner = nullptr; // table row of this row's corners; null between them

    RowCoverage(const lv_area_t* a, lv_coord_t radius, int32_t y) {
        if (y < a->y1 || y > a->y2)
            return;
        x1 = a->x1;
        x2 = a->x2;
        if (radius <= 0)
            return;
        r = radius;
        if (y < a->y1 + r)
            corner = corner_table(radius) + (size_t)(y - a->y1) * r;
        else if (y > a->y2 - r)
            corner = corner_table(radius) + (size_t)(a->y2 - y) * r;
    }
    uint32_t at(int32_t x) const {
        if (x < x1 || x > x2)
            return 0;
        if (!corner)
            return 255;
        if (x < x1 + r)
            return corner[x - x1];
        if (x > x2 - r)
            return corner[x2 - x];
        return 255;
    }
};
} // namespace

uint32_t rrect_cov(const lv_area_t* a, lv_coord_t r, int32_t x, int32_t y) {
    return RowCoverage(a, r, y).at(x);
}

namespace {
lv_coord_t clamp_radius(const lv_area_t* a, lv_coord_t r) {
    lv_coord_t m = (lv_coord_t)(LV_MIN(lv_area_get_width(a), lv_area_get_height(a)) / 2);
    return r > m ? m : (r < 0 ? 0 : r);
}
} // namespace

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
    // Rows between the corners are plain spans.
    lv_area_t mid = {area->x1, (lv_coord_t)(area->y1 + r), area->x2, (lv_coord_t)(area->y2 - r)};
    fill_area(&mid, &a, color, opa);
    for (int32_t y = a.y1; y <= a.y2; y++) {
        if (y >= mid.y1 && y <= mid.y2)
            continue;
        // Only the corner columns need coverage, read straight from the corner table's row
        // (mirrored on the right); the span between them is plain.
        const uint8_t* corner =
            corner_table(r) + (size_t)(y < area->y1 + r ? y - area->y1 : area->y2 - y) * (size_t)r;
        lv_color_t* row = px_at(a.x1, (lv_coord_t)y);
        int32_t left_end = LV_MIN(a.x2, area->x1 + r - 1);
        for (int32_t x = a.x1; x <= left_end; x++) {
            uint32_t cov = corner[x - area->x1];
            if (cov)
                blend_px(row + (x - a.x1), color, mul_opa(opa, cov));
        }
        lv_area_t span = {(lv_coord_t)(area->x1 + r), (lv_coord_t)y, (lv_coord_t)(area->x2 - r),
                          (lv_coord_t)y};
        fill_area(&span, &a, color, opa);
        for (int32_t x = LV_MAX(a.x1, area->x2 - r + 1); x <= a.x2; x++) {
            uint32_t cov = corner[area->x2 - x];
            if (cov)
                blend_px(row + (x - a.x1), color, mul_opa(opa, cov));
        }
    }
}

void fill_ring(const lv_area_t* outer, lv_coord_t r_out, const lv_area_t* inner, lv_coord_t r_in,
               const lv_area_t* clip, lv_color_t color, lv_opa_t opa) {
    if (opa < LV_OPA_MIN)
        return;
    r_out = clamp_radius(outer, r_out);
    r_in = clamp_radius(inner, r_in);
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, outer, &c))
        return;
    for (int32_t y = a.y1; y <= a.y2; y++) {
        RowCoverage rc_out(outer, r_out, y), rc_in(inner, r_in, y);
        lv_color_t* row = px_at(a.x1, (lv_coord_t)y);
        // Where the inner shape fully covers a row's middle, only its two ends are drawn.
        int32_t skip_from = INT32_MAX, skip_to = INT32_MIN;
        if (y >= inner->y1 + r_in && y <= inner->y2 - r_in) {
            skip_from = inner->x1;
            skip_to = inner->x2;
        } else if (y >= inner->y1 && y <= inner->y2) {
            skip_from = inner->x1 + r_in;
            skip_to = inner->x2 - r_in;
        }
        // Rows above or below the inner shape are solid between the outer corners.
        int32_t solid_from = INT32_MAX, solid_to = INT32_MIN;
        if (y < inner->y1 || y > inner->y2) {
            solid_from = outer->x1 + r_out;
            solid_to = outer->x2 - r_out;
        }
        for (int32_t x = a.x1; x <= a.x2; x++) {
            if (x >= skip_from && x <= skip_to) {
                x = skip_to;
                continue;
            }
            if (x >= solid_from && x <= solid_to) {
                lv_area_t span = {(lv_coord_t)x, (lv_coord_t)y, (lv_coord_t)LV_MIN(solid_to, a.x2),
                                  (lv_coord_t)y};
                fill_area(&span, &a, color, opa);
                x = span.x2;
                continue;
            }
            uint32_t co = rc_out.at(x);
            if (!co)
                continue;
            uint32_t cov = co * (255 - rc_in.at(x)) / 255;
            if (cov)
                blend_px(row + (x - a.x1), color, mul_opa(opa, cov));
        }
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
float rrect_distance(float px, float py, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    float ox = std::fmax(qx, 0.0f), oy = std::fmax(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0f) - r;
}

// The shadow fades linearly across its width, centred on the edge of the (moved, spread)
// shape; what lies under the object itself is left for the object to cover.
void draw_shadow(const lv_area_t* coords, const lv_area_t* clip, lv_coord_t r, const lv_draw_rect_dsc_t* dsc) {
    lv_coord_t sp = dsc->shadow_spread;
    lv_area_t shape = {(lv_coord_t)(coords->x1 + dsc->shadow_ofs_x - sp), (lv_coord_t)(coords->y1 + dsc->shadow_ofs_y - sp),
                       (lv_coord_t)(coords->x2 + dsc->shadow_ofs_x + sp), (lv_coord_t)(coords->y2 + dsc->shadow_ofs_y + sp)};
    if (shape.x1 > shape.x2 || shape.y1 > shape.y2)
        return;
    float half = (float)dsc->shadow_width / 2.0f;
    lv_coord_t reach = (lv_coord_t)(dsc->shadow_width / 2 + 1);
    lv_area_t ext = {(lv_coord_t)(shape.x1 - reach), (lv_coord_t)(shape.y1 - reach), (lv_coord_t)(shape.x2 + reach),
                     (lv_coord_t)(shape.y2 + reach)};
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, &ext, &c))
        return;
    float cx = (shape.x1 + shape.x2 + 1) / 2.0f, cy = (shape.y1 + shape.y2 + 1) / 2.0f;
    float hx = lv_area_get_width(&shape) / 2.0f, hy = lv_area_get_height(&shape) / 2.0f;
    float rr = std::fmin((float)(r + sp), std::fmin(hx, hy));
    if (rr < 0)
        rr = 0;
    for (int32_t y = a.y1; y <= a.y2; y++) {
        lv_color_t* row = px_at(a.x1, (lv_coord_t)y);
        for (int32_t x = a.x1; x <= a.x2; x++) {
            uint32_t under = rrect_cov(coords, r, x, y);
            if (under == 255) {
                // Straight on through the object's middle: jump to its right corner columns.
                if (y >= coords->y1 + r && y <= coords->y2 - r && x < coords->x2 - r)
                    x = LV_MIN(a.x2, coords->x2 - r);
                continue;
            }
            float d = rrect_distance(x + 0.5f, y + 0.5f, cx, cy, hx, hy, rr);
            float k = half > 0 ? 0.5f - d / (2.0f * half) : (d <= 0 ? 1.0f : 0.0f);
            if (k <= 0)
                continue;
            if (k > 1)
                k = 1;
            uint32_t cov = (uint32_t)(k * 255.0f + 0.5f) * (255 - under) / 255;
            if (cov)
                blend_px(row + (x - a.x1), dsc->shadow_color, mul_opa(dsc->shadow_opa, cov));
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
