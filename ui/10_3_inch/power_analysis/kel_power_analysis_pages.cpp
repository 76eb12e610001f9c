#include "ui/10_3_inch/power_analysis/kel_power_analysis_pages.h"

#include <cstdio>
#include <cstdlib>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_export_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_import_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"
#include "ui/10_3_inch/power_analysis/kel_soa_mask_edit_win.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kRdsOn = 3, kSwitchingLoss = 4, kSlewRate = 5, kSoa = 6, kRipple = 8, kTurnOnOff = 9;
constexpr int16_t kRippleBoxWidth = 160;
constexpr int kPercentKeyboard = 3;
// The SOA limits' lower bound is the single-precision 0.1 the keyboard has always offered.
constexpr double kSoaLimitMin = static_cast<double>(0.1f);

kel_power_analysis_control& pa() { return kel_power_analysis_control::instance(); }
std::uint8_t byte(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
} // namespace

// ---- Rds(on) ----------------------------------------------------------------------------------

kel_rds_on::kel_rds_on(kel_obj* parent) : pa_settings_page(parent, "RDS_ON_CONFIG", kRdsOn) {
    add_sources(true, true, false);
    const int16_t y = first_row_y();
    add_auto_btn(0, 20, y);
    add_apply_wiring(2, 3, add_line(below(get_auto_btn(), 20)));
}

// ---- Ripple -----------------------------------------------------------------------------------

kel_ripple::kel_ripple(kel_obj* parent) : pa_settings_page(parent, "RIPPLE_CONFIG", kRipple) {
    add_sources(true, true, false);
    const int16_t y = first_row_y();
    duration = add_value_box(
        0, 20, y, "ripple_duration", [] { return pa().get_ripple_duration(); },
        [](double v) { pa().set_ripple_duration(v, true); }, kKindTime, kRippleBoxWidth, 0.2, 20, 1e-8);
    add_auto_btn(1, half(), y);
    const int16_t row = add_line(below(duration, 20));
    src = add_drop(
        2, 20, row, "ripple_src", [] { return double(pa().get_ripple_src()); },
        [](double v) { pa().set_ripple_src(byte(v), true); });
    add_apply_wiring(3, 4, below(src, kRowGap));
    refresh();
}

// ---- Slew rate --------------------------------------------------------------------------------

kel_slew_rate::kel_slew_rate(kel_obj* parent) : pa_settings_page(parent, "SLEW_RATE_CONFIG", kSlewRate) {
    add_sources(true, true, false);
    add_auto_btn(0, 20, first_row_y());
    const int16_t row = add_line(below(get_auto_btn(), 20));
    edge = add_check(
        1, 20, row, "slew_rate_edge", [] { return double(pa().get_slew_rate_edge()); },
        [](double v) { pa().set_slew_rate_edge(byte(v), true); });
    add_apply_wiring(2, 3, below(edge, kRowGap));
    refresh();
}

void kel_slew_rate::on_shown(kel_obj* widget) {
    if (widget == edge)
        update_edge_ref();
}

void kel_slew_rate::update_edge_ref() {
    DEBUG_PRINT("update_edge_ref\n");
    DEBUG_PRINT("sel_src = %d\n", pa().get_slew_rate_edge());
}

// ---- SOA --------------------------------------------------------------------------------------

