#include "ui/10_3_inch/digital/digital_wiring.h"

#include "ui/10_3_inch/digital/kel_digital_set.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"

digital_dock_links digital_dock_program_links() {
    return {
        .digital_set_open = [] { return kel_digital_set::is_open(); },
        .digital_handle_knob = [](uint32_t key) { kel_digital_set::handle_knob(key); },
    };
}

void connect_digital_windows() { get_digital_dock_links() = digital_dock_program_links(); }
