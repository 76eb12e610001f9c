#include "core/mso/CoreYLinks.h"

#include "board/api/TEMPRATURE_Read.h"
#include "core/acquire/AcquireSystem.h"
#include "core/calibrate/Calibration.h"
#include "core/calibrate/PhyParamCal.h"
#include "core/channel_board/ChannelBoard.h"
#include "core/channel_board/ProbeControl.h"
#include "core/mso/temperature_drift_compensation.h"
#include "core/probe_calibration/kel_ch_probe_calibration_info.h"
#include "core/probe_calibration/kel_probe_calibration_gain_offset.h"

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
    TEMPRATURE_Read* r = get_tmp464();
    if (!r || r->get_temperature(2, &t) != 1)
        return -100.0;
    return t;
}

double drift_coefficient_of(int ch) {
    return (ch >= 0 && ch < 4) ? get_temperature_drift_coefficients()[ch] : kDriftDefaultCoefficient;
}

bool drift_compensation_ready() { return temperature_compensation_ready(); }

bool calibration_in_progress() {
    Calibration* c = get_calibration();
    return c && c->is_calibrating();
}

bool factory_phase_calibration_in_progress() {
    Calibration* c = get_calibration();
    return c && c->is_calibrating() && c->get_calibration_mode() == eCaliMode_FactoryPhase;
}

void acquisition_update_status() {
    if (AcquireSystem* a = get_acquire_system())
        a->update_acquire_status();
}
