#include "ui/10_3_inch/record/kel_wave_record_set_view.h"

#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/record/RecordControl.h"
#include "plugins/record/RecordRules.h"
#include "core/horizontal/XControl.h"
#include "widgets/kel_bar.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_btn_title.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/record/kel_wave_record_minimize.h"
#include "toolkit/lv_async.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cstdio>
#include <string>

kel_wave_record_set_view* kel_wave_record_set_view::instance = nullptr;

namespace {
constexpr int16_t kWidth = 650, kHeight = 450, kRowHeight = 45;
constexpr const char* kRecordDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/record/";
constexpr const char* kNaviDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/navigation/";
// The bars' track and fill, shared with nothing else.
constexpr const char* kBarBg = "/run/media/mmcblk0p7/oscillograph/picture_suc/record/bar_bg.png";
constexpr const char* kBarFill = "/run/media/mmcblk0p7/oscillograph/picture_suc/record/play_bar.png";
constexpr double kNsPerSecond = 1e9;
constexpr int kBarHeight = 20; // the drawn track's height

RecordControl& rc() { return RecordControl::instance(); }

kel_img_set set_of(const char* dir, const char* name) {
    const std::string d = std::string(dir) + name;
    return {d + ".png", d + "_hold.png", d + "_hov.png"};
}

void dress_bar(kel_bar* b) {
    b->set_src(kBarBg);
    b->stretch(b->bar_width, kBarHeight);
    b->set_fill_image(kBarFill);
}

// Left-middle inside a row of kRowHeight.
void row_place(kel_obj* o, int16_t x) {
    o->update_layout();
    o->set_pos(x, static_cast<int16_t>((kRowHeight - o->get_height()) / 2));
}

bool state_is(int s) { return rc().get_record_state() == s; }
} // namespace

bool record_frames_available() {
    const int s = rc().get_record_state();
    return s == RECORD_RECORDED || s == RECORD_PLAYING || s == RECORD_PAUSED;
}

void record_play_button(kel_btn* btn) {
    if (record_frames_available())
        rc().start_stop_play();
    else
        btn->set_checked(false);
}

kel_wave_record_set_view* kel_wave_record_set_view::new_del_instance(kel_obj* parent) {
    if (instance) {
        kel_wave_record_set_view* w = instance;
        instance = nullptr;
        w->close();
        return nullptr;
    }
    instance = new kel_wave_record_set_view(parent);
    instance->center();
    instance->add_event(LV_EVENT_DELETE, instance, &kel_wave_record_set_view::on_instance_delete);
    return instance;
}

void kel_wave_record_set_view::on_instance_delete(kas_event_t*) {
    if (instance == this)
        instance = nullptr;
}

kel_wave_record_set_view::kel_wave_record_set_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "WAVE_RECORD", true, true, true) {
    set_size(kWidth, kHeight);
    set_outside_close(true);
    create_controls();
    refresh_all();
    bind_cells();
    set_exclude(5, false);
    enable_title_drag();
}

kel_wave_record_set_view::~kel_wave_record_set_view() {
    // Closing the window in any way while frames are available brings up the replay bar (or
    // closes one that is already open). The deferred destruction runs this under the cells'
    // lock, which must not take the UI lock: the toggle waits for the next UI cycle.
    if (record_frames_available())
        lv_async_call([](void*) { kel_wave_record_minimize::new_del_instance(gScreen()); }, nullptr);
    if (instance == this)
        instance = nullptr;
}

void kel_wave_record_set_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("RECODE");
}

// ---------------------------------------------------------------------------- construction

