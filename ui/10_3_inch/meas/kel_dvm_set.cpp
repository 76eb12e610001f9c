#include "ui/10_3_inch/meas/kel_dvm_set.h"

#include <string>

#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_window_help.h"

namespace {

kel_dvm_set* g_dvm_window = nullptr;

constexpr int16_t kWidth = 680, kHeight = 444, kLeft = 20, kRowGap = 10;
constexpr std::uint8_t kExcludeLevel = 5;
enum : int {
    kEntrySwitch = 0, kEntryReadout, kEntryMode, kEntryRefresh, kEntryBeep, kEntryCondition, kEntryUpper, kEntryLower,
    kEntryAux, kEntryWidth, kEntryPolarity
};
constexpr std::uint8_t kTimeKind = 2;
constexpr double kLimitMax = 500, kDcLimitMin = -500;

kel_dvm_control& dvm() { return kel_dvm_control::instance(); }

std::string indexed(const char* pattern, int i) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

int16_t below(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y() + o->get_height() + kRowGap);
}

} // namespace

kel_dvm_set* kel_dvm_set::get_instance() { return g_dvm_window; }

kel_dvm_set* kel_dvm_set::new_del_instance(kel_obj* parent) {
    if (g_dvm_window) {
        kel_dvm_set* w = g_dvm_window;
        g_dvm_window = nullptr;
        w->close();
        return nullptr;
    }
    g_dvm_window = new kel_dvm_set(parent);
    return g_dvm_window;
}

std::uint8_t kel_dvm_set::limit_unit_kind(int unit) {
    switch (unit) {
    case 0: return 6;   // U
    case 12: return 18; // A
    case 16: return 5;  // W
    default: return 4;  // V
    }
}

kel_spinbox_copy_title* kel_dvm_set::make_box(int entry, std::uint8_t digits, int8_t max_bit, int8_t min_bit,
                                              std::uint8_t kind, keyboard_limits& limits, char* buffer,
                                              const char* cell) {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    auto* box = new kel_spinbox_copy_title(bg, row_text(entry), 160, digits, max_bit, min_bit, kind, 0);
    limits.title = row_text(entry);
    box->enable_keyboard_input(limits, buffer, 20);
    box->add_event(get_event_update(), this, &kel_dvm_set::cb_update);
    dvm().bind(cell, box);
    return box;
}

