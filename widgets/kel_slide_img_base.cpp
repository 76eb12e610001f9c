#include "widgets/kel_slide_img_base.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kSlideUp = 7, kSlideDown = 8;
}

kel_slide_img_base::kel_slide_img_base(kel_obj* parent, const char* path) : kel_img(parent, path) {
    add_event(LV_EVENT_CLICKED, this, &kel_slide_img_base::cb_click);
    add_event(get_event_gesture(), this, &kel_slide_img_base::cb_gesture);
}

void kel_slide_img_base::cb_gesture(kas_event_t* e) {
    const int kind = gesture_kind(e);
    if (kind == kSlideDown) {
        on_slide_down();
        slid = true;
    } else if (kind == kSlideUp) {
        on_slide_up();
        slid = true;
    }
}

void kel_slide_img_base::cb_click(kas_event_t*) {
    DEBUG_PRINT("kel_slide_img_base::cb_click\r\n");
    DEBUG_PRINT("slide=%d\r\n", slid ? 1 : 0);
    if (slid) {
        slid = false; // the release that ends a slide
        return;
    }
    on_click();
    slid = false;
}
