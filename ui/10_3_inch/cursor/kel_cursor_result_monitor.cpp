#include "ui/10_3_inch/cursor/kel_cursor_result_monitor.h"

#include "core/area_zoom/kel_area_histo_control.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "ui/10_3_inch/cursor/kel_cursor_result.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/area_histogram/kel_histo_result.h"
#include "data/lvgl_interface/kel_obj_sample.h"

kel_cursor_result_monitor::kel_cursor_result_monitor(kel_obj* parent) : kel_widget(parent) {
    set_hidden(true);
    kel_cursor_control& c = kel_cursor_control::instance();
    if (kel_cursor_model* m = c.model())
        m->current_on_off->bind(this);
    add_event(get_event_update(), this, &kel_cursor_result_monitor::on_update);
    // Re-applies the stored state (the LEDs, fresh positions).
    c.set_cursor_on_off(c.get_cursor_on_off(), true);
    kel_area_histo_control::instance().bind_on_and_statistics(this);
}

void kel_cursor_result_monitor::refresh() {
    if (kel_cursor_control::instance().get_cursor_on_off())
        kel_cursor_result::open(gScreen());
    else
        kel_cursor_result::close_all();
    kel_area_histo_control& h = kel_area_histo_control::instance();
    if (h.get_is_on() && h.get_is_statistics())
        kel_histo_result::open(gScreen());
    else
        kel_histo_result::close_all();
}
