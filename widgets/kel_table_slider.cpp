#include "widgets/kel_table_slider.h"

#include <algorithm>
#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "toolkit/lvgl.h"

namespace {
const std::string kFolder = "/run/media/mmcblk0p7/oscillograph/picture_suc/decode/event_list/";
constexpr uint16_t kDefaultTrack = 100;
constexpr int kSlideUp = 7, kSlideDown = 8;

kel_img_set folder_set(const char* name) {
    const std::string b = kFolder + name;
    return {b + ".png", b + "_hold.png", b + "_hov.png"};
}
} // namespace

kel_table_slider::kel_table_slider(kel_obj* parent, uint16_t length) : kel_img(parent, (kFolder + "bg.png").c_str()) {
    set_img_width((int16_t)width);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    up_btn = new kel_btn(this, folder_set("up"));
    thumb = new kel_img(this, (kFolder + "slider.png").c_str());
    thumb->set_img_width((int16_t)width);
    thumb->set_img_height((int16_t)thumb_length);
    down_btn = new kel_btn(this, folder_set("down"));
    up_btn->add_event(LV_EVENT_CLICKED, this, &kel_table_slider::on_up);
    down_btn->add_event(LV_EVENT_CLICKED, this, &kel_table_slider::on_down);
    for (uint32_t code : {LV_EVENT_PRESSED, LV_EVENT_PRESSING, LV_EVENT_CLICKED})
        add_event(code, this, &kel_table_slider::on_track);
    thumb->add_event(get_event_gesture(), this, &kel_table_slider::on_thumb_gesture);
    set_length(length);
}

void kel_table_slider::set_length(uint16_t length) {
    total_length = length;
    up_btn->update_layout();
    const int buttons = up_btn->get_height() + down_btn->get_height();
    if (length < buttons) {
        track_length = kDefaultTrack;
        set_img_height((int16_t)(buttons + kDefaultTrack));
    } else {
        track_length = (uint16_t)(length - buttons);
        set_img_height((int16_t)length);
    }
    layout();
}

int kel_table_slider::max_offset() const { return std::max(0, (int)track_length - (int)thumb_length); }

void kel_table_slider::layout() {
    thumb_offset = std::clamp<int32_t>(thumb_offset, 0, max_offset());
    up_btn->set_pos(0, 0);
    const int16_t top = up_btn->get_height();
    thumb->set_pos(0, (int16_t)(top + thumb_offset));
    down_btn->set_pos(0, (int16_t)(top + track_length));
}

void kel_table_slider::set_thumb_ratio(double ratio) {
    const double at = get_scroll_ratio();
    thumb_length = (uint16_t)std::max(2, (int)(track_length * ratio));
    if (thumb_length > track_length)
        thumb_length = track_length;
    thumb->set_img_height((int16_t)thumb_length);
    thumb_offset = std::max(0, (int)(max_offset() * at));
    layout();
}

double kel_table_slider::get_scroll_ratio() const {
    const int span = max_offset();
    return span == 0 ? 0 : (double)thumb_offset / span;
}

void kel_table_slider::set_scroll_ratio(double ratio) {
    thumb_offset = (int32_t)(max_offset() * std::clamp(ratio, 0.0, 1.0));
    layout();
}

void kel_table_slider::on_up(kas_event_t*) {
    last_action = kUp;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_table_slider::on_down(kas_event_t*) {
    last_action = kDown;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_table_slider::move_to_pointer() {
    lv_point_t p{0, 0};
    lv_indev_get_point(lv_indev_get_act(), &p);
    lv_area_t up, down;
    lv_obj_get_coords(up_btn->obj, &up);
    lv_obj_get_coords(down_btn->obj, &down);
    if ((p.y >= up.y1 && p.y <= up.y2) || (p.y >= down.y1 && p.y <= down.y2))
        return;
    last_action = kTrack;
    thumb_offset = p.y - (up.y2 + 1);
    layout();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_table_slider::on_track(kas_event_t* e) {
    // Presses on the arrow buttons reach the track too (bubbling): those are the buttons'.
    lv_obj_t* target = lv_event_get_target(e);
    if (target == up_btn->obj || target == down_btn->obj)
        return;
    move_to_pointer();
}

void kel_table_slider::on_thumb_gesture(kas_event_t* e) {
    const int kind = gesture_kind(e);
    if (kind == kSlideUp || kind == kSlideDown)
        move_to_pointer();
}
