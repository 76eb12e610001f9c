#include "ui/10_3_inch/main_ui/kel_wave_pos_size_monitor.h"

#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

kel_wave_pos_size_monitor::kel_wave_pos_size_monitor(kel_obj* parent) : kel_widget(parent) {
    set_hidden(true);
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    for (int ch = 0; ch < 4; ch++) {
        if (y && y->get_model(ch)) {
            y->get_model(ch)->bind_position(this, false);
            y->get_model(ch)->bind_scale(this, false);
        }
        if (x)
            x->bind_depth(ch, false, this);
    }
    add_event(get_event_update(), this, &kel_wave_pos_size_monitor::update_pos_size);
}

void kel_wave_pos_size_monitor::update_pos_size(kas_event_t*) {
    updates++;
    if (auto& a = get_main_screen_parts().area_histogram; a.clear_histogram)
        a.clear_histogram();
}