void kel_wave_record_set_view::create_controls() {
    kel_obj* bg = background;
    const std::uint32_t max_frames = rc().get_record_max();

    record_switch = new kel_switch(bg, row_text(0), 0);
    record_switch->set_pos(20, 20);
    record_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_record_switch);
    record_switch->add_event(get_event_update(), this, &kel_wave_record_set_view::up_record_switch);

    auto* row = new kel_widget(bg);
    row->set_size(static_cast<int16_t>(kWidth - 40), kRowHeight);
    row->set_pos(record_switch->get_x(), static_cast<int16_t>(record_switch->get_y2() + 10));

    record_label = new kel_label(row, 16, row_text(1));
    row_place(record_label, 0);
    start_btn = new kel_btn(row, set_of(kRecordDir, "start"), set_of(kRecordDir, "pause"), true);
    row_place(start_btn, static_cast<int16_t>(record_label->get_x() + 100));
    start_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_start);
    start_btn->add_event(get_event_update(), this, &kel_wave_record_set_view::up_start_btn);
    record_bar = new kel_bar(row, 300, true, 0, 100, 0, false);
    dress_bar(record_bar);
    row_place(record_bar, static_cast<int16_t>(start_btn->get_x2() + 10));
    count_label = new kel_label(row, 16, "0/0");
    row_place(count_label, static_cast<int16_t>(record_bar->get_x2() + 10));
    count_label->add_event(get_event_update(), this, &kel_wave_record_set_view::up_count);

    fast_switch = new kel_switch(bg, row_text(2), 0);
    row->update_layout();
    fast_switch->set_pos(row->get_x(), static_cast<int16_t>(row->get_y2() + 10));
    fast_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_fast_switch);
    fast_switch->add_event(get_event_update(), this, &kel_wave_record_set_view::up_fast);

    target_limits = {7, row_text(3), 1, static_cast<double>(max_frames), 1};
    target_box = new kel_knob_box_num(bg, row_text(3), &target_limits, 0, true);
    fast_switch->update_layout();
    target_box->set_pos(row->get_x(), static_cast<int16_t>(fast_switch->get_y2() + 10));
    target_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_target);
    target_box->add_event(get_event_keyboard(), this, &kel_wave_record_set_view::cb_target);
    target_box->add_event(get_event_update(), this, &kel_wave_record_set_view::up_target);

    max_limits = {7, row_text(4), 0, 1000000, 0};
    max_box = new kel_knob_box_num(bg, row_text(4), &max_limits, 0, false);
    target_box->update_layout();
    max_box->set_pos(kWidth / 2, target_box->get_y());
    max_box->set_disabled(true);
    max_box->add_event(get_event_update(), this, &kel_wave_record_set_view::up_max);

    record_interval_box = new kel_spinbox_time(bg, row_text(5), 160, 6, 1, -12, 1.0);
    record_interval_box->set_time_range(10000000000LL, 0);
    record_interval_box->set_pos(target_box->get_x(), static_cast<int16_t>(target_box->get_y2() + 10));
    record_interval_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_record_interval);
    record_interval_box->add_event(get_event_keyboard(), this, &kel_wave_record_set_view::cb_record_interval);
    record_interval_box->add_event(get_event_update(), this, &kel_wave_record_set_view::up_record_interval);

    end_prompt_btn = new kel_btn_title(bg, row_text(6), set_of(kRecordDir, "end_promt_on"),
                                       set_of(kRecordDir, "end_promt_off"), true, 0);
    record_interval_box->update_layout();
    end_prompt_btn->set_pos(kWidth / 2, record_interval_box->get_y());
    end_prompt_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_end_prompt);
    end_prompt_btn->add_event(get_event_update(), this, &kel_wave_record_set_view::up_end_prompt);

    current_limits = {7, row_text(9), 1, 1000000, 1};
    current_box = new kel_knob_box_num(bg, row_text(9), &current_limits, 0, true);
    current_box->set_pos(record_interval_box->get_x(), static_cast<int16_t>(record_interval_box->get_y2() + 10));
    current_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_current);
    current_box->add_event(get_event_keyboard(), this, &kel_wave_record_set_view::cb_current);
    current_box->add_event(get_event_update(), this, &kel_wave_record_set_view::up_current);

    play_interval_box = new kel_spinbox_time(bg, row_text(10), 160, 6, 1, -12, 1.0);
    play_interval_box->set_time_range(10000000000LL, 0);
    play_interval_box->set_input_limits({0, row_text(10), 1e-9, 5, 1e-9});
    current_box->update_layout();
    play_interval_box->set_pos(kWidth / 2, current_box->get_y());
    play_interval_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_play_interval);
    play_interval_box->add_event(get_event_keyboard(), this, &kel_wave_record_set_view::cb_play_interval);
    play_interval_box->add_event(get_event_update(), this, &kel_wave_record_set_view::up_play_interval);

    start_limits = {7, row_text(11), 0, 1000000, 0};
    start_box = new kel_knob_box_num(bg, "", &start_limits, 1, true);
    start_box->set_edit_width(80);
    start_box->set_pos(current_box->get_x(), current_box->get_y2());
    start_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_start_box);
    start_box->add_event(get_event_keyboard(), this, &kel_wave_record_set_view::cb_start_box);
    start_box->add_event(get_event_update(), this, &kel_wave_record_set_view::up_start_box);

    play_bar = new kel_bar(bg, 400, true, 0, 100, 0, true);
    dress_bar(play_bar);
    start_box->update_layout();
    play_bar->set_pos(static_cast<int16_t>(start_box->get_x() + 100), static_cast<int16_t>(start_box->get_y() + 24));
    play_bar->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_play_bar);
    play_bar->add_event(get_event_update(), this, &kel_wave_record_set_view::up_play_bar);

    end_limits = {7, row_text(12), 1, 1000000, 1};
    end_box = new kel_knob_box_num(bg, "", &end_limits, 1, true);
    end_box->set_edit_width(80);
    play_bar->update_layout();
    end_box->set_pos(static_cast<int16_t>(play_bar->get_x2() + 10), start_box->get_y());
    end_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_record_set_view::cb_end_box);
    end_box->add_event(get_event_keyboard(), this, &kel_wave_record_set_view::cb_end_box);
    end_box->add_event(get_event_update(), this, &kel_wave_record_set_view::up_end_box);

    mode_btn = new kel_btn(bg, set_of(kRecordDir, "mode_cycle"), set_of(kRecordDir, "mode_single"), true);
    mode_btn->set_pos(static_cast<int16_t>(start_box->get_x() + 20), static_cast<int16_t>(start_box->get_y2() + 10));
    mode_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_mode);
    mode_btn->add_event(get_event_update(), this, &kel_wave_record_set_view::up_mode);

    mode_btn->update_layout();
    first_btn = new kel_btn(bg, set_of(kNaviDir, "backward"));
    first_btn->set_pos(static_cast<int16_t>(mode_btn->get_x2() + 20), static_cast<int16_t>(play_bar->get_y2() + 10));
    first_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_first);
    first_btn->update_layout();
    const int16_t y = first_btn->get_y();
    prev_btn = new kel_btn(bg, set_of(kNaviDir, "left"));
    prev_btn->set_pos(static_cast<int16_t>(first_btn->get_x2() + 35), y);
    prev_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_prev);
    prev_btn->update_layout();
    play_btn = new kel_btn(bg, set_of(kNaviDir, "play"), set_of(kNaviDir, "pause"), true);
    play_btn->set_pos(static_cast<int16_t>(prev_btn->get_x2() + 35), y);
    play_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_play);
    play_btn->add_event(get_event_update(), this, &kel_wave_record_set_view::up_play_btn);
    play_btn->update_layout();
    next_btn = new kel_btn(bg, set_of(kNaviDir, "right"));
    next_btn->set_pos(static_cast<int16_t>(play_btn->get_x2() + 35), y);
    next_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_next);
    next_btn->update_layout();
    last_btn = new kel_btn(bg, set_of(kNaviDir, "forward"));
    last_btn->set_pos(static_cast<int16_t>(next_btn->get_x2() + 35), y);
    last_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_last);
    last_btn->update_layout();
    order_btn = new kel_btn(bg, set_of(kRecordDir, "reverse"), set_of(kRecordDir, "forward"), true);
    order_btn->set_pos(static_cast<int16_t>(last_btn->get_x2() + 35), y);
    order_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_order);
    order_btn->add_event(get_event_update(), this, &kel_wave_record_set_view::up_order);
    order_btn->update_layout();
    const std::string m = std::string(kRecordDir) + "minimize";
    minimize_btn = new kel_btn(bg, kel_img_set{m + "_hov.png", m + "_hold.png", m + "_hov.png"});
    minimize_btn->set_pos(static_cast<int16_t>(order_btn->get_x2() + 35), y);
    minimize_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_set_view::cb_minimize);
}

