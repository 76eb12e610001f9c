// The generator window behind the generator channel tiles of the bottom bar.
#include "kel_awg_set_view.h"
#include "kel_ch_state_awg.h"
#include "kel_obj_sample.h"

void connect_awg_windows() {
    awg_window_opener() = [](int generator) { kel_awg_set_view::new_instance(gScreen(), (uint8_t)(generator & 1)); };
}