kel_soa::kel_soa(kel_obj* parent) : pa_settings_page(parent, "SOA_CONFIG", kSoa) {
    add_sources(true, true, false);
    add_auto_btn(0, 20, first_row_y());
    int16_t y = add_line(below(get_auto_btn(), 20));
    const int16_t right = half();
    failed_op = add_check(
        2, 20, y, "soa_failed_op", [] { return double(pa().get_soa_failed_op()); },
        [](double v) { pa().set_soa_failed_op(byte(v), true); });
    y = below(failed_op, kRowGap);
    boxes[kXMin] = add_value_box(
        3, 20, y, "soa_x_min", [] { return pa().get_soa_x_min(); }, [](double v) { pa().set_soa_x_min(v, true); },
        kKindVolt, kBoxWidth, 0, 10000, -10000);
    boxes[kXMax] = add_value_box(
        4, right, y, "soa_x_max", [] { return pa().get_soa_x_max(); }, [](double v) { pa().set_soa_x_max(v, true); },
        kKindVolt, kBoxWidth, 10, 10000, -10000);
    y = below(boxes[kXMin], kRowGap);
    boxes[kYMin] = add_value_box(
        5, 20, y, "soa_y_min", [] { return pa().get_soa_y_min(); }, [](double v) { pa().set_soa_y_min(v, true); },
        kKindAmp, kBoxWidth, 0, 10000, -10000);
    boxes[kYMax] = add_value_box(
        6, right, y, "soa_y_max", [] { return pa().get_soa_y_max(); }, [](double v) { pa().set_soa_y_max(v, true); },
        kKindAmp, kBoxWidth, 10, 10000, -10000);
    y = below(boxes[kYMin], kRowGap);
    mask_type = add_drop(
        7, 20, y, "soa_mask_type", [] { return double(pa().get_soa_mask_type()); },
        [](double v) { pa().set_soa_mask_type(byte(v), true); });
    // The limits (type 0) and the mask buttons (custom mask) share their places.
    boxes[kVolLim] = add_value_box(
        8, right, y, "soa_vol_lim", [] { return pa().get_soa_vol_lim(); },
        [](double v) { pa().set_soa_vol_lim(v, true); }, kKindVolt, kBoxWidth, 5, 10000, kSoaLimitMin);
    edit_btn = add_button(11, right, y);
    y = below(mask_type, kRowGap);
    boxes[kCurLim] = add_value_box(
        9, 20, y, "soa_cur_lim", [] { return pa().get_soa_cur_lim(); },
        [](double v) { pa().set_soa_cur_lim(v, true); }, kKindAmp, kBoxWidth, 5, 10000, kSoaLimitMin);
    boxes[kPowerLim] = add_value_box(
        10, right, y, "soa_power_lim", [] { return pa().get_soa_power_lim(); },
        [](double v) { pa().set_soa_power_lim(v, true); }, kKindWatt, kBoxWidth, 25, 1000000, kSoaLimitMin);
    load_btn = add_button(12, 20, y);
    save_btn = add_button(13, right, y);
    y = below(boxes[kCurLim], kRowGap);
    wave_switch = add_switch(
        14, 20, y, "soa_wave", [] { return double(pa().get_soa_wave()); },
        [](double v) { pa().set_soa_wave(v != 0, true); });
    reset_btn = add_button(15, right, y);
    add_apply_wiring(16, 17, below(wave_switch, kRowGap));
    edit_btn->add_event(LV_EVENT_CLICKED, this, &kel_soa::on_edit);
    load_btn->add_event(LV_EVENT_CLICKED, this, &kel_soa::on_load);
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_soa::on_save);
    reset_btn->add_event(LV_EVENT_CLICKED, this, &kel_soa::on_reset);
    add_event(LV_EVENT_DELETE, this, &kel_soa::on_deleted);
    refresh();
}

kel_soa::~kel_soa() = default;

void kel_soa::on_shown(kel_obj* widget) {
    if (widget != mask_type)
        return;
    const bool limits = pa().get_soa_mask_type() == 0;
    for (int k = kVolLim; k <= kPowerLim; ++k)
        boxes[k]->set_hidden(!limits);
    edit_btn->set_hidden(limits);
    load_btn->set_hidden(limits);
    save_btn->set_hidden(limits);
}

void kel_soa::on_edit(kas_event_t*) { kel_soa_mask_edit_win::toggle(gScreen()); }
void kel_soa::on_load(kas_event_t*) { toggle_pa_import_win(gScreen(), kSoa); }
void kel_soa::on_save(kas_event_t*) { toggle_pa_export_win(gScreen(), kSoa); }
void kel_soa::on_reset(kas_event_t*) { pa().reset_soa_statistics(); }
// Runs as the page's object goes (the wrapper is freed later, where closing is not allowed).
void kel_soa::on_deleted(kas_event_t*) {
    close_pa_export_wins();
    close_pa_import_wins();
}

