#pragma once
// The time trend of one measurement item as a dock window ("MEAS_TIME_TREND"): the waveform
// display draws the curve into the window's wave window (source id 21); the window adds the
// time axis, the value axis from the trend's extremes, an information box with its maximum,
// minimum and summary value, and a title naming the item and its sources. It follows the cell
// "trend_is_on[0]" (sync_window); closing it turns the trend off. Only id 21 exists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/kel_dock_window.h"
#include "core/measure/meas_control_types.h"

class WaveWindow;
class kel_deferred;
class kel_even_label;
class kel_label;

class kel_meas_time_trend_win : public kel_dock_window {
public:
    static constexpr int kLabels = 7;

    // Opens the window of `trend_id` while its trend is on, closes it while off.
    static void sync_window(std::uint8_t trend_id);
    // The open window of `trend_id`, or null.
    static kel_meas_time_trend_win* find(std::uint8_t trend_id);

    explicit kel_meas_time_trend_win(std::uint8_t trend_id);
    ~kel_meas_time_trend_win() override;

    void on_delete(kas_event_t* e) override;
    void on_setting() override;
    void on_help() override;
    void show_focus(bool focused) override;
    void on_layout() override;

    void refresh_time_axis();
    // Reads a copy of the trend record (meas_engine_mutex) and labels the value axis.
    void refresh_value_axis();
    void refresh_title();
    void refresh_info();

    // The value axis of a trend record: label i is top - (i + 1) * step.
    struct value_axis {
        double top;
        double step;
    };
    static value_axis axis_of(const MeasTrend& trend);

    std::string title_text;
    std::string captions[3];
    std::uint8_t trend_id;
    WaveWindow* wave_win = nullptr;
    int16_t wave_rect[4] = {};
    kel_even_label* x_labels = nullptr;
    kel_even_label* y_labels = nullptr;
    kel_img* info_box = nullptr;
    kel_label* info_labels[3] = {};

private:
    void build();
    void load_captions();
    void cb_x_labels(kas_event_t*);
    void cb_y_labels(kas_event_t*);
    void cb_info(kas_event_t*);

    MeasTrend trend_copy;
    bool destroying = false;
    std::unique_ptr<kel_deferred> value_step;
};
