#pragma once
// A relay that turns every change of the UI language into LV_EVENT_VALUE_CHANGED on the active
// screen. One for the process, made on first use: an invisible object on the screen (the
// screen's own wrapper keeps the screen), gone with the screen.
#include "data/lvgl_interface/kel_obj.h"

class kel_language_update : public kel_obj {
public:
    static kel_language_update& instance();
    ~kel_language_update() override;

private:
    kel_language_update();
    void on_update(kas_event_t*);
};
