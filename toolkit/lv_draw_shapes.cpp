// Lines, polylines and arcs with anti-aliased edges.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/lv_draw_sw.h"

using namespace tk_sw;

namespace {
struct Seg {
    float ax, ay, bx, by;
};

// A segment with what its pixels share worked out once: its direction, squared length and
// length.
struct SegForm {
    float ax, ay, dx, dy, len2, len;
    explicit SegForm(const Seg& s)
        : ax(s.ax), ay(s.ay), dx(s.bx - s.ax), dy(s.by - s.ay), len2(dx * dx + dy * dy), len(std::sqrt(len2)) {}
};

// Coverage of pixel (x, y) by a segment of half width hw (rounded ends when `round`).
float seg_cov(const SegForm& s, float hw, bool round, float px, float py) {
    const float dx = s.dx, dy = s.dy, len2 = s.len2;
    float t = len2 > 0 ? ((px - s.ax) * dx + (py - s.ay) * dy) / len2 : 0.f;
    float dist;
    if (round || len2 == 0) {
        float tc = t < 0 ? 0 : (t > 1 ? 1 : t);
        float qx = s.ax + tc * dx - px, qy = s.ay + tc * dy - py;
        dist = std::sqrt(qx * qx + qy * qy);
    } else {
        const float len = s.len;
        // Square ends: the distance along the segment beyond an end counts as well.
        float along = t * len;
        float out = along < 0 ? -along : (along > len ? along - len : 0);
        float perp = std::fabs((px - s.ax) * dy - (py - s.ay) * dx) / len;
        float c1 = hw - perp + 0.5f;
        float c2 = 0.5f - out + 0.5f;
        c1 = c1 < 0 ? 0 : (c1 > 1 ? 1 : c1);
        c2 = c2 < 0 ? 0 : (c2 > 1 ? 1 : c2);
        return c1 * c2;
    }
    float c = hw - dist + 0.5f;
    return c < 0 ? 0 : (c > 1 ? 1 : c);
}

// The coverage byte seg_cov gives a pixel (0 where it gives none).
inline uint8_t cov_byte(float cv) {
    return cv <= 0 ? 0 : (uint8_t)(cv * 255.0f + 0.5f);
}

#if defined(__SSE2__)
// seg_cov for the four pixels (px .. px + 3, py) of a segment of some length, as coverage
// bytes in the low byte of each lane. Every step is the same single-precision operation as
// in seg_cov (division and square root are exactly rounded in both), so each pixel gets the
// very byte seg_cov gives it.
inline __m128i seg_cov4(const SegForm& s, float hw, bool round, float px, float py) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    const __m128 vx = _mm_add_ps(_mm_set1_ps(px), _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f));
    const __m128 ax = _mm_set1_ps(s.ax), ay = _mm_set1_ps(s.ay), dx = _mm_set1_ps(s.dx),
                 dy = _mm_set1_ps(s.dy);
    const __m128 rx = _mm_sub_ps(vx, ax), ry = _mm_set1_ps(py - s.ay);
    __m128 t = _mm_div_ps(_mm_add_ps(_mm_mul_ps(rx, dx), _mm_mul_ps(ry, dy)), _mm_set1_ps(s.len2));
    __m128 c;
    if (round) {
        __m128 tc = _mm_min_ps(_mm_max_ps(t, zero), one);
        __m128 qx = _mm_sub_ps(_mm_add_ps(ax, _mm_mul_ps(tc, dx)), vx);
        __m128 qy = _mm_sub_ps(_mm_add_ps(ay, _mm_mul_ps(tc, dy)), _mm_set1_ps(py));
        __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy)));
        c = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(hw), dist), half);
        c = _mm_min_ps(_mm_max_ps(c, zero), one);
    } else {
        const __m128 len = _mm_set1_ps(s.len);
        const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        __m128 along = _mm_mul_ps(t, len);
        __m128 before = _mm_cmplt_ps(along, zero), after = _mm_cmpgt_ps(along, len);
        __m128 out = _mm_or_ps(_mm_and_ps(before, _mm_sub_ps(zero, along)),
                               _mm_andnot_ps(before, _mm_and_ps(after, _mm_sub_ps(along, len))));
        __m128 perp =
            _mm_div_ps(_mm_and_ps(_mm_sub_ps(_mm_mul_ps(rx, dy), _mm_mul_ps(ry, dx)), abs_mask), len);
        __m128 c1 = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(hw), perp), half);
        __m128 c2 = _mm_add_ps(_mm_sub_ps(half, out), half);
        c1 = _mm_min_ps(_mm_max_ps(c1, zero), one);
        c2 = _mm_min_ps(_mm_max_ps(c2, zero), one);
        c = _mm_mul_ps(c1, c2);
    }
    __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), half));
    return _mm_and_si128(v, _mm_castps_si128(_mm_cmpgt_ps(c, zero)));
}
#endif

