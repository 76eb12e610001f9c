#include "core/measure/counter_wiring.h"

#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/counter/counter_links.h"
#include "core/counter/kel_counter_control.h"
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_engine.h"

MeasReadoutLinks counter_readout_links() {
    return {
        .open_num = [] { return kel_counter_control::instance().get_counter_open_num(); },
        .set_statistics_limit = [](int limit) { kel_counter_control::instance().set_statistics_limit(limit); },
        .clear_statistics = [] { kel_counter_control::instance().clear_all_statistics(); },
    };
}

CounterLinks counter_program_links() {
    return {
        .channel_on = [](int ch) {
            YControl* y = get_y_controller();
            YModel* m = y && ch >= 0 && ch <= 3 ? y->get_model(ch) : nullptr;
            return m && m->get_active();
        },
        .trigger_source = [] {
            TriggerControl* t = get_trigger_controller();
            return t ? static_cast<int>(t->get_trigger_src(0, 0)) : 0;
        },
        .meas_on = [] { return kel_meas_control::instance().get_meas_is_on(); },
        .switch_meas_on = [] { kel_meas_control::instance().set_meas_is_on(true, true); },
        .reserve_tiles = [](int n, bool) { return kel_meas_control::instance().has_free_tiles_for_counter(n); },
    };
}

void connect_counter() {
    counter_links() = counter_program_links();

    meas_engine_links().counter = counter_readout_links();

    kel_counter_control::instance().init();
}
