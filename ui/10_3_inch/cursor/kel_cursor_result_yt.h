#pragma once
// The YT panel of the cursor result window: per readout row the captioned A, B and delta
// values (and 1/delta for time rows) in the row's colour, rebuilt at every refresh.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_cursor_result_yt : public kel_widget {
public:
    explicit kel_cursor_result_yt(kel_obj* parent);
    void refresh();
    // The list of the last refresh (null before the first one with the cursors on).
    kel_widget* get_list() { return list; }

private:
    void on_update(kas_event_t*) { pending.request(); }
    kel_deferred pending{this, [this] { refresh(); }};
    kel_widget* list = nullptr;
};
