#pragma once
// An invisible observer of every analog channel's vertical position and scale and its main
// horizontal position: any of them changing restarts the area histogram.
#include "data/lvgl_interface/kel_widget.h"

class kel_wave_pos_size_monitor : public kel_widget {
public:
    explicit kel_wave_pos_size_monitor(kel_obj* parent);
    void update_pos_size(kas_event_t*);
    int updates = 0;
};
