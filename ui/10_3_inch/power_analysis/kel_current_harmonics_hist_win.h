#pragma once
// The current-harmonics bar chart ("CURRENT_HARMONIC_HISTOGRAM"): one bar per order, 20 of the
// 40 orders at a time, coloured by verdict, with a cursor on the selected order and its value,
// the run tally, THD and the fundamental. A dock window beside the waveform; opened and closed
// by the window monitor following "cur_harmonics_hist"; closing it by hand turns the cell off.
#include <cstdint>
#include <string>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_dock_window.h"

class kel_btn;
class kel_img;
class kel_img_data;
class kel_label;
class kel_widget;
struct harmonics_record;

class kel_current_harmonics_hist_win : public kel_dock_window {
public:
    static constexpr int kChartW = 700, kChartH = 250;
    static constexpr int kShown = 20, kOrders = 40;
    static constexpr std::uint32_t kChartBg = 0xFF212229;

    kel_current_harmonics_hist_win();
    ~kel_current_harmonics_hist_win() override;

    static kel_current_harmonics_hist_win* instance();
    // Forgets and closes the open window, if any.
    static void close_instance();

    void update_language() override;
    void on_layout() override;

    void reload_texts();
    void update_opacity();
    // Shows the control's latest record.
    void refresh();
    void show(const harmonics_record& r);
    void select_previous();
    void select_next();
    void page_previous();
    void page_next();

    std::uint8_t first() const { return first_; }
    std::uint8_t last() const { return last_; }
    std::uint8_t selected() const { return selected_; }
    std::uint8_t chart_alpha() const { return alpha_; }
    const kel_img_data* chart_buffer() const { return chart_data; }
    kel_img* get_chart() { return chart; }
    kel_img* get_cursor() { return cursor; }
    kel_label* get_title_line() { return title_line; }
    kel_label* get_result_line() { return result_line; }
    kel_label* get_thd_line() { return thd_line; }
    kel_label* get_freq_line() { return freq_line; }
    kel_label* get_value_line() { return value_line; }
    kel_label* get_scale_top() { return scale_top; }
    kel_label* get_order_label(int i) { return i >= 0 && i < kShown ? orders[i] : nullptr; }
    kel_label* get_legend_name(int i) { return i >= 0 && i < 4 ? legend_names[i] : nullptr; }
    kel_btn* get_button(int i) { return i >= 0 && i < 4 ? buttons[i] : nullptr; }

private:
    void build();
    void on_deleted(kas_event_t*);
    void on_meas_update(kas_event_t*) { refresh_step_.request(); }
    void on_opa_update(kas_event_t*) { opa_step_.request(); }
    void on_previous(kas_event_t*) { select_previous(); refresh(); }
    void on_next(kas_event_t*) { select_next(); refresh(); }
    void on_page_previous(kas_event_t*) { page_previous(); refresh(); }
    void on_page_next(kas_event_t*) { page_next(); refresh(); }
    void place_cursor(int column, int h);

    kel_widget* area = nullptr;
    std::string y_title, x_title, result_head, pass_word, fail_word, thd_head, freq_head;
    kel_label* y_label = nullptr;
    kel_label* x_label = nullptr;
    kel_img* legend_pics[4] = {};
    kel_label* legend_names[4] = {};
    kel_label* title_line = nullptr;
    kel_label* result_line = nullptr;
    kel_label* thd_line = nullptr;
    kel_label* freq_line = nullptr;
    kel_label* scale_top = nullptr;
    kel_label* scale_mid = nullptr;
    kel_label* scale_bottom = nullptr;
    kel_label* orders[kShown] = {};
    kel_label* value_line = nullptr;
    kel_img* coord = nullptr;
    kel_img* chart = nullptr;
    kel_img* cursor = nullptr;
    kel_btn* buttons[4] = {};
    kel_img_data* chart_data = nullptr;
    std::uint8_t alpha_ = 255;
    std::uint8_t first_ = 0, last_ = kShown - 1, selected_ = 0;
    int logged_[kOrders] = {};  // bar heights as last logged
    int chart_x = 0, chart_y = 0;
    // Updates arrive with the cells' lock held, which ranks above the measurement engine's lock
    // the record copy takes: the refresh runs on the timer pass.
    kel_deferred refresh_step_{this, [this] { refresh(); }};
    kel_deferred opa_step_{this, [this] { update_opacity(); }};
};