kel_dvm_set::kel_dvm_set(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "DVM", true, true, true) {
    enable_title_drag();
    set_size(kWidth, kHeight);
    center();
    set_outside_close(true);
    set_exclude(kExcludeLevel, false);
    readout = dvm().get_src();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    const int16_t half = kWidth / 2;

    switch_x = kLeft;
    switch_y = 20;
    make_switch();
    int n = fill_options(kEntryReadout);
    readout_box = new kel_drop_btn_title(bg, row_text(kEntryReadout), n, option_texts, 0, 120, 0);
    readout_box->set_pos(half, switch_y);
    readout_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_src);
    readout_box->add_event(get_event_update(), this, &kel_dvm_set::cb_src_update);
    dvm().bind("dvm_src", readout_box);

    mode_x = kLeft;
    mode_y = below(dis_switch);
    make_mode_box();

    refresh_limits = {0, nullptr, 0.5, 10, 0.2};
    refresh_box = make_box(kEntryRefresh, 7, 1, -3, kTimeKind, refresh_limits, refresh_text, "dvm_refresh_time");
    refresh_box->set_pos(kLeft, below(mode_box));
    refresh_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_refresh);
    refresh_box->add_event(get_event_keyboard(), this, &kel_dvm_set::cb_refresh_keyboard);

    aux_switch = new kel_switch(bg, row_text(kEntryAux), 1);
    aux_switch->set_pos(kLeft, below(refresh_box));
    aux_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_aux);
    aux_switch->add_event(get_event_update(), this, &kel_dvm_set::cb_update);
    dvm().bind("dvm_aux_switch", aux_switch);
    width_limits = {0, nullptr, 1e-6, 1.5, 2e-7};
    width_box = make_box(kEntryWidth, 11, 0, -9, kTimeKind, width_limits, width_text, "dvm_aux_pulsewidth");
    width_box->set_pos(half, aux_switch->get_y());
    width_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_width);
    width_box->add_event(get_event_keyboard(), this, &kel_dvm_set::cb_width_keyboard);

    beep_switch = new kel_switch(bg, row_text(kEntryBeep), 1);
    beep_switch->set_pos(kLeft, below(aux_switch));
    beep_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_beep);
    beep_switch->add_event(get_event_update(), this, &kel_dvm_set::cb_update);
    dvm().bind("dvm_beep_switch", beep_switch);
    n = fill_options(kEntryPolarity);
    polarity_box = new kel_drop_btn_title(bg, row_text(kEntryPolarity), n, option_texts, 0, 120, 0);
    polarity_box->set_pos(half, beep_switch->get_y());
    polarity_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_polarity);
    polarity_box->add_event(get_event_update(), this, &kel_dvm_set::cb_update);
    dvm().bind("dvm_aux_polarity", polarity_box);

    n = fill_options(kEntryCondition);
    condition_box = new kel_drop_btn_title(bg, row_text(kEntryCondition), n, option_texts, 0, 120, 0);
    // The longer condition names ("Below upper") would run under the arrow of a 120-wide button:
    // the button widens to its choice.
    condition_box->auto_fit = true;
    condition_box->set_pos(kLeft, below(beep_switch));
    condition_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_condition);
    condition_box->add_event(get_event_update(), this, &kel_dvm_set::cb_update);
    dvm().bind("dvm_limit_condition", condition_box);

    upper_limits = {2, nullptr, 1, kLimitMax, dvm().limit_minimum()};
    upper_box = make_box(kEntryUpper, 12, 2, -6, 4, upper_limits, upper_text, "dvm_upper_limit");
    upper_box->set_pos(kLeft, below(condition_box));
    upper_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_upper);
    upper_box->add_event(get_event_keyboard(), this, &kel_dvm_set::cb_upper_keyboard);
    lower_limits = {2, nullptr, 0, kLimitMax, dvm().limit_minimum()};
    lower_box = make_box(kEntryLower, 12, 2, -6, 4, lower_limits, lower_text, "dvm_lower_limit");
    lower_box->set_pos(half, upper_box->get_y());
    lower_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_lower);
    lower_box->add_event(get_event_keyboard(), this, &kel_dvm_set::cb_lower_keyboard);

    // Follows the edited readout, its mode and every channel's unit for the limit boxes.
    watcher = new kel_label(bg, 12, "");
    watcher->set_hidden(true);
    watcher->add_event(get_event_update(), this, &kel_dvm_set::cb_watcher);
    dvm().bind("dvm_src", watcher);
    watched_mode = readout;
    dvm().bind(indexed("dvm_mode[%d]", watched_mode).c_str(), watcher);
    if (YControl* y = get_y_controller())
        for (int ch = 0; ch < 4; ch++)
            if (YModel* m = y->get_model(ch))
                m->bind_unit(watcher);
    update_all();
}

kel_dvm_set::~kel_dvm_set() {
    if (g_dvm_window == this)
        g_dvm_window = nullptr;
}

void kel_dvm_set::on_delete(kas_event_t* e) {
    if (g_dvm_window == this)
        g_dvm_window = nullptr;
    kel_window::on_delete(e);
}

void kel_dvm_set::on_help() { open_meas_help("VOLTMETER"); }

void kel_dvm_set::make_switch() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    dis_switch = new kel_switch(bg, row_text(kEntrySwitch), 1);
    dis_switch->set_pos(switch_x, switch_y);
    dis_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_dis_switch);
    dis_switch->add_event(get_event_update(), this, &kel_dvm_set::cb_update);
    dvm().bind(indexed("dvm_dis_switch[%d]", readout).c_str(), dis_switch);
}

void kel_dvm_set::make_mode_box() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    const int n = fill_options(kEntryMode);
    mode_box = new kel_one_check_box(bg, row_text(kEntryMode), n, option_texts, 0, 0);
    mode_box->set_check_look(true);
    mode_box->set_btn_width(150);
    mode_box->set_pos(mode_x, mode_y);
    mode_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dvm_set::cb_mode);
    mode_box->add_event(get_event_update(), this, &kel_dvm_set::cb_update);
    dvm().bind(indexed("dvm_mode[%d]", readout).c_str(), mode_box);
}

void kel_dvm_set::rebuild_readout_controls() {
    if (dis_switch) {
        dvm().unbind(indexed("dvm_dis_switch[%d]", readout).c_str(), dis_switch);
        dis_switch->close();
    }
    if (mode_box) {
        dvm().unbind(indexed("dvm_mode[%d]", readout).c_str(), mode_box);
        mode_box->close();
    }
    readout = dvm().get_src();
    if (readout_box && readout < readout_box->get_count())
        readout_box->set_selected(readout);
    make_switch();
    make_mode_box();
}

