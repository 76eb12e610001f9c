#pragma once
// The area histogram's and the area zoom's overlays on the main waveform window: an invisible
// keeper that opens the histogram view while the histogram is on and closes it otherwise, and
// the zoom marker made once; both fitted to the window's waveform rectangle at every layout.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_main_dock_win;

class kel_area_overlays : public kel_widget {
public:
    explicit kel_area_overlays(kel_main_dock_win* win);
    ~kel_area_overlays() override;
    // The keeper of win, if it made one.
    static kel_area_overlays* of(kel_main_dock_win* win);
    void refresh();
    void layout();

private:
    void on_update(kas_event_t*) { pending.request(); }
    kel_main_dock_win* win = nullptr;
    kel_deferred pending{this, [this] { refresh(); }};
};