// ---- Switching loss ---------------------------------------------------------------------------

kel_switching_loss::kel_switching_loss(kel_obj* parent)
    : pa_settings_page(parent, "SWITCHING_LOSS_CONFIG", kSwitchingLoss) {
    add_sources(true, true, false);
    add_auto_btn(0, 20, first_row_y());
    int16_t y = add_line(below(get_auto_btn(), 20));
    const uint32_t upd = get_event_update();
    kel_knob_box** refs[2] = {&vol_ref, &cur_ref};
    char* texts[2] = {vol_text, cur_text};
    const double mins[2] = {1, 0};
    for (int k = 0; k < 2; ++k) {
        kel_knob_box* box = new kel_knob_box(this, page_row_caption(this, 2 + k), 1);
        box->set_edit_width(kBoxWidth);
        box->set_pos(k == 0 ? 20 : half(), y);
        keyboard_limits limits;
        limits.type = kPercentKeyboard;
        limits.title = page_row_caption(this, 2 + k);
        limits.def_value = 5;
        limits.max_value = 100;
        limits.min_value = mins[k];
        box->enable_keyboard_input(limits, texts[k], sizeof vol_text);
        box->add_event(upd, this, &kel_switching_loss::on_ref_update);
        box->update_layout();
        *refs[k] = box;
    }
    vol_ref->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_switching_loss::cb_vol_ref);
    cur_ref->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_switching_loss::cb_cur_ref);
    vol_ref->add_event(get_event_keyboard(), this, &kel_switching_loss::cb_vol_ref_keyboard_input);
    cur_ref->add_event(get_event_keyboard(), this, &kel_switching_loss::cb_cur_ref_keyboard_input);
    pa().bind_cell("switching_vol_ref", vol_ref);
    pa().bind_cell("switching_cur_ref", cur_ref);
    y = below(vol_ref, kRowGap);
    conduction = add_drop(
        4, 20, y, "switching_conduction", [] { return double(pa().get_switching_conduction()); },
        [](double v) { pa().set_switching_conduction(byte(v), true); });
    y = below(conduction, kRowGap);
    rds_on = add_value_box(
        5, 20, y, "switching_rds_on", [] { return pa().get_switching_rds_on(); },
        [](double v) { pa().set_switching_rds_on(v, true); }, kKindOhm, kBoxWidth, 5, 200, 0.001);
    vce_sat = add_value_box(
        6, half(), y, "switching_vce_sat", [] { return pa().get_switching_vce_sat(); },
        [](double v) { pa().set_switching_vce_sat(v, true); }, kKindVolt, kBoxWidth, 1, 2.5, 0.05);
    add_apply_wiring(7, 8, below(rds_on, kRowGap));
    show_refs();
    refresh();
}

// A step up adds one percent, a step down takes one but stops at 0 (the byte must not wrap);
// the cell then holds the value to its range.
static std::uint8_t stepped(kel_knob_box* box, std::uint8_t v) {
    if (box->get_event_value() == kel_knob_box::kStepUp)
        return static_cast<std::uint8_t>(v < 255 ? v + 1 : v);
    if (box->get_event_value() == kel_knob_box::kStepDown)
        return static_cast<std::uint8_t>(v > 0 ? v - 1 : 0);
    return v;
}

static std::uint8_t typed_percent(const char* text) {
    const double v = std::strtod(text, nullptr);
    return byte(v);
}

void kel_switching_loss::cb_vol_ref(kas_event_t*) {
    const std::uint8_t v = stepped(vol_ref, pa().get_switching_vol_ref());
    DEBUG_PRINT("cb_vol_ref\n");
    DEBUG_PRINT("value = %d\n", v);
    pa().set_switching_vol_ref(v, true);
    show_refs();
}

