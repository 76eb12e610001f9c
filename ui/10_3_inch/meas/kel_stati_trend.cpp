#include "ui/10_3_inch/meas/kel_stati_trend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_line.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/kel_stati_trend_win.h"
#include "platform/mono_clock.h"

namespace {

constexpr double kCoordMin = INT16_MIN;
constexpr double kCoordMax = INT16_MAX;
constexpr double kYSlack = 1e-4;

lv_coord_t to_coord(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<lv_coord_t>(std::clamp(v, kCoordMin, kCoordMax));
}

} // namespace

kel_stati_trend::kel_stati_trend(kel_obj* parent, int16_t width, int16_t height)
    : kel_widget(parent), w(width), h(height) {
    add_flag(LV_OBJ_FLAG_CLICKABLE);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    set_size(width, height);
    add_event(LV_EVENT_CLICKED, this, &kel_stati_trend::cb_clicked);
}

kel_stati_trend::~kel_stati_trend() { close_window(); }

void kel_stati_trend::on_delete(kas_event_t* e) {
    close_window();
    kel_widget::on_delete(e);
}

void kel_stati_trend::close_window() {
    if (!window)
        return;
    kel_stati_trend_win* win = window;
    window = nullptr;
    win->close();
}

void kel_stati_trend::add_point(float value) {
    const std::int64_t now = osc::mono_ms();
    if (!points.empty() && now - points.front().time_ms > kSpanMs - 1)
        points.pop_front();
    points.push_back({value, now});
}

void kel_stati_trend::set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values) {
    format = {decimals, digits, integer_values};
}

void kel_stati_trend::set_source_info(std::uint8_t kind, const std::string& title, std::uint8_t src1,
                                      std::uint8_t src2, bool two_sources, const std::string& unit) {
    info.set(kind, title, src1, src2, two_sources, unit);
}

void kel_stati_trend::draw() {
    if (points.empty()) {
        line_points.clear();
        if (line) {
            line->close();
            line = nullptr;
        }
    } else {
        const std::int64_t t_last = points.back().time_ms;
        // The newest point at least 20 s old enters at (or left of) the left edge; older ones
        // would only lie further out.
        std::size_t first = 0;
        for (std::size_t i = 0; i < points.size(); i++)
            if (t_last - points[i].time_ms >= kSpanMs)
                first = i;
        max = min = points[first].value;
        for (std::size_t i = first; i < points.size(); i++) {
            max = std::max(max, points[i].value);
            min = std::min(min, points[i].value);
        }
        span = max - min;
        if (span == 0) {
            const float v = max;
            const float a = std::fabs(v);
            span = a != 0 ? a : 1.0f;
            max = a != 0 ? v + 0.4f * a : 0.4f;
            min = a != 0 ? v - 0.6f * a : -0.6f;
        }
        // Pixels from products of whole numbers (exact in double), and a ten-thousandth of a
        // pixel of slack on y: 40 % of the height must not come out one pixel short because
        // 0.4 x |v| is not exact in single precision.
        line_points.clear();
        for (std::size_t i = first; i < points.size(); i++) {
            const double dt = static_cast<double>(t_last - points[i].time_ms);
            const double x = static_cast<double>(w) - std::trunc(static_cast<double>(w) * dt / kSpanMs);
            const double y = points[i].value == min
                                 ? static_cast<double>(h - h / 20)
                                 : std::trunc(static_cast<double>(h) * (static_cast<double>(max) - points[i].value) /
                                                  static_cast<double>(span) +
                                              kYSlack);
            line_points.push_back({to_coord(x), to_coord(y)});
        }
        if (!line) {
            line = new kel_line(this);
            if (line->obj)
                lv_obj_set_style_line_width(line->obj, 1, 0);  // the line's own style draws nothing
        }
        line->set_points(line_points.data(), static_cast<std::uint16_t>(std::min<std::size_t>(line_points.size(), UINT16_MAX)));
    }
    if (window) {
        window->set_points(points);
        window->redraw();
    }
}

void kel_stati_trend::cb_clicked(kas_event_t*) {
    ERROR_HEADER();
    log_error("kel_stati_trend::cb_clicked\r\n");
    if (window)
        return;
    window = new kel_stati_trend_win(gScreen());
    window->add_event(LV_EVENT_DELETE, this, &kel_stati_trend::on_window_deleted);
    window->set_format(format.decimals, format.digits, format.integer_values);
    window->set_info(info);
    draw();
}

void kel_stati_trend::on_window_deleted(kas_event_t*) { window = nullptr; }