void kel_wave_record_set_view::refresh_all() {
    record_switch->set_checked(rc().get_record_enable());
    update_start_btn();
    update_record_count();
    update_record_bar();
    fast_switch->set_checked(rc().get_fast_record());
    update_max_frames();
    update_target();
    record_interval_box->set_time_seconds(rc().get_record_interval() / kNsPerSecond);
    show_end_prompt();
    update_current_box();
    play_interval_box->set_time_seconds(rc().get_play_interval() / kNsPerSecond);
    update_play_bar();
    update_start_box(false);
    update_end_box();
    mode_btn->set_checked(rc().get_play_mode() != 0);
    order_btn->set_checked(rc().get_play_order() != 0);
    update_play_btn();
}

void kel_wave_record_set_view::bind_cells() {
    RecordControl& r = rc();
    r.bind("RecordEn", record_switch);
    r.bind("RecordState", start_btn);
    r.bind("RecordState", play_btn);
    for (kel_obj* o : {static_cast<kel_obj*>(count_label), static_cast<kel_obj*>(record_bar)}) {
        r.bind("RecordRec", o);
        r.bind("RecordTarget", o);
    }
    r.bind("FastRecord", fast_switch);
    r.bind("RecordTarget", target_box);
    if (XControl* x = get_x_controller()) {
        x->bind_scale(0, false, target_box);
        x->bind_scale(0, false, max_box);
    }
    r.bind("RecordInterval", record_interval_box);
    r.bind("EndPrompt", end_prompt_btn);
    for (const char* c : {"RecordCur", "RecordEnd", "RecordStart"})
        r.bind(c, current_box);
    r.bind("PlayInterval", play_interval_box);
    r.bind("RecordCur", play_bar);
    r.bind("RecordEnd", play_bar);
    r.bind("RecordStart", start_box);
    r.bind("RecordEnd", start_box);
    r.bind("RecordEnd", end_box);
    r.bind("PlayMode", mode_btn);
    r.bind("PlayOrder", order_btn);
    // The record bar shares the count label's update through its own event.
    record_bar->add_event(get_event_update(), this, &kel_wave_record_set_view::up_count);
}

