// The plain pictures' shapes and the signs drawn over them (keys, run state, trigger kinds,
// the input path and the channel tile).
#include "tools/picture_gen/picture_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pic {

void draw(const Picture& p, Canvas& c) {
    switch (p.shape) {
    case Shape::rect:
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        break;
    case Shape::round_rect:
    case Shape::pill:
    case Shape::frame:
        draw_rrect(c, p.fill, p.border, p.radius);
        break;
    case Shape::switch_off:
        draw_rrect(c, p.fill, p.border, p.radius);
        draw_disc(c, c.h / 2.0, c.h / 2.0, c.h / 2.0 - 4, 0xFFE8E8E8);
        break;
    case Shape::switch_on:
        draw_rrect(c, p.fill, p.border, p.radius);
        draw_disc(c, c.w - c.h / 2.0, c.h / 2.0, c.h / 2.0 - 4, 0xFFFFFFFF);
        break;
    case Shape::arrow: {
        // A pointer: outlined triangle with a short tail.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                const bool body = y < 17 && x <= y * 0.7 && x >= 0;
                const bool tail = y >= 12 && y < 23 && x >= 4 + (y - 12) * 0.35 && x <= 7 + (y - 12) * 0.35;
                if (body || tail)
                    c.blend(x, y, p.border, 1);
                const bool inner = y >= 2 && y < 15 && x >= 1 && x <= y * 0.7 - 1.5;
                const bool itail = y >= 13 && y < 22 && x >= 5 + (y - 12) * 0.35 && x <= 6 + (y - 12) * 0.35;
                if (inner || itail)
                    c.blend(x, y, p.fill, 1);
            }
        break;
    }
    case Shape::close_cross: {
        if (p.fill >> 24)
            draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 1, p.fill);
        // Inset 9 from 30 pixels up; small buttons keep a cross of the same proportion.
        const double in = std::min(9.0, c.w * 0.3);
        draw_thick_line(c, in, in, c.w - in, c.h - in, c.w < 30 ? 2.0 : 2.5, p.border);
        draw_thick_line(c, c.w - in, in, in, c.h - in, c.w < 30 ? 2.0 : 2.5, p.border);
        break;
    }
    case Shape::bars:
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        for (int k = 0; k < 9; k++) {
            const int x0 = 10 + k * 9, bar_h = (int)(c.h * 0.8 * std::exp(-std::pow((k - 4) / 2.2, 2)));
            for (int y = c.h - bar_h; y < c.h; y++)
                for (int x = x0; x < x0 + 6 && x < c.w; x++)
                    c.blend(x, y, p.border, 1);
        }
        break;
    case Shape::axes:
        // The x axis under the 175 rows and dotted guides at the five y labels (every 35 rows),
        // across the histogram plot (x 47..366), which also spans the trend plot (x 80..335).
        draw_thick_line(c, 46, 176, 368, 176, 1.2, p.border);
        for (int k = 0; k < 5; k++)
            for (int x = 48; x < 367; x += 6)
                c.blend(x, k * 35, p.border, 0.5);
        break;
    case Shape::threshold: {
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        // A pulse with an overshoot after the rising edge and an undershoot after the falling
        // edge; top and base levels dashed, at the flat parts (normal) or at the extremes.
        const double top = c.h * 0.25, base = c.h * 0.8, peak = c.h * 0.1, dip = c.h * 0.93;
        const double pts[][2] = {{8, base}, {50, base}, {59, peak}, {70, top}, {150, top}, {159, dip}, {170, base},
                                 {212, base}};
        for (int k = 0; k + 1 < 8; k++)
            draw_thick_line(c, pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1], 2.0, p.border);
        const bool upper = p.radius == 1 || p.radius == 3, lower = p.radius == 2 || p.radius == 3;
        const double top_line = upper ? peak : top, base_line = lower ? dip : base;
        for (int x = 4; x < c.w - 4; x += 10) {
            draw_thick_line(c, x, top_line, x + 5, top_line, 1.2, 0xFF64B5F6);
            draw_thick_line(c, x, base_line, x + 5, base_line, 1.2, 0xFFFF8A65);
        }
        break;
    }
    case Shape::question:
        if (p.fill >> 24)
            draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 1, p.fill);
        // A hook and a dot.
        for (int k = 0; k <= 12; k++) {
            const double a0 = 3.6 + k * 0.3, a1 = a0 + 0.3;
            const double r = c.w * 0.18;
            draw_thick_line(c, c.w / 2.0 + r * std::cos(a0), c.h * 0.4 + r * std::sin(a0), c.w / 2.0 + r * std::cos(a1),
                            c.h * 0.4 + r * std::sin(a1), 2.5, p.border);
        }
        draw_thick_line(c, c.w / 2.0, c.h * 0.4 + c.w * 0.18, c.w / 2.0, c.h * 0.65, 2.5, p.border);
        draw_disc(c, c.w / 2.0, c.h * 0.78, 1.8, p.border);
        break;
    case Shape::gear:
        for (int k = 0; k < 8; k++) {
            const double a = k * 3.14159265 / 4;
            draw_thick_line(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 + c.w * 0.38 * std::cos(a),
                            c.h / 2.0 + c.h * 0.38 * std::sin(a), 4, p.border);
        }
        draw_disc(c, c.w / 2.0, c.h / 2.0, c.w * 0.28, p.border);
        draw_disc(c, c.w / 2.0, c.h / 2.0, c.w * 0.12, 0xFF202328);
        break;
    case Shape::vline:
        for (int y = 0; y < c.h; y++)
            for (int x = c.w / 2 - 1; x <= c.w / 2; x++)
                c.blend(x, y, p.fill, 1);
        break;
    case Shape::hline:
        for (int y = c.h / 2 - 1; y <= c.h / 2; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        break;
    case Shape::circle:
        if (p.fill >> 24)
            draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 1, p.fill);
        draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 6.0, p.border);
        break;
    }
}

