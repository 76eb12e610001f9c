#include "core/vertical/YSystem.h"

#include "board/api/ADC_Ctrl.h"
#include "core/hardware/AcqCoreProvider.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/api/ChannelSet.h"
#include "board/api/FrontEndLinks.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "board/api/MSO_IO_Ctrl.h"
#include "core/hardware/hw_command_table.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "core/hardware/hw_interface.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

YSystem::YSystem(ChannelSet* set, YControl* control) : set_(set), control_(control) {}

void YSystem::link_acquire_system(AcquireSystem* a) {
    acquire_system_ = a;
    control_->set_acquire_system(a);
}

double YSystem::get_temperature_delta(int ch) {
    YLinks& l = y_links();
    if (l.calibration_running())
        return 0;
    const double t_cal = l.cal_temperature();
    if (t_cal == -100.0)
        return 0;
    const double t = l.board_temperature();
    if (t < -10.0 || t > 80.0)
        return 0;
    if (ch < 0 || ch > 3)
        return 0;
    return (t - t_cal) * l.drift_coefficient(ch);
}

void YSystem::adjust_channel_vertical_baseline(int ch) {
    YModel* m = control_->get_model(ch);
    if (!m)
        return;
    YLinks& l = y_links();
    CHANNEL_HW_INFO info;
    control_->get_channel_hw_info(&info, ch);
    const bool analog = ch >= 0 && ch <= 3;
    const double p = analog ? m->get_probe() : 1.0;
    double offset = m->get_offset() * p;
    const int s = std::max<int>(m->get_scale(), get_min_yscale_index());
    if (ch <= 15 && m->get_invert())
        offset = -offset;
    const double vdiv = get_yscale_volt(s) * p / 1000.0;
    double bias = offset / vdiv * 500.0;
    if (l.drift_ready()) {
        const int s2 = s <= 5 ? s : ((s - 3) % 3) + 3;
        const double vol_pix = std::max(get_yscale_volt(s2), get_yscale_volt(0)) / 500.0;
        const double delta = get_temperature_delta(ch);
        std::printf("temperature_compensation_debug delta = %lf, vol_pix = %f\r\n", delta, vol_pix);
        if (!l.factory_phase_calibrating())
            bias += delta / vol_pix;
    }
    double probe_bias = 0;
    if (analog && l.probe_state(ch)) {
        double po = l.probe_offset(ch);
        if (m->get_invert())
            po = -po;
        probe_bias = po * p / vdiv * 500.0;
    }
    std::printf("offset_debug, ch = %d, bias_lsb = %f, bias_lsb_probe = %f\r\n", ch, bias, probe_bias);
    const float zero = ch <= 15 ? static_cast<float>(m->get_position()) : 0.0f;
    if (set_)
        set_->set_baseline(ch, &info, static_cast<float>(bias - probe_bias), zero);
}

void YSystem::adjust_vertical_gain() {
    for (int ch = 0; ch < 4; ++ch) {
        CHANNEL_HW_INFO info;
        control_->get_channel_hw_info(&info, ch);
        adjust_channel_vertical_baseline(ch);
        if (set_) {
            set_->update();
            set_->set_gain(ch, &info);
        }
    }
    const int bits = set_ ? set_->get_adc_bits() : 12;
    const int full = (1 << bits) - 1;
    int levels[4];
    int mask = 0;
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = control_->get_model(ch);
        levels[ch] = std::clamp(m->get_position() + 2048, 0, full);
        if (m->get_coupling() == 2)
            mask |= 1 << ch;
    }
    hw_interface* hw = get_hw_interface();
    hw->set_soft_gnd_en(mask);
    hw->set_soft_gnd_levels(levels);
}

void YSystem::rebaseline_open_channels() {
    for (int ch = 0; ch < 4; ++ch)
        if (control_->get_model(ch)->get_active())
            adjust_channel_vertical_baseline(ch);
}

void YSystem::adc_auto_calibration() {
    if (ADC_Ctrl* adc = get_adc_ctrl())
        adc->refresh();
}

void YSystem::set_opened_channel_bits(bool only_with_data) {
    YLinks& l = y_links();
    const bool running = l.get_acq_status() != 0;
    int mask = 0;
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = control_->get_model(ch);
        if (!m->get_active() || (only_with_data && !m->get_wave_valid()))
            continue;
        if (running || l.is_data_valid(ch))
            mask |= 1 << ch;
    }
    hw_interface* hw = get_hw_interface();
    hw->set_opened_ch(mask);
    hw->set_select_ch(ChannelOrder::instance().get_current_channel());
}

void YSystem::bind_callbacks() {
    HwCallbackRegistry& reg = hw_callbacks();
    reg.bind(kHwCbVerticalGain, this, &YSystem::adjust_vertical_gain);
    reg.bind(kHwCbOpenedChannelBits, this, &YSystem::set_opened_channel_bits_hw);
    reg.bind(kHwCbAdcCalibration, this, &YSystem::adc_auto_calibration);
}

namespace {
std::once_flag g_once;
YSystem* g_system = nullptr;
} // namespace

MsoIoSources vertical_mso_io_sources(YControl* c) {
    return {
        // The front end reads its per-channel records from the vertical controller.
        .channel_hw_info = [c](int ch, CHANNEL_HW_INFO* info) {
            if (!c || !c->get_model(ch) || ch > 15)
                return false;
            c->get_channel_hw_info(info, ch);
            return true;
        },
        .trigger_path = nullptr,
    };
}

FrontEndLinks vertical_front_end_links(YControl* c) {
    return {
        .acq_status = [] { return acq_core().acq_status(); },
        .digital_channels_on = [] { return acq_core().digital_channels_on(); },
        .data_valid = [](int ch) { return acq_core().is_data_valid(ch); },
        .write_channel_mode = [](int mode) { create_hw_interface()->write_channel_mode(mode); },
        .set_channel_active = [](int ch, bool on) { acq_core().set_channel_active_checked(ch, on); },
        // Input impedance 0, scale and position applied again, probe ratio 1.
        .model_init = [c](int ch, bool) {
            YModel* m = c ? c->get_model(ch) : nullptr;
            if (!m)
                return;
            m->set_impedance(0, true);
            c->adjust_scale(ch, 0);
            c->move_position(ch, 0);
            m->set_probe(1.0f, true);
        },
        .push_channel_settings = [] { hw_push_command(kHwCmdChannel); },
        .push_all_settings = [] { hw_push_command(kHwCmdAll); },
        .execute = [](bool run) { hw_execute(run); },
    };
}

int create_y_system() {
    std::call_once(g_once, [] {
        create_y_controller();
        YControl* c = get_y_controller();
        g_system = new YSystem(get_channel_set(), c);
        g_system->bind_callbacks();
        set_mso_io_sources(vertical_mso_io_sources(c));
        front_end_links() = vertical_front_end_links(c);
    });
    return 1;
}

YSystem* get_y_system() { return g_system; }
