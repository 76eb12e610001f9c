#include "board/frontend/TALVENOXA_ChannelSet.h"

#include "board/frontend/AAD12Q0250_Ctrl.h"
#include "board/api/FPGA_Ctrl.h"
#include "board/api/FrontEndCalibration.h"
#include "board/api/FrontEndLinks.h"
#include "board/api/MSO_IO_Ctrl.h"
#include "board/api/VGA_Ctrl.h"
#include "base/console_log.h"
#include "board/api/DAC.h"
#include "platform/mono_clock.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// Fetches a driver through its getter, once a second until it exists.
template <typename T, typename Getter>
T* get_obj(Getter getter) {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    for (;;) {
        if (T* obj = getter())
            return obj;
        ERROR_PRINT("get ChannelSet obj failed\r\n");
        osc::sleep_ms(1000);
    }
}

} // namespace

void create_channel_set(ChannelOffsetCal& offsets, FactoryAdcCodes& adc_codes) {
    FPGA_Ctrl::get_instance();
    adc_module_init(&adc_codes);
    new TALVENOXA_ChannelSet(&offsets);  // registers itself and lives for the process
}

TALVENOXA_ChannelSet::TALVENOXA_ChannelSet(ChannelOffsetCal* cal)
    : param_cal(cal),
      adc(get_obj<ADC_Ctrl>([] { return get_adc_ctrl(); })),
      vga(get_obj<VGA_Ctrl>([]() -> VGA_Ctrl* { return get_vga(); })),
      dac(get_obj<DAC>([] { return get_dac_ctrl(); })),
      io(get_obj<MSO_IO_Ctrl>([] { return get_mso_io(); })) {
    if (channel_set_instantiate(this) == 0)
        ERROR_PRINT("channel set instance failed\r\n");
}

TALVENOXA_ChannelSet::TALVENOXA_ChannelSet(ChannelOffsetCal* cal, ADC_Ctrl* a, VGA_Ctrl* v, DAC* d, MSO_IO_Ctrl* i)
    : param_cal(cal), adc(a), vga(v), dac(d), io(i) {}

bool TALVENOXA_ChannelSet::range_ok(int ch, const char* op) const {
    auto c = static_cast<std::uint16_t>(ch);
    if (c <= 3)
        return true;
    if (OSC_LOG_ON())
        log_header(LogKind::error, "talvenoxa_bsp/channel/talvenoxa_channel_set", op, __LINE__);
    log_error("assert_range %s failed\r\n", "ch");
    return false;
}

void TALVENOXA_ChannelSet::init_reference_dacs() {
    for (int line : {1, 9, 3, 11})
        dac->write_voltage(line, 2499999.0);
}

int TALVENOXA_ChannelSet::set_input_impedance(int ch, int value) {
    if (!range_ok(ch, __func__))
        return 0;
    channel_state[ch].impedance = value;
    return 1;
}

int TALVENOXA_ChannelSet::set_invert(int ch, int value) {
    if (!range_ok(ch, __func__))
        return 0;
    channel_state[ch].invert = value;
    return 1;
}

int TALVENOXA_ChannelSet::set_coupling(int ch, int value) {
    if (!range_ok(ch, __func__))
        return 0;
    channel_state[ch].coupling = value;
    return 1;
}

int TALVENOXA_ChannelSet::set_pre_damping(int ch, int value) {
    if (!range_ok(ch, __func__))
        return 0;
    channel_state[ch].pre_damping = value;
    return 1;
}

int TALVENOXA_ChannelSet::set_pre_offset(int ch, float code) {
    if (!range_ok(ch, __func__))
        return 0;
    auto c16 = static_cast<std::uint16_t>(static_cast<std::int64_t>(std::trunc(code)));
    channel_state[ch].pre_offset = code;
    double fraction = static_cast<double>(code) - c16;
    std::uint32_t x = c16 + static_cast<std::uint32_t>(std::trunc(fraction / kFineStep + 0.5));
    std::uint32_t c = c16;
    // The converter takes codes up to 0xFFFE: a pair held at the top stays at its highest
    // code instead of being refused and keeping an old offset.
    constexpr std::uint32_t kTop = 0xFFFE;
    x = x > kTop ? kTop : x;
    c = c > kTop ? kTop : c;
    std::printf("usVualC = %d, usVualX = %d\n", static_cast<int>(c), static_cast<int>(x));
    bool ok = dac->write_code(kFineLine[ch], x);
    ok = dac->write_code(kCoarseLine[ch], c) && ok;
    return ok ? 1 : 0;
}

int TALVENOXA_ChannelSet::set_gain(int ch, const CHANNEL_HW_INFO* info) {
    if (!range_ok(ch, __func__))
        return 0;
    vga->set_gain(ch, info);
    return 1;
}

