#pragma once
// Hands every change of the power-on behaviour ("power_on_status") to the power board,
// whoever made it (the basic settings page, SCPI, the web page): an invisible observer that
// lives as long as the screen.
#include "data/lvgl_interface/kel_obj.h"

class kel_power_on_watch : public kel_obj {
public:
    explicit kel_power_on_watch(kel_obj* parent);
    ~kel_power_on_watch() override;

private:
    void cb_update(kas_event_t*);
};
