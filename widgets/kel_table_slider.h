#pragma once
// The vertical scroll bar of the paged tables: up and down buttons and a draggable thumb on a
// track. It reports what the user did (LV_EVENT_VALUE_CHANGED, then get_value) and lets the
// table set the thumb's size and position.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_btn;

class kel_table_slider : public kel_img {
public:
    enum : uint8_t { kUp = 0, kTrack = 1, kDown = 2 };

    kel_table_slider(kel_obj* parent, uint16_t length);

    void set_length(uint16_t length);
    void set_thumb_ratio(double ratio);
    double get_scroll_ratio() const;
    void set_scroll_ratio(double ratio);
    uint8_t get_value() const { return last_action; }
    uint16_t get_thumb_length() const { return thumb_length; }
    uint16_t get_track_length() const { return track_length; }
    int32_t get_thumb_offset() const { return thumb_offset; }

    kel_btn* up_btn = nullptr;
    kel_btn* down_btn = nullptr;
    kel_img* thumb = nullptr;
    uint16_t width = 36;
    int32_t thumb_offset = 0;
    uint8_t last_action = kTrack;
    uint16_t thumb_length = 36;
    uint16_t track_length = 0;
    uint16_t total_length = 0;

private:
    void layout();
    int max_offset() const;
    void move_to_pointer();
    void on_up(kas_event_t* e);
    void on_down(kas_event_t* e);
    void on_track(kas_event_t* e);
    void on_thumb_gesture(kas_event_t* e);
};
