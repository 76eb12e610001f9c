#pragma once
// The page "MATH_FFT": every setting of one FFT channel in two tabs, the spectrum (source,
// frequency window, window function, length, unit, scale, position, waterfall and slice) and
// the traces and markers (the four traces, averaging, mark trace, type, count, threshold and
// the mark list). Each control writes through the FFT controller and follows its cell, so
// changes made elsewhere show at once; the page itself keeps no FFT state.
#include <cstdint>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_page.h"

class FFTControl;
class kel_btn;
class kel_ch_scale_fft;
class kel_ch_zero_pos;
class kel_drop_btn_title;
class kel_knob_box;
class kel_one_check_box;
class kel_switch;
class kel_tabview;
struct _lv_timer_t;

class kel_math_fft : public kel_page {
public:
    // How long a length change waits for a busy engine before applying anyway.
    static constexpr int kBusyWaitMs = 5000;

    // view_height: the tab view's height; the owner gives what its body has room for (the
    // pages scroll up and down).
    static constexpr int16_t kViewHeight = 370;
    kel_math_fft(kel_obj* parent, uint8_t channel, int16_t view_height = kViewHeight);
    ~kel_math_fft() override;

    void build();
    bool waterfall_blocked();
    void update_waterfall_switch_state();
    void update_centre_limits();
    void update_span_limits();
    void update_start_limits();
    void update_end_limits();
    void apply_mark_type();
    void update_mark_trace_items();
    void update_threshold_limits();
    // A length change still waiting for the engine.
    bool points_change_pending() const { return busy_timer != nullptr; }

    uint8_t channel = 12;
    int16_t view_height = kViewHeight;
    FFTControl* fft = nullptr;
    char* text_buf = nullptr;
    kel_tabview* tabview = nullptr;
    // Spectrum tab.
    kel_drop_btn_title* source = nullptr;
    kel_one_check_box* freq_mode = nullptr;
    kel_knob_box* centre = nullptr;
    kel_knob_box* span = nullptr;
    kel_knob_box* start = nullptr;
    kel_knob_box* end = nullptr;
    kel_drop_btn_title* window = nullptr;
    kel_drop_btn_title* points = nullptr;
    kel_one_check_box* unit = nullptr;
    kel_ch_scale_fft* scale = nullptr;
    kel_ch_zero_pos* position = nullptr;
    kel_switch* waterfall = nullptr;
    kel_knob_box* slice = nullptr;
    // Traces-and-markers tab.
    kel_drop_btn_title* trace_normal = nullptr;
    kel_drop_btn_title* trace_average = nullptr;
    kel_drop_btn_title* trace_maxhold = nullptr;
    kel_drop_btn_title* trace_minhold = nullptr;
    kel_knob_box* average_count = nullptr;
    kel_drop_btn_title* mark_trace = nullptr;
    kel_drop_btn_title* mark_type = nullptr;
    kel_btn* refresh_btn = nullptr;
    kel_knob_box* mark_count = nullptr;
    kel_knob_box* threshold = nullptr;
    kel_switch* mark_list = nullptr;

private:
    void build_spectrum_tab();
    void build_marks_tab();
    kel_knob_box* frequency_box(kel_obj* tab, int entry, double value, int sig);
    void set_box_hz(kel_knob_box* box, double hz, int sig);
    void set_threshold_text(int size);
    int knob_step(kel_knob_box* box) const;
    double typed_value(std::int16_t unit) const;
    bool acquisition_stopped() const;
    int slice_limit() const;

    void cb_tab(kas_event_t*);
    void cb_source(kas_event_t*);
    void cb_source_update(kas_event_t*);
    void cb_freq_mode_changed(kas_event_t*);
    void update_freq_mode_changed_cb(kas_event_t*);
    void cb_centre_knob(kas_event_t*);
    void cb_fft_centerfreq_input(kas_event_t*);
    void cb_centre_update(kas_event_t*);
    void cb_span_knob(kas_event_t*);
    void cb_span_input(kas_event_t*);
    void cb_span_update(kas_event_t*);
    void cb_start_knob(kas_event_t*);
    void cb_start_input(kas_event_t*);
    void cb_start_update(kas_event_t*);
    void cb_end_knob(kas_event_t*);
    void cb_end_input(kas_event_t*);
    void cb_end_update(kas_event_t*);
    void cb_window(kas_event_t*);
    void cb_window_update(kas_event_t*);
    void cb_points(kas_event_t*);
    void cb_points_update(kas_event_t*);
    void cb_unit(kas_event_t*);
    void cb_unit_update(kas_event_t*);
    void cb_scale_update(kas_event_t*);
    void cb_waterfall(kas_event_t*);
    void cb_waterfall_update(kas_event_t*);
    void cb_slice_knob(kas_event_t*);
    void cb_slice_input(kas_event_t*);
    void cb_slice_update(kas_event_t*);

    void cb_trace_normal(kas_event_t*);
    void cb_trace_normal_update(kas_event_t*);
    void cb_trace_average(kas_event_t*);
    void cb_trace_average_update(kas_event_t*);
    void cb_trace_maxhold(kas_event_t*);
    void cb_trace_maxhold_update(kas_event_t*);
    void cb_trace_minhold(kas_event_t*);
    void cb_trace_minhold_update(kas_event_t*);
    void cb_average_knob(kas_event_t*);
    void cb_average_input(kas_event_t*);
    void cb_average_update(kas_event_t*);
    void cb_mark_trace(kas_event_t*);
    void cb_mark_trace_update(kas_event_t*);
    void cb_mark_type(kas_event_t*) { apply_mark_type(); }
    void cb_mark_type_update(kas_event_t*);
    void cb_refresh(kas_event_t*);
    void cb_mark_count_knob(kas_event_t*);
    void cb_mark_count_input(kas_event_t*);
    void cb_mark_count_update(kas_event_t*);
    void cb_threshold_knob(kas_event_t*);
    void cb_threshold_input(kas_event_t*);
    void cb_threshold_update(kas_event_t*);
    void cb_fft_mark_trace_list(kas_event_t*);
    void fft_mark_trace_list_cb(kas_event_t*);

    // The length change waits on the UI timer, polling the engine, so the UI never blocks.
    static void busy_poll(_lv_timer_t* t);
    void apply_points(int p);
    _lv_timer_t* busy_timer = nullptr;
    // Cell updates arrive with the cells' lock held: the mark list window closes on the timer
    // pass.
    kel_deferred close_list;
    int pending_points = 0;
    std::int64_t wait_start_ms = 0;
};
