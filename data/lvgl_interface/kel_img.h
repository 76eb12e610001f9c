#pragma once
// An image object showing its own copy of a picture; it can stretch, recolour, turn and drag it.
#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_obj.h"

class kel_img : public kel_obj {
public:
    kel_img(kel_obj* parent, const char* path);
    // A copy of src (nothing at all for null src).
    kel_img(kel_obj* parent, const kel_img_data* src);
    // A new w x h buffer of one colour.
    kel_img(kel_obj* parent, int w, int h, uint32_t colour);
    ~kel_img() override;

    virtual void create(kel_obj* parent);
    virtual void on_focused(kas_event_t* e);
    void create_obj(kel_obj* parent);

    void set_src(const char* path);
    bool set_src_data(const kel_img_data* src);
    int stretch_width(int w);
    int stretch_height(int h);
    int stretch(int w, int h);
    int resize(int w, int h);
    void set_img_width(int16_t w);
    void set_img_height(int16_t h);
    void set_img_color(uint32_t rgb);
    void set_color_by_mask(const char* mask_path, uint32_t rgb);
    void set_angle(int16_t angle);
    void set_drag_move();
    void set_drag_track();

    kel_img_data* data = nullptr;
    int16_t drag_dx = 0, drag_dy = 0;
    int16_t stretch_w = 0, stretch_h = 0;
    int16_t press_x = 0, press_y = 0;
    int16_t drag_x = 0, drag_y = 0;

protected:
    void show();
    void drag_press(kas_event_t* e);
    void drag_step(kas_event_t* e);
    void drag_move(kas_event_t* e);
    void init_shown();
};

// The group the image objects join (the toolkit's default group; none before it exists).
lv_group_t* kel_input_group();
