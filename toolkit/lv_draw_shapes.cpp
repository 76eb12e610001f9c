// Lines, polylines and arcs with anti-aliased edges.
#include <cmath>
#include <utility>
#include <vector>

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
            for (int32_t x = xa; x <= xb; x++) {
                float cv = seg_cov(f, hw, round, (float)x + 0.5f, (float)y + 0.5f);
                if (cv <= 0)
                    continue;
                uint8_t v = (uint8_t)(cv * 255.0f + 0.5f);
                uint8_t& slot = cov[(size_t)(y - a.y1) * w + (x - a.x1)];
                if (v > slot)
                    slot = v;
            }
        }
    }
    for (int32_t y = 0; y < h; y++) {
        lv_color_t* row = px_at(a.x1, (lv_coord_t)(a.y1 + y));
        const uint8_t* cr = &cov[(size_t)y * w];
        for (int32_t x = 0; x < w; x++)
            if (cr[x])
                blend_px(row + x, dsc->color, mul_opa(dsc->opa, cr[x]));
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
