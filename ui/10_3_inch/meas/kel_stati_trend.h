#pragma once
// The last 20 seconds of a statistics record's values as a grey line, newest at the right edge:
// a 100 x 40 miniature on every result tile, 256 x 176 inside its window. The widget works on
// its own copy of the record's timed value list; a click opens the window (one per miniature),
// which follows every later draw until it closes.
//
// Points older than 20 s before the newest are dropped, except the newest of them, which brings
// the line in from the left edge; every line point is held in the 16-bit range of the toolkit's
// points (an hour-old point would lie some 46,000 pixels left of a 256-pixel plot).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/MeasStatistics.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/stati_source_info.h"

class kel_line;
class kel_stati_trend_win;

class kel_stati_trend : public kel_widget {
public:
    using point_list = std::deque<osc::MeasStatistics::TrendPoint>;
    static constexpr std::int64_t kSpanMs = 20000;

    kel_stati_trend(kel_obj* parent, int16_t width, int16_t height);
    ~kel_stati_trend() override;
    void on_delete(kas_event_t* e) override;

    void set_points(const point_list& list) { points = list; }
    const point_list& get_points() const { return points; }
    // Appends (value, now); a point more than 19,999 ms older than now leaves first (one per call).
    void add_point(float value);
    void clear_points() { points.clear(); }
    void set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values);
    void set_source_info(std::uint8_t kind, const std::string& title, std::uint8_t src1, std::uint8_t src2,
                         bool two_sources, const std::string& unit);
    const stati_format& get_format() const { return format; }
    const stati_source_info& get_source_info() const { return info; }

    // Rebuilds the line from the points; an open window follows.
    void draw();
    void cb_clicked(kas_event_t* e);
    kel_stati_trend_win* get_window() const { return window; }
    kel_line* get_line() const { return line; }
    // The points of the line as drawn (empty without a line).
    const std::vector<lv_point_t>& get_line_points() const { return line_points; }
    int16_t width() const { return w; }
    int16_t height() const { return h; }

    float max = 0;
    float min = 0;
    float span = 0;

private:
    void on_window_deleted(kas_event_t* e);
    void close_window();

    point_list points;
    int16_t w = 0, h = 0;
    kel_line* line = nullptr;
    std::vector<lv_point_t> line_points;
    kel_stati_trend_win* window = nullptr;
    stati_format format;
    stati_source_info info;
};
