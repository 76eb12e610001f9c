#include "ui/10_3_inch/search/kel_navigation_set.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/decode/DecodeControl.h"
#include "core/hardware/DeferredActions.h"
#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "plugins/search/kel_search_control.h"
#include "ui/10_3_inch/search/kel_search_set_view.h"
#include "toolkit/lvgl.h"
#include "plugins/navigation/navigation_event.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "usr_lib/window_services.h"

#include <cstdio>
#include <string>
#include <vector>

kel_navigation_set* kel_navigation_set::instance = nullptr;

namespace {
constexpr std::int16_t kWidth = 550, kHeight = 230, kCollapsedHeight = 180;
constexpr int kPromptStopNavi = 93; // MSG_NORMAL_STOP_NAVI
constexpr std::uint32_t kKeyPlay = 87, kKeyRight = 88, kKeyLeft = 84;
constexpr const char* kNaviDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/navigation/";

kel_img_set set_of(const char* name) {
    const std::string d = std::string(kNaviDir) + name;
    return {d + ".png", d + "_hold.png", d + "_hov.png"};
}
kel_navigation_control& nav() { return kel_navigation_control::instance(); }

kel_widget* plain_block(kel_obj* parent, std::int16_t w, std::int16_t h) {
    auto* b = new kel_widget(parent);
    b->set_size(w, h);
    if (b->obj) {
        lv_obj_set_style_bg_opa(b->obj, LV_OPA_TRANSP, 0);
        lv_obj_set_style_border_width(b->obj, 0, 0);
        lv_obj_set_style_pad_all(b->obj, 0, 0);
    }
    return b;
}
} // namespace

void navigation_request_left() { post_deferred_action([] { navigation_left(); }, "navigation_left"); }
void navigation_request_right() { post_deferred_action([] { navigation_right(); }, "navigation_right"); }

kel_navigation_set* kel_navigation_set::new_del_instance(kel_obj* parent) {
    if (instance) {
        kel_navigation_set* w = instance;
        instance = nullptr;
        w->close();
        return nullptr;
    }
    if (search_acq_running())
        show_prompt(kPromptStopNavi, 2, 6, 5);
    instance = new kel_navigation_set(parent ? parent : gScreen());
    instance->center();
    instance->add_event(LV_EVENT_DELETE, instance, &kel_navigation_set::on_instance_delete);
    return instance;
}

void kel_navigation_set::on_instance_delete(kas_event_t*) {
    if (instance == this)
        instance = nullptr;
}

kel_navigation_set::kel_navigation_set(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "NAVIGATION", true, true, true) {
    set_size(kWidth, kHeight);
    enable_title_drag();
    // Like the other windows the launcher opens, it takes the launcher's place instead of
    // opening in front of it.
    set_exclude(5, false);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;

    collapse_btn = new kel_btn(bg, set_of("collapse"), set_of("expand"), true);
    collapse_btn->set_pos(kWidth - 50, 4);
    collapse_btn->add_event(LV_EVENT_CLICKED, this, &kel_navigation_set::cb_collapse);

    int n = fill_options(0);
    mode_box = new kel_one_check_box(bg, row_text(0), n, option_texts, 0, 0);
    mode_box->set_check_look(true);
    mode_box->set_btn_width(130);
    mode_box->set_pos(10, 20);
    mode_box->update_layout();
    nav().bind("navi_mode", mode_box);
    mode_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_navigation_set::cb_mode);
    mode_box->add_event(get_event_update(), this, &kel_navigation_set::cb_mode_update);

    search_btn = new kel_btn(bg, set_of("search"));
    search_btn->set_pos(static_cast<std::int16_t>(mode_box->get_x2() + 20), mode_box->get_y());
    search_btn->add_event(LV_EVENT_CLICKED, this, &kel_navigation_set::cb_search);

    control_block = plain_block(bg, kWidth - 10, 120);
    control_block->set_pos(10, static_cast<std::int16_t>(mode_box->get_y2() + 20));
    n = fill_options(1);
    speed_box = new kel_drop_btn_title(control_block, row_text(1), n, option_texts, 0, 140, 0);
    speed_box->set_pos(0, 0);
    speed_box->set_hidden(true); // this window never shows the speed
    nav().bind("navi_speed", speed_box);
    speed_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_navigation_set::cb_speed);
    speed_box->add_event(get_event_update(), this, &kel_navigation_set::cb_speed_update);
    speed_box->update_layout();

    play_row = plain_block(control_block, 530, 50);
    play_row->set_pos(0, static_cast<std::int16_t>(speed_box->get_y2() + 20));
    play_mode_btn = new kel_btn(play_row, set_of("mode_loop"), set_of("mode_single"), true);
    play_mode_btn->set_pos(0, 0);
    auto* extra_left = new kel_btn(play_row, set_of("backward"));
    extra_left->set_pos(80, 0);
    left_btn = new kel_btn(play_row, set_of("left"));
    left_btn->set_pos(140, 0);
    // The record window's order of the play pictures: "play" while playing (a lit plate with
    // the pause bars), "pause" while not (the play triangle).
    play_btn = new kel_btn(play_row, set_of("play"), set_of("pause"), true);
    play_btn->set_pos(200, 0);
    right_btn = new kel_btn(play_row, set_of("right"));
    right_btn->set_pos(260, 0);
    auto* extra_right = new kel_btn(play_row, set_of("forward"));
    extra_right->set_pos(320, 0);
    // Direction 1 (checked) is the one the left button starts.
    direction_btn = new kel_btn(play_row, set_of("dir_left"), set_of("dir_right"), true);
    direction_btn->set_pos(400, 0);
    nav().bind("play_mode", play_mode_btn);
    nav().bind("play_status", play_btn);
    nav().bind("play_direction", direction_btn);
    play_mode_btn->add_event(LV_EVENT_CLICKED, this, &kel_navigation_set::cb_play_mode);
    play_mode_btn->add_event(get_event_update(), this, &kel_navigation_set::cb_play_mode_update);
    left_btn->add_event(LV_EVENT_CLICKED, this, &kel_navigation_set::cb_left);
    play_btn->add_event(LV_EVENT_CLICKED, this, &kel_navigation_set::cb_play);
    play_btn->add_event(get_event_update(), this, &kel_navigation_set::cb_play_update);
    right_btn->add_event(LV_EVENT_CLICKED, this, &kel_navigation_set::cb_right);
    direction_btn->add_event(LV_EVENT_CLICKED, this, &kel_navigation_set::cb_direction);
    direction_btn->add_event(get_event_update(), this, &kel_navigation_set::cb_direction_update);

    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    if (DecodeControl* d = DecodeControl::instance())
        d->bind_bus_switch(SEARCH_BUS, this);
    add_event(get_event_update(), this, &kel_navigation_set::cb_window_update);
    add_event(LV_EVENT_KEY, this, &kel_navigation_set::cb_key);

    refresh_mode();
    cb_speed_update(nullptr);
    cb_direction_update(nullptr);
    cb_play_mode_update(nullptr);
    cb_play_update(nullptr);
    update_controls();
}

