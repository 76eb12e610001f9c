#include "ui/10_3_inch/digital/digital_wiring.h"

#include "ui/10_3_inch/digital/kel_digital_set.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"

void connect_digital_windows() {
    main_dock_links& l = get_main_dock_links();
    l.digital_set_open = [] { return kel_digital_set::is_open(); };
    l.digital_handle_knob = [](uint32_t key) { kel_digital_set::handle_knob(key); };
}
