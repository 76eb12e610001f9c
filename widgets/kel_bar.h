#pragma once
// A horizontal bar of pictures: a track, a fill stretched to the value and an optional knob that
// the user drags or that jumps to a tap. Holds a whole number between a minimum and a maximum.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_btn;

inline constexpr const char* kBarFolder = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/bar/";

class kel_bar : public kel_img {
public:
    kel_bar(kel_obj* parent, int16_t width, bool has_knob, int value, int max, int min, bool touch_enabled);

    void set_value(int v);
    int get_value() const { return cur_value; }
    void set_range(int min, int max);
    void set_fill_image(const char* path);
    // A new track width (object and picture); the value is drawn again.
    void set_bar_width(int16_t width);

    kel_img* fill = nullptr;
    kel_btn* knob = nullptr;
    int max_value = 0;
    int min_value = 0;
    int cur_value = 0;
    int16_t bar_width = 0;
    bool has_knob = false;
    char fill_path[256] = {};
    bool touch_enabled = false;

private:
    int knob_width();
    int pointer_offset();
    void reload_fill();
    void on_track_clicked(kas_event_t* e);
    void on_track_forward(kas_event_t* e);
    void on_knob_pressing(kas_event_t* e);
    void on_knob_released(kas_event_t* e);
};