// ---------------------------------------------------------------------------- updates

void kel_wave_record_set_view::update_record_switch() {
    record_switch->set_checked(rc().get_record_enable());
    // A recording and a running mask test do not go together.
    PassFailControl* pf = PassFailControl::instance();
    if (pf && pf->get_onoff() != 0)
        pf->set_operation(0, true);
}

void kel_wave_record_set_view::update_start_btn() { start_btn->set_checked(state_is(RECORD_RECORDING)); }

void kel_wave_record_set_view::update_record_count() {
    const std::uint32_t rec = rc().get_record_rec();
    const std::uint32_t shown_target = state_is(RECORD_RECORDED) ? rec : rc().get_record_target();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u/%u", rec, shown_target);
    count_label->set_text(buf);
}

void kel_wave_record_set_view::update_record_bar() {
    record_bar->set_range(0, static_cast<int>(rc().get_record_target()));
    record_bar->set_value(static_cast<int>(rc().get_record_rec()));
}

void kel_wave_record_set_view::up_count(kas_event_t*) {
    update_record_count();
    update_record_bar();
}

void kel_wave_record_set_view::up_fast(kas_event_t*) { fast_switch->set_checked(rc().get_fast_record()); }

void kel_wave_record_set_view::update_target() {
    target_box->set_value(static_cast<int>(std::min(rc().get_record_target(), rc().get_record_max())));
}

