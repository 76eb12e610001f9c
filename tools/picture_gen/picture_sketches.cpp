// The help pages' small scope-screen sketches and the wiring diagrams of the power-analysis
// and frequency-response windows.
#include "tools/picture_gen/picture_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pic {

namespace {

// A screen grid of 8 x 4 divisions, then the sketch's traces in channel colours.
void draw_wiring(const Picture& p, Canvas& c) {
    const uint32_t wire = 0xFFB0B6BF, box = 0xFF3A3F47, volt = 0xFFFFFF00, amp = 0xFF00FFFF;
    auto rect = [&](double x0, double y0, double x1, double y1, uint32_t colour) {
        draw_thick_line(c, x0, y0, x1, y0, 3, colour);
        draw_thick_line(c, x1, y0, x1, y1, 3, colour);
        draw_thick_line(c, x1, y1, x0, y1, 3, colour);
        draw_thick_line(c, x0, y1, x0, y0, 3, colour);
    };
    const double w = c.w, h = c.h;
    // Supply on the left, device under test on the right, two wires between them.
    rect(w * 0.06, h * 0.25, w * 0.28, h * 0.75, box);
    rect(w * 0.72, h * 0.25, w * 0.94, h * 0.75, box);
    draw_thick_line(c, w * 0.28, h * 0.35, w * 0.72, h * 0.35, 2, wire);
    draw_thick_line(c, w * 0.28, h * 0.65, w * 0.72, h * 0.65, 2, wire);
    const int variant = p.radius;
    if (variant != 1) {
        // A voltage probe across the two wires (across the output for the second voltage).
        const double x = variant == 2 ? w * 0.36 : w * 0.42;
        draw_thick_line(c, x, h * 0.35, x, h * 0.65, 2, volt);
        draw_disc(c, x, h * 0.35, 5, volt);
        draw_disc(c, x, h * 0.65, 5, volt);
        draw_thick_line(c, x, h * 0.5, x - w * 0.06, h * 0.9, 2, volt);
    }
    if (variant == 2) {
        const double x = w * 0.98 - 8;
        draw_thick_line(c, x, h * 0.3, x, h * 0.7, 2, amp);
        draw_disc(c, x, h * 0.3, 5, amp);
        draw_disc(c, x, h * 0.7, 5, amp);
    } else if (variant != 3) {
        // A clamp around the upper wire.
        const double x = w * 0.58, y = h * 0.35;
        for (int i = 0; i < 64; i++) {
            const double a0 = 6.2831853 * i / 64, a1 = 6.2831853 * (i + 1) / 64;
            draw_thick_line(c, x + 16 * std::cos(a0), y + 16 * std::sin(a0), x + 16 * std::cos(a1), y + 16 * std::sin(a1),
                            3, amp);
        }
        draw_thick_line(c, x, y + 16, x + w * 0.05, h * 0.9, 2, amp);
    }
}

} // namespace

