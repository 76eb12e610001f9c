// Area-trigger zones on the control side: storing a rectangle inside what the screen and the
// ADC can show, nudging its edges, and the mappings between the zone views' pixels and the
// stored time and volts. The rectangle is kept in ns from the trigger point and in volts at
// the probe tip so that it stays on the same part of the signal when the scales change.
#include "core/trigger/TriggerControl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int LAST_ZONE_SOURCE = 3;
constexpr int ADC_CENTRE = 2048;
constexpr int ADC_MIN = 48;
constexpr int ADC_MAX = 4048;
constexpr int POINTS_PER_DIV = 125;
constexpr int PIXELS_PER_DIV = 53;
constexpr double EDGE_TOLERANCE = 2.2e-16;
constexpr int PROMPT_LIMIT = 49;

int zone_source(std::uint8_t src) { return src > LAST_ZONE_SOURCE ? LAST_ZONE_SOURCE : src; }

// Volts at the probe tip of an ADC code on a channel.
double code_volts(int code, const TriggerChannelState& ch) {
    return (code - ADC_CENTRE - ch.zero) * ch.volts_per_div / 500.0;
}

// The screen's time and volt axes of one channel, in the 32-bit floats the zone views use.
struct ScreenAxes {
    float ns_per_pixel, left_ns, upper_volts, volts_per_pixel;
};

ScreenAxes screen_axes(const TriggerTimebase& tb, const TriggerChannelState& ch, int width,
                       int height) {
    ScreenAxes a;
    float s = static_cast<float>(tb.scale_ps);
    float p = static_cast<float>(tb.time_ps);
    a.ns_per_pixel = s * 8.0f / static_cast<float>(width) / 1000.0f;
    a.left_ns = -(s * 4.0f - p) / 1000.0f;
    float vk = static_cast<float>(ch.volts_per_div);
    a.upper_volts = vk * 4.0f - vk * static_cast<float>(ch.zero) / 500.0f;
    a.volts_per_pixel = vk * 8.0f / static_cast<float>(height);
    return a;
}

} // namespace

void TriggerControl::close_area_trigger() {
    for (int zone = 0; zone < TRIG_AREA_COUNT; ++zone) {
        model_->set_area_trg_switch(zone, 0, false);
        push(PUSH_29);
    }
}

bool TriggerControl::get_trigger_area(int area, TriggerAreaInfo* out) const {
    if (!out)
        return false;
    out->t_x0 = model_->get_area_x0(area);
    out->v_y0 = model_->get_area_y0(area);
    out->t_x1 = model_->get_area_x1(area);
    out->v_y1 = model_->get_area_y1(area);
    return true;
}

bool TriggerControl::set_trigger_area(int area, bool notify, double t_x0, double v_y0,
                                      double t_x1, double v_y1) {
    // An unreadable coordinate cannot be clamped into anything meaningful.
    if (std::isnan(t_x0) || std::isnan(v_y0) || std::isnan(t_x1) || std::isnan(v_y1))
        return false;
    bool out_of_range = false;
    auto clamp = [&out_of_range](double v, double lo, double hi) {
        if (v < lo || v > hi) {
            out_of_range = true;
            return v < lo ? lo : hi;
        }
        return v;
    };
    int current = links_.current_channel ? links_.current_channel() : 0;
    TriggerTimebase tb = links_.timebase ? links_.timebase(current, false) : TriggerTimebase{};
    if (tb.exists) {
        double left = -(tb.scale_ps * 4 - tb.time_ps) / 1000.0;
        double right = (tb.scale_ps * 4 + tb.time_ps) / 1000.0;
        t_x0 = clamp(t_x0, left, right);
        t_x1 = clamp(t_x1, left, right);
    }
    TriggerChannelState ch = area_channel(zone_source(model_->get_area_trg_src(area)));
    if (ch.exists) {
        double lo = code_volts(ADC_MIN, ch), hi = code_volts(ADC_MAX, ch);
        if (lo > hi)
            std::swap(lo, hi);
        v_y0 = clamp(v_y0, lo, hi);
        v_y1 = clamp(v_y1, lo, hi);
    }
    if (out_of_range)
        prompt(PROMPT_LIMIT);
    bool ok = model_->set_area_x0(area, t_x0, notify);
    ok = model_->set_area_y0(area, v_y0, notify) && ok;
    ok = model_->set_area_x1(area, t_x1, notify) && ok;
    ok = model_->set_area_y1(area, v_y1, notify) && ok;
    push(PUSH_29);
    return ok;
}

