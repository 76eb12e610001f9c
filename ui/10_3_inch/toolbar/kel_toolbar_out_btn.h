#pragma once
// One application's toolbar button: a click runs the application's action; the area-drawing
// button is two-state, its state switching the area-drawing touch mode.
#include "ui/10_3_inch/toolbar/kel_app_btn.h"

class kel_toolbar_out_btn : public kel_app_btn {
public:
    kel_toolbar_out_btn(kel_obj* parent, int app_id);

private:
    void cb_click(kas_event_t*);
    void cb_area_draw(kas_event_t*);
};
