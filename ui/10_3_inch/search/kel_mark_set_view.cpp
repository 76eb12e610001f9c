#include "ui/10_3_inch/search/kel_mark_set_view.h"

#include "plugins/navigation/MarkControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_switch.h"
#include "widgets/keyboard_limits.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <cstdio>
#include <string>

kel_mark_set_view* kel_mark_set_view::instance = nullptr;

namespace {
constexpr std::int16_t kWidth = 600, kHeight = 240, kCollapsedHeight = 120;
constexpr const char* kNaviDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/navigation/";

kel_img_set set_of(const char* name) {
    const std::string d = std::string(kNaviDir) + name;
    return {d + ".png", d + "_hold.png", d + "_hov.png"};
}

MarkControl& mc() { return MarkControl::instance(); }

kel_widget* row_widget(kel_obj* parent, std::int16_t y, std::int16_t h) {
    auto* r = new kel_widget(parent);
    r->set_size(kWidth, h);
    r->set_pos(0, y);
    if (r->obj) {
        lv_obj_set_style_bg_opa(r->obj, LV_OPA_TRANSP, 0);
        lv_obj_set_style_border_width(r->obj, 0, 0);
        lv_obj_set_style_pad_all(r->obj, 0, 0);
    }
    return r;
}
} // namespace

std::string mark_index_text(int index, int count) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", index, count);
    return text;
}

kel_mark_set_view* kel_mark_set_view::new_del_instance(kel_obj* parent) {
    if (instance) {
        kel_mark_set_view* w = instance;
        instance = nullptr;
        w->close();
        return nullptr;
    }
    instance = new kel_mark_set_view(parent ? parent : gScreen());
    instance->center();
    instance->add_event(LV_EVENT_DELETE, instance, &kel_mark_set_view::on_instance_delete);
    return instance;
}

void kel_mark_set_view::on_instance_delete(kas_event_t*) {
    if (instance == this)
        instance = nullptr;
}

kel_mark_set_view::kel_mark_set_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "MARK_SET", true, true, true) {
    set_size(kWidth, kHeight);
    // Like the other windows the launcher opens, it takes the launcher's place instead of
    // opening in front of it.
    set_exclude(5, false);
    enable_title_drag();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;

    collapse_btn = new kel_btn(bg, set_of("collapse"), set_of("expand"), true);
    collapse_btn->set_pos(kWidth - 50, 4);
    collapse_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_collapse);

    upper_rows = row_widget(bg, 0, 130);
    list_switch = new kel_switch(upper_rows, row_text(0), 0);
    list_switch->set_pos(20, 20);
    mc().bind("mark_list_switch", list_switch);
    list_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_mark_set_view::cb_switch);
    list_switch->add_event(get_event_update(), this, &kel_mark_set_view::cb_update);

    static keyboard_limits limits{0, nullptr, 0, MarkControl::kMaxIndex, 0};
    index_box = new kel_knob_box_num(upper_rows, row_text(1), &limits, 0, false);
    index_box->set_pos(kWidth / 2, 20);
    mc().bind("mark_index", index_box);
    index_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_mark_set_view::cb_index);
    index_box->add_event(get_event_update(), this, &kel_mark_set_view::cb_update);

    list_switch->update_layout();
    const std::int16_t y2 = static_cast<std::int16_t>(list_switch->get_y2() + 20);
    add_btn = new kel_btn(upper_rows, set_of("mark_add"));
    add_btn->set_pos(20, y2);
    delete_btn = new kel_btn(upper_rows, set_of("mark_delete"));
    delete_btn->set_pos(kWidth / 3, y2);
    clear_btn = new kel_btn(upper_rows, set_of("mark_clear"));
    clear_btn->set_pos(2 * kWidth / 3, y2);
    add_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_add);
    delete_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_delete);
    clear_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_clear);

    add_btn->update_layout();
    bottom_row = row_widget(bg, static_cast<std::int16_t>(add_btn->get_y2() + 20), 50);
    first_btn = new kel_btn(bottom_row, set_of("backward"));
    first_btn->set_pos(20, 0);
    prev_btn = new kel_btn(bottom_row, set_of("left"));
    prev_btn->set_pos(kWidth / 5, 0);
    // "play" while playing (the pause bars), "pause" while not (the play triangle), as in the
    // record and navigation windows.
    play_btn = new kel_btn(bottom_row, set_of("play"), set_of("pause"), true);
    play_btn->set_pos(2 * kWidth / 5, 0);
    next_btn = new kel_btn(bottom_row, set_of("right"));
    next_btn->set_pos(3 * kWidth / 5, 0);
    last_btn = new kel_btn(bottom_row, set_of("forward"));
    last_btn->set_pos(4 * kWidth / 5, 0);
    last_btn->update_layout();
    index_label = new kel_label(bottom_row, 16, "");
    index_label->set_pos(static_cast<std::int16_t>(last_btn->get_x2() + 10), 8);
    first_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_first);
    prev_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_prev);
    next_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_next);
    last_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_last);
    play_btn->add_event(LV_EVENT_CLICKED, this, &kel_mark_set_view::cb_play);
    mc().bind("mark_play_status", play_btn);
    play_btn->add_event(get_event_update(), this, &kel_mark_set_view::cb_update);
    // The count changes with the list, which raises the update flag.
    mc().bind("mark_update_flag", index_label);
    mc().bind("mark_index", index_label);
    index_label->add_event(get_event_update(), this, &kel_mark_set_view::cb_update);
    refresh();
}

kel_mark_set_view::~kel_mark_set_view() {
    if (instance == this)
        instance = nullptr;
}

void kel_mark_set_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("NAVIGATION");
}

void kel_mark_set_view::set_collapsed(bool on) {
    collapsed = on;
    collapse_btn->set_checked(on);
    upper_rows->set_hidden(on);
    // Collapsed, the bottom row moves up so that its first button stands at (20, 20).
    bottom_row->set_pos(0, on ? 20 : static_cast<std::int16_t>(add_btn->get_y2() + 20));
    set_size(kWidth, on ? kCollapsedHeight : kHeight);
}

void kel_mark_set_view::refresh() {
    MarkControl& c = mc();
    const int count = mark_count(nullptr);
    const int index = c.get_mark_index();
    list_switch->set_checked(c.get_mark_list_switch() != 0);
    index_box->set_value_limit(count, 0);
    index_box->set_value(index);
    play_btn->set_checked(c.get_mark_play_status() != 0);
    index_label->set_text(mark_index_text(index, count).c_str());
}

void kel_mark_set_view::cb_switch(kas_event_t*) { mc().set_mark_list_switch(list_switch->is_checked() ? 1 : 0, true); }
void kel_mark_set_view::cb_index(kas_event_t*) { mc().set_mark_index(index_box->get_value(), true); }
void kel_mark_set_view::cb_play(kas_event_t*) { mc().set_mark_play_status(play_btn->is_checked(), true); }
void kel_mark_set_view::cb_add(kas_event_t*) { mark_add(nullptr); }
void kel_mark_set_view::cb_delete(kas_event_t*) { mark_delete(nullptr); }
void kel_mark_set_view::cb_clear(kas_event_t*) { mark_clear(nullptr); }
void kel_mark_set_view::cb_first(kas_event_t*) { mark_first(nullptr); }
void kel_mark_set_view::cb_prev(kas_event_t*) { mark_prev(nullptr); }
void kel_mark_set_view::cb_next(kas_event_t*) { mark_next(nullptr); }
void kel_mark_set_view::cb_last(kas_event_t*) { mark_last(nullptr); }