void draw_segments(const std::vector<Seg>& segs, const lv_area_t* clip, const lv_draw_line_dsc_t* dsc) {
    if (dsc->width <= 0 || dsc->opa < LV_OPA_MIN || segs.empty())
        return;
    lv_area_t c;
    if (!clip_to_target(clip, &c))
        return;
    float hw = (float)dsc->width / 2.0f;
    bool round = dsc->round_start || dsc->round_end;
    // Bounding box of all segments; each pixel takes the best coverage of any segment, so
    // joints are not blended twice.
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (const Seg& s : segs) {
        minx = std::fmin(minx, std::fmin(s.ax, s.bx));
        maxx = std::fmax(maxx, std::fmax(s.ax, s.bx));
        miny = std::fmin(miny, std::fmin(s.ay, s.by));
        maxy = std::fmax(maxy, std::fmax(s.ay, s.by));
    }
    lv_area_t box = {(lv_coord_t)std::floor(minx - hw - 1), (lv_coord_t)std::floor(miny - hw - 1),
                     (lv_coord_t)std::ceil(maxx + hw + 1), (lv_coord_t)std::ceil(maxy + hw + 1)};
    lv_area_t a;
    if (!_lv_area_intersect(&a, &box, &c))
        return;
    int32_t w = lv_area_get_width(&a), h = lv_area_get_height(&a);
    std::vector<uint8_t> cov((size_t)w * h, 0);
    for (const Seg& s : segs) {
        lv_area_t sb = {(lv_coord_t)std::floor(std::fmin(s.ax, s.bx) - hw - 1),
                        (lv_coord_t)std::floor(std::fmin(s.ay, s.by) - hw - 1),
                        (lv_coord_t)std::ceil(std::fmax(s.ax, s.bx) + hw + 1),
                        (lv_coord_t)std::ceil(std::fmax(s.ay, s.by) + hw + 1)};
        lv_area_t sa;
        if (!_lv_area_intersect(&sa, &sb, &a))
            continue;
        // A pixel is lit only where its centre lies within hw + 0.5 of the segment's line; a
        // row is searched only over that stretch, widened by a column each way: |dy| is a whole
        // number of at least 1, so a column moves the distance to the line, times len, by at
        // least 1, far more than rounding in the bound can.
        const SegForm f(s);
        const float dx = f.dx, dy = f.dy;
        float reach = (hw + 0.5f) * f.len;
        for (int32_t y = sa.y1; y <= sa.y2; y++) {
            int32_t xa = sa.x1, xb = sa.x2;
            if (dy != 0) {
                float base = ((float)y + 0.5f - s.ay) * dx;
                float u1 = s.ax + (base - reach) / dy, u2 = s.ax + (base + reach) / dy;
                if (u1 > u2)
                    std::swap(u1, u2);
                u1 = std::fmax(u1, (float)sa.x1 - 2.0f);
                u2 = std::fmin(u2, (float)sa.x2 + 2.0f);
                xa = LV_MAX(xa, (int32_t)std::floor(u1 - 0.5f) - 1);
                xb = LV_MIN(xb, (int32_t)std::ceil(u2 - 0.5f) + 1);
            }
            uint8_t* slots = &cov[(size_t)(y - a.y1) * w] - a.x1;
            int32_t x = xa;
#if defined(__SSE2__)
            if (f.len2 > 0) {
                for (; x + 3 <= xb; x += 4) {
                    __m128i v = seg_cov4(f, hw, round, (float)x + 0.5f, (float)y + 0.5f);
                    // The four bytes side by side, each slot keeping the best coverage.
                    v = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
                    uint32_t packed = (uint32_t)_mm_cvtsi128_si32(v), old;
                    memcpy(&old, slots + x, 4);
                    packed = (uint32_t)_mm_cvtsi128_si32(
                        _mm_max_epu8(_mm_cvtsi32_si128((int)packed), _mm_cvtsi32_si128((int)old)));
                    memcpy(slots + x, &packed, 4);
                }
            }
#endif
            for (; x <= xb; x++) {
                uint8_t v = cov_byte(seg_cov(f, hw, round, (float)x + 0.5f, (float)y + 0.5f));
                if (v > slots[x])
                    slots[x] = v;
            }
        }
    }
    for (int32_t y = 0; y < h; y++) {
        lv_color_t* row = px_at(a.x1, (lv_coord_t)(a.y1 + y));
        const uint8_t* cr = &cov[(size_t)y * w];
        int32_t x = 0;
        while (x < w) {
            // Stretches without coverage are passed over eight columns at a time.
            uint64_t eight;
            if (x + 8 <= w && (memcpy(&eight, cr + x, 8), eight == 0)) {
                x += 8;
                continue;
            }
            if (cr[x])
                blend_px(row + x, dsc->color, mul_opa(dsc->opa, cr[x]));
            x++;
        }
    }
}
} // namespace

