#include "plugins/dvm/kel_dvm_system.h"

#include "plugins/dvm/dvm_links.h"
#include "core/hardware/hw_interface.h"

#include <cmath>

kel_dvm_system& kel_dvm_system::instance() {
    static kel_dvm_system s;
    return s;
}

void kel_dvm_system::init() {
    if (hw_interface* hw = get_hw_interface())
        hw->set_dvm_window(kPeriodRefs);
}

double kel_dvm_system::convert(int mode, std::uint32_t n, std::uint64_t s1, std::uint64_t s2, double k,
                               double z0) {
    if (n == 0)
        return 0;
    const double N = static_cast<double>(n);
    const double S1 = static_cast<double>(s1);
    const double S2 = static_cast<double>(s2);
    const double u = S1 / N;
    switch (mode) {
    case kAcRms: {
        const double r = (u * u * N - 2 * S1 * u + S2) / N;
        return k * std::sqrt(r > 0 ? r : 0.0) / 1000.0;
    }
    case kDcAcRms: {
        const double r = (z0 * z0 * N - 2 * S1 * z0 + S2) / N;
        return k * std::sqrt(r > 0 ? r : 0.0) / 1000.0;
    }
    case kDc:
        return (u - z0) * k / 1000.0;
    default:
        return 0;
    }
}

bool kel_dvm_system::measure(int c, int mode, double* volts) {
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return false;
    hw->set_dvm_channel(c);
    hw->set_dvm_latch(1);
    const std::uint32_t n = hw->read_dvm_count();
    const DvmLinks& l = dvm_links();
    const DvmChannelState st = c >= 0 && c <= 15 && l.channel ? l.channel(c) : DvmChannelState{};
    if (c < 0 || c > 15 || !st.on || n == 0) {
        hw->set_dvm_latch(0);
        return false;
    }
    const bool analog = c <= 3;
    const double probe = analog ? st.probe : 1.0;
    const double k = st.mv_per_div * probe / 500.0;  // mV per code
    const std::uint64_t s1 = hw->read_dvm_sum();
    const std::uint64_t s2 = hw->read_dvm_square_sum();
    double z = 2048;
    if (st.has_position)
        z = st.data_inverted ? 2048.0 - st.position : 2048.0 + st.position;
    const double t = analog ? st.offset_volts * probe : 0.0;
    const double z0 = k != 0 ? t * 1000.0 / k + z : z;
    const double v = convert(mode, n, s1, s2, k, z0);
    if (volts)
        *volts = v;
    hw->set_dvm_latch(0);
    return true;
}

void kel_dvm_system::sync_aux_output(bool on, double width_s, std::uint8_t polarity) {
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return;
    hw->set_dvm_aux_switch(on ? 1 : 0);
    hw->set_dvm_aux_pulse_width(width_s);
    hw->set_dvm_aux_polarity(polarity);
}

void kel_dvm_system::pulse_aux() {
    if (hw_interface* hw = get_hw_interface())
        hw->pulse_dvm_aux();
}
