#pragma once
// Fine tuning of the current channel's timebase.
#include <cstdint>

#include "widgets/kel_switch.h"

class kel_timebase_fine : public kel_switch {
public:
    kel_timebase_fine(kel_obj* parent, const char* title, uint8_t layout);
    void refresh();

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_changed(kas_event_t*);
};
