#include "ui/10_3_inch/main_ui/system_windows_wiring.h"

#include "ui/10_3_inch/main_ui/default_setup.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/utility/kel_utility_control.h"
#include "board/api/utility_network_control.h"

void connect_system_windows() {
    default_setup_steps& s = get_default_setup_steps();
    s.set_frp_update = [] { utility_network_control::instance().set_frp_update(1, true); };
    s.clock_sync_mode_0 = [] { kel_utility_control::instance().set_clk_sync_mode(0, true); };
}
