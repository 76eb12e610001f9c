#include "ui/10_3_inch/meas/meas_windows.h"

#include "core/acquire/AcquireSystem.h"
#include "core/hardware/DeferredActions.h"
#include "core/logic_analyzer/LaLayers.h"
#include "core/acquire/acquire_run_control.h"
#include "core/counter/kel_counter_control.h"
#include "ui/10_3_inch/meas/kel_counter_set.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "ui/10_3_inch/meas/kel_dvm_set.h"
#include "ui/10_3_inch/meas/kel_meas_add.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "ui/10_3_inch/meas/kel_meas_win_monitor.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/power_analysis/power_analysis_windows.h"

#include <utility>

meas_app_links meas_app_program_links() {
    return {
        .toggle_counter_window = [](kel_obj* parent) { kel_counter_set::new_del_instance(parent); },
        .toggle_dvm_window = [](kel_obj* parent) { kel_dvm_set::new_del_instance(parent); },
        .open_meas_add = [](kel_obj* parent) { kel_meas_add::new_instance(parent); },
        .counter_readouts_off = [] {
            for (int i = 0; i < kel_counter_control::kReadouts; i++)
                kel_counter_control::instance().set_dis_switch(i, false, true);
        },
        .dvm_readouts_off = [] {
            for (int i = 0; i < kel_dvm_control::kReadouts; i++)
                kel_dvm_control::instance().set_dis_switch(i, false, true);
        },
        .digital_channels_on = [] { return la_is_active(); },
        // The add window shows the power tab of the analysis that is on.
        .power_analysis_on = power_analysis_switched_on,
        .power_analysis_type = power_analysis_kind,
        .bind_power_analysis = bind_power_analysis_cells,
        .restart_scan = [] {
            // The restart needs "mtxMainThread", which a UI handler never takes itself.
            if (AcquireSystem::is_scan_running())
                post_deferred_action([] { restart_fpga_acquisition(); }, "meas_add_scan_restart");
        },
        // The trend window and the power items' result tiles open the analysis's settings.
        .toggle_power_analysis_set = toggle_power_analysis_window,
        // The stored AUX function is written back once at start-up, so that the switches follow it.
        .reapply_utility_aux_out = [] {
            kel_utility_control& c = kel_utility_control::instance();
            c.set_aux_out_mode(c.get_aux_out_mode(), true);
        },
        // The pass/fail test shares the rear AUX output: its stored setting is written back once.
        .reapply_pass_fail_aux = [] {
            if (PassFailControl* pf = PassFailControl::instance())
                pf->set_aux_output(pf->get_aux_output());
        },
    };
}

meas_screen_parts meas_main_screen_parts() {
    return {
        .toggle_measure = [] { kel_meas_app::new_del_instance(gScreen()); },
        .toggle_dvm = [] { kel_dvm_set::new_del_instance(gScreen()); },
        .toggle_counter = [] { kel_counter_set::new_del_instance(gScreen()); },
        .create_result_monitor = [](kel_obj*) {
            new kel_meas_win_monitor(gScreen()); // lives as long as the screen
        },
    };
}

void connect_meas_windows() {
    get_meas_app_links() = meas_app_program_links();
    get_main_screen_parts().meas = meas_main_screen_parts();
}
