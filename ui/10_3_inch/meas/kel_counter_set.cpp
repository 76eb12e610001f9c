#include "ui/10_3_inch/meas/kel_counter_set.h"

#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kel_btn.h"
#include "core/counter/kel_counter_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_window_help.h"

namespace {

kel_counter_set* g_counter_window = nullptr;

constexpr int16_t kWidth = 500, kHeight = 350, kMargin = 20, kRowGap = 20;
constexpr std::uint8_t kExcludeLevel = 5;
enum : int { kEntrySwitch = 0, kEntryReadout, kEntryMode, kEntryClear, kEntryRefresh, kEntryDigits };
constexpr int kTimeKind = 2;
constexpr std::uint8_t kMinDigits = 3, kMaxDigits = 6;

kel_counter_control& counter() { return kel_counter_control::instance(); }

int16_t below(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y() + o->get_height() + kRowGap);
}

} // namespace

kel_counter_set* kel_counter_set::get_instance() { return g_counter_window; }

kel_counter_set* kel_counter_set::new_del_instance(kel_obj* parent) {
    if (g_counter_window) {
        kel_counter_set* w = g_counter_window;
        g_counter_window = nullptr;
        w->close();
        return nullptr;
    }
    g_counter_window = new kel_counter_set(parent);
    return g_counter_window;
}

kel_counter_set::kel_counter_set(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "COUNTER", true, true, true) {
    set_size(kWidth, kHeight);
    center();
    readout = counter().get_src();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;

    switch_x = kMargin;
    switch_y = kMargin;
    make_switch();

    int n = fill_options(kEntryReadout);
    readout_box = new kel_drop_btn_title(bg, row_text(kEntryReadout), n, option_texts, 0, 120, 0);
    readout_box->set_pos(kWidth / 2, switch_y);
    readout_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_counter_set::cb_src_changed);
    readout_box->add_event(get_event_update(), this, &kel_counter_set::src_update_cb);
    counter().bind_src(readout_box);

    mode_x = kMargin;
    mode_y = below(dis_switch);
    make_mode_box();

    clear_btn = new kel_btn(bg);
    clear_btn->set_img_width(120);
    clear_btn->set_text(row_text(kEntryClear));
    clear_btn->set_pos(kWidth / 2, below(readout_box));
    clear_btn->add_event(LV_EVENT_PRESSED, this, &kel_counter_set::cb_clear);

    refresh_box = new kel_spinbox_copy_title(bg, row_text(kEntryRefresh), 120, 7, 1, -3, kTimeKind, 0);
    refresh_box->set_pos(kMargin, below(mode_box));
    refresh_limits.type = 0;
    refresh_limits.title = row_text(kEntryRefresh);
    refresh_limits.def_value = 0.5;
    refresh_limits.max_value = 10;
    refresh_limits.min_value = 0.2;
    refresh_box->enable_keyboard_input(refresh_limits, input_text, sizeof input_text);
    refresh_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_counter_set::cb_refresh_time);
    refresh_box->add_event(get_event_keyboard(), this, &kel_counter_set::cb_refresh_time_keyboard_input);
    refresh_box->add_event(get_event_update(), this, &kel_counter_set::refresh_time_update_cb);
    counter().bind_refresh_time(refresh_box);

    digits_box = new kel_knob_box(bg, row_text(kEntryDigits), 0);
    digits_box->update_layout();
    refresh_box->update_layout();
    digits_box->set_pos(static_cast<int16_t>(kWidth - kMargin - digits_box->get_width()), refresh_box->get_y());
    // Under the readout selector, in the digits box's place (the two never show together): the
    // mode buttons take the row right under the selector.
    clear_btn->update_layout();
    clear_btn->set_pos(static_cast<int16_t>(kWidth - kMargin - clear_btn->get_width()), refresh_box->get_y());
    digits_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_counter_set::cb_digits);
    digits_box->add_event(get_event_update(), this, &kel_counter_set::cb_digits_update);
    counter().bind_effective_digits(digits_box);

    update_all();
    set_outside_close(true);
    enable_title_drag();
    set_exclude(kExcludeLevel, false);
}

kel_counter_set::~kel_counter_set() {
    unbind_readout_controls();
    if (readout_box)
        counter().unbind_src(readout_box);
    if (refresh_box)
        counter().unbind_refresh_time(refresh_box);
    if (digits_box)
        counter().unbind_effective_digits(digits_box);
    if (g_counter_window == this)
        g_counter_window = nullptr;
}

void kel_counter_set::on_delete(kas_event_t* e) {
    if (g_counter_window == this)
        g_counter_window = nullptr;
    kel_window::on_delete(e);
}

void kel_counter_set::on_help() { open_meas_help("COUNTER"); }