kel_navigation_set::~kel_navigation_set() {
    controls.cancel();
    if (instance == this)
        instance = nullptr;
}

void kel_navigation_set::on_help() {
    if (auto f = get_window_services().open_help)
        f("NAVIGATION");
}

void kel_navigation_set::update_controls() {
    const bool event_mode = nav().get_navi_mode() != 0;
    DecodeControl* d = DecodeControl::instance();
    const bool search_on = d && d->get_bus_switch(SEARCH_BUS) != 0;
    bool enabled = true;
    if (search_acq_running()) {
        nav().set_play_status(0, true);
        enabled = false;
    } else if (event_mode && !search_on) {
        enabled = false;
    } else if (event_mode) {
        // The next step reloads the events of the search now on.
        if (navigation_event* e = navigation_event::instance())
            e->set_list_dirty(true);
    }
    control_block->set_disabled(!enabled);
}

void kel_navigation_set::refresh_mode() {
    const int mode = nav().get_navi_mode();
    mode_box->set_selected(mode);
    search_btn->set_hidden(mode == 0 || collapsed);
}

void kel_navigation_set::set_collapsed(bool on) {
    collapsed = on;
    collapse_btn->set_checked(on);
    mode_box->set_hidden(on);
    refresh_mode();
    control_block->set_pos(10, on ? 20 : static_cast<std::int16_t>(mode_box->get_y2() + 20));
    set_size(kWidth, on ? kCollapsedHeight : kHeight);
}

void kel_navigation_set::navi_key(std::uint32_t key) {
    if (OSC_LOG_ON())
        std::printf("cb_navi_key_pressed, key_value=%d\r\n", static_cast<int>(key));
    switch (key) {
    case kKeyPlay: nav().set_play_status(play_btn->is_checked() ? 1 : 0, true); break;
    case kKeyRight: navigation_request_right(); break;
    case kKeyLeft: navigation_request_left(); break;
    default: break;
    }
}

void kel_navigation_set::cb_key(kas_event_t* e) { navi_key(lv_event_get_key(e)); }

void kel_navigation_set::cb_mode(kas_event_t*) {
    if (mode_box->get_selected() >= 0)
        nav().set_navi_mode(static_cast<std::uint8_t>(mode_box->get_selected()), true);
}

void kel_navigation_set::cb_mode_update(kas_event_t*) {
    refresh_mode();
    controls.request();
}

void kel_navigation_set::cb_speed(kas_event_t*) {
    if (speed_box->get_selected() >= 0)
        nav().set_navi_speed(static_cast<std::uint8_t>(speed_box->get_selected()), true);
}

void kel_navigation_set::cb_speed_update(kas_event_t*) { speed_box->set_selected(nav().get_navi_speed()); }

void kel_navigation_set::cb_search(kas_event_t*) { kel_search_set_view::new_del_instance(gScreen()); }

void kel_navigation_set::cb_play_mode(kas_event_t*) { nav().set_play_mode(play_mode_btn->is_checked() ? 1 : 0, true); }
void kel_navigation_set::cb_play_mode_update(kas_event_t*) { play_mode_btn->set_checked(nav().get_play_mode() != 0); }
void kel_navigation_set::cb_left(kas_event_t*) { navigation_request_left(); }
void kel_navigation_set::cb_right(kas_event_t*) { navigation_request_right(); }
void kel_navigation_set::cb_play(kas_event_t*) { nav().set_play_status(play_btn->is_checked() ? 1 : 0, true); }
void kel_navigation_set::cb_play_update(kas_event_t*) { play_btn->set_checked(nav().get_play_status() != 0); }
void kel_navigation_set::cb_direction(kas_event_t*) {
    nav().set_play_direction(direction_btn->is_checked() ? 1 : 0, true);
}
void kel_navigation_set::cb_direction_update(kas_event_t*) {
    direction_btn->set_checked(nav().get_play_direction() != 0);
}