bool TriggerControl::move_trigger_area_edge(int area, int edge, int steps, bool notify) {
    TriggerAreaInfo r;
    get_trigger_area(area, &r);
    int src = zone_source(model_->get_area_trg_src(area));
    TriggerTimebase tb = links_.timebase ? links_.timebase(src, false) : TriggerTimebase{};
    double e = tb.scale_ps / POINTS_PER_DIV / 1000.0;
    double g = area_channel(src).volts_per_div / PIXELS_PER_DIV;
    double d = steps;
    bool moved = true;
    switch (edge) {
    case 0:
        moved = r.t_x1 - (r.t_x0 + 2 * d * e) > EDGE_TOLERANCE;
        if (moved)
            r.t_x0 += d * e;
        break;
    case 1:
        moved = (r.t_x1 + 2 * d * e) - r.t_x0 > EDGE_TOLERANCE;
        if (moved)
            r.t_x1 += d * e;
        break;
    case 2:
        moved = (r.v_y0 + 2 * d * g) - r.v_y1 > EDGE_TOLERANCE;
        if (moved)
            r.v_y0 += d * g;
        break;
    case 3:
        moved = r.v_y0 - (r.v_y1 + 2 * d * g) > EDGE_TOLERANCE;
        if (moved)
            r.v_y1 += d * g;
        break;
    default:
        return false;
    }
    if (!moved)
        prompt(PROMPT_LIMIT);
    return set_trigger_area(area, notify, r.t_x0, r.v_y0, r.t_x1, r.v_y1);
}

bool TriggerControl::screen_to_trigger_area(const TriggerAreaScreen& screen, TriggerAreaInfo* out,
                                            int channel, bool zoom) const {
    if (!out || screen.width <= 0 || screen.height <= 0)
        return false;
    TriggerTimebase tb = links_.timebase ? links_.timebase(channel, zoom) : TriggerTimebase{};
    ScreenAxes a = screen_axes(tb, area_channel(channel), screen.width, screen.height);
    auto t = [&a](int x) { return static_cast<float>(x) * a.ns_per_pixel + a.left_ns; };
    auto v = [&a](int y) { return a.upper_volts - static_cast<float>(y) * a.volts_per_pixel; };
    out->t_x0 = t(screen.x0);
    out->v_y0 = v(screen.y0);
    out->t_x1 = t(screen.x1);
    out->v_y1 = v(screen.y1);
    return true;
}

bool TriggerControl::trigger_area_to_screen(TriggerAreaScreen* screen, int channel, bool zoom,
                                            double t_x0, double v_y0, double t_x1,
                                            double v_y1) const {
    if (!screen || screen->width <= 0 || screen->height <= 0)
        return false;
    TriggerTimebase tb = links_.timebase ? links_.timebase(channel, zoom) : TriggerTimebase{};
    ScreenAxes a = screen_axes(tb, area_channel(channel), screen->width, screen->height);
    if (a.ns_per_pixel == 0 || a.volts_per_pixel == 0)
        return false;
    auto x = [&a](double t) {
        return static_cast<std::int32_t>((static_cast<float>(t) - a.left_ns) / a.ns_per_pixel + 0.5f);
    };
    auto y = [&a](double v) {
        return static_cast<std::int32_t>((a.upper_volts - static_cast<float>(v)) / a.volts_per_pixel + 0.5f);
    };
    screen->x0 = x(t_x0);
    screen->y0 = y(v_y0);
    screen->x1 = x(t_x1);
    screen->y1 = y(v_y1);
    return true;
}

void TriggerControl::update_trigger_area(int channel) {
    for (int zone = 0; zone < TRIG_AREA_COUNT; ++zone) {
        if (model_->get_area_trg_switch(zone) == 0)
            continue;
        if (channel < 0 || zone_source(model_->get_area_trg_src(zone)) == channel) {
            push(PUSH_29);
            return;
        }
    }
}
