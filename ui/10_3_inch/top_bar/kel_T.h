#pragma once
// The trigger button of the top bar: source, type, sweep mode, level and coupling of the
// current analog channel's trigger; a touch opens the TRIGGER window.
#include <string>

#include "data/lvgl_interface/kel_btn.h"

class kel_label;
class kel_img;

class kel_T : public kel_btn {
public:
    explicit kel_T(kel_obj* parent);
    ~kel_T() override = default;

    void update();
    void update_trigger_mode();
    void update_type_icon();
    void update_coupling();

    kel_img* src_pic = nullptr;
    kel_label* src_label = nullptr;  // the source's name on its badge
    kel_img* type_pic = nullptr;
    kel_label* mode_label = nullptr;
    kel_label* level_label = nullptr;
    kel_label* coupling_label = nullptr;
    // Paths of the pictures shown.
    std::string src_name, type_name;

private:
    void cb_update(kas_event_t*) {
        update();
        update_type_icon();
    }
    void cb_type(kas_event_t*) { update_type_icon(); }
    void cb_mode(kas_event_t*) { update_trigger_mode(); }
    void cb_coupling(kas_event_t*) { update_coupling(); }
    void cb_click(kas_event_t*);
};
