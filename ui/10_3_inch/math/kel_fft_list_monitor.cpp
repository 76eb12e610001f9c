#include "ui/10_3_inch/math/kel_fft_list_monitor.h"

#include "plugins/math/FFTControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/math/kel_marklist_result.h"
#include "data/lvgl_interface/kel_obj_sample.h"

kel_fft_list_monitor::kel_fft_list_monitor(kel_obj* parent) : kel_widget(parent) {
    set_hidden(true);
    if (!fft_controller_exists())
        return;
    FFTControl* f = get_fft_controller();
    for (int ch = 12; ch <= 15; ++ch)
        f->bind_fft_mark_list(ch, this);
    add_event(get_event_update(), this, &kel_fft_list_monitor::on_update);
}

void kel_fft_list_monitor::refresh() {
    kel_marklist_result::close_requested();
    if (!fft_controller_exists())
        return;
    FFTControl* f = get_fft_controller();
    const int c = f->get_curr_active();
    if (f->get_fft_mark_list(c) != 0)
        kel_marklist_result::open_for_channel(gScreen(), c);
    else
        kel_marklist_result::close_for_channel(c);
}