void kel_counter_set::make_switch() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    dis_switch = new kel_switch(bg, row_text(kEntrySwitch), 1);
    dis_switch->set_pos(switch_x, switch_y);
    dis_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_counter_set::cb_dis_switch_changed);
    dis_switch->add_event(get_event_update(), this, &kel_counter_set::cb_dis_switch_update);
    counter().bind_dis_switch(readout, dis_switch);
    dis_switch->set_checked(counter().get_dis_switch(readout) != 0);
}

void kel_counter_set::make_mode_box() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    const int n = fill_options(kEntryMode);
    mode_box = new kel_one_check_box(bg, row_text(kEntryMode), n, option_texts, 0, 0);
    mode_box->set_check_look(true);
    mode_box->set_btn_width(110);
    mode_box->set_pos(mode_x, mode_y);
    mode_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_counter_set::cb_mode_changed);
    mode_box->add_event(get_event_update(), this, &kel_counter_set::cb_mode_update);
    counter().bind_mode(readout, mode_box);
}

void kel_counter_set::unbind_readout_controls() {
    if (dis_switch)
        counter().unbind_dis_switch(readout, dis_switch);
    if (mode_box)
        counter().unbind_mode(readout, mode_box);
}

void kel_counter_set::rebuild_readout_controls() {
    unbind_readout_controls();
    if (dis_switch)
        dis_switch->close();
    if (mode_box)
        mode_box->close();
    readout = counter().get_src();
    if (readout_box && readout < readout_box->get_count())
        readout_box->set_selected(readout);
    make_switch();
    make_mode_box();
    update_mode();
}

void kel_counter_set::update_all() {
    update_mode();
    rebuild_readout_controls();
    dis_switch->set_checked(counter().get_dis_switch(readout) != 0);
    update_refresh_time();
    update_digits();
}

void kel_counter_set::update_mode() {
    const std::uint8_t mode = counter().get_mode(readout);
    if (mode_box && mode < mode_box->btns->get_count())
        mode_box->set_selected(mode);
    const bool totalize = mode == kel_counter_control::kTotalize;
    if (clear_btn)
        clear_btn->set_hidden(!totalize);
    if (digits_box)
        digits_box->set_hidden(totalize);
}

void kel_counter_set::update_refresh_time() {
    if (refresh_box)
        refresh_box->set_value_quiet(counter().get_refresh_time());
}

void kel_counter_set::update_digits() {
    if (!digits_box)
        return;
    Assistant a;
    a.set_value(counter().get_effective_digits(), UNIT_NONE, MULTIPLE_UNITY);
    char text[20] = {};
    a.LogicValueToStr(text, sizeof text, 0, 3, true);
    digits_box->set_text(text);
}

void kel_counter_set::cb_dis_switch_changed(kas_event_t*) {
    counter().set_dis_switch(readout, dis_switch->is_checked(), true);
    // A switch-on refused for want of room leaves the readout off: show what holds.
    dis_switch->set_checked(counter().get_dis_switch(readout) != 0);
}
void kel_counter_set::cb_dis_switch_update(kas_event_t*) { dis_switch->set_checked(counter().get_dis_switch(readout) != 0); }
void kel_counter_set::cb_src_changed(kas_event_t*) {
    counter().set_src(static_cast<std::uint8_t>(readout_box->get_selected()), true);
}
void kel_counter_set::src_update_cb(kas_event_t*) { rebuild_readout_controls(); }
void kel_counter_set::cb_mode_changed(kas_event_t*) {
    counter().set_mode(readout, static_cast<std::uint8_t>(mode_box->get_selected()), true);
}
void kel_counter_set::cb_mode_update(kas_event_t*) { update_mode(); }
void kel_counter_set::cb_clear(kas_event_t*) { counter().reset_readout(readout); }
void kel_counter_set::cb_refresh_time(kas_event_t*) { counter().set_refresh_time(true, refresh_box->get_value()); }
void kel_counter_set::cb_refresh_time_keyboard_input(kas_event_t*) {
    counter().set_refresh_time(true, refresh_box->get_input_value());
}
void kel_counter_set::refresh_time_update_cb(kas_event_t*) { update_refresh_time(); }

void kel_counter_set::cb_digits(kas_event_t*) {
    const int d = counter().get_effective_digits();
    int next = digits_box->get_event_value() == kel_knob_box::kStepDown ? d - 1 : d + 1;
    if (next < kMinDigits)
        next = kMinDigits;
    if (next > kMaxDigits)
        next = kMaxDigits;
    counter().set_effective_digits(static_cast<std::uint8_t>(next), true);
}
void kel_counter_set::cb_digits_update(kas_event_t*) { update_digits(); }
