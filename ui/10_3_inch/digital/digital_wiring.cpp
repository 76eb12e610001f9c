#include "ui/10_3_inch/digital/digital_wiring.h"

#include "ui/10_3_inch/digital/kel_digital_set.h"
#include "ui/10_3_inch/digital/kel_ch_digital.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"

digital_dock_links digital_dock_program_links() {
    return {
        .digital_set_open = [] { return kel_digital_set::is_open(); },
        .digital_handle_knob = [](uint32_t key) { kel_digital_set::handle_knob(key); },
    };
}

bott_bar_digital_links digital_bott_bar_program_links() {
    return {
        // The digital channel indicator follows the last tile of the strip: a fixed place there
        // would cover a tile once more are shown, and the top bar's right end holds the toolbar.
        .create_strip_end = [](kel_obj* strip) -> kel_obj* {
            return new kel_ch_digital(strip);  // lives as long as the strip
        },
    };
}

void connect_digital_windows() {
    get_digital_dock_links() = digital_dock_program_links();
    get_bott_bar_digital_links() = digital_bott_bar_program_links();
}
