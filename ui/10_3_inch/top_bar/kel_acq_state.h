#pragma once
// The run/stop picture of the top bar: the acquisition status as a picture; a touch stops a
// running acquisition or starts a stopped one (a stopped Single sweep restarts in Auto).
#include <string>

#include "data/lvgl_interface/kel_img.h"

inline constexpr const char* kAcqStateDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/auto/";

class kel_acq_state : public kel_img {
public:
    explicit kel_acq_state(kel_obj* parent);
    void create_items();
    void update();
    void on_click();

    // File name of the picture shown.
    std::string pic;

private:
    void cb_update(kas_event_t*) { update(); }
    void cb_click(kas_event_t*) { on_click(); }
};
