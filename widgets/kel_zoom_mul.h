#pragma once
// The horizontal and vertical factor boxes of the area zoom, and the zoom timebase switch.
// The boxes hold no factor: the area-zoom cells are the state, and the text is redrawn from them.
#include "widgets/kel_add_sub_box.h"
#include "data/lvgl_interface/kel_btn.h"

class kel_label;

// The texts: "<1" below 1, ">1000" above 1000, else two decimals.
void format_zoom_factor(double f, char* buf, int size);
// 4000 / (top - bottom) of the adc edges (infinite for an empty range).
double vertical_zoom_factor(double top, double bottom);

class kel_zoom_mul_box : public kel_add_sub_box {
public:
    kel_zoom_mul_box(kel_obj* parent, const char* title, bool vertical);
    void redraw();
    double factor() const;
    // The caption's width, with the "X" kept at the start of the field that follows it.
    void set_caption_width(int16_t width) override;

    char result_buf[20] = {};
    kel_label* mul_label = nullptr;
    bool vertical = false;

private:
    void place_mul_label();
    void on_step(kas_event_t* e);
    void on_update(kas_event_t* e);
    void on_keyboard_commit(kas_event_t* e);
};

class kel_zoom_hor_mul : public kel_zoom_mul_box {
public:
    kel_zoom_hor_mul(kel_obj* parent, const char* title) : kel_zoom_mul_box(parent, title, false) {}
};

class kel_zoom_ver_mul : public kel_zoom_mul_box {
public:
    kel_zoom_ver_mul(kel_obj* parent, const char* title) : kel_zoom_mul_box(parent, title, true) {}
};

class kel_zoom_switch : public kel_btn {
public:
    explicit kel_zoom_switch(kel_obj* parent);

private:
    void on_toggle(kas_event_t* e);
    void on_update(kas_event_t* e);
};