void kel_wave_record_set_view::update_max_frames() {
    const std::uint32_t m = rc().get_record_max();
    max_box->set_value(static_cast<int>(m));
    // A new record length may hold fewer frames than the target asks.
    if (m < rc().get_record_target())
        rc().set_record_target(m, true);
    target_box->set_value_limit(static_cast<int>(m), 1);
}

void kel_wave_record_set_view::up_record_interval(kas_event_t*) {
    record_interval_box->set_time_seconds(rc().get_record_interval() / kNsPerSecond);
}

void kel_wave_record_set_view::up_end_prompt(kas_event_t*) { show_end_prompt(); }

// The button's picture alone does not tell the beep's state: it carries the state's word ("Off",
// "On") from the menu row's options.
void kel_wave_record_set_view::show_end_prompt() {
    const bool on = rc().get_end_prompt();
    end_prompt_btn->set_checked(on);
    const int n = fill_options(6);
    end_prompt_btn->set_text(option_texts[on && n > 1 ? 1 : 0]);
}

void kel_wave_record_set_view::update_current_box() {
    current_box->set_value_limit(static_cast<int>(rc().get_record_end()), static_cast<int>(rc().get_record_start() + 1));
    current_box->set_value(static_cast<int>(rc().get_record_cur() + 1));
}

void kel_wave_record_set_view::up_play_interval(kas_event_t*) {
    play_interval_box->set_time_seconds(rc().get_play_interval() / kNsPerSecond);
}

void kel_wave_record_set_view::update_play_bar() {
    const std::uint32_t e = rc().get_record_end();
    play_bar->set_range(0, e == 0 ? 0 : static_cast<int>(e - 1));
    play_bar->set_value(static_cast<int>(rc().get_record_cur()));
}

void kel_wave_record_set_view::update_start_box(bool with_input_range) {
    start_box->set_value(static_cast<int>(rc().get_record_start() + 1));
    if (with_input_range)
        start_box->set_input_range(rc().get_record_end(), 1);
}

void kel_wave_record_set_view::update_end_box() {
    const std::uint32_t s = rc().get_record_start();
    end_box->set_value(static_cast<int>(rc().get_record_end()));
    end_box->set_input_range(rc().get_record_rec(), s + 1);
    current_box->set_value_limit(static_cast<int>(rc().get_record_end()), static_cast<int>(s + 1));
}

void kel_wave_record_set_view::up_mode(kas_event_t*) { mode_btn->set_checked(rc().get_play_mode() != 0); }
void kel_wave_record_set_view::up_order(kas_event_t*) { order_btn->set_checked(rc().get_play_order() != 0); }
void kel_wave_record_set_view::update_play_btn() { play_btn->set_checked(state_is(RECORD_PLAYING)); }

// ---------------------------------------------------------------------------- user actions

void kel_wave_record_set_view::cb_record_switch(kas_event_t*) { rc().set_record_enable(record_switch->is_checked(), true); }
void kel_wave_record_set_view::cb_fast_switch(kas_event_t*) { rc().set_fast_record(fast_switch->is_checked(), true); }

void kel_wave_record_set_view::cb_start(kas_event_t*) {
    if (rc().start_stop_record() == 0)
        start_btn->set_checked(false);
}

void kel_wave_record_set_view::cb_target(kas_event_t*) { enter_target(target_box->get_value()); }

