// Rectangles, borders, outlines and shadows as the renderer draws them (whole runs of a row at
// once), against a pixel-by-pixel model of the same shapes, over a table of sizes, radii,
// border widths and sides, opacities, clip areas and draw targets that are a slice of the
// screen. Any pixel that differs fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/lvgl.h"

namespace osc::test {
namespace shape_model {

// The draw target of the model: a buffer covering `area`.
struct Target {
    lv_area_t area;
    std::vector<lv_color_t> px;
    lv_color_t* at(int32_t x, int32_t y) {
        return &px[(size_t)(y - area.y1) * lv_area_get_width(&area) + (size_t)(x - area.x1)];
    }
};
Target* g_t = nullptr;

// Straight-alpha "over", one pixel.
void blend(lv_color_t* d, lv_color_t c, uint32_t a) {
    if (a == 0)
        return;
    if (a >= 255) {
        c.ch.alpha = 0xFF;
        *d = c;
        return;
    }
    uint32_t da = d->ch.alpha;
    if (da == 0) {
        c.ch.alpha = (uint8_t)a;
        *d = c;
        return;
    }
    if (da == 255) {
        uint32_t ia = 255 - a;
        d->ch.red = (uint8_t)((c.ch.red * a + d->ch.red * ia + 127) / 255);
        d->ch.green = (uint8_t)((c.ch.green * a + d->ch.green * ia + 127) / 255);
        d->ch.blue = (uint8_t)((c.ch.blue * a + d->ch.blue * ia + 127) / 255);
        return;
    }
    uint32_t db = da * (255 - a);
    uint32_t ao255 = a * 255 + db;
    d->ch.red = (uint8_t)((c.ch.red * a * 255 + d->ch.red * db + ao255 / 2) / ao255);
    d->ch.green = (uint8_t)((c.ch.green * a * 255 + d->ch.green * db + ao255 / 2) / ao255);
    d->ch.blue = (uint8_t)((c.ch.blue * a * 255 + d->ch.blue * db + ao255 / 2) / ao255);
    d->ch.alpha = (uint8_t)((ao255 + 127) / 255);
}

uint32_t mul_opa(uint32_t opa, uint32_t cov) {
    return (opa * cov + 127) / 255;
}

// A plain fill covers outright above LV_OPA_MAX.
void fill_px(lv_color_t* d, lv_color_t c, lv_opa_t opa) {
    if (opa > LV_OPA_MAX) {
        c.ch.alpha = 0xFF;
        *d = c;
    } else {
        blend(d, c, opa);
    }
}

bool clip_to(const lv_area_t* clip, const lv_area_t* shape, lv_area_t* out) {
    lv_area_t c;
    return _lv_area_intersect(&c, clip, &g_t->area) && _lv_area_intersect(out, shape, &c);
}

lv_coord_t clamp_radius(const lv_area_t* a, lv_coord_t r) {
    lv_coord_t m = (lv_coord_t)(LV_MIN(lv_area_get_width(a), lv_area_get_height(a)) / 2);
    return r > m ? m : (r < 0 ? 0 : r);
}

// Coverage of pixel (i, j) of the top-left corner square of radius r.
uint32_t corner(int32_t r, int32_t i, int32_t j) {
    float dx = (float)i + 0.5f - r, dy = (float)j + 0.5f - r;
    float cov = (float)r - std::sqrt(dx * dx + dy * dy) + 0.5f;
    return cov <= 0 ? 0 : cov >= 1 ? 255 : (uint32_t)(cov * 255.0f + 0.5f);
}

uint32_t rrect_cov(const lv_area_t* a, lv_coord_t r, int32_t x, int32_t y) {
    if (y < a->y1 || y > a->y2 || x < a->x1 || x > a->x2)
        return 0;
    if (r <= 0)
        return 255;
    int32_t j;
    if (y < a->y1 + r)
        j = y - a->y1;
    else if (y > a->y2 - r)
        j = a->y2 - y;
    else
        return 255;
    if (x < a->x1 + r)
        return corner(r, x - a->x1, j);
    if (x > a->x2 - r)
        return corner(r, a->x2 - x, j);
    return 255;
}

void fill_area(const lv_area_t* area, const lv_area_t* clip, lv_color_t color, lv_opa_t opa) {
    lv_area_t a;
    if (opa < LV_OPA_MIN || !clip_to(clip, area, &a))
        return;
    for (int32_t y = a.y1; y <= a.y2; y++)
        for (int32_t x = a.x1; x <= a.x2; x++)
            fill_px(g_t->at(x, y), color, opa);
}

// Rows between the corners and the run between the corner columns are plain fills; corner
// columns blend their coverage.
void fill_rrect(const lv_area_t* area, const lv_area_t* clip, lv_coord_t r, lv_color_t color, lv_opa_t opa) {
    if (opa < LV_OPA_MIN)
        return;
    r = clamp_radius(area, r);
    if (r == 0) {
        fill_area(area, clip, color, opa);
        return;
    }
    lv_area_t a;
    if (!clip_to(clip, area, &a))
        return;
    for (int32_t y = a.y1; y <= a.y2; y++) {
        for (int32_t x = a.x1; x <= a.x2; x++) {
            lv_color_t* d = g_t->at(x, y);
            bool mid_row = y >= area->y1 + r && y <= area->y2 - r;
            bool corner_col = x < area->x1 + r || x > area->x2 - r;
            if (mid_row || !corner_col)
                fill_px(d, color, opa);
            else
                blend(d, color, mul_opa(opa, rrect_cov(area, r, x, y)));
        }
    }
}

// Rows above and below the inner shape are plain fills between the outer corner columns;
// every other pixel blends outer coverage times what the inner shape leaves.
void fill_ring(const lv_area_t* outer, lv_coord_t r_out, const lv_area_t* inner, lv_coord_t r_in,
               const lv_area_t* clip, lv_color_t color, lv_opa_t opa) {
    if (opa < LV_OPA_MIN)
        return;
    r_out = clamp_radius(outer, r_out);
    r_in = clamp_radius(inner, r_in);
    lv_area_t a;
    if (!clip_to(clip, outer, &a))
        return;
    for (int32_t y = a.y1; y <= a.y2; y++) {
        for (int32_t x = a.x1; x <= a.x2; x++) {
            lv_color_t* d = g_t->at(x, y);
            if ((y < inner->y1 || y > inner->y2) && x >= outer->x1 + r_out && x <= outer->x2 - r_out) {
                fill_px(d, color, opa);
                continue;
            }
            uint32_t cov = rrect_cov(outer, r_out, x, y) * (255 - rrect_cov(inner, r_in, x, y)) / 255;
            blend(d, color, mul_opa(opa, cov));
        }
    }
}

float rrect_distance(float px, float py, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    float ox = std::fmax(qx, 0.0f), oy = std::fmax(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0f) - r;
}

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
    lv_area_t a;
    if (!clip_to(clip, &ext, &a))
        return;
    float cx = (shape.x1 + shape.x2 + 1) / 2.0f, cy = (shape.y1 + shape.y2 + 1) / 2.0f;
    float hx = lv_area_get_width(&shape) / 2.0f, hy = lv_area_get_height(&shape) / 2.0f;
    float rr = std::fmin((float)(r + sp), std::fmin(hx, hy));
    if (rr < 0)
        rr = 0;
    for (int32_t y = a.y1; y <= a.y2; y++) {
        for (int32_t x = a.x1; x <= a.x2; x++) {
            uint32_t under = rrect_cov(coords, r, x, y);
            if (under == 255)
                continue;
            float d = rrect_distance(x + 0.5f, y + 0.5f, cx, cy, hx, hy, rr);
            float k = half > 0 ? 0.5f - d / (2.0f * half) : (d <= 0 ? 1.0f : 0.0f);
            if (k <= 0)
                continue;
            if (k > 1)
                k = 1;
            uint32_t cov = (uint32_t)(k * 255.0f + 0.5f) * (255 - under) / 255;
            blend(g_t->at(x, y), dsc->shadow_color, mul_opa(dsc->shadow_opa, cov));
        }
    }
}

void draw_rect(const lv_area_t* coords, const lv_area_t* clip, const lv_draw_rect_dsc_t* dsc) {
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
    if (dsc->border_width > 0 && dsc->border_opa >= LV_OPA_MIN && dsc->border_side != LV_BORDER_SIDE_NONE) {
        lv_coord_t bw = dsc->border_width;
        lv_area_t in = *coords;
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

// Lines: each pixel takes the best coverage of any segment, one segment at a time over the
// segment's whole bounding box.
struct Seg {
    float ax, ay, bx, by;
};

float seg_cov(const Seg& s, float hw, bool round, float px, float py) {
    float dx = s.bx - s.ax, dy = s.by - s.ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - s.ax) * dx + (py - s.ay) * dy) / len2 : 0.f;
    float dist;
    if (round || len2 == 0) {
        float tc = t < 0 ? 0 : (t > 1 ? 1 : t);
        float qx = s.ax + tc * dx - px, qy = s.ay + tc * dy - py;
        dist = std::sqrt(qx * qx + qy * qy);
    } else {
        float len = std::sqrt(len2);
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

void polyline(const lv_point_t* pts, uint32_t n, const lv_area_t* clip, const lv_draw_line_dsc_t* dsc) {
    if (n < 2 || dsc->width <= 0 || dsc->opa < LV_OPA_MIN)
        return;
    float hw = (float)dsc->width / 2.0f;
    bool round = dsc->round_start || dsc->round_end;
    std::vector<Seg> segs;
    for (uint32_t i = 0; i + 1 < n; i++)
        segs.push_back({pts[i].x + 0.5f, pts[i].y + 0.5f, pts[i + 1].x + 0.5f, pts[i + 1].y + 0.5f});
    lv_area_t c;
    if (!_lv_area_intersect(&c, clip, &g_t->area))
        return;
    std::vector<uint8_t> cov(g_t->px.size(), 0);
    int32_t w = lv_area_get_width(&g_t->area);
    for (const Seg& s : segs) {
        lv_area_t sb = {(lv_coord_t)std::floor(std::fmin(s.ax, s.bx) - hw - 1),
                        (lv_coord_t)std::floor(std::fmin(s.ay, s.by) - hw - 1),
                        (lv_coord_t)std::ceil(std::fmax(s.ax, s.bx) + hw + 1),
                        (lv_coord_t)std::ceil(std::fmax(s.ay, s.by) + hw + 1)};
        lv_area_t sa;
        if (!_lv_area_intersect(&sa, &sb, &c))
            continue;
        for (int32_t y = sa.y1; y <= sa.y2; y++) {
            for (int32_t x = sa.x1; x <= sa.x2; x++) {
                float cv = seg_cov(s, hw, round, (float)x + 0.5f, (float)y + 0.5f);
                if (cv <= 0)
                    continue;
                uint8_t v = (uint8_t)(cv * 255.0f + 0.5f);
                uint8_t& slot = cov[(size_t)(y - g_t->area.y1) * w + (x - g_t->area.x1)];
                if (v > slot)
                    slot = v;
            }
        }
    }
    for (size_t i = 0; i < cov.size(); i++)
        if (cov[i])
            blend(&g_t->px[i], dsc->color, mul_opa(dsc->opa, cov[i]));
}

} // namespace shape_model

namespace {

// A small deterministic generator, so a failing case can be named by its number.
struct Rng {
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int32_t pick(std::initializer_list<int32_t> v) { return *(v.begin() + next() % v.size()); }
    int32_t range(int32_t lo, int32_t hi) { return lo + (int32_t)(next() % (uint32_t)(hi - lo + 1)); }
};

// What lies under the shapes: opaque, transparent and half-transparent pixels side by side,
// so every way of mixing a pixel is taken, and stretches of transparent ground (the screen
// where nothing was drawn yet).
void paint_background(std::vector<lv_color_t>& px, uint32_t seed) {
    Rng g{seed * 2654435761u + 1};
    static const uint8_t alphas[] = {255, 255, 0, 128, 255, 40, 255, 200};
    for (size_t i = 0; i < px.size(); i++) {
        uint32_t v = g.next();
        px[i].full = v & 0x00FFFFFFu;
        px[i].ch.alpha = (i / 29 + seed) % 5 == 0 ? 0 : alphas[(i / 3 + (v >> 24)) % 8];
    }
}

struct Case {
    lv_area_t target; // the buffer's area on the screen
    lv_area_t coords;
    lv_area_t clip;
    lv_draw_rect_dsc_t dsc;
};

std::string describe(const Case& c) {
    char s[400];
    snprintf(
        s, sizeof s,
        "target %d,%d..%d,%d coords %d,%d..%d,%d clip %d,%d..%d,%d radius %d bg_opa %d border %d side %d "
        "opa %d outline %d pad %d opa %d shadow %d ofs %d,%d spread %d opa %d",
        c.target.x1, c.target.y1, c.target.x2, c.target.y2, c.coords.x1, c.coords.y1, c.coords.x2,
        c.coords.y2, c.clip.x1, c.clip.y1, c.clip.x2, c.clip.y2, c.dsc.radius, c.dsc.bg_opa,
        c.dsc.border_width, c.dsc.border_side, c.dsc.border_opa, c.dsc.outline_width, c.dsc.outline_pad,
        c.dsc.outline_opa, c.dsc.shadow_width, c.dsc.shadow_ofs_x, c.dsc.shadow_ofs_y, c.dsc.shadow_spread,
        c.dsc.shadow_opa);
    return s;
}

// Draws the case with the renderer and with the model over the same background; returns the
// first differing pixel's description, empty when they agree.
std::string compare(const Case& c, uint32_t seed) {
    int32_t w = lv_area_get_width(&c.target), h = lv_area_get_height(&c.target);
    std::vector<lv_color_t> drawn((size_t)w * h);
    paint_background(drawn, seed);
    shape_model::Target model{c.target, drawn};
    tk_draw_target_t t = {drawn.data(), c.target};
    tk_draw_set_target(&t);
    lv_draw_rect(&c.coords, &c.clip, &c.dsc);
    tk_draw_set_target(nullptr);
    shape_model::g_t = &model;
    shape_model::draw_rect(&c.coords, &c.clip, &c.dsc);
    shape_model::g_t = nullptr;
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            size_t i = (size_t)y * w + x;
            if (drawn[i].full != model.px[i].full) {
                char s[120];
                snprintf(s, sizeof s, "pixel %d,%d: drawn %08X, expected %08X", c.target.x1 + x,
                         c.target.y1 + y, drawn[i].full, model.px[i].full);
                return s;
            }
        }
    }
    return "";
}

const lv_opa_t kOpas[] = {LV_OPA_COVER, 254, LV_OPA_MAX, 200, LV_OPA_50, 3, LV_OPA_MIN, 1};

Case random_case(Rng& g) {
    Case c;
    // The target is the whole screen or a slice of it (a band of rows, or a piece of one).
    c.target = {0, 0, 119, 89};
    switch (g.next() % 4) {
    case 1:
        c.target = {0, (lv_coord_t)g.range(0, 60), 119, 0};
        c.target.y2 = (lv_coord_t)(c.target.y1 + g.range(0, 29));
        break;
    case 2:
        c.target = {(lv_coord_t)g.range(0, 50), (lv_coord_t)g.range(0, 40), 0, 0};
        c.target.x2 = (lv_coord_t)(c.target.x1 + g.range(0, 69));
        c.target.y2 = (lv_coord_t)(c.target.y1 + g.range(0, 49));
        break;
    default:
        break;
    }
    lv_coord_t x = (lv_coord_t)g.range(-10, 90), y = (lv_coord_t)g.range(-10, 70);
    lv_coord_t w = (lv_coord_t)g.pick({1, 2, 3, 5, 8, 13, 24, 41, 60, 90});
    lv_coord_t h = (lv_coord_t)g.pick({1, 2, 4, 7, 9, 16, 30, 56, 80});
    c.coords = {x, y, (lv_coord_t)(x + w - 1), (lv_coord_t)(y + h - 1)};
    // The clip: everything, the object, or a window cutting through it.
    if (g.next() % 2) {
        c.clip = {-50, -50, 200, 200};
    } else {
        c.clip.x1 = (lv_coord_t)g.range(x - 5, x + w);
        c.clip.y1 = (lv_coord_t)g.range(y - 5, y + h);
        c.clip.x2 = (lv_coord_t)(c.clip.x1 + g.range(0, w + 10));
        c.clip.y2 = (lv_coord_t)(c.clip.y1 + g.range(0, h + 10));
    }
    lv_draw_rect_dsc_init(&c.dsc);
    c.dsc.radius = (lv_coord_t)g.pick({0, 0, 1, 2, 3, 4, 6, 8, 12, 20, LV_RADIUS_CIRCLE});
    c.dsc.bg_color = lv_color_hex(g.next() & 0xFFFFFF);
    c.dsc.bg_opa = kOpas[g.next() % 8];
    if (g.next() % 4 == 0)
        c.dsc.bg_opa = LV_OPA_TRANSP;
    if (g.next() % 4) {
        c.dsc.border_width = (lv_coord_t)g.pick({1, 1, 2, 2, 3, 5, 12, 40});
        c.dsc.border_color = lv_color_hex(g.next() & 0xFFFFFF);
        c.dsc.border_opa = kOpas[g.next() % 8];
        c.dsc.border_side = (lv_border_side_t)g.pick(
            {LV_BORDER_SIDE_FULL, LV_BORDER_SIDE_FULL, LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_LEFT,
             LV_BORDER_SIDE_BOTTOM, LV_BORDER_SIDE_LEFT, LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_BOTTOM,
             LV_BORDER_SIDE_RIGHT | LV_BORDER_SIDE_BOTTOM, 0});
    }
    if (g.next() % 3 == 0) {
        c.dsc.outline_width = (lv_coord_t)g.pick({1, 2, 3, 6});
        c.dsc.outline_pad = (lv_coord_t)g.pick({0, 0, 1, 3, -2});
        c.dsc.outline_color = lv_color_hex(g.next() & 0xFFFFFF);
        c.dsc.outline_opa = kOpas[g.next() % 8];
    }
    if (g.next() % 3 == 0) {
        c.dsc.shadow_width = (lv_coord_t)g.pick({1, 2, 5, 10, 21});
        c.dsc.shadow_ofs_x = (lv_coord_t)g.pick({0, 0, 3, -4, 12});
        c.dsc.shadow_ofs_y = (lv_coord_t)g.pick({0, 0, 5, -2});
        c.dsc.shadow_spread = (lv_coord_t)g.pick({0, 0, 2, -3, 8});
        c.dsc.shadow_color = lv_color_hex(g.next() & 0xFFFFFF);
        c.dsc.shadow_opa = kOpas[g.next() % 8];
    }
    return c;
}

// Shapes the toolkit's own widgets and the instrument's windows use, then a broad random table.
TEST(ShapeSpans, RectanglesBordersOutlinesAndShadowsMatchThePixelModel) {
    std::vector<Case> cases;
    auto add = [&](lv_area_t coords, lv_coord_t radius, lv_coord_t border, lv_opa_t bg_opa,
                   lv_opa_t border_opa, lv_area_t clip) {
        Case c;
        c.target = {0, 0, 119, 89};
        c.coords = coords;
        c.clip = clip;
        lv_draw_rect_dsc_init(&c.dsc);
        c.dsc.radius = radius;
        c.dsc.bg_color = lv_color_hex(0x202830);
        c.dsc.bg_opa = bg_opa;
        c.dsc.border_width = border;
        c.dsc.border_color = lv_color_hex(0x3399FF);
        c.dsc.border_opa = border_opa;
        cases.push_back(c);
    };
    const lv_area_t all = {0, 0, 119, 89};
    add({10, 10, 57, 65}, 12, 2, 255, 255, all);                   // a card
    add({10, 10, 57, 65}, 6, 1, 200, 255, all);                    // a translucent panel
    add({10, 10, 57, 65}, 6, 1, 255, 255, {20, 5, 30, 80});        // cut through top and bottom
    add({10, 10, 57, 65}, 12, 2, 255, 128, {0, 12, 119, 20});      // cut through the corners
    add({5, 5, 104, 44}, LV_RADIUS_CIRCLE, 3, 255, 254, all);      // a pill at nearly full opacity
    add({5, 5, 14, 14}, LV_RADIUS_CIRCLE, 5, LV_OPA_50, 255, all); // border wider than half
    add({30, 30, 30, 30}, 0, 1, 255, 255, all);                    // a single pixel
    add({-20, -20, 140, 100}, 20, 4, 255, 255, all);               // larger than the target
    Rng g{12345};
    for (int i = 0; i < 3000; i++)
        cases.push_back(random_case(g));
    int failures = 0;
    for (size_t i = 0; i < cases.size() && failures < 5; i++) {
        std::string diff = compare(cases[i], (uint32_t)i);
        if (!diff.empty()) {
            ADD_FAILURE() << "case " << i << ": " << describe(cases[i]) << ": " << diff;
            failures++;
        }
    }
}

// Polylines of every slope, width and end, cut by clips and target slices.
TEST(ShapeSpans, PolylinesMatchThePixelModel) {
    Rng g{777};
    int failures = 0;
    for (int i = 0; i < 1500 && failures < 5; i++) {
        lv_area_t target = {0, 0, 119, 89};
        if (g.next() % 3 == 0)
            target = {(lv_coord_t)g.range(0, 40), (lv_coord_t)g.range(0, 40), 119, 89};
        lv_area_t clip = {-50, -50, 200, 200};
        if (g.next() % 2)
            clip = {(lv_coord_t)g.range(0, 60), (lv_coord_t)g.range(0, 45), (lv_coord_t)g.range(60, 119),
                    (lv_coord_t)g.range(45, 89)};
        lv_point_t pts[6];
        uint32_t n = (uint32_t)g.range(2, 6);
        for (uint32_t k = 0; k < n; k++) {
            // Mostly short steps (a trace), sometimes a long run at any slope, a repeated point.
            if (k > 0 && g.next() % 4 == 0) {
                pts[k] = pts[k - 1];
            } else if (k > 0 && g.next() % 2) {
                pts[k] = {(lv_coord_t)(pts[k - 1].x + g.range(-6, 6)),
                          (lv_coord_t)(pts[k - 1].y + g.range(-20, 20))};
            } else {
                pts[k] = {(lv_coord_t)g.range(-20, 140), (lv_coord_t)g.range(-20, 110)};
            }
        }
        lv_draw_line_dsc_t dsc;
        lv_draw_line_dsc_init(&dsc);
        dsc.width = (lv_coord_t)g.pick({1, 1, 2, 2, 3, 4, 7, 12});
        dsc.round_start = dsc.round_end = g.next() % 3 == 0;
        dsc.opa = kOpas[g.next() % 8];
        dsc.color = lv_color_hex(g.next() & 0xFFFFFF);
        int32_t w = lv_area_get_width(&target), h = lv_area_get_height(&target);
        std::vector<lv_color_t> drawn((size_t)w * h);
        paint_background(drawn, (uint32_t)i);
        shape_model::Target model{target, drawn};
        tk_draw_target_t t = {drawn.data(), target};
        tk_draw_set_target(&t);
        lv_draw_polyline(pts, n, &clip, &dsc);
        tk_draw_set_target(nullptr);
        shape_model::g_t = &model;
        shape_model::polyline(pts, n, &clip, &dsc);
        shape_model::g_t = nullptr;
        for (size_t p = 0; p < drawn.size(); p++) {
            if (drawn[p].full != model.px[p].full) {
                ADD_FAILURE() << "polyline " << i << " (" << n << " points from " << pts[0].x << ","
                              << pts[0].y << ", width " << dsc.width << (dsc.round_start ? ", round" : "")
                              << "): pixel " << target.x1 + (int32_t)(p % w) << ","
                              << target.y1 + (int32_t)(p / w);
                failures++;
                break;
            }
        }
    }
}

} // namespace
} // namespace osc::test