void lv_draw_line_dsc_init(lv_draw_line_dsc_t* dsc) {
    memset(dsc, 0, sizeof *dsc);
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_line(const lv_point_t* p1, const lv_point_t* p2, const lv_area_t* clip,
                  const lv_draw_line_dsc_t* dsc) {
    lv_point_t pts[2] = {*p1, *p2};
    lv_draw_polyline(pts, 2, clip, dsc);
}

void lv_draw_polyline(const lv_point_t* points, uint32_t point_cnt, const lv_area_t* clip,
                      const lv_draw_line_dsc_t* dsc) {
    if (!points || point_cnt < 2)
        return;
    std::vector<Seg> segs;
    segs.reserve(point_cnt - 1);
    for (uint32_t i = 0; i + 1 < point_cnt; i++) {
        // Points name pixels; the line runs through their centres.
        segs.push_back(
            {points[i].x + 0.5f, points[i].y + 0.5f, points[i + 1].x + 0.5f, points[i + 1].y + 0.5f});
    }
    draw_segments(segs, clip, dsc);
}

void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t* dsc) {
    memset(dsc, 0, sizeof *dsc);
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_arc(lv_coord_t cx, lv_coord_t cy, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                 const lv_area_t* clip, const lv_draw_arc_dsc_t* dsc) {
    if (dsc->opa < LV_OPA_MIN || dsc->width <= 0 || radius == 0)
        return;
    if (start_angle == end_angle)
        return;
    bool full = (int32_t)(end_angle - start_angle) % 360 == 0;
    start_angle %= 360;
    end_angle %= 360;
    lv_area_t c;
    if (!clip_to_target(clip, &c))
        return;
    lv_coord_t w = (lv_coord_t)LV_MIN(dsc->width, (lv_coord_t)radius);
    lv_area_t box = {(lv_coord_t)(cx - radius), (lv_coord_t)(cy - radius), (lv_coord_t)(cx + radius),
                     (lv_coord_t)(cy + radius)};
    lv_area_t a;
    if (!_lv_area_intersect(&a, &box, &c))
        return;
    float fcx = (float)cx + 0.5f, fcy = (float)cy + 0.5f;
    float r_out = (float)radius, r_in = (float)(radius - w);
    float s = (float)start_angle, e = (float)end_angle;
    auto in_span = [&](float ang) {
        return full || (s <= e ? (ang >= s && ang <= e) : (ang >= s || ang <= e));
    };
    // Rounded ends: disks at the middle of the ring at both end angles.
    float rm = (r_out + r_in) / 2, hw = (r_out - r_in) / 2;
    const float deg = 3.14159265f / 180.f;
    float sx = fcx + rm * std::cos(s * deg), sy = fcy + rm * std::sin(s * deg);
    float ex = fcx + rm * std::cos(e * deg), ey = fcy + rm * std::sin(e * deg);
    for (int32_t y = a.y1; y <= a.y2; y++) {
        lv_color_t* row = px_at(a.x1, (lv_coord_t)y);
        for (int32_t x = a.x1; x <= a.x2; x++) {
            float px = (float)x + 0.5f - fcx, py = (float)y + 0.5f - fcy;
            float d = std::sqrt(px * px + py * py);
            float cov = 0;
            float co = r_out - d + 0.5f, ci = d - r_in + 0.5f;
            co = co < 0 ? 0 : (co > 1 ? 1 : co);
            ci = ci < 0 ? 0 : (ci > 1 ? 1 : ci);
            if (co * ci > 0) {
                float ang = std::atan2(py, px) / deg;
                if (ang < 0)
                    ang += 360;
                if (in_span(ang))
                    cov = co * ci;
            }
            if (dsc->rounded && !full && cov < 1) {
                for (int k = 0; k < 2; k++) {
                    float qx = (float)x + 0.5f - (k ? ex : sx), qy = (float)y + 0.5f - (k ? ey : sy);
                    float cd = hw - std::sqrt(qx * qx + qy * qy) + 0.5f;
                    cd = cd < 0 ? 0 : (cd > 1 ? 1 : cd);
                    if (cd > cov)
                        cov = cd;
                }
            }
            if (cov > 0)
                blend_px(row + (x - a.x1), dsc->color, mul_opa(dsc->opa, (uint32_t)(cov * 255.f + 0.5f)));
        }
    }
}
