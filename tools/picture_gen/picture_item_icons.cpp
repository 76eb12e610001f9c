// The measurement items' icons, one per icon path of the item table.
#include "tools/picture_gen/picture_item_icons.h"

#include "meas_lib/meas_lib.h"
#include "tools/picture_gen/picture_canvas.h"
#include "tools/picture_gen/picture_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace pic {

// ---- The measurement items' icons -----------------------------------------------------------
// The add window's description shows the selected item's icon: a small scope picture of what
// the item measures (a trace in channel yellow, a second source in cyan, the measured level,
// span, area or edges marked in orange), one per icon path of the item table.
namespace item_icon {

constexpr int kSize = 64;
constexpr uint32_t kPlate = 0xFF25292F, kFrame = 0xFF9AA1AC, kGrid = 0xFF30363E;
constexpr uint32_t kTraceA = 0xFFFFD54F, kTraceB = 0xFF4FC3F7, kMark = 0xFFFF8F00, kFill = 0x66FFD54F;
constexpr double kPi = 3.14159265358979;

// The picture's plot area: t 0..1 left to right, v 0..1 bottom to top.
double X(double t) { return 8 + 48 * t; }
double Y(double v) { return 54 - 42 * v; }

using Wave = double (*)(double);

// Traces, each v(t).
double sine(double t) { return 0.5 + 0.38 * std::sin(2 * kPi * 1.5 * t); }
double sine_b(double t) { return 0.5 + 0.2 * std::sin(2 * kPi * 1.5 * t - 0.9); }
double ramp_edge(double t, double at, double width) { return std::min(1.0, std::max(0.0, (t - at) / width)); }
// Two pulses: rises at 0.1 and 0.6, falls at 0.35 and 0.85, base 0.2, top 0.8.
double square(double t) {
    const double up = ramp_edge(t, 0.09, 0.03) - ramp_edge(t, 0.34, 0.03) + ramp_edge(t, 0.59, 0.03) -
                      ramp_edge(t, 0.84, 0.03);
    return 0.2 + 0.6 * up;
}
// One pulse with slow edges: rise 0.15..0.35, fall 0.6..0.8.
double slow_pulse(double t) { return 0.15 + 0.7 * (ramp_edge(t, 0.15, 0.2) - ramp_edge(t, 0.6, 0.2)); }
// One pulse with ringing after each edge (overshoot) or before it (preshoot).
double ring(double t, double at, double sign) {
    const double d = (t - at) * sign;
    return d > 0 ? 0.16 * std::exp(-d * 25) * std::cos(d * 60) : 0;
}
double over_pulse(double t) {
    return 0.2 + 0.55 * (ramp_edge(t, 0.25, 0.02) - ramp_edge(t, 0.65, 0.02)) + ring(t, 0.27, 1) - ring(t, 0.67, 1);
}
double pre_pulse(double t) {
    return 0.2 + 0.55 * (ramp_edge(t, 0.25, 0.02) - ramp_edge(t, 0.65, 0.02)) - ring(t, 0.25, -1) + ring(t, 0.65, -1);
}
// Two bursts of three pulses: 0.06..0.4 and 0.6..0.94.
double burst(double t) {
    const double in = t < 0.5 ? t - 0.06 : t - 0.6;
    if (in < 0 || in > 0.34)
        return 0.2;
    return std::fmod(in, 0.12) < 0.06 ? 0.8 : 0.2;
}
// The two sources of a two-source item: A a pulse in the upper band (rise 0.12, fall 0.6),
// B two pulses in the lower band (rises 0.3, 0.7, falls 0.5, 0.88).
double pulse_a(double t) { return 0.58 + 0.34 * (ramp_edge(t, 0.11, 0.02) - ramp_edge(t, 0.59, 0.02)); }
double pulse_b(double t) {
    return 0.08 + 0.34 * (ramp_edge(t, 0.29, 0.02) - ramp_edge(t, 0.49, 0.02) + ramp_edge(t, 0.69, 0.02) -
                          ramp_edge(t, 0.87, 0.02));
}
double dc_ripple(double t) { return 0.55 + 0.1 * std::sin(2 * kPi * 4 * t); }
double inrush(double t) { return t < 0.15 ? 0.2 : 0.3 + 0.6 * std::exp(-(t - 0.15) * 6) * std::fabs(std::cos((t - 0.15) * 18)); }
double slope(double t) { return 0.15 + 0.7 * ramp_edge(t, 0.25, 0.5); }
double step_up(double t, double at) { return ramp_edge(t, at, 0.06); }

void trace(Canvas& c, Wave f, uint32_t colour, double t0 = 0, double t1 = 1) {
    const int n = 160;
    for (int i = 0; i < n; i++) {
        const double a = t0 + (t1 - t0) * i / n, b = t0 + (t1 - t0) * (i + 1) / n;
        draw_thick_line(c, X(a), Y(f(a)), X(b), Y(f(b)), 1.8, colour);
    }
}
void level(Canvas& c, double v, uint32_t colour = kMark) {
    for (double x = X(0); x < X(1); x += 6)
        draw_thick_line(c, x, Y(v), std::min(x + 3.5, X(1)), Y(v), 1.4, colour);
}
void arrow_head(Canvas& c, double x, double y, double dx, double dy) {
    draw_thick_line(c, x, y, x - 3.5 * dx + 2.5 * dy, y - 3.5 * dy + 2.5 * dx, 1.4, kMark);
    draw_thick_line(c, x, y, x - 3.5 * dx - 2.5 * dy, y - 3.5 * dy - 2.5 * dx, 1.4, kMark);
}
// A span between two times at height v, with its ends ticked.
void time_span(Canvas& c, double t0, double t1, double v) {
    const double x0 = X(t0), x1 = X(t1), y = Y(v);
    draw_thick_line(c, x0, y, x1, y, 1.4, kMark);
    const double d = x1 > x0 ? 1 : -1;
    arrow_head(c, x1, y, d, 0);
    arrow_head(c, x0, y, -d, 0);
    draw_thick_line(c, x0, y - 4, x0, y + 4, 1.2, kMark);
    draw_thick_line(c, x1, y - 4, x1, y + 4, 1.2, kMark);
}
// A span between two levels at time t.
void level_span(Canvas& c, double t, double v0, double v1) {
    const double x = X(t);
    draw_thick_line(c, x, Y(v0), x, Y(v1), 1.4, kMark);
    arrow_head(c, x, Y(v1), 0, -1);
    arrow_head(c, x, Y(v0), 0, 1);
}
// The area between a trace and the level v0 from t0 to t1: above it (sign 1), below (-1) or both (0).
void area(Canvas& c, Wave f, double t0, double t1, double v0, int sign) {
    for (int x = (int)X(t0); x < (int)X(t1); x++) {
        const double v = f((x + 0.5 - 8) / 48.0);
        if ((sign > 0 && v < v0) || (sign < 0 && v > v0))
            continue;
        const double ya = std::min(Y(v), Y(v0)), yb = std::max(Y(v), Y(v0));
        for (int y = (int)ya; y <= (int)yb; y++)
            c.blend(x, y, kFill, 1);
    }
}
void edge_dot(Canvas& c, double t, double v) { draw_disc(c, X(t), Y(v), 2.6, kMark); }
// The thin guide from a trace's edge down (or up) to the height of a span.
void guide(Canvas& c, double t, double va, double vb) {
    for (double y = std::min(Y(va), Y(vb)); y < std::max(Y(va), Y(vb)); y += 4)
        draw_thick_line(c, X(t), y, X(t), y + 2, 1, 0xFFB0B6BF);
}

// Two sources with a span from an edge of A (at ta) to an edge of B (at tb).
void two_edges(Canvas& c, double ta, double tb) {
    trace(c, pulse_a, kTraceA);
    trace(c, pulse_b, kTraceB);
    guide(c, ta, 0.75, 0.5);
    guide(c, tb, 0.25, 0.5);
    time_span(c, ta, tb, 0.5);
}

// Draws the icon of the item whose name key is key; false for an unknown key.
bool sketch(const std::string& key, Canvas& c) {
    const auto is = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (key == k)
                return true;
        return false;
    };
    // Levels of one sine.
    if (is({"MAX", "VCREST"})) { trace(c, sine, kTraceA); level(c, 0.88); return true; }
    if (key == "MIN") { trace(c, sine, kTraceA); level(c, 0.12); return true; }
    if (key == "PK_PK") { trace(c, sine, kTraceA); level(c, 0.88, 0xFF6B717B); level(c, 0.12, 0xFF6B717B); level_span(c, 0.5, 0.12, 0.88); return true; }
    if (key == "MID") { trace(c, square, kTraceA); level(c, 0.5); return true; }
    if (is({"AVG", "AVG_CYC"})) {
        trace(c, square, kTraceA);
        level(c, 0.44);
        if (key == "AVG_CYC") time_span(c, 0.1, 0.6, 0.95);
        return true;
    }
    if (is({"RMS", "RMS_CYC", "ACRMS", "ACRMS_CYC", "VRMS"})) {
        trace(c, sine, kTraceA);
        level(c, 0.5 + 0.38 / std::sqrt(2.0));
        if (key == "RMS_CYC" || key == "ACRMS_CYC") time_span(c, 0.0, 0.667, 0.98);
        return true;
    }
    if (key == "IRMS") { trace(c, sine, kTraceB); level(c, 0.5 + 0.38 / std::sqrt(2.0)); return true; }
    if (key == "ICREST") { trace(c, sine, kTraceB); level(c, 0.88); return true; }
    if (is({"VCREST_FACTOR", "ICREST_FACTOR"})) {
        trace(c, sine, key[0] == 'V' ? kTraceA : kTraceB);
        level(c, 0.88);
        level(c, 0.5 + 0.38 / std::sqrt(2.0), 0xFFB0B6BF);
        return true;
    }
    // Levels of a square.
    if (key == "TOP") { trace(c, square, kTraceA); level(c, 0.8); return true; }
    if (key == "BASE") { trace(c, square, kTraceA); level(c, 0.2); return true; }
    if (key == "AMPL") { trace(c, square, kTraceA); level_span(c, 0.47, 0.2, 0.8); return true; }
    // Areas against the zero line in the middle.
    if (is({"AREA", "AREA_CYC", "P_AREA", "N_AREA", "P_AREA_CYC", "N_AREA_CYC"})) {
        const bool cycle = key.find("_CYC") != std::string::npos;
        const int sign = key[0] == 'P' ? 1 : key[0] == 'N' ? -1 : 0;
        level(c, 0.5, 0xFF6B717B);
        area(c, sine, 0, cycle ? 0.667 : 1, 0.5, sign);
        trace(c, sine, kTraceA);
        return true;
    }
    // Over- and preshoot: the ringing marked against the settled level.
    if (is({"P_OVERSHT", "N_OVERSHT"})) {
        trace(c, over_pulse, kTraceA);
        if (key[0] == 'P') { level(c, 0.75); level_span(c, 0.36, 0.75, 0.91); }
        else { level(c, 0.2); level_span(c, 0.76, 0.2, 0.04); }
        return true;
    }
    if (is({"P_PRESHT", "N_PRESHT"})) {
        trace(c, pre_pulse, kTraceA);
        if (key[0] == 'P') { level(c, 0.2); level_span(c, 0.14, 0.2, 0.04); }
        else { level(c, 0.75); level_span(c, 0.54, 0.75, 0.91); }
        return true;
    }
    // Times of a square.
    if (key == "PERIOD") { trace(c, square, kTraceA); time_span(c, 0.105, 0.605, 0.93); return true; }
    if (key == "FREQ") {
        trace(c, square, kTraceA);
        time_span(c, 0.105, 0.605, 0.93);
        edge_dot(c, 0.105, 0.5); // the cycles counted per second: their rising edges
        edge_dot(c, 0.605, 0.5);
        return true;
    }
    if (key == "RISE_TIME") { trace(c, slow_pulse, kTraceA); level(c, 0.22, 0xFF6B717B); level(c, 0.78, 0xFF6B717B); time_span(c, 0.17, 0.33, 0.92); return true; }
    if (key == "FALL_TIME") { trace(c, slow_pulse, kTraceA); level(c, 0.22, 0xFF6B717B); level(c, 0.78, 0xFF6B717B); time_span(c, 0.62, 0.78, 0.92); return true; }
    if (key == "P_PULSE_WIDTH") { trace(c, square, kTraceA); time_span(c, 0.105, 0.355, 0.5); return true; }
    if (key == "N_PULSE_WIDTH") { trace(c, square, kTraceA); time_span(c, 0.355, 0.605, 0.5); return true; }
    if (is({"P_PULSE_DUTY", "N_PULSE_DUTY"})) {
        trace(c, square, kTraceA);
        time_span(c, 0.105, 0.605, 0.95);
        if (key[0] == 'P') time_span(c, 0.105, 0.355, 0.5);
        else time_span(c, 0.355, 0.605, 0.5);
        return true;
    }
    // Counts: the counted edges or pulses dotted.
    if (key == "P_PULSE_CNT") { trace(c, square, kTraceA); edge_dot(c, 0.22, 0.8); edge_dot(c, 0.72, 0.8); return true; }
    if (key == "N_PULSE_CNT") { trace(c, square, kTraceA); edge_dot(c, 0.47, 0.2); edge_dot(c, 0.97, 0.2); return true; }
    if (is({"RISE_EDGE_CNT", "FALL_EDGE_CNT", "SWITCHING_CNT"})) {
        trace(c, square, kTraceA);
        const bool fall = key[0] == 'F';
        edge_dot(c, fall ? 0.355 : 0.105, 0.5);
        edge_dot(c, fall ? 0.855 : 0.605, 0.5);
        return true;
    }
    // Bursts.
    if (is({"BURST_WIDTH", "BURST_INTERVAL", "BURST_PERIOD", "BURST_PERIOD_CNT"})) {
        trace(c, burst, kTraceA);
        if (key == "BURST_WIDTH") time_span(c, 0.06, 0.34, 0.93);
        else if (key == "BURST_INTERVAL") time_span(c, 0.34, 0.6, 0.93);
        else if (key == "BURST_PERIOD") time_span(c, 0.06, 0.6, 0.93);
        else { edge_dot(c, 0.2, 0.93); edge_dot(c, 0.74, 0.93); }
        return true;
    }
    // Two sources.
    if (is({"RATIO", "RATIO_CYC"})) {
        trace(c, sine, kTraceA);
        trace(c, sine_b, kTraceB);
        level_span(c, 0.167, 0.12, 0.88);
        level_span(c, 0.83, 0.3, 0.7);
        if (key == "RATIO_CYC") time_span(c, 0.0, 0.667, 0.98);
        return true;
    }
    if (key == "SETUP") { two_edges(c, 0.12, 0.3); return true; }
    if (key == "HOLD") { two_edges(c, 0.3, 0.6); return true; }
    if (key == "SETUP_HOLD_RATIO") {
        trace(c, pulse_a, kTraceA);
        trace(c, pulse_b, kTraceB);
        time_span(c, 0.12, 0.3, 0.5);
        time_span(c, 0.3, 0.6, 0.47);
        return true;
    }
    static const struct { const char* key; double ta, tb; } kEdges[] = {
        {"FRFR", 0.12, 0.3}, {"FRFF", 0.12, 0.5}, {"FFFR", 0.6, 0.7},  {"FFFF", 0.6, 0.88}, {"FRLF", 0.12, 0.88},
        {"FRLR", 0.12, 0.7}, {"FFLR", 0.6, 0.7},  {"FFLF", 0.6, 0.88}, {"DELAY_RR", 0.12, 0.3}, {"DELAY_FF", 0.6, 0.5},
    };
    for (const auto& e : kEdges)
        if (key == e.key) {
            two_edges(c, e.ta, e.tb);
            // The first/last choice: a dot on the edge of B it is measured to.
            edge_dot(c, e.tb, 0.25);
            return true;
        }
    if (is({"PHASE_RR", "PHASE_FF", "PHASE_ANGLE"})) {
        trace(c, sine, kTraceA);
        trace(c, sine_b, kTraceB);
        const bool fall = key == "PHASE_FF";
        const double ta = fall ? 1.0 / 3 : 0, tb = ta + 0.9 / (2 * kPi * 1.5);
        guide(c, ta, 0.5, 0.95);
        guide(c, tb, 0.5, 0.95);
        time_span(c, ta + 0.01, tb, 0.95);
        return true;
    }
    // Power: voltage yellow, current cyan.
    if (is({"ACTIVE_POWER", "REACTIVE_POWER", "APPARENT_POWER", "POWER_FACTOR"})) {
        area(c, [](double t) { return 0.5 + 0.8 * (sine(t) - 0.5) * (sine_b(t) - 0.5) / 0.2 + 0.05; }, 0, 1, 0.5, 0);
        trace(c, sine, kTraceA);
        trace(c, sine_b, kTraceB);
        if (key == "APPARENT_POWER") level(c, 0.88);
        if (key == "POWER_FACTOR") level_span(c, 0.95, 0.5, 0.88);
        return true;
    }
    if (key == "INRUSH") { trace(c, inrush, kTraceB); level(c, 0.9); return true; }
    if (key == "RDS") {
        trace(c, square, kTraceA);
        trace(c, [](double t) { return 0.06 + 0.25 * (square(t) - 0.2); }, kTraceB);
        level_span(c, 0.22, 0.06, 0.21);
        return true;
    }
    static const struct { const char* key; double t0, t1; } kLoss[] = {
        {"POWER_TON", 0.08, 0.14},   {"ENERGY_TON", 0.08, 0.14},   {"POWER_TCOND", 0.14, 0.33},
        {"ENERGY_TCOND", 0.14, 0.33}, {"POWER_TOFF", 0.33, 0.4},   {"ENERGY_TOFF", 0.33, 0.4},
        {"POWER_TOTAL", 0.08, 0.4},  {"ENERGY_TOTAL", 0.08, 0.4},
    };
    for (const auto& l : kLoss)
        if (key == l.key) {
            area(c, square, l.t0, l.t1, 0.2, 1);
            trace(c, square, kTraceA);
            time_span(c, l.t0, l.t1, 0.95);
            return true;
        }
    if (is({"SLEW_RATE_V", "SLEW_RATE_I"})) {
        trace(c, slope, key == "SLEW_RATE_V" ? kTraceA : kTraceB);
        draw_thick_line(c, X(0.3), Y(0.22), X(0.7), Y(0.78), 1.4, kMark);
        return true;
    }
    if (is({"RIPPLE_PKPK", "RIPPLE_RMS"})) {
        trace(c, dc_ripple, kTraceA);
        if (key == "RIPPLE_PKPK") level_span(c, 0.5, 0.45, 0.65);
        else level(c, 0.55 + 0.1 / std::sqrt(2.0));
        return true;
    }
    if (key == "TURN_ON") {
        trace(c, [](double t) { return 0.55 + 0.35 * step_up(t, 0.15); }, kTraceA);
        trace(c, [](double t) { return 0.08 + 0.35 * step_up(t, 0.55); }, kTraceB);
        time_span(c, 0.15, 0.55, 0.48);
        return true;
    }
    if (key == "TURN_OFF") {
        trace(c, [](double t) { return 0.9 - 0.35 * step_up(t, 0.15); }, kTraceA);
        trace(c, [](double t) { return 0.43 - 0.35 * step_up(t, 0.55); }, kTraceB);
        time_span(c, 0.15, 0.55, 0.48);
        return true;
    }
    return false;
}

} // namespace item_icon