void kel_dvm_set::refresh_values() {
    dis_switch->set_checked(dvm().get_dis_switch(readout));
    const std::uint8_t mode = dvm().get_mode(readout);
    if (mode < mode_box->btns->get_count())
        mode_box->set_selected(mode);
    beep_switch->set_checked(dvm().get_beep_switch());
    update_limit_condition();
    lower_box->set_value_quiet(dvm().get_lower_limit());
    upper_box->set_value_quiet(dvm().get_upper_limit());
    update_limit_units();
    refresh_box->set_value_quiet(dvm().get_refresh_time());
    aux_switch->set_checked(dvm().get_aux_switch());
    width_box->set_value_quiet(dvm().get_aux_pulsewidth());
    if (dvm().get_aux_polarity() < polarity_box->get_count())
        polarity_box->set_selected(dvm().get_aux_polarity());
}

void kel_dvm_set::update_all() {
    rebuild_readout_controls();
    refresh_values();
}

void kel_dvm_set::update_limit_condition() {
    const std::uint8_t c = dvm().get_limit_condition();
    if (c > kel_dvm_control::kGreaterThan)
        return;
    if (c < condition_box->get_count())
        condition_box->set_selected(c);
    upper_box->set_hidden(c == kel_dvm_control::kGreaterThan);
    lower_box->set_hidden(c == kel_dvm_control::kLessThan);
}

void kel_dvm_set::update_limit_units() {
    const double min = dvm().get_mode(readout) == 0 ? kDcLimitMin : 0;
    upper_limits.min_value = min;
    lower_limits.min_value = min;
    upper_box->set_input_limits(upper_limits);
    lower_box->set_input_limits(lower_limits);
    YControl* y = get_y_controller();
    const int unit = y ? y->get_unit(readout, false) : 3;
    for (kel_spinbox_copy_title* box : {upper_box, lower_box}) {
        box->set_unit(static_cast<std::uint16_t>(unit));
        box->set_unit_kind(limit_unit_kind(unit));
    }
}

void kel_dvm_set::cb_update(kas_event_t*) { refresh_values(); }

void kel_dvm_set::cb_src_update(kas_event_t*) {
    rebuild_readout_controls();
    refresh_values();
}

void kel_dvm_set::cb_watcher(kas_event_t*) {
    // The mode cell watched is that of the readout being edited.
    if (watched_mode != dvm().get_src()) {
        dvm().unbind(indexed("dvm_mode[%d]", watched_mode).c_str(), watcher);
        watched_mode = dvm().get_src();
        dvm().bind(indexed("dvm_mode[%d]", watched_mode).c_str(), watcher);
    }
    update_limit_units();
}

void kel_dvm_set::cb_dis_switch(kas_event_t*) {
    dvm().set_dis_switch(readout, dis_switch->is_checked(), true);
    dis_switch->set_checked(dvm().get_dis_switch(readout));
}
void kel_dvm_set::cb_src(kas_event_t*) { dvm().set_src(static_cast<std::uint8_t>(readout_box->get_selected()), true); }
void kel_dvm_set::cb_mode(kas_event_t*) {
    dvm().set_mode(readout, static_cast<std::uint8_t>(mode_box->get_selected()), true);
}
void kel_dvm_set::cb_refresh(kas_event_t*) { dvm().set_refresh_time(true, refresh_box->get_value()); }
void kel_dvm_set::cb_refresh_keyboard(kas_event_t*) { dvm().set_refresh_time(true, refresh_box->get_input_value()); }
void kel_dvm_set::cb_beep(kas_event_t*) { dvm().set_beep_switch(beep_switch->is_checked(), true); }
void kel_dvm_set::cb_condition(kas_event_t*) {
    dvm().set_limit_condition(static_cast<std::uint8_t>(condition_box->get_selected()), true);
}
void kel_dvm_set::cb_upper(kas_event_t*) { dvm().set_upper_limit(true, upper_box->get_value()); }
void kel_dvm_set::cb_upper_keyboard(kas_event_t*) { dvm().set_upper_limit(true, upper_box->get_input_value()); }
void kel_dvm_set::cb_lower(kas_event_t*) { dvm().set_lower_limit(true, lower_box->get_value()); }
void kel_dvm_set::cb_lower_keyboard(kas_event_t*) { dvm().set_lower_limit(true, lower_box->get_input_value()); }
void kel_dvm_set::cb_aux(kas_event_t*) { dvm().set_aux_switch(aux_switch->is_checked(), true); }
void kel_dvm_set::cb_width(kas_event_t*) { dvm().set_aux_pulsewidth(true, width_box->get_value()); }
void kel_dvm_set::cb_width_keyboard(kas_event_t*) { dvm().set_aux_pulsewidth(true, width_box->get_input_value()); }
void kel_dvm_set::cb_polarity(kas_event_t*) {
    dvm().set_aux_polarity(static_cast<std::uint8_t>(polarity_box->get_selected()), true);
}
