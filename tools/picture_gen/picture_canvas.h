#pragma once
// The picture generator's drawing surface: straight-alpha ARGB pixels and the anti-aliased
// shapes every picture is built from (coverage computed per pixel from a signed distance, or
// from 4 x 4 samples for polygons).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pic {

struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, 0) {}
    // Straight-alpha "over" with coverage a (0..1).
    void blend(int x, int y, uint32_t c, double a);
};

using Point = std::pair<double, double>;

// Coverage of pixel (x, y) by a rounded rectangle of w x h at the origin inset by `inset`.
double rrect_cover(double x, double y, double w, double h, double r, double inset);
// The colour between a (t 0) and b (t 1), channel by channel, alpha included.
uint32_t lerp(uint32_t a, uint32_t b, double t);
// A rounded rectangle over the whole canvas filled with fill, with a 1.5 px border when the
// border is not transparent.
void draw_rrect(Canvas& c, uint32_t fill, uint32_t border, double r);
// The same inside the box (x0, y0, w, h) of the canvas.
void draw_rrect_at(Canvas& c, double x0, double y0, double w, double h, uint32_t fill, uint32_t border, double r);
void draw_disc(Canvas& c, double cx, double cy, double r, uint32_t colour);
// A line of the given width with round ends; a zero-length one is a dot.
void draw_thick_line(Canvas& c, double x0, double y0, double x1, double y1, double width, uint32_t colour);
// Round-ended line segments through the points (closed: back to the first), drawn in one
// coverage pass so that the joins do not blend twice.
void stroke_polyline(Canvas& c, const std::vector<Point>& pts, double width, uint32_t colour, bool closed = false);
// An arc of the ellipse around (cx, cy) with radii rx, ry from angle a0 to a1 (radians, screen
// coordinates: 0 points right, pi/2 down), drawn as short round-ended segments.
void draw_arc(Canvas& c, double cx, double cy, double rx, double ry, double a0, double a1, double width,
              uint32_t colour);
// A filled polygon (even-odd rule), its edges anti-aliased from 4 x 4 samples a pixel.
void fill_polygon(Canvas& c, const std::vector<Point>& pts, uint32_t colour);

} // namespace pic