void draw_glyph(const Picture& p, Canvas& c) {
    const double cx = c.w / 2.0, cy = c.h / 2.0, a = 7, lw = 2.5;
    const uint32_t white = 0xFFFFFFFF;
    switch (p.glyph) {
    case Glyph::none:
        return;
    case Glyph::left:
    case Glyph::right: {
        const double d = p.glyph == Glyph::left ? -1 : 1;
        draw_thick_line(c, cx - d * a / 2, cy - a, cx + d * a / 2, cy, lw, white);
        draw_thick_line(c, cx + d * a / 2, cy, cx - d * a / 2, cy + a, lw, white);
        break;
    }
    case Glyph::up:
    case Glyph::down: {
        const double d = p.glyph == Glyph::up ? -1 : 1;
        draw_thick_line(c, cx - a, cy - d * a / 2, cx, cy + d * a / 2, lw, white);
        draw_thick_line(c, cx, cy + d * a / 2, cx + a, cy - d * a / 2, lw, white);
        break;
    }
    case Glyph::back:
        // A left-pointing tag with a cross in it.
        draw_thick_line(c, cx - 12, cy, cx - 5, cy - 8, 2, white);
        draw_thick_line(c, cx - 12, cy, cx - 5, cy + 8, 2, white);
        draw_thick_line(c, cx - 5, cy - 8, cx + 12, cy - 8, 2, white);
        draw_thick_line(c, cx - 5, cy + 8, cx + 12, cy + 8, 2, white);
        draw_thick_line(c, cx + 12, cy - 8, cx + 12, cy + 8, 2, white);
        draw_thick_line(c, cx - 1, cy - 4, cx + 7, cy + 4, 2, white);
        draw_thick_line(c, cx + 7, cy - 4, cx - 1, cy + 4, 2, white);
        break;
    case Glyph::shaft_left:
    case Glyph::shaft_right: {
        const double d = p.glyph == Glyph::shaft_left ? -1 : 1;
        draw_thick_line(c, cx - 12, cy, cx + 12, cy, lw, white);
        draw_thick_line(c, cx + d * 12, cy, cx + d * 5, cy - 7, lw, white);
        draw_thick_line(c, cx + d * 12, cy, cx + d * 5, cy + 7, lw, white);
        break;
    }
    case Glyph::plus:
        draw_thick_line(c, cx, cy - a, cx, cy + a, lw, white);
        [[fallthrough]];
    case Glyph::minus:
        draw_thick_line(c, cx - a, cy, cx + a, cy, lw, white);
        break;
    case Glyph::stop:
        // Outlines only: the picture's own colour stays in its middle.
        draw_thick_line(c, cx - a, cy - a, cx + a, cy - a, lw, white);
        draw_thick_line(c, cx + a, cy - a, cx + a, cy + a, lw, white);
        draw_thick_line(c, cx + a, cy + a, cx - a, cy + a, lw, white);
        draw_thick_line(c, cx - a, cy + a, cx - a, cy - a, lw, white);
        break;
    case Glyph::play:
        draw_thick_line(c, cx - a, cy - a, cx + a + 2, cy, lw, white);
        draw_thick_line(c, cx + a + 2, cy, cx - a, cy + a, lw, white);
        draw_thick_line(c, cx - a, cy + a, cx - a, cy - a, lw, white);
        break;
    case Glyph::video:
        // A small screen, and a sync pulse under it.
        draw_thick_line(c, cx - 8, cy - 7, cx + 8, cy - 7, 1.5, white);
        draw_thick_line(c, cx + 8, cy - 7, cx + 8, cy + 3, 1.5, white);
        draw_thick_line(c, cx + 8, cy + 3, cx - 8, cy + 3, 1.5, white);
        draw_thick_line(c, cx - 8, cy + 3, cx - 8, cy - 7, 1.5, white);
        draw_thick_line(c, cx - 8, cy + 8, cx - 2, cy + 8, 1.5, white);
        draw_thick_line(c, cx - 2, cy + 8, cx - 2, cy + 5, 1.5, white);
        draw_thick_line(c, cx - 2, cy + 5, cx + 2, cy + 5, 1.5, white);
        draw_thick_line(c, cx + 2, cy + 5, cx + 2, cy + 8, 1.5, white);
        draw_thick_line(c, cx + 2, cy + 8, cx + 8, cy + 8, 1.5, white);
        break;
    case Glyph::window:
        // The window's two levels, and a trace rising through both.
        draw_thick_line(c, cx - 9, cy - 4, cx + 9, cy - 4, 1.5, white);
        draw_thick_line(c, cx - 9, cy + 4, cx + 9, cy + 4, 1.5, white);
        draw_thick_line(c, cx - 9, cy + 8, cx - 3, cy + 8, lw, white);
        draw_thick_line(c, cx - 3, cy + 8, cx + 3, cy - 8, lw, white);
        draw_thick_line(c, cx + 3, cy - 8, cx + 9, cy - 8, lw, white);
        break;
    case Glyph::pattern: {
        // High, low, high, high: four bits as a logic trace.
        const int bits[4] = {1, 0, 1, 1};
        double y_prev = bits[0] ? cy - 5 : cy + 5;
        for (int i = 0; i < 4; i++) {
            const double x0 = cx - 10 + 5 * i, x1 = x0 + 5, y = bits[i] ? cy - 5 : cy + 5;
            if (y != y_prev)
                draw_thick_line(c, x0, y_prev, x0, y, 1.5, white);
            draw_thick_line(c, x0, y, x1, y, 1.5, white);
            y_prev = y;
        }
        break;
    }
    case Glyph::dc:
        draw_thick_line(c, cx - 12, cy - 4, cx + 12, cy - 4, lw, white);
        for (int i = 0; i < 3; i++)
            draw_thick_line(c, cx - 12 + 9 * i, cy + 4, cx - 6 + 9 * i, cy + 4, lw, white);
        break;
    case Glyph::ac: {
        const int steps = 24;
        for (int i = 0; i < steps; i++) {
            const double t0 = 6.2831853 * i / steps, t1 = 6.2831853 * (i + 1) / steps;
            draw_thick_line(c, cx - 12 + 24.0 * i / steps, cy - 6 * std::sin(t0), cx - 12 + 24.0 * (i + 1) / steps,
                            cy - 6 * std::sin(t1), lw, white);
        }
        break;
    }
    case Glyph::ground:
        draw_thick_line(c, cx, cy - 10, cx, cy - 2, lw, white);
        draw_thick_line(c, cx - 10, cy - 2, cx + 10, cy - 2, lw, white);
        draw_thick_line(c, cx - 6, cy + 3, cx + 6, cy + 3, lw, white);
        draw_thick_line(c, cx - 2, cy + 8, cx + 2, cy + 8, lw, white);
        break;
    case Glyph::wire:
        draw_thick_line(c, cx - 14, cy, cx + 14, cy, lw, white);
        draw_disc(c, cx - 14, cy, 2.5, white);
        draw_disc(c, cx + 14, cy, 2.5, white);
        break;
    case Glyph::tile_dc: {
        // A solid line over three dashes, across the picture less a margin.
        const double half = c.w / 2.0 - 5, w = 1.5, gap = 3, dash = (2 * half - 2 * gap) / 3;
        draw_thick_line(c, cx - half, cy - 2, cx + half, cy - 2, w, white);
        for (int i = 0; i < 3; i++) {
            const double x0 = cx - half + i * (dash + gap);
            draw_thick_line(c, x0, cy + 2.5, x0 + dash, cy + 2.5, w, white);
        }
        break;
    }
    case Glyph::tile_ac: {
        const double half = c.w / 2.0 - 5, amp = c.h / 2.0 - 3.5;
        std::vector<Point> pts;
        for (int i = 0; i <= 24; i++)
            pts.push_back({cx - half + 2 * half * i / 24, cy - amp * std::sin(6.2831853 * i / 24)});
        stroke_polyline(c, pts, 1.5, white);
        break;
    }
    case Glyph::tile_ground:
        draw_thick_line(c, cx, 2, cx, cy - 1, 1.4, white);
        draw_thick_line(c, cx - 6, cy - 1, cx + 6, cy - 1, 1.4, white);
        draw_thick_line(c, cx - 3.5, cy + 2, cx + 3.5, cy + 2, 1.4, white);
        draw_thick_line(c, cx - 1, cy + 5, cx + 1, cy + 5, 1.4, white);
        break;
    case Glyph::tile_upright:
    case Glyph::tile_inverted: {
        // One pulse: up from the base line as the input comes, down from it when inverted.
        const double half = c.w / 2.0 - 5, base = p.glyph == Glyph::tile_upright ? 3.5 : -3.5;
        stroke_polyline(c, {{cx - half, cy + base}, {cx - 3.5, cy + base}, {cx - 3.5, cy - base}, {cx + 3.5, cy - base},
                            {cx + 3.5, cy + base}, {cx + half, cy + base}},
                        1.5, white);
        break;
    }
    case Glyph::magnifier: {
        // A ring with its handle to the lower right.
        const int steps = 48;
        for (int i = 0; i < steps; i++) {
            const double t0 = 6.2831853 * i / steps, t1 = 6.2831853 * (i + 1) / steps;
            draw_thick_line(c, cx - 3 + 7 * std::cos(t0), cy - 3 + 7 * std::sin(t0), cx - 3 + 7 * std::cos(t1),
                            cy - 3 + 7 * std::sin(t1), 2, white);
        }
        draw_thick_line(c, cx + 2, cy + 2, cx + 10, cy + 10, 3, white);
        break;
    }
    }
}

} // namespace pic
