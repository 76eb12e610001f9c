#pragma once
// An invisible object of the main screen that opens the cursor result window while the cursors
// are on, and the area histogram's result window while the histogram and its statistics are on,
// and closes them otherwise.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_cursor_result_monitor : public kel_widget {
public:
    explicit kel_cursor_result_monitor(kel_obj* parent);
    void refresh();

private:
    void on_update(kas_event_t*) { pending.request(); }
    kel_deferred pending{this, [this] { refresh(); }};
};
