// The generator window behind the generator channel tiles of the bottom bar.
#include "ui/10_3_inch/awg/view/kel_awg_set_view.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_awg.h"
#include "data/lvgl_interface/kel_obj_sample.h"

AwgWindowOpener awg_window_links() {
    return {.open = [](int generator) { kel_awg_set_view::new_instance(gScreen(), (uint8_t)(generator & 1)); }};
}

void connect_awg_windows() { awg_window_opener() = awg_window_links(); }
