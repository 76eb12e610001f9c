#include "tools/picture_gen/app_pictures.h"

#include <cmath>
#include <cstdint>

namespace pic {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A drawing inside a square box of a canvas: u and v run from 0 to 1 across the box (v
// downwards); widths are fractions of the box too. mirror flips the drawing left to right.
struct Pen {
    Canvas& c;
    double x0, y0, s;
    bool mirror = false;

    double X(double u) const { return x0 + (mirror ? 1 - u : u) * s; }
    double Y(double v) const { return y0 + v * s; }
    std::vector<Point> map(const std::vector<Point>& pts) const {
        std::vector<Point> out;
        for (const Point& p : pts)
            out.emplace_back(X(p.first), Y(p.second));
        return out;
    }
    void line(double u0, double v0, double u1, double v1, double w, uint32_t ink = kWhite) const {
        draw_thick_line(c, X(u0), Y(v0), X(u1), Y(v1), w * s, ink);
    }
    void lines(const std::vector<Point>& pts, double w, uint32_t ink = kWhite, bool closed = false) const {
        stroke_polyline(c, map(pts), w * s, ink, closed);
    }
    void fill(const std::vector<Point>& pts, uint32_t ink = kWhite) const { fill_polygon(c, map(pts), ink); }
    void box(double u0, double v0, double u1, double v1, uint32_t ink = kWhite) const {
        fill({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, ink);
    }
    void frame(double u0, double v0, double u1, double v1, double w, uint32_t ink = kWhite) const {
        lines({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, w, ink, true);
    }
    void dot(double u, double v, double r, uint32_t ink = kWhite) const { draw_disc(c, X(u), Y(v), r * s, ink); }
    // A circular arc; angles as draw_arc (0 right, pi/2 down), taken before the mirror.
    void arc(double u, double v, double r, double a0, double a1, double w, uint32_t ink = kWhite) const {
        std::vector<Point> pts;
        const int n = 48;
        for (int i = 0; i <= n; i++) {
            const double a = a0 + (a1 - a0) * i / n;
            pts.emplace_back(u + r * std::cos(a), v + r * std::sin(a));
        }
        lines(pts, w, ink);
    }
    // A curve v(u) from u0 to u1.
    template <class F> void curve(double u0, double u1, double w, uint32_t ink, F&& f) const {
        std::vector<Point> pts;
        const int n = 40;
        for (int i = 0; i <= n; i++) {
            const double u = u0 + (u1 - u0) * i / n;
            pts.emplace_back(u, f(u));
        }
        lines(pts, w, ink);
    }
};

// ---------------------------------------------------------------------------- applications

enum class App {
    meas, cursor, dvm, counter, math, ref, histogram, search, decode, navigation, record, mark, fft, power,
    pass_fail, storage, display, utility, help, area_draw, bode
};

struct AppLook {
    const char* folder; // below main_ui/toolbar
    App app;
    uint32_t tile; // the drawing's backdrop
};

// In application id order (the launcher's), then the Bode entry the launcher adds.
constexpr AppLook kApps[] = {
    {"meas", App::meas, 0xFF2E7D32},           {"cursor", App::cursor, 0xFF00838F},
    {"DVM", App::dvm, 0xFF6A1B9A},             {"counter", App::counter, 0xFF4527A0},
    {"math", App::math, 0xFFAD1457},           {"REF", App::ref, 0xFF5D4037},
    {"area_histo", App::histogram, 0xFF283593}, {"serach", App::search, 0xFF00695C},
    {"decode", App::decode, 0xFF1565C0},       {"navigation", App::navigation, 0xFF37474F},
    {"record", App::record, 0xFF263238},       {"mark", App::mark, 0xFFE65100},
    {"FFT", App::fft, 0xFF0277BD},             {"power_analysis", App::power, 0xFFBF360C},
    {"PassFail", App::pass_fail, 0xFF33691E},  {"storage", App::storage, 0xFF4E342E},
    {"display", App::display, 0xFF00796B},     {"utility", App::utility, 0xFF455A64},
    {"help", App::help, 0xFF1976D2},           {"area_draw", App::area_draw, 0xFF3A3F47},
    {"bode", App::bode, 0xFF004D40},
};

void draw_app(const Pen& p, App app, uint32_t tile) {
    switch (app) {
    case App::meas:
        // A pulse with a width ruler over it.
        p.lines({{0.04, 0.86}, {0.26, 0.86}, {0.26, 0.44}, {0.74, 0.44}, {0.74, 0.86}, {0.96, 0.86}}, 0.08);
        p.line(0.3, 0.2, 0.7, 0.2, 0.07);
        p.fill({{0.26, 0.2}, {0.38, 0.1}, {0.38, 0.3}});
        p.fill({{0.74, 0.2}, {0.62, 0.1}, {0.62, 0.3}});
        p.line(0.26, 0.06, 0.26, 0.34, 0.05);
        p.line(0.74, 0.06, 0.74, 0.34, 0.05);
        break;
    case App::cursor:
        // Two cursor lines with their handles over a trace.
        p.curve(0.04, 0.96, 0.06, 0xA0FFFFFF, [](double u) { return 0.55 + 0.28 * std::sin(2 * kPi * u); });
        p.line(0.3, 0.16, 0.3, 0.96, 0.07);
        p.line(0.7, 0.16, 0.7, 0.96, 0.07);
        p.fill({{0.16, 0.02}, {0.44, 0.02}, {0.3, 0.2}});
        p.fill({{0.56, 0.02}, {0.84, 0.02}, {0.7, 0.2}});
        break;
    case App::dvm: {
        // A meter dial: scale arc, ticks, needle.
        const double cx = 0.5, cy = 0.74, r = 0.44;
        p.arc(cx, cy, r, kPi + 0.3, 2 * kPi - 0.3, 0.07);
        for (int k = 0; k < 5; k++) {
            const double a = kPi + 0.45 + k * (kPi - 0.9) / 4;
            p.line(cx + 0.28 * std::cos(a), cy + 0.28 * std::sin(a), cx + 0.35 * std::cos(a), cy + 0.35 * std::sin(a),
                   0.06);
        }
        const double needle = kPi + 0.68 * kPi;
        p.line(cx, cy, cx + 0.38 * std::cos(needle), cy + 0.38 * std::sin(needle), 0.07, 0xFFFFD54F);
        p.dot(cx, cy, 0.08);
        p.line(0.06, 0.9, 0.94, 0.9, 0.06);
        break;
    }
    case App::counter: {
        // "123" in segments.
        const double top = 0.24, dw = 0.2, dh = 0.52, w = 0.075;
        struct Seg {
            double u0, v0, u1, v1;
        };
        const Seg seg[7] = {{0, 0, 1, 0},     {1, 0, 1, 0.5}, {1, 0.5, 1, 1}, {0, 1, 1, 1},
                            {0, 0.5, 0, 1}, {0, 0, 0, 0.5}, {0, 0.5, 1, 0.5}};
        const char* lit[3] = {"bc", "abged", "abgcd"};
        for (int d = 0; d < 3; d++) {
            // The "1" stands in the middle of its place.
            const double x = 0.08 + d * 0.31 - (d == 0 ? dw / 2 : 0);
            for (const char* l = lit[d]; *l; l++) {
                const Seg& s = seg[*l - 'a'];
                p.line(x + s.u0 * dw, top + s.v0 * dh, x + s.u1 * dw, top + s.v1 * dh, w);
            }
        }
        break;
    }
    case App::math:
        p.line(0.14, 0.28, 0.42, 0.28, 0.08);
        p.line(0.28, 0.14, 0.28, 0.42, 0.08);
        p.line(0.58, 0.28, 0.86, 0.28, 0.08);
        p.line(0.18, 0.62, 0.38, 0.82, 0.08);
        p.line(0.38, 0.62, 0.18, 0.82, 0.08);
        p.line(0.58, 0.72, 0.86, 0.72, 0.08);
        p.dot(0.72, 0.6, 0.05);
        p.dot(0.72, 0.84, 0.05);
        break;
    case App::ref: {
        // A trace and its stored copy (dashed).
        p.curve(0.04, 0.96, 0.08, kWhite, [](double u) { return 0.36 + 0.2 * std::sin(2 * kPi * u); });
        for (int k = 0; k < 8; k++) {
            const double u0 = 0.04 + k * 0.115, u1 = u0 + 0.07;
            p.curve(u0, u1, 0.07, 0xB0FFFFFF, [](double u) { return 0.66 + 0.2 * std::sin(2 * kPi * u); });
        }
        break;
    }
    case App::histogram: {
        // Bars under a bell curve.
        for (int i = 0; i < 7; i++) {
            const double u0 = 0.05 + i * 0.13, h = 0.72 * std::exp(-std::pow((i - 3) / 1.7, 2)) + 0.06;
            p.box(u0, 0.92 - h, u0 + 0.1, 0.92, 0xB0FFFFFF);
        }
        p.curve(0.03, 0.97, 0.07, kWhite,
                [](double u) { return 0.92 - 0.74 * std::exp(-std::pow((u - 0.5) / 0.23, 2)) - 0.1; });
        break;
    }
    case App::search:
        p.arc(0.42, 0.42, 0.27, 0, 2 * kPi, 0.1);
        p.line(0.62, 0.62, 0.88, 0.88, 0.15);
        p.lines({{0.26, 0.5}, {0.34, 0.5}, {0.34, 0.32}, {0.5, 0.32}, {0.5, 0.5}, {0.58, 0.5}}, 0.05);
        break;
    case App::decode:
        // A bus: two data words side by side.
        p.lines({{0.02, 0.5}, {0.11, 0.28}, {0.4, 0.28}, {0.5, 0.5}, {0.4, 0.72}, {0.11, 0.72}}, 0.07, kWhite, true);
        p.lines({{0.5, 0.5}, {0.6, 0.28}, {0.89, 0.28}, {0.98, 0.5}, {0.89, 0.72}, {0.6, 0.72}}, 0.07, kWhite, true);
        p.dot(0.2, 0.5, 0.045);
        p.dot(0.3, 0.5, 0.045);
        p.line(0.7, 0.42, 0.7, 0.58, 0.06);
        p.line(0.8, 0.42, 0.8, 0.58, 0.06);
        break;
    case App::navigation:
        // A compass.
        p.arc(0.5, 0.5, 0.43, 0, 2 * kPi, 0.07);
        p.fill({{0.5, 0.12}, {0.62, 0.5}, {0.38, 0.5}}, 0xFFFF7043);
        p.fill({{0.5, 0.88}, {0.62, 0.5}, {0.38, 0.5}});
        p.dot(0.5, 0.5, 0.05, tile);
        break;
    case App::record:
        p.arc(0.5, 0.5, 0.4, 0, 2 * kPi, 0.08);
        p.dot(0.5, 0.5, 0.25, 0xFFFF5252);
        break;
    case App::mark:
        // A flag on its pole.
        p.line(0.26, 0.06, 0.26, 0.94, 0.08);
        p.fill({{0.28, 0.08}, {0.86, 0.28}, {0.28, 0.5}});
        p.line(0.12, 0.94, 0.4, 0.94, 0.08);
        break;
    case App::fft: {
        // Spectral lines over a base line.
        const double h[8] = {0.3, 0.78, 0.42, 0.22, 0.56, 0.18, 0.32, 0.12};
        for (int i = 0; i < 8; i++)
            p.line(0.12 + i * 0.108, 0.88, 0.12 + i * 0.108, 0.88 - h[i], 0.07);
        p.line(0.04, 0.9, 0.96, 0.9, 0.06);
        break;
    }
    case App::power:
        p.fill({{0.6, 0.03}, {0.2, 0.56}, {0.46, 0.56}, {0.36, 0.97}, {0.8, 0.4}, {0.54, 0.4}, {0.68, 0.03}},
               0xFFFFEB3B);
        break;
    case App::pass_fail:
        p.lines({{0.14, 0.56}, {0.38, 0.8}, {0.9, 0.22}}, 0.12);
        p.line(0.06, 0.08, 0.28, 0.3, 0.08, 0xFFFF8A80);
        p.line(0.28, 0.08, 0.06, 0.3, 0.08, 0xFFFF8A80);
        break;
    case App::storage:
        // A folder with a down arrow: keep.
        p.fill({{0.06, 0.16}, {0.38, 0.16}, {0.46, 0.27}, {0.94, 0.27}, {0.94, 0.88}, {0.06, 0.88}});
        p.line(0.5, 0.38, 0.5, 0.62, 0.1, tile);
        p.fill({{0.34, 0.58}, {0.66, 0.58}, {0.5, 0.8}}, tile);
        break;
    case App::display:
        // A monitor showing a trace.
        p.frame(0.06, 0.1, 0.94, 0.68, 0.08);
        p.curve(0.16, 0.84, 0.06, 0xFFFFD54F, [](double u) { return 0.39 + 0.15 * std::sin(2 * kPi * (u - 0.16) / 0.45); });
        p.line(0.5, 0.7, 0.5, 0.84, 0.1);
        p.line(0.28, 0.88, 0.72, 0.88, 0.09);
        break;
    case App::utility: {
        // A gear.
        std::vector<Point> g;
        for (int k = 0; k < 8; k++) {
            const double a = k * 2 * kPi / 8;
            for (const auto& rp : {std::pair{0.33, -0.3}, std::pair{0.46, -0.16}, std::pair{0.46, 0.16},
                                   std::pair{0.33, 0.3}})
                g.emplace_back(0.5 + rp.first * std::cos(a + rp.second), 0.5 + rp.first * std::sin(a + rp.second));
        }
        p.fill(g);
        p.dot(0.5, 0.5, 0.14, tile);
        break;
    }
    case App::help:
        p.arc(0.5, 0.5, 0.45, 0, 2 * kPi, 0.07);
        p.arc(0.5, 0.38, 0.15, kPi * 7 / 6, kPi * 2.5, 0.1);
        p.line(0.5, 0.53, 0.5, 0.62, 0.1);
        p.dot(0.5, 0.76, 0.06);
        break;
    case App::area_draw: {
        // A dashed region and the pointer that draws it.
        const double u0 = 0.06, v0 = 0.08, u1 = 0.74, v1 = 0.66;
        for (double u = u0; u < u1; u += 0.17) {
            p.line(u, v0, std::min(u + 0.09, u1), v0, 0.06);
            p.line(u, v1, std::min(u + 0.09, u1), v1, 0.06);
        }
        for (double v = v0; v < v1; v += 0.17) {
            p.line(u0, v, u0, std::min(v + 0.09, v1), 0.06);
            p.line(u1, v, u1, std::min(v + 0.09, v1), 0.06);
        }
        const std::vector<Point> arrow = {{0.54, 0.42}, {0.54, 0.9}, {0.65, 0.8}, {0.73, 0.97},
                                          {0.81, 0.93}, {0.73, 0.77}, {0.88, 0.76}};
        p.lines(arrow, 0.1, tile, true);
        p.fill(arrow);
        break;
    }
    case App::bode:
        // Gain over frequency: flat, then rolling off.
        p.lines({{0.08, 0.06}, {0.08, 0.92}, {0.96, 0.92}}, 0.06, 0xC0FFFFFF);
        p.curve(0.12, 0.94, 0.08, kWhite,
                [](double u) { return 0.28 + 0.56 * std::log1p(std::exp((u - 0.48) / 0.06)) * 0.06 / 0.46; });
        break;
    }
}

struct Face {
    const char* suffix;
    uint32_t fill, border;
};

// The launcher's and editor's face: a plate with the drawing on its tile above the caption
// (which the launcher centres 30 px below the middle); "on" is the editor's ticked state.
void add_app_faces(std::vector<DrawnPicture>& out, const AppLook& a) {
    const std::string dir = std::string("main_ui/toolbar/") + a.folder + "/";
    static const Face kLauncher[] = {
        {"off.png", 0xFF25292F, 0xFF4A4F57},
        {"off_hold.png", 0xFF1565C0, 0xFF90CAF9},
        {"on.png", 0xFF1E5A96, 0xFFFFFFFF},
    };
    for (const Face& f : kLauncher) {
        Canvas c(60, 76);
        draw_rrect(c, f.fill, f.border, 8);
        draw_rrect_at(c, 8, 6, 44, 44, a.tile, 0, 8);
        draw_app(Pen{c, 15, 13, 30}, a.app, a.tile);
        if (std::string(f.suffix) == "on.png") {
            // The tick of an application placed on the toolbar.
            draw_disc(c, 50, 9, 7.5, 0xFF43A047);
            stroke_polyline(c, {{46.5, 9}, {49, 11.5}, {53.5, 6.5}}, 2, kWhite);
        }
        out.push_back({dir + f.suffix, c});
    }
    static const Face kToolbar[] = {
        {"out_off.png", 0, 0xFF6B717B},
        {"out_off_hold.png", 0xFF1565C0, 0xFF90CAF9},
    };
    for (const Face& f : kToolbar) {
        Canvas c(44, 44);
        draw_rrect(c, f.fill ? f.fill : a.tile, f.border, 6);
        draw_app(Pen{c, 7, 7, 30}, a.app, f.fill ? f.fill : a.tile);
        out.push_back({dir + f.suffix, c});
    }
}

// The area drawing's checked faces: lit plates on the toolbar and in the launcher.
void add_area_draw_checked(std::vector<DrawnPicture>& out, const AppLook& a) {
    const std::string dir = "main_ui/toolbar/area_draw/";
    for (const Face& f : {Face{"out_on.png", 0xFF1E88E5, kWhite}, Face{"out_on_hold.png", 0xFF1565C0, kWhite}}) {
        Canvas c(44, 44);
        draw_rrect(c, f.fill, f.border, 6);
        draw_app(Pen{c, 7, 7, 30}, a.app, f.fill);
        out.push_back({dir + f.suffix, c});
    }
    for (const Face& f : {Face{"app_on.png", 0xFF1E88E5, kWhite}, Face{"app_on_hold.png", 0xFF1565C0, kWhite}}) {
        Canvas c(60, 76);
        draw_rrect(c, f.fill, f.border, 8);
        draw_rrect_at(c, 8, 6, 44, 44, 0xFF0D47A1, 0, 8);
        draw_app(Pen{c, 15, 13, 30}, a.app, 0xFF0D47A1);
        out.push_back({dir + f.suffix, c});
    }
}

// ---------------------------------------------------------------------------- playback buttons

enum class Sign {
    record_dot, stop_square, play, pause_bars, first, previous, next, last, once, loop, order_forward,
    order_reverse, minimize, maximize, arrow_left, arrow_right
};

void draw_sign(Pen p, Sign sign) {
    switch (sign) {
    case Sign::record_dot:
        p.dot(0.5, 0.5, 0.34, 0xFFFF5252);
        break;
    case Sign::stop_square:
        p.box(0.22, 0.22, 0.78, 0.78);
        break;
    case Sign::play:
        p.fill({{0.26, 0.1}, {0.26, 0.9}, {0.86, 0.5}});
        break;
    case Sign::pause_bars:
        p.box(0.22, 0.12, 0.42, 0.88);
        p.box(0.58, 0.12, 0.78, 0.88);
        break;
    case Sign::last:
        p.mirror = true;
        [[fallthrough]];
    case Sign::first:
        p.box(0.06, 0.16, 0.16, 0.84);
        p.fill({{0.52, 0.16}, {0.52, 0.84}, {0.18, 0.5}});
        p.fill({{0.9, 0.16}, {0.9, 0.84}, {0.56, 0.5}});
        break;
    case Sign::next:
        p.mirror = true;
        [[fallthrough]];
    case Sign::previous:
        p.fill({{0.62, 0.14}, {0.62, 0.86}, {0.2, 0.5}});
        p.box(0.7, 0.16, 0.8, 0.84);
        break;
    case Sign::once:
        // Once to the end.
        p.line(0.06, 0.5, 0.56, 0.5, 0.12);
        p.fill({{0.5, 0.22}, {0.5, 0.78}, {0.8, 0.5}});
        p.box(0.86, 0.16, 0.96, 0.84);
        break;
    case Sign::loop: {
        // Round and round: an arc with its arrowhead.
        const double cx = 0.5, cy = 0.5, r = 0.34, a0 = -kPi / 2 + 0.55, a1 = a0 + 2 * kPi - 1.1;
        p.arc(cx, cy, r, a0, a1, 0.12);
        const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
        const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
        p.fill({{ex + tx * 0.2, ey + ty * 0.2},
                {ex - tx * 0.02 + nx * 0.17, ey - ty * 0.02 + ny * 0.17},
                {ex - tx * 0.02 - nx * 0.17, ey - ty * 0.02 - ny * 0.17}});
        break;
    }
    case Sign::order_reverse:
        p.mirror = true;
        [[fallthrough]];
    case Sign::order_forward:
        // Frames taken in order.
        for (double u : {0.04, 0.38, 0.72})
            p.frame(u, 0.1, u + 0.24, 0.46, 0.07);
        p.line(0.08, 0.76, 0.68, 0.76, 0.1);
        p.fill({{0.64, 0.58}, {0.64, 0.94}, {0.94, 0.76}});
        break;
    case Sign::minimize:
        // The window folded down to a bar.
        p.frame(0.1, 0.06, 0.9, 0.52, 0.08);
        p.box(0.1, 0.76, 0.9, 0.9);
        break;
    case Sign::maximize:
        p.frame(0.08, 0.1, 0.92, 0.9, 0.08);
        p.box(0.08, 0.1, 0.92, 0.3);
        break;
    case Sign::arrow_left:
        p.mirror = true;
        [[fallthrough]];
    case Sign::arrow_right:
        p.line(0.08, 0.5, 0.6, 0.5, 0.14);
        p.fill({{0.54, 0.18}, {0.54, 0.82}, {0.94, 0.5}});
        break;
    }
}

enum class Plate { plain, lit, red };

struct SignButton {
    const char* name; // below picture_suc, without ".png"
    Sign sign;
    Plate plate;
};

// The record window's and the replay bar's buttons and the navigation window's play row. The
// play and record buttons show what a press does: idle, the play triangle and the red dot;
// running, a lit plate with the pause bars and the stop square.
constexpr SignButton kSignButtons[] = {
    {"record/pause", Sign::record_dot, Plate::plain},
    {"record/start", Sign::stop_square, Plate::red},
    {"record/mode_single", Sign::once, Plate::plain},
    {"record/mode_cycle", Sign::loop, Plate::plain},
    {"record/forward", Sign::order_forward, Plate::plain},
    {"record/reverse", Sign::order_reverse, Plate::plain},
    {"record/minimize", Sign::minimize, Plate::plain},
    {"record/maximize", Sign::maximize, Plate::plain},
    {"navigation/pause", Sign::play, Plate::plain},
    {"navigation/play", Sign::pause_bars, Plate::lit},
    {"navigation/backward", Sign::first, Plate::plain},
    {"navigation/left", Sign::previous, Plate::plain},
    {"navigation/right", Sign::next, Plate::plain},
    {"navigation/forward", Sign::last, Plate::plain},
    {"navigation/mode_single", Sign::once, Plate::plain},
    {"navigation/mode_loop", Sign::loop, Plate::plain},
    {"navigation/dir_left", Sign::arrow_left, Plate::plain},
    {"navigation/dir_right", Sign::arrow_right, Plate::plain},
};

void add_sign_button(std::vector<DrawnPicture>& out, const SignButton& b) {
    // Normal, pressed and hover faces of each plate.
    static const Face kPlain[] = {
        {".png", 0xFF3A3F47, 0xFF5A606B}, {"_hold.png", 0xFF1565C0, 0xFF90CAF9}, {"_hov.png", 0xFF4A505A, 0xFF9AA1AC}};
    static const Face kLit[] = {
        {".png", 0xFF1E88E5, 0xFF64B5F6}, {"_hold.png", 0xFF1565C0, 0xFF90CAF9}, {"_hov.png", 0xFF2196F3, 0xFFBBDEFB}};
    static const Face kRed[] = {
        {".png", 0xFFC62828, 0xFFEF9A9A}, {"_hold.png", 0xFF8E1B1B, 0xFFFFCDD2}, {"_hov.png", 0xFFD32F2F, 0xFFFFCDD2}};
    const Face* faces = b.plate == Plate::lit ? kLit : b.plate == Plate::red ? kRed : kPlain;
    for (int i = 0; i < 3; i++) {
        Canvas c(42, 36);
        draw_rrect(c, faces[i].fill, faces[i].border, 4);
        draw_sign(Pen{c, 10, 7, 22}, b.sign);
        out.push_back({std::string(b.name) + faces[i].suffix, c});
    }
}

// ---------------------------------------------------------------------------- top bar

// The APPS button: the launcher's grid of applications, three by three.
void add_apps_button(std::vector<DrawnPicture>& out) {
    static const Face kFaces[] = {{"home_shortcut_off.png", 0xFF2C3038, 0xFF6B717B},
                                  {"home_shortcut_off_hold.png", 0xFF1565C0, 0xFF90CAF9},
                                  {"home_shortcut_off_hov.png", 0xFF3A3F47, 0xFF9AA1AC}};
    for (const Face& f : kFaces) {
        Canvas c(56, 44);
        draw_rrect(c, f.fill, f.border, 6);
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++)
                draw_rrect_at(c, 16 + col * 9, 10 + row * 9, 6, 6, kWhite, 0, 1.5);
        out.push_back({std::string("main_ui/home_shortcut/") + f.suffix, c});
    }
}


// The top bar's logo: a plate with a trace and the monogram "OSC" of the program's name.
Canvas logo() {
    Canvas c(120, 44);
    draw_rrect(c, 0xFF1A2230, 0xFF1E88E5, 6);
    Pen trace{c, 8, 6, 32};
    trace.curve(0.02, 0.98, 0.08, 0xFFFFD54F, [](double u) { return 0.5 - 0.3 * std::sin(2 * kPi * u); });
    const double cy = 22, rx = 6.5, ry = 9.5, w = 2.6;
    // O
    draw_arc(c, 61, cy, rx, ry, 0, 2 * kPi, w, kWhite);
    // S: an upper bowl opening right-below, a lower one opening left-above.
    const double bowl = ry / 2;
    draw_arc(c, 81, cy - bowl, rx, bowl, -kPi / 6, -kPi * 1.5, w, kWhite);
    draw_arc(c, 81, cy + bowl, rx, bowl, -kPi / 2, kPi * 5 / 6, w, kWhite);
    // C
    draw_arc(c, 101, cy, rx, ry, kPi / 4, kPi * 7 / 4, w, kWhite);
    return c;
}

} // namespace

std::vector<DrawnPicture> drawn_pictures() {
    std::vector<DrawnPicture> out;
    for (const AppLook& a : kApps) {
        add_app_faces(out, a);
        if (a.app == App::area_draw)
            add_area_draw_checked(out, a);
    }
    for (const SignButton& b : kSignButtons)
        add_sign_button(out, b);
    add_apps_button(out);
    out.push_back({"main_ui/logo/logo.png", logo()});
    return out;
}

} // namespace pic
