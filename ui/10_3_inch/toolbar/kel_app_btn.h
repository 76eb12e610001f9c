#pragma once
// A picture button standing for one application (launcher, editor, ANALYZE window and the
// toolbar's own buttons): its caption below the picture, and for the area-drawing application a
// checked state that follows the area-drawing switch.
#include "data/lvgl_interface/kel_btn.h"

class kel_app_btn : public kel_btn {
public:
    kel_app_btn(kel_obj* parent, int app_id, const kel_img_set& normal);

    // The application's caption, font 12, centred 30 px below the picture's centre; a caption
    // wider than 59 px scrolls inside 60 px.
    void add_caption();
    // Checkable with these checked pictures; checked while the area-drawing switch is on.
    void follow_area_draw(const kel_img_set& checked_pictures);

    const int app_id;

private:
    void cb_area_update(kas_event_t*);
};

// The action of an application (most toggle its window); nothing when none is installed.
void run_app_action(int app_id);
// A click on the application's toolbar button, shown or hidden (its action when there is no
// toolbar), so every view starts an application the same way.
void click_toolbar_app(int app_id);
// The area-drawing switch (true: on).
bool area_draw_on();