void kel_switching_loss::cb_cur_ref(kas_event_t*) {
    const std::uint8_t v = stepped(cur_ref, pa().get_switching_cur_ref());
    DEBUG_PRINT("cb_cur_ref\n");
    DEBUG_PRINT("value = %d\n", v);
    pa().set_switching_cur_ref(v, true);
    show_refs();
}

void kel_switching_loss::cb_vol_ref_keyboard_input(kas_event_t*) {
    DEBUG_PRINT("cb_vol_ref_keyboard_input\n");
    DEBUG_PRINT("value = %lf\n", std::strtod(vol_text, nullptr));
    pa().set_switching_vol_ref(typed_percent(vol_text), true);
    show_refs();
}

void kel_switching_loss::cb_cur_ref_keyboard_input(kas_event_t*) {
    DEBUG_PRINT("cb_cur_ref_keyboard_input\n");
    DEBUG_PRINT("value = %lf\n", std::strtod(cur_text, nullptr));
    pa().set_switching_cur_ref(typed_percent(cur_text), true);
    show_refs();
}

void kel_switching_loss::on_ref_update(kas_event_t*) { show_refs(); }

void kel_switching_loss::show_refs() {
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", pa().get_switching_vol_ref());
    vol_ref->set_text(text);
    std::snprintf(text, sizeof text, "%d %%", pa().get_switching_cur_ref());
    cur_ref->set_text(text);
}

void kel_switching_loss::on_shown(kel_obj* widget) {
    if (widget == conduction && rds_on && vce_sat)
        update_conduction();
}

void kel_switching_loss::update_conduction() {
    const int type = pa().get_switching_conduction();
    DEBUG_PRINT("update_conduction\n");
    DEBUG_PRINT("type = %d\n", type);
    switch (type) {
    case 0:
        rds_on->set_disabled(true);
        vce_sat->set_disabled(true);
        break;
    case 1:
        rds_on->set_disabled(false);
        vce_sat->set_disabled(true);
        break;
    case 2:
        rds_on->set_disabled(true);
        vce_sat->set_disabled(false);
        break;
    default:
        break;
    }
}

// ---- Turn-on/turn-off -------------------------------------------------------------------------

kel_turn_on_off::kel_turn_on_off(kel_obj* parent) : pa_settings_page(parent, "TURNONOFF_CONFIG", kTurnOnOff) {
    add_sources(true, false, true);
    int16_t y = add_line(below(get_sources(), 20));
    test_type = add_drop(
        0, 20, y, "turn_onoff_test_type", [] { return double(pa().get_turn_onoff_test_type()); },
        [](double v) { pa().set_turn_onoff_test_type(byte(v), true); });
    input_type = add_drop(
        1, half(), y, "turn_onoff_input_type", [] { return double(pa().get_turn_onoff_input_type()); },
        [](double v) { pa().set_turn_onoff_input_type(byte(v), true); });
    y = below(test_type, kRowGap);
    max_vin = add_value_box(
        2, 20, y, "turn_onoff_max_vin", [] { return pa().get_turn_onoff_max_vin(); },
        [](double v) { pa().set_turn_onoff_max_vin(v, true); }, kKindVolt, kBoxWidth, 5, 1000, 1);
    steady_vout = add_value_box(
        3, half(), y, "turn_onoff_steady_vout", [] { return pa().get_turn_onoff_steady_vout(); },
        [](double v) { pa().set_turn_onoff_steady_vout(v, true); }, kKindVolt, kBoxWidth, 5, 30, -30);
    y = below(max_vin, kRowGap);
    duration = add_value_box(
        4, 20, y, "turn_onoff_duration", [] { return pa().get_turn_onoff_duration(); },
        [](double v) { pa().set_turn_onoff_duration(v, true); }, kKindTime, kBoxWidth, 0.2, 20, 1e-8);
    add_apply_wiring(5, 6, below(duration, kRowGap));
    refresh();
}

void kel_turn_on_off::on_shown(kel_obj* widget) {
    if (widget == input_type && max_vin)
        max_vin->set_sel_bit(pa().get_turn_onoff_input_type() != 0 ? 4 : 7);
}