bool write_item_icons(const std::filesystem::path& out) {
    static const std::string kRoot = "/run/media/mmcblk0p7/oscillograph/picture_suc/";
    std::set<std::string> done;
    for (const meas_item& it : meas_item_table) {
        if (!it.icon || std::string(it.icon).rfind(kRoot, 0) != 0 || !done.insert(it.icon).second)
            continue;
        Canvas c(item_icon::kSize, item_icon::kSize);
        draw_rrect(c, item_icon::kPlate, item_icon::kFrame, 8);
        for (int i = 1; i < 4; i++) {
            draw_thick_line(c, item_icon::X(i / 4.0), item_icon::Y(0), item_icon::X(i / 4.0), item_icon::Y(1), 1,
                            item_icon::kGrid);
            draw_thick_line(c, item_icon::X(0), item_icon::Y(i / 4.0), item_icon::X(1), item_icon::Y(i / 4.0), 1,
                            item_icon::kGrid);
        }
        if (!item_icon::sketch(it.name, c)) {
            std::fprintf(stderr, "picture_gen: no icon drawing for the item %s\n", it.name);
            return false;
        }
        const std::filesystem::path file = out / std::string(it.icon).substr(kRoot.size());
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!write_png(file.string(), c)) {
            std::fprintf(stderr, "picture_gen: cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

} // namespace pic