int TALVENOXA_ChannelSet::set_post_offset(int ch, float) { return range_ok(ch, __func__) ? 1 : 0; }

void TALVENOXA_ChannelSet::init_channels() {
    const MsoIoSources& src = mso_io_sources();
    const FrontEndLinks& core = front_end_links();
    for (int ch = 0; ch < 4; ++ch) {
        bool on = ch == 0 || ch == 2;
        if (core.set_channel_active)
            core.set_channel_active(ch, on);
        if (core.model_init)
            core.model_init(ch, on);
        if (on && core.push_channel_settings)
            core.push_channel_settings();
        update();
        CHANNEL_HW_INFO info;
        if (src.channel_hw_info && src.channel_hw_info(ch, &info))
            set_gain(ch, &info);
    }
    if (core.push_all_settings)
        core.push_all_settings();
    update();
    if (core.execute)
        core.execute(true);
    for (int ch = 0; ch < 4; ++ch)
        set_post_offset(ch, 1.4f);
    for (int ch = 0; ch < 4; ++ch)
        vga->configure_default(ch, 0);
    io->clear();
    io->send_cmd();
    adc->print_state();
    adc->get_status();
    io->update_all();
    io->send_cmd();
}

std::uint64_t TALVENOXA_ChannelSet::get_sample_rate(ChannelStates list) {
    if (list.count == 0)
        return 1250000000ull;
    int n = 0;
    for (int i = 0; i < list.count && i < 8; ++i)
        if (list.flags[i])
            ++n;
    return sample_rate_for_open_channels(n);
}

std::uint64_t TALVENOXA_ChannelSet::get_sample_rate_by_mask(unsigned mask) {
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i))
            ++n;
    return sample_rate_for_open_channels(n);
}

int TALVENOXA_ChannelSet::adc_gain_preset(int ch, const CHANNEL_HW_INFO* r) { return adc->gain_preset(ch, r); }
unsigned TALVENOXA_ChannelSet::adc_calibration_gain(int ch, const CHANNEL_HW_INFO* r, const float v[8]) {
    return adc->calibration_gain(ch, r, v);
}
unsigned TALVENOXA_ChannelSet::adc_calibration_offset(int ch, const CHANNEL_HW_INFO* r, const float v[8]) {
    return adc->calibration_offset(ch, r, v);
}
int TALVENOXA_ChannelSet::adc_phase_adjust(int ch, const CHANNEL_HW_INFO* r, float* out) {
    return adc->phase_adjust(ch, r, out);
}
int TALVENOXA_ChannelSet::adc_clean_phase(int ch, const CHANNEL_HW_INFO* r) {
    adc->clean_phase(ch, r);
    return 0;
}
int TALVENOXA_ChannelSet::adc_step_fullscale(int ch, int unused, const float* v) {
    adc->step_fullscale(ch, unused, v);
    return 0;
}
int TALVENOXA_ChannelSet::adc_set_gain(int ch, int gain) {
    adc->set_gain(ch, gain);
    return 0;
}
int TALVENOXA_ChannelSet::adc_preset(int, int) {
    adc->reserved_noop_b();
    return 0;
}
int TALVENOXA_ChannelSet::adc_set_phase(int ch, int phase) {
    adc->set_phase(ch, phase);
    return 0;
}
int TALVENOXA_ChannelSet::adc_get_gain(int ch) { return adc->get_gain(ch); }
int TALVENOXA_ChannelSet::adc_reserved_a() { return adc->reserved_zero_a(); }
int TALVENOXA_ChannelSet::adc_reserved_b() { return adc->reserved_zero_b(); }

int TALVENOXA_ChannelSet::set_vertical_offset(int ch, const CHANNEL_HW_INFO* info, float bias, float probe_bias) {
    if (ch >= 0 && ch <= 3 && info) {
        float code = param_cal->calculate_offset(ch, info, probe_bias, bias);
        set_pre_offset(ch, code);
        adc->apply_channel_mode(ch, info);
    }
    io->send_cmd();
    return 1;
}

int TALVENOXA_ChannelSet::update() {
    const MsoIoSources& src = mso_io_sources();
    if (!src.channel_hw_info) {
        ERROR_PRINT("get y controller failed\r\n");
        return -1;
    }
    for (int ch = 0; ch < 4; ++ch) {
        CHANNEL_HW_INFO info;
        if (!src.channel_hw_info(ch, &info))
            continue;
        channel_state[ch].impedance = info.impedance;
        channel_state[ch].coupling = info.coupling;
        channel_state[ch].pre_damping = info.v_range;
        channel_state[ch].bandwidth = info.bandwidth_limit;
    }
    io->update_all();
    return 1;
}

int TALVENOXA_ChannelSet::ensure_adc() {
    if (!adc)
        adc = get_adc_ctrl();
    return 1;
}
