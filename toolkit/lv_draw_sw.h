#pragma once
// Pixel blending into the current draw target (internal to the renderer).
#include "toolkit/lv_draw.h"

namespace tk_sw {

extern tk_draw_target_t g_target;

inline lv_color_t* px_at(lv_coord_t x, lv_coord_t y) {
    int32_t w = lv_area_get_width(&g_target.area);
    return g_target.buf + (int32_t)(y - g_target.area.y1) * w + (x - g_target.area.x1);
}

// Straight-alpha "over": the destination keeps per-pixel alpha (a transparent screen stays
// transparent where nothing is drawn).
__attribute__((always_inline)) inline void blend_px(lv_color_t* d, lv_color_t c, uint32_t a) {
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
        // (c * a + d * (255 - a) + 127) / 255 for blue, green and red side by side, each in a
        // 16-bit lane: a lane never reaches 65536, and there v / 255 equals
        // (v + 1 + ((v + 1) >> 8)) >> 8.
        const uint64_t lanes = 0x00FF00FF00FFull;
        auto spread = [](uint32_t px) {
            return (px & 0xFFu) | ((uint64_t)(px & 0xFF00u) << 8) | ((uint64_t)(px & 0xFF0000u) << 16);
        };
        uint64_t t = spread(c.full) * a + spread(d->full) * (255 - a) + 0x008000800080ull;
        uint64_t q = ((t + ((t >> 8) & lanes)) >> 8) & lanes;
        d->full = 0xFF000000u | (uint32_t)((q & 0xFFu) | ((q >> 8) & 0xFF00u) | ((q >> 16) & 0xFF0000u));
        return;
    }
    uint32_t db = da * (255 - a);  // destination weight * 255
    uint32_t ao255 = a * 255 + db; // result alpha * 255
    d->ch.red = (uint8_t)((c.ch.red * a * 255 + d->ch.red * db + ao255 / 2) / ao255);
    d->ch.green = (uint8_t)((c.ch.green * a * 255 + d->ch.green * db + ao255 / 2) / ao255);
    d->ch.blue = (uint8_t)((c.ch.blue * a * 255 + d->ch.blue * db + ao255 / 2) / ao255);
    d->ch.alpha = (uint8_t)((ao255 + 127) / 255);
}

// Effective alpha of a draw with opacity opa and coverage cov (both 0..255).
inline uint32_t mul_opa(uint32_t opa, uint32_t cov) {
    return (opa * cov + 127) / 255;
}

// Fills area (clipped) with one colour at opacity opa.
void fill_area(const lv_area_t* area, const lv_area_t* clip, lv_color_t color, lv_opa_t opa);
// A rounded rectangle (radius r, anti-aliased corners), filled.
void fill_rrect(const lv_area_t* area, const lv_area_t* clip, lv_coord_t r, lv_color_t color, lv_opa_t opa);
// The ring between an outer and an inner rounded rectangle.
void fill_ring(const lv_area_t* outer, lv_coord_t r_out, const lv_area_t* inner, lv_coord_t r_in,
               const lv_area_t* clip, lv_color_t color, lv_opa_t opa);
// Coverage (0..255) of pixel (x, y) by a rounded rectangle.
uint32_t rrect_cov(const lv_area_t* a, lv_coord_t r, int32_t x, int32_t y);
// The intersection of clip with the target's area; false when empty.
bool clip_to_target(const lv_area_t* clip, lv_area_t* res);

} // namespace tk_sw
