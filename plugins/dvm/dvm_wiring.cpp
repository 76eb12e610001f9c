#include "plugins/dvm/dvm_wiring.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "board/api/BuzzerControl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/pass_fail/PassFailEnv.h"
#include "board/api/TEMPRATURE_Read.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/calibrate/board_helpers.h"
#include "plugins/dvm/dvm_links.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "plugins/dvm/kel_dvm_system.h"
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_engine.h"
#include "platform/mono_clock.h"
#include "plugins/utility/kel_utility_control.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>

namespace {

DvmChannelState channel_state(int ch) {
    DvmChannelState s;
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(ch) : nullptr;
    if (!m)
        return s;
    s.on = m->get_active();
    s.mv_per_div = get_yscale_volt(std::max<int>(m->get_scale(), get_min_yscale_index()));
    s.probe = ch <= 3 ? m->get_probe() : 1.0;
    s.offset_volts = ch <= 3 ? m->get_offset() : 0.0;
    s.has_position = true;
    s.position = m->get_position();
    AcquireControl* a = get_acquire_controller();
    AcquireModel* am = a ? a->get_model(ch) : nullptr;
    s.data_inverted = am && am->data.invert != 0;
    return s;
}

} // namespace

PassFailDvmLinks pass_fail_dvm_program_links() {
    return {.dvm_aux_switch = [] { return kel_dvm_control::instance().get_aux_switch(); }};
}

TemperatureTestOps temperature_test_program_ops() {
    return {
        .prepare_channel = [](int ch) {
            kel_dvm_control& d = kel_dvm_control::instance();
            d.set_dis_switch(ch, true, true);
            d.set_mode(ch, kel_dvm_system::kAcRms, true);
            if (YControl* y = get_y_controller())
                y->set_channel_active(ch, true);
        },
        .read_volts = [](int ch, double* v) { return kel_dvm_system::instance().measure(ch, kel_dvm_system::kAcRms, v); },
        .read_temperature = [](float* c) {
            TEMPRATURE_Read* t = get_tmp464();
            return t && t->get_temperature(2, c) == 1;
        },
        .sleep_ms = [](int ms) { osc::sleep_ms(ms); },
        .keep_running = nullptr,
    };
}

DvmLinks dvm_program_links() {
    return {
        .channel = channel_state,
        .meas_on = [] { return kel_meas_control::instance().get_meas_is_on(); },
        .switch_meas_on = [] { kel_meas_control::instance().set_meas_is_on(true, true); },
        .reserve_tiles = [](int n, bool) { return kel_meas_control::instance().has_free_tiles_for_dvm(n); },
        .beep = [](std::uint32_t hz, int ms) { BuzzerControl::beep(hz, ms); },
        // The rear AUX OUT routing ("aux_out_mode", read by the hardware pass through
        // HwPassHooks::aux_out_mode) belongs to the utility settings, made before the voltmeter.
        .set_aux_out_mode = [](int mode, bool notify) {
            kel_utility_control::instance().set_aux_out_mode(static_cast<std::uint8_t>(mode), notify);
        },
        .pass_fail_aux_output = [] {
            PassFailControl* pf = PassFailControl::instance();
            return pf && pf->get_aux_output() != 0;
        },
    };
}

MeasReadoutLinks dvm_readout_links() {
    return {
        .open_num = [] { return kel_dvm_control::instance().get_dvm_open_num(); },
        .set_statistics_limit = [](int limit) { kel_dvm_control::instance().set_statistics_limit(limit); },
        .clear_statistics = [] { kel_dvm_control::instance().clear_all_statistics(); },
    };
}

void connect_dvm() {
    dvm_links() = dvm_program_links();

    meas_engine_links().dvm = dvm_readout_links();
    pass_fail_dvm_links() = pass_fail_dvm_program_links();

    temperature_test_ops() = temperature_test_program_ops();
    kel_dvm_control::instance().init();
}
