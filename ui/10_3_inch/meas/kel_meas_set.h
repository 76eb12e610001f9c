#pragma once
// The advanced measurement settings window "MEAS_ADVAN_SET": thresholds (type, source, the three
// levels, reset), the measurement area, the statistics count, the amplitude, top and base methods
// with their illustration, the indicator switch (tab 0), and the RMS, burst and setup/hold
// settings (tab 1). Every control writes its cell on a user action and redraws from the cell's
// "update" event; the window keeps only the source whose threshold boxes exist. One window at
// most, toggled by new_del_instance.
#include <cstdint>
#include <string>

#include "widgets/kel_window.h"

class kel_btn;
class kel_checkbox;
class kel_drop_btn_title;
class kel_img;
class kel_knob_box;
class kel_label;
class kel_line;
class kel_meas_cell_check_box;
class kel_meas_cell_spinbox;
class kel_meas_set_threshold_percent;
class kel_meas_set_threshold_value;
class kel_switch;
class kel_tabview;

class kel_meas_set : public kel_window {
public:
    static void new_del_instance(kel_obj* parent);
    static kel_meas_set* get_instance();

    explicit kel_meas_set(kel_obj* parent);
    ~kel_meas_set() override;
    void on_help() override;
    void on_delete(kas_event_t* e) override;

    void update_threshold_src();
    void rebuild_threshold_boxes();
    void refresh_threshold_type();
    void refresh_ampl_method();
    void refresh_threshold_picture();
    void refresh_rms_unit();
    void update_all();
    // The picture the illustration shows (a path under the picture folder).
    const std::string& threshold_picture_path() const { return picture_path; }

    std::string high_title, mid_title, low_title;
    std::uint8_t threshold_src = 0;
    kel_tabview* tabview = nullptr;
    kel_meas_cell_check_box* threshold_type_box = nullptr;
    kel_btn* reset_btn = nullptr;
    kel_drop_btn_title* threshold_src_box = nullptr;
    kel_meas_set_threshold_percent* percent_boxes[3] = {};
    kel_meas_set_threshold_value* value_boxes[3] = {};
    kel_img* threshold_picture = nullptr;
    kel_line* separator = nullptr;
    kel_meas_cell_check_box* meas_area_box = nullptr;
    kel_knob_box* stati_count_box = nullptr;
    kel_checkbox* stati_unlimit_box = nullptr;
    kel_meas_cell_check_box* ampl_method_box = nullptr;
    kel_meas_cell_check_box* top_method_box = nullptr;
    kel_meas_cell_check_box* base_method_box = nullptr;
    kel_switch* indicator_switch = nullptr;
    kel_label* rms_label = nullptr;
    kel_meas_cell_check_box* rms_unit_box = nullptr;
    kel_meas_cell_spinbox* rms_db_ref_box = nullptr;
    kel_label* burst_label = nullptr;
    kel_meas_cell_spinbox* burst_time_box = nullptr;
    kel_meas_cell_check_box* burst_level_box = nullptr;
    kel_label* setup_hold_label = nullptr;
    kel_meas_cell_check_box* clk_edge_box = nullptr;
    kel_meas_cell_check_box* data_edge_box = nullptr;

private:
    void build();
    void build_threshold_tab(kel_obj* page);
    void build_item_tab(kel_obj* page);
    kel_line* tab_line(kel_obj* page, int16_t y);

    void cb_reset(kas_event_t* e);
    void cb_threshold_src(kas_event_t* e);
    void on_threshold_src_update(kas_event_t* e);
    void cb_stati_count(kas_event_t* e);
    void cb_stati_count_keyboard(kas_event_t* e);
    void refresh_stati_count(kas_event_t* e);
    void cb_stati_unlimit(kas_event_t* e);
    void refresh_stati_unlimit(kas_event_t* e);
    void cb_indicator(kas_event_t* e);
    void refresh_indicator(kas_event_t* e);
    void show_threshold_picture(const char* name);

    // Where the threshold boxes stand (they are rebuilt at the same places).
    int16_t box_x = 0;
    int16_t box_y[3] = {};
    kel_obj* threshold_page = nullptr;
    std::string picture_path;
    char input_text[20] = {};
};