void draw_sketch(const Picture& p, Canvas& c) {
    if (p.sketch == Sketch::none)
        return;
    if (p.sketch == Sketch::wiring) {
        draw_wiring(p, c);
        return;
    }
    const double x0 = 10, y0 = 10, w = c.w - 20, h = c.h - 20;
    for (int i = 1; i < 8 && p.sketch != Sketch::bode_wiring; i++)
        draw_thick_line(c, x0 + w * i / 8, y0, x0 + w * i / 8, y0 + h, 1, 0xFF30363E);
    for (int i = 1; i < 4 && p.sketch != Sketch::bode_wiring; i++)
        draw_thick_line(c, x0, y0 + h * i / 4, x0 + w, y0 + h * i / 4, 1, 0xFF30363E);
    const uint32_t ch1 = 0xFFFFFF00, ch2 = 0xFF00FFFF, mark = 0xFFFF8F00;
    // A trace given as y (0 bottom .. 1 top) of t (0 .. 1), in short segments.
    auto trace = [&](uint32_t colour, auto&& f) {
        const int n = 200;
        for (int i = 0; i < n; i++) {
            const double t0 = (double)i / n, t1 = (double)(i + 1) / n;
            draw_thick_line(c, x0 + w * t0, y0 + h * (1 - f(t0)), x0 + w * t1, y0 + h * (1 - f(t1)), 2, colour);
        }
    };
    const double pi = 3.14159265358979;
    switch (p.sketch) {
    case Sketch::none:
    case Sketch::wiring:
        break;
    case Sketch::sine:
        trace(ch1, [&](double t) { return 0.5 + 0.35 * std::sin(2 * pi * 2 * t); });
        break;
    case Sketch::edge: {
        // A rising edge through the trigger level, the level line and the trigger point.
        trace(ch1, [](double t) { return t < 0.45 ? 0.2 : t > 0.55 ? 0.8 : 0.2 + (t - 0.45) * 6; });
        draw_thick_line(c, x0, y0 + h * 0.5, x0 + w, y0 + h * 0.5, 1.5, mark);
        draw_disc(c, x0 + w * 0.5, y0 + h * 0.5, 5, mark);
        break;
    }
    case Sketch::pulse:
        trace(ch1, [](double t) { return (t > 0.2 && t < 0.35) || (t > 0.6 && t < 0.85) ? 0.8 : 0.2; });
        draw_thick_line(c, x0 + w * 0.2, y0 + h * 0.1, x0 + w * 0.35, y0 + h * 0.1, 1.5, mark);
        break;
    case Sketch::spectrum:
        trace(ch2, [&](double t) {
            const double peak = std::exp(-std::pow((t - 0.25) / 0.015, 2)) * 0.75 +
                                std::exp(-std::pow((t - 0.5) / 0.015, 2)) * 0.35 +
                                std::exp(-std::pow((t - 0.75) / 0.015, 2)) * 0.2;
            return 0.08 + peak + 0.02 * std::sin(97 * t);
        });
        break;
    case Sketch::cursors:
        trace(ch1, [&](double t) { return 0.5 + 0.35 * std::sin(2 * pi * 2 * t); });
        draw_thick_line(c, x0 + w * 0.125, y0, x0 + w * 0.125, y0 + h, 1.5, 0xFFFFFFFF);
        draw_thick_line(c, x0 + w * 0.625, y0, x0 + w * 0.625, y0 + h, 1.5, 0xFFFFFFFF);
        break;
    case Sketch::bode_wiring: {
        // Generator -> device under test -> channel 2, with channel 1 on the generator side.
        auto box = [&](double bx, double by, double bw, double bh, uint32_t col) {
            draw_thick_line(c, bx, by, bx + bw, by, 2, col);
            draw_thick_line(c, bx + bw, by, bx + bw, by + bh, 2, col);
            draw_thick_line(c, bx + bw, by + bh, bx, by + bh, 2, col);
            draw_thick_line(c, bx, by + bh, bx, by, 2, col);
        };
        const uint32_t wire = 0xFFE0E0E0;
        box(x0 + w * 0.02, y0 + h * 0.35, w * 0.2, h * 0.3, mark);
        box(x0 + w * 0.4, y0 + h * 0.35, w * 0.2, h * 0.3, 0xFFFFFFFF);
        box(x0 + w * 0.78, y0 + h * 0.05, w * 0.2, h * 0.25, ch1);
        box(x0 + w * 0.78, y0 + h * 0.7, w * 0.2, h * 0.25, ch2);
        draw_thick_line(c, x0 + w * 0.22, y0 + h * 0.5, x0 + w * 0.4, y0 + h * 0.5, 2, wire);
        draw_thick_line(c, x0 + w * 0.31, y0 + h * 0.5, x0 + w * 0.31, y0 + h * 0.175, 2, wire);
        draw_thick_line(c, x0 + w * 0.31, y0 + h * 0.175, x0 + w * 0.78, y0 + h * 0.175, 2, wire);
        draw_thick_line(c, x0 + w * 0.6, y0 + h * 0.5, x0 + w * 0.69, y0 + h * 0.5, 2, wire);
        draw_thick_line(c, x0 + w * 0.69, y0 + h * 0.5, x0 + w * 0.69, y0 + h * 0.825, 2, wire);
        draw_thick_line(c, x0 + w * 0.69, y0 + h * 0.825, x0 + w * 0.78, y0 + h * 0.825, 2, wire);
        break;
    }
    case Sketch::bus:
        // Two digital lines: a clock and data.
        trace(ch2, [](double t) { return std::fmod(t * 8, 1.0) < 0.5 ? 0.85 : 0.6; });
        trace(ch1, [](double t) {
            static const int bits[8] = {1, 0, 1, 1, 0, 0, 1, 0};
            return bits[std::min(7, (int)(t * 8))] ? 0.4 : 0.15;
        });
        break;
    }
}

} // namespace pic
