#pragma once
// The settings pages of the Rds(on), ripple, slew-rate, SOA, switching-loss and turn-on/off
// analyses, shown in the power-analysis settings window while their type is selected.
#include "ui/10_3_inch/power_analysis/pa_settings_page.h"

class kel_knob_box;

class kel_rds_on : public pa_settings_page {
public:
    explicit kel_rds_on(kel_obj* parent);
};

class kel_ripple : public pa_settings_page {
public:
    explicit kel_ripple(kel_obj* parent);
    kel_spinbox_copy_title* get_duration() { return duration; }
    kel_drop_btn_title* get_src() { return src; }

private:
    kel_spinbox_copy_title* duration = nullptr;
    kel_drop_btn_title* src = nullptr;
};

class kel_slew_rate : public pa_settings_page {
public:
    explicit kel_slew_rate(kel_obj* parent);
    kel_one_check_box* get_edge() { return edge; }

protected:
    void on_shown(kel_obj* widget) override;

private:
    void update_edge_ref();

    kel_one_check_box* edge = nullptr;
};

class kel_soa : public pa_settings_page {
public:
    enum : int { kXMin, kXMax, kYMin, kYMax, kVolLim, kCurLim, kPowerLim, kBoxes };
    explicit kel_soa(kel_obj* parent);
    ~kel_soa() override;

    kel_one_check_box* get_failed_op() { return failed_op; }
    kel_spinbox_copy_title* get_box(int k) { return k >= 0 && k < kBoxes ? boxes[k] : nullptr; }
    kel_drop_btn_title* get_mask_type() { return mask_type; }
    kel_btn* get_edit_btn() { return edit_btn; }
    kel_btn* get_load_btn() { return load_btn; }
    kel_btn* get_save_btn() { return save_btn; }
    kel_switch* get_wave_switch() { return wave_switch; }
    kel_btn* get_reset_btn() { return reset_btn; }

protected:
    void on_shown(kel_obj* widget) override;

private:
    void on_edit(kas_event_t*);
    void on_load(kas_event_t*);
    void on_save(kas_event_t*);
    void on_reset(kas_event_t*);
    void on_deleted(kas_event_t*);

    kel_one_check_box* failed_op = nullptr;
    kel_spinbox_copy_title* boxes[kBoxes] = {};
    kel_drop_btn_title* mask_type = nullptr;
    kel_btn* edit_btn = nullptr;
    kel_btn* load_btn = nullptr;
    kel_btn* save_btn = nullptr;
    kel_switch* wave_switch = nullptr;
    kel_btn* reset_btn = nullptr;
};

class kel_switching_loss : public pa_settings_page {
public:
    explicit kel_switching_loss(kel_obj* parent);

    kel_knob_box* get_vol_ref() { return vol_ref; }
    kel_knob_box* get_cur_ref() { return cur_ref; }
    kel_drop_btn_title* get_conduction() { return conduction; }
    kel_spinbox_copy_title* get_rds_on() { return rds_on; }
    kel_spinbox_copy_title* get_vce_sat() { return vce_sat; }
    // Enables the box of the chosen conduction model only.
    void update_conduction();

protected:
    void on_shown(kel_obj* widget) override;

private:
    void cb_vol_ref(kas_event_t*);
    void cb_cur_ref(kas_event_t*);
    void cb_vol_ref_keyboard_input(kas_event_t*);
    void cb_cur_ref_keyboard_input(kas_event_t*);
    void on_ref_update(kas_event_t*);
    void show_refs();

    kel_knob_box* vol_ref = nullptr;
    kel_knob_box* cur_ref = nullptr;
    kel_drop_btn_title* conduction = nullptr;
    kel_spinbox_copy_title* rds_on = nullptr;
    kel_spinbox_copy_title* vce_sat = nullptr;
    char vol_text[20] = {};
    char cur_text[20] = {};
};

class kel_turn_on_off : public pa_settings_page {
public:
    explicit kel_turn_on_off(kel_obj* parent);

    kel_drop_btn_title* get_test_type() { return test_type; }
    kel_drop_btn_title* get_input_type() { return input_type; }
    kel_spinbox_copy_title* get_max_vin() { return max_vin; }
    kel_spinbox_copy_title* get_steady_vout() { return steady_vout; }
    kel_spinbox_copy_title* get_duration() { return duration; }

protected:
    void on_shown(kel_obj* widget) override;

private:
    kel_drop_btn_title* test_type = nullptr;
    kel_drop_btn_title* input_type = nullptr;
    kel_spinbox_copy_title* max_vin = nullptr;
    kel_spinbox_copy_title* steady_vout = nullptr;
    kel_spinbox_copy_title* duration = nullptr;
};