void kel_wave_record_set_view::enter_target(std::int64_t v) {
    const int state = rc().get_record_state();
    if (state == RECORD_RECORDING) {
        target_box->set_value(static_cast<int>(rc().get_record_target()));
        return;
    }
    const std::int64_t m = rc().get_record_max();
    rc().set_record_target(static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, m)), state == RECORD_IDLE);
}

void kel_wave_record_set_view::cb_record_interval(kas_event_t*) {
    rc().set_record_interval(record_interval_box->get_time_seconds() * kNsPerSecond, true);
}

void kel_wave_record_set_view::cb_end_prompt(kas_event_t*) {
    rc().set_end_prompt(end_prompt_btn->is_checked(), true);
    show_end_prompt();
}

void kel_wave_record_set_view::cb_play_interval(kas_event_t*) {
    rc().set_play_interval(play_interval_box->get_time_seconds() * kNsPerSecond, true);
}

void kel_wave_record_set_view::cb_current(kas_event_t*) { enter_current(current_box->get_value()); }
void kel_wave_record_set_view::cb_start_box(kas_event_t*) { enter_start(start_box->get_value()); }
void kel_wave_record_set_view::cb_end_box(kas_event_t*) { enter_end(end_box->get_value()); }
void kel_wave_record_set_view::cb_play_bar(kas_event_t*) { drag_play_bar(play_bar->get_value()); }

// Without a frame range the entries are ignored: the rules would point at frame all-ones.
void kel_wave_record_set_view::enter_start(std::int64_t v) { record_apply_start(rc(), v); }
void kel_wave_record_set_view::enter_end(std::int64_t v) { record_apply_end(rc(), v); }

void kel_wave_record_set_view::enter_current(std::int64_t v) {
    const int state = rc().get_record_state();
    if (state == RECORD_RECORDED || state == RECORD_PAUSED) {
        std::uint32_t cur = 0;
        if (!record_current_index(rc().get_record_start(), rc().get_record_end(), v, cur))
            return;
        if (state == RECORD_RECORDED)
            rc().set_record_state(RECORD_PAUSED, true);
        rc().set_record_cur(cur, false);
        rc().step_frames(0);
        return;
    }
    if (state == RECORD_PLAYING)
        rc().set_record_state(RECORD_PAUSED, true);
    current_box->set_value(1);
}

void kel_wave_record_set_view::drag_play_bar(int b) {
    const int state = rc().get_record_state();
    if (state == RECORD_PAUSED) {
        current_box->set_value(b + 1);
        rc().set_record_cur(static_cast<std::uint32_t>(std::max(b, 0)), false);
        rc().step_frames(0);
        return;
    }
    if (state == RECORD_RECORDED || state == RECORD_PLAYING)
        rc().set_record_state(RECORD_PAUSED, true);
    play_bar->set_value(0);
}

void kel_wave_record_set_view::cb_mode(kas_event_t*) { rc().set_play_mode(mode_btn->is_checked() ? 1 : 0, true); }
void kel_wave_record_set_view::cb_order(kas_event_t*) { rc().set_play_order(order_btn->is_checked() ? 1 : 0, true); }
void kel_wave_record_set_view::cb_first(kas_event_t*) { record_playback_step(rc(), RecordStep::first); }
void kel_wave_record_set_view::cb_prev(kas_event_t*) { record_playback_step(rc(), RecordStep::back); }
void kel_wave_record_set_view::cb_next(kas_event_t*) { record_playback_step(rc(), RecordStep::next); }
void kel_wave_record_set_view::cb_last(kas_event_t*) { record_playback_step(rc(), RecordStep::last); }
void kel_wave_record_set_view::cb_play(kas_event_t*) { record_play_button(play_btn); }

void kel_wave_record_set_view::cb_minimize(kas_event_t*) {
    if (!record_frames_available())
        return;
    if (instance == this)
        instance = nullptr;
    close();
}
