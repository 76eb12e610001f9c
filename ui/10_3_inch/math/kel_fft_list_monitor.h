#pragma once
// An invisible object of the main screen that opens the mark list window of the current FFT
// channel while that channel's mark list is on, and closes it otherwise.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_fft_list_monitor : public kel_widget {
public:
    explicit kel_fft_list_monitor(kel_obj* parent);
    void refresh();

private:
    // Cell updates arrive with the cells' lock held; windows open and close on the timer pass.
    void on_update(kas_event_t*) { pending.request(); }
    kel_deferred pending{this, [this] { refresh(); }};
};
