#include "ui/10_3_inch/record/kel_wave_record_minimize.h"

#include "plugins/record/RecordControl.h"
#include "plugins/record/RecordRules.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/record/kel_wave_record_set_view.h"
#include "toolkit/lv_async.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <cstdio>
#include <string>

kel_wave_record_minimize* kel_wave_record_minimize::instance = nullptr;

namespace {
constexpr const char* kBarPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/window/window_background3.png";
constexpr const char* kRecordDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/record/";
constexpr const char* kNaviDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/navigation/";
constexpr int kWidth = 450, kHeight = 70;
constexpr int16_t kGap = 15, kButtonY = 30;

RecordControl& rc() { return RecordControl::instance(); }

kel_img_set set_of(const char* dir, const char* name) {
    const std::string d = std::string(dir) + name;
    return {d + ".png", d + "_hold.png", d + "_hov.png"};
}

int16_t after(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_x2() + kGap);
}
} // namespace

kel_wave_record_minimize* kel_wave_record_minimize::new_del_instance(kel_obj* parent) {
    if (instance) {
        kel_wave_record_minimize* b = instance;
        instance = nullptr;
        b->close();
        return nullptr;
    }
    instance = new kel_wave_record_minimize(parent);
    instance->add_event(LV_EVENT_DELETE, instance, &kel_wave_record_minimize::on_instance_delete);
    return instance;
}

void kel_wave_record_minimize::on_instance_delete(kas_event_t*) {
    if (instance == this)
        instance = nullptr;
}

kel_wave_record_minimize::kel_wave_record_minimize(kel_obj* parent) : kel_img(parent, kBarPicture) {
    stretch(kWidth, kHeight);
    create_controls();
    rc().bind("RecordState", this);
    add_event(get_event_update(), this, &kel_wave_record_minimize::on_update);
    set_drag_move();
    set_pos(420, 140);
    update_replay_label();
    mode_btn->set_checked(rc().get_play_mode() != 0);
    order_btn->set_checked(rc().get_play_order() != 0);
    play_btn->set_checked(rc().get_record_state() == RECORD_PLAYING);
    update_background();
    if (const auto& bind = get_display_window_services().bind_win_opa)
        bind(this);
}

kel_wave_record_minimize::~kel_wave_record_minimize() {
    if (instance == this)
        instance = nullptr;
}

void kel_wave_record_minimize::create_controls() {
    replay_label = new kel_label(this, 16, "");
    rc().bind("RecordCur", replay_label);
    rc().bind("RecordEnd", replay_label);
    replay_label->add_event(get_event_update(), this, &kel_wave_record_minimize::up_label);

    mode_btn = new kel_btn(this, set_of(kRecordDir, "mode_cycle"), set_of(kRecordDir, "mode_single"), true);
    mode_btn->set_pos(5, kButtonY);
    mode_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_mode);
    mode_btn->add_event(get_event_update(), this, &kel_wave_record_minimize::up_mode);
    first_btn = new kel_btn(this, set_of(kNaviDir, "backward"));
    first_btn->set_pos(after(mode_btn), kButtonY);
    first_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_first);
    prev_btn = new kel_btn(this, set_of(kNaviDir, "left"));
    prev_btn->set_pos(after(first_btn), kButtonY);
    prev_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_prev);
    play_btn = new kel_btn(this, set_of(kNaviDir, "play"), set_of(kNaviDir, "pause"), true);
    play_btn->set_pos(after(prev_btn), kButtonY);
    rc().bind("RecordState", play_btn);
    play_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_play);
    play_btn->add_event(get_event_update(), this, &kel_wave_record_minimize::up_play);
    next_btn = new kel_btn(this, set_of(kNaviDir, "right"));
    next_btn->set_pos(after(play_btn), kButtonY);
    next_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_next);
    last_btn = new kel_btn(this, set_of(kNaviDir, "forward"));
    last_btn->set_pos(after(next_btn), kButtonY);
    last_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_last);
    order_btn = new kel_btn(this, set_of(kRecordDir, "reverse"), set_of(kRecordDir, "forward"), true);
    order_btn->set_pos(after(last_btn), kButtonY);
    order_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_order);
    order_btn->add_event(get_event_update(), this, &kel_wave_record_minimize::up_order);
    const std::string m = std::string(kRecordDir) + "maximize";
    maximize_btn = new kel_btn(this, kel_img_set{m + "_hov.png", m + "_hold.png", m + "_hov.png"});
    maximize_btn->set_pos(after(order_btn), kButtonY);
    maximize_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_record_minimize::cb_maximize);
}

void kel_wave_record_minimize::update_replay_label() {
    char buf[48];
    std::snprintf(buf, sizeof buf, "REPLAY: %u/%u", rc().get_record_cur() + 1, rc().get_record_end());
    replay_label->set_text(buf);
    replay_label->update_layout();
    replay_label->set_pos(static_cast<int16_t>((kWidth - replay_label->get_width()) / 2), 5);
}

void kel_wave_record_minimize::update_background() {
    set_src(kBarPicture);
    stretch(kWidth, kHeight);
    const auto& opa = get_display_window_services().get_win_opa;
    if (data)
        data->set_alpha(static_cast<std::uint8_t>(~(opa ? opa() : 0)));
}

void kel_wave_record_minimize::close_self() {
    if (instance == this)
        instance = nullptr;
    close();
}

// The bar's own update: the recorded frames went away, or the window transparency changed.
// Updates are delivered under the cells' lock, which must not take the UI lock that closing
// needs: the close waits for the next UI cycle and looks at the state again then.
void kel_wave_record_minimize::on_update(kas_event_t*) {
    if (!record_frames_available()) {
        lv_async_call(
            [](void*) {
                if (instance && !record_frames_available())
                    instance->close_self();
            },
            nullptr);
        return;
    }
    update_background();
}

void kel_wave_record_minimize::up_mode(kas_event_t*) { mode_btn->set_checked(rc().get_play_mode() != 0); }
void kel_wave_record_minimize::up_order(kas_event_t*) { order_btn->set_checked(rc().get_play_order() != 0); }
void kel_wave_record_minimize::up_play(kas_event_t*) { play_btn->set_checked(rc().get_record_state() == RECORD_PLAYING); }
void kel_wave_record_minimize::cb_mode(kas_event_t*) { rc().set_play_mode(mode_btn->is_checked() ? 1 : 0, true); }
void kel_wave_record_minimize::cb_order(kas_event_t*) { rc().set_play_order(order_btn->is_checked() ? 1 : 0, true); }
void kel_wave_record_minimize::cb_first(kas_event_t*) { record_playback_step(rc(), RecordStep::first); }
void kel_wave_record_minimize::cb_prev(kas_event_t*) { record_playback_step(rc(), RecordStep::back); }
void kel_wave_record_minimize::cb_next(kas_event_t*) { record_playback_step(rc(), RecordStep::next); }
void kel_wave_record_minimize::cb_last(kas_event_t*) { record_playback_step(rc(), RecordStep::last); }
void kel_wave_record_minimize::cb_play(kas_event_t*) { record_play_button(play_btn); }

void kel_wave_record_minimize::cb_maximize(kas_event_t*) {
    kel_wave_record_set_view::new_del_instance(gScreen());
    close_self();
}
