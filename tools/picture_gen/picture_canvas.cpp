#include "tools/picture_gen/picture_canvas.h"

#include <algorithm>
#include <cmath>

namespace pic {

void Canvas::blend(int x, int y, uint32_t c, double a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0)
        return;
    const double sa = ((c >> 24) & 0xFF) / 255.0 * (a > 1 ? 1 : a);
    uint32_t& d = px[(size_t)y * w + x];
    const double da = ((d >> 24) & 0xFF) / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0)
        return;
    uint32_t out = (uint32_t)std::lround(oa * 255) << 24;
    for (int s = 0; s < 24; s += 8) {
        const double sc = (c >> s) & 0xFF, dc = (d >> s) & 0xFF;
        out |= (uint32_t)std::lround((sc * sa + dc * da * (1 - sa)) / oa) << s;
    }
    d = out;
}

double rrect_cover(double x, double y, double w, double h, double r, double inset) {
    const double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
    r = std::max(0.0, r - inset);
    const double cx = std::min(std::max(x, x0 + r), x1 - r), cy = std::min(std::max(y, y0 + r), y1 - r);
    double d;
    if (x >= x0 + r && x <= x1 - r)
        d = std::min(y - y0, y1 - y);
    else if (y >= y0 + r && y <= y1 - r)
        d = std::min(x - x0, x1 - x);
    else
        d = r - std::hypot(x - cx, y - cy);
    return std::min(1.0, std::max(0.0, d + 0.5));
}

uint32_t lerp(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= (uint32_t)std::lround(ca + (cb - ca) * t) << s;
    }
    return out;
}

void draw_rrect(Canvas& c, uint32_t fill, uint32_t border, double r) { draw_rrect_at(c, 0, 0, c.w, c.h, fill, border, r); }

void draw_rrect_at(Canvas& c, double x0, double y0, double w, double h, uint32_t fill, uint32_t border, double r) {
    const bool framed = (border >> 24) != 0;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            if (px < -1 || py < -1 || px > w + 1 || py > h + 1)
                continue;
            const double outer = rrect_cover(px, py, w, h, r, 0);
            const uint32_t colour = framed ? lerp(border, fill, rrect_cover(px, py, w, h, r, 1.5)) : fill;
            c.blend(x, y, colour, outer);
        }
}

void draw_disc(Canvas& c, double cx, double cy, double r, uint32_t colour) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            c.blend(x, y, colour, std::min(1.0, std::max(0.0, r - std::hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5)));
}

void draw_thick_line(Canvas& c, double x0, double y0, double x1, double y1, double width, uint32_t colour) {
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const double px = x + 0.5, py = y + 0.5;
            double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
            t = std::min(1.0, std::max(0.0, t));
            const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            c.blend(x, y, colour, std::min(1.0, std::max(0.0, width / 2 - d + 0.5)));
        }
}

void stroke_polyline(Canvas& c, const std::vector<Point>& pts, double width, uint32_t colour, bool closed) {
    std::vector<Point> p = pts;
    if (closed && !p.empty())
        p.push_back(p.front());
    if (p.size() == 1)
        p.push_back(p.front());
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const double px = x + 0.5, py = y + 0.5;
            double best = 1e9;
            for (size_t i = 0; i + 1 < p.size(); i++) {
                const double dx = p[i + 1].first - p[i].first, dy = p[i + 1].second - p[i].second;
                const double len2 = dx * dx + dy * dy;
                double t = len2 > 0 ? ((px - p[i].first) * dx + (py - p[i].second) * dy) / len2 : 0;
                t = std::min(1.0, std::max(0.0, t));
                best = std::min(best, std::hypot(px - (p[i].first + t * dx), py - (p[i].second + t * dy)));
            }
            c.blend(x, y, colour, std::min(1.0, std::max(0.0, width / 2 - best + 0.5)));
        }
}

void draw_arc(Canvas& c, double cx, double cy, double rx, double ry, double a0, double a1, double width,
              uint32_t colour) {
    const int n = std::max(8, (int)(std::abs(a1 - a0) * std::max(rx, ry) / 1.5));
    std::vector<Point> p;
    for (int i = 0; i <= n; i++) {
        const double a = a0 + (a1 - a0) * i / n;
        p.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    stroke_polyline(c, p, width, colour);
}

void fill_polygon(Canvas& c, const std::vector<Point>& pts, uint32_t colour) {
    const size_t n = pts.size();
    if (n < 3)
        return;
    auto inside = [&](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = pts[i].first, yi = pts[i].second, xj = pts[j].first, yj = pts[j].second;
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            int hits = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            c.blend(x, y, colour, hits / 16.0);
        }
}

} // namespace pic
