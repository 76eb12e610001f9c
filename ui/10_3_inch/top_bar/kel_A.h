#pragma once
// The acquisition button of the top bar: memory depth, sample rate and acquisition mode; a
// touch opens the ACQUIRE window.
#include "data/lvgl_interface/kel_btn.h"

class kel_label;
class kel_img;

class kel_A : public kel_btn {
public:
    explicit kel_A(kel_obj* parent);
    ~kel_A() override = default;

    void update_storage_depth();
    void update_sample_rate();
    void update_acq_mode();

    kel_label* depth_label = nullptr;
    kel_label* rate_label = nullptr;
    kel_label* mode_label = nullptr;
    kel_img* mode_pic = nullptr;
    // File name of the mode picture shown.
    const char* mode_pic_name = "normal.png";

private:
    void cb_depth_rate(kas_event_t*) {
        update_storage_depth();
        update_sample_rate();
    }
    void cb_mode(kas_event_t*) { update_acq_mode(); }
    void cb_click(kas_event_t*);
};
