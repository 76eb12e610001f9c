#include "core_init.h"

#include "AcquireControl.h"
#include "AcquireSystem.h"
#include "ChannelBoard.h"
#include "ChannelOrder.h"
#include "CoreYLinks.h"
#include "FactoryTest.h"
#include "GestureAimModel.h"
#include "HW_TaskManager.h"
#include "PhyParamCal.h"
#include "ProbeControl.h"
#include "ProbeGainSource.h"
#include "TMP464.h"
#include "TriggerAxisLinks.h"
#include "YControl.h"
#include "acquire_modes.h"
#include "fpga_self_test.h"
#include "kel_ch_probe_calibration_info.h"
#include "kel_probe_calibration_gain_offset.h"
#include "mono_clock.h"
#include "sys_param.h"
#include "temperature_drift_compensation.h"

#include <cstdio>

namespace {
constexpr int kCmdAll = 39;
}

std::string probe_serial_of(int ch) {
    ChannelBoard* cb = get_channel_board();
    return (cb && ch >= 0 && ch < 4) ? cb->probe_info(ch).serial_number : std::string();
}

double probe_calibration_offset(int ch) {
    if (kel_probe_calibration_gain_offset::instance().busy())
        return 0;
    kel_ch_probe_calibration_info* info = find_probe_calibration_info(ch);
    return info ? info->get_offset(probe_serial_of(ch)) : 0.0;
}

bool probe_calibration_switched_on(int ch) { return ch >= 0 && ch < 4 && ProbeControl::instance().get_probe_state(ch); }

double drift_calibration_temperature() { return PhyParamCal::instance().get_cal_temp(); }

double drift_board_temperature() {
    float t = -100.0f;
    TMP464* r = get_tmp464();
    if (!r || r->get_temperature(2, &t) != 1)
        return -100.0;
    return t;
}

double drift_coefficient_of(int ch) {
    return (ch >= 0 && ch < 4) ? get_temperature_drift_coefficients()[ch] : kDriftDefaultCoefficient;
}

bool drift_compensation_ready() { return temperature_compensation_ready(); }

void connect_probe_calibration() {
    ProbeGainSource src;
    src.probe_attached = [](int ch) { return probe_calibration_switched_on(ch); };
    src.probe_serial = probe_serial_of;
    src.find_gain = [](int ch, const std::string& serial, double* gain) {
        kel_ch_probe_calibration_info* info = find_probe_calibration_info(ch);
        probe_calibration_entry e;
        if (!info || !info->find_entry(serial, &e))
            return false;
        *gain = e.gain;
        return true;
    };
    src.probe_calibration_running = [] { return kel_probe_calibration_gain_offset::instance().busy(); };
    set_probe_gain_source(std::move(src));
}

void select_first_open_channel(YControl* y) {
    if (!y)
        y = get_y_controller();
    if (!y)
        return;
    ChannelOrder& order = ChannelOrder::instance();
    const int cur = order.get_current_channel();
    if (cur <= 15) {
        YModel* m = y->get_model(cur);
        if (m && m->get_active())
            return;
    }
    for (int ch = 0; ch < 4; ++ch)
        if (y->get_model(ch)->get_active()) {
            order.select_channel(static_cast<std::int16_t>(ch));
            return;
        }
}

void init_feature_controls() {
    FactoryTest::instance().load();
    GestureAimModel::create();
    if (GestureAimModel* g = GestureAimModel::instance())
        g->set_mode_queries([] { return is_scan_or_roll(); },
                            [] {
                                AcquireControl* a = get_acquire_controller();
                                return a ? static_cast<int>(a->get_acq_mode()) : 0;
                            });
    ProbeControl::instance();
}

void core_init() {
    create_acquire_system();
    std::printf("------------------------------------777------------\r");
    fpga_info_test();
    fpga_register_self_test();
    ChannelOrder::instance().reset_order();
    init_feature_controls();
    create_probe_calibration_infos();
    connect_probe_calibration();
    set_y_links(new WithTriggerYLinks<WithCoreYLinks<YLinks>>());  // lives for the process
    create_hw_manager();
    hw_push_command(kCmdAll);
    hw_execute(true);
    osc::sleep_ms(10);
    sys_param_init();
    select_first_open_channel();
    hw_push_command(kCmdAll);
    hw_execute(true);
    temperature_drift_compensation();
}
