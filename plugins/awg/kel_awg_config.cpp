#include "plugins/awg/kel_awg_config.h"
#include "platform/command_policy.h"

#include "plugins/awg/awg_amp_table.h"
#include "plugins/awg/awg_cal_parser.h"
#include "base/console_log.h"
#include "board/api/DAC.h"
#include "platform/atomic_file.h"
#include "plugins/awg/ka_awg_reg.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"
#include "core/utils/system_info_control.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Front-end converter lines that carry the generator offsets, per channel.
constexpr int kDacCoarse[2] = {9, 8};
constexpr int kDacFine[2] = {10, 7};
constexpr double kOffsetStep = 0.001;
constexpr double kFineStep = 1.964636542239686e-05;
constexpr int kRangeSwitchMs = 20;

struct ConfigState {
    std::recursive_mutex mtx;
    int current[2] = {-1, -1};
    awg_amp_table last[2] = {};
    awg_cal_store store{};
    awg_cal_parser parser;
    std::string serial = kel_awg_config::kDefaultSerial;
};

ConfigState& st() {
    static ConfigState s;
    return s;
}

kel_awg_config* g_config = nullptr;

// x <= y within one double epsilon.
bool at_most(double x, double y) { return x - y <= 0x1p-52; }

double full_scale_of(int code) {
    const int e = awg_range_index(code);
    return e < 0 ? kAwgRangeTable[awg_range_index(0)].full_scale : kAwgRangeTable[e].full_scale;
}

int clamp_code(double v) { return static_cast<int>(std::clamp(v, 0.0, 4095.0)); }

bool valid_channel(std::uint8_t ch) { return ch < awg_cal_store::kChannels; }

bool read_file(const char* instrument_path, std::string* out) {
    std::ifstream in(osc::sys_path(instrument_path), std::ios::binary);
    if (!in)
        return false;
    out->assign(kel_awg_config::kCalFileMax, '\0');
    in.read(&(*out)[0], static_cast<std::streamsize>(out->size()));
    out->resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

} // namespace

kel_awg_config* kel_awg_config::create() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto* reg = new ka_awg_reg();  // lives for the process, like the link it drives
        reg->ka_awg_reg_init();
        g_config = new kel_awg_config(reg);
        g_config->LoadCalFile();
    });
    return g_config;
}

kel_awg_config* kel_awg_config::instance() { return g_config; }

std::uint16_t kel_awg_config::output_type_register(int work_mode) {
    switch (work_mode) {
    case 3:
        return 1;
    case 4:
    case 5:
        return 2;
    default:
        return static_cast<std::uint16_t>(work_mode);
    }
}

void kel_awg_config::set_output_onoff(std::uint8_t ch, bool on) { reg_->set_output_onoff(ch, on); }

void kel_awg_config::set_output_type(std::uint8_t ch, int work_mode) {
    reg_->set_output_type(ch, output_type_register(work_mode));
}

void kel_awg_config::set_wave_source(std::uint8_t ch, std::uint16_t source) { reg_->set_wave_source(ch, source); }

void kel_awg_config::set_frequency(std::uint8_t ch, double hz) { reg_->set_frequency(ch, hz); }

void kel_awg_config::set_attenuator(std::uint8_t ch, std::uint8_t code) { reg_->set_attenuator(ch, code); }

void kel_awg_config::set_amp_scale(std::uint8_t ch, std::uint16_t value) {
    std::printf("adc_fine_adj=%d\r\n", value);
    reg_->set_amp_scale(ch, value);
}

void kel_awg_config::SetAmpOffset(std::uint8_t ch, double amplitude, double offset, double frequency) {
    if (!valid_channel(ch))
        return;
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    const double a = std::min(amplitude, kAwgAmplitudeCeiling);
    int ac = 0;
    for (const awg_range& r : kAwgRangeTable)
        if (at_most(a, r.full_scale) && at_most(frequency, r.max_frequency)) {
            ac = r.code;
            break;
        }
    const double peak = std::fabs(a / 2 + std::fabs(offset));
    int dc = 0;
    for (const awg_range& r : kAwgRangeTable)
        if (at_most(frequency, r.max_frequency) && at_most(a, r.full_scale) && at_most(peak, r.offset_limit)) {
            dc = r.code;
            break;
        }
    std::printf("ACatt = %d, DCatt = %d\r\n", ac, dc);
    if (a == 0) {
        apply_range(ch, dc, a, offset);
    } else if ((dc & 1) || !(ac & 1)) {
        apply_range(ch, ac, a, offset);
    } else {
        // The amplitude alone would use the divide-by-5 stage; the offset does not allow it.
        if (OSC_LOG_ON())
            std::printf("%s<%d>: %f,%f\n", "SetAmpOffset", __LINE__, a, offset);
        apply_range(ch, dc, a, offset);
    }
}

void kel_awg_config::apply_range(std::uint8_t ch, int code, double amplitude, double offset) {
    ConfigState& s = st();
    if (code != s.current[ch]) {
        SetAmp(ch, code, false, 0);
        SetDCOffset(ch, code, false, 0);
        reg_->set_attenuator(ch, static_cast<std::uint8_t>(code));
        osc::sleep_ms(kRangeSwitchMs);  // the relays settle
        s.current[ch] = code;
    }
    SetAmp(ch, code, false, amplitude);
    SetDCOffset(ch, code, false, offset);
}

void kel_awg_config::SetAmp(std::uint8_t ch, int code, bool flat, double amplitude) {
    if (!valid_channel(ch))
        return;
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    const double fs = full_scale_of(code);
    const double raw_rate = amplitude / fs;
    DEBUG_HEADER();
    std::printf("+++amp:%f,MapAmp:%f,Rate:%f\r\n", amplitude, fs, raw_rate);
    const double rate = std::clamp(raw_rate, 0.0, 1.0);
    if (flat) {
        awg_amp_table t;
        t.fill(0xFFFF);
        reg_->send_amp_cal_table(ch, t.data(), t.size());
        st().last[ch] = t;
        std::printf("valuevaluevaluevaluevalue=%X\r\n", t[0]);
    } else {
        update_amp_table(ch, code, amplitude);
    }
    const auto v = static_cast<std::uint16_t>(std::trunc(rate * 65535.0));
    std::printf("RateRateRateRateRateRateRateRateRate=%f\r\n", rate);
    set_amp_scale(ch, v);
}

void kel_awg_config::update_amp_table(std::uint8_t ch, int code, double amplitude) {
    ConfigState& s = st();
    const awg_amp_table t = awg_make_amp_table(s.store.range[ch], code, amplitude);
    if (t == s.last[ch])
        return;
    reg_->send_amp_cal_table(ch, t.data(), t.size());
    std::printf("valuevaluevaluevaluevalue=%X\r\n", t[0]);
    s.last[ch] = t;
}

void kel_awg_config::SetDCOffset(std::uint8_t ch, int code, bool raw, double offset) {
    if (!valid_channel(ch))
        return;
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    double o = std::isfinite(offset) ? offset : 0.0;
    const int e = awg_range_index(code);
    if (!raw && e >= 0) {
        const awg_cal_range& r = st().store.range[ch][e];
        if (r.dc_a > 0.3f)
            o = r.dc_a * o + 2 * r.dc_b;
    }
    const double d = o / ((code & 1) ? 0.4 : 2.0);
    const double k = std::round(d / kOffsetStep);
    const double r = std::round((d - k * kOffsetStep) / kFineStep);
    const int coarse = clamp_code(k + 2048);
    const int fine = clamp_code(k + 2048 + r);
    DEBUG_PRINT("DAC_Coarse:%d, DAC_Fine:%d\r\n", coarse, fine);
    SetOffsetDAC(ch, static_cast<std::uint16_t>(coarse), static_cast<std::uint16_t>(fine));
}

void kel_awg_config::SetOffsetDAC(std::uint8_t ch, std::uint16_t coarse, std::uint16_t fine) {
    reg_->set_offset_dac(ch, coarse, fine);
    if (!valid_channel(ch))
        return;
    DAC* dac = get_dac_ctrl();
    dac->write_code(kDacCoarse[ch], coarse);
    dac->write_code(kDacFine[ch], fine);
    DEBUG_HEADER();
    std::printf("CH1_OFF_Xi = %d, CH1_OFF_Cu = %d\r\n", fine, coarse);
}

bool kel_awg_config::LoadCalFile() {
    std::string text;
    bool legacy = false;
    if (!read_file(kCalPath, &text)) {
        if (!read_file(kLegacyCalPath, &text))
            return false;
        legacy = true;
    }
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    ConfigState& s = st();
    s.store.clear();
    if (!s.parser.parse(s.store, s.serial, text.data(), text.size())) {
        s.store.clear();
        log_error("generator calibration file does not parse\n");
        return false;
    }
    for (auto& ch : s.store.range)
        for (awg_cal_range& r : ch)
            awg_cal_normalise(r);
    if (legacy)
        awg_cal_legacy_scale(s.store);
    return true;
}

bool kel_awg_config::SaveCalFile() {
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> lk(st().mtx);
        text = awg_cal_format(st().store, st().serial.c_str());
    }
    const std::string dir = osc::sys_path("/HW_PARAM");
    struct stat sb;
    if (::stat(dir.c_str(), &sb) != 0 && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        log_error("generator calibration: cannot create /HW_PARAM/\n");
        return false;
    }
    const int err = write_file_atomic(osc::sys_path(kCalPath), text.data(), text.size());
    if (err != 0) {
        log_error("generator calibration: %s not written (errno %d)\n", kCalPath, err);
        return false;
    }
    return true;
}

int kel_awg_config::ParseCalText(const char* text, std::size_t length) {
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    return st().parser.parse(st().store, st().serial, text, length) ? 1 : 0;
}

bool kel_awg_config::ClearCal() {
    bool ok = true;
    for (const char* p : {kLegacyCalPath, kCalPath})
        if (!osc::remove_checked(osc::sys_path(p)))
            ok = false;
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    st().store.clear();
    return ok;
}

void kel_awg_config::SyncSN() {
    const system_info_control* info = get_system_info_control();
    const char* sn = info ? info->get_serial_number() : nullptr;
    if (!sn || !*sn)
        return;
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    st().serial.assign(sn, std::min<std::size_t>(std::strlen(sn), awg_cal_parser::kSerialMax));
}

std::string kel_awg_config::GetSN() {
    SyncSN();
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    return st().serial;
}

awg_cal_store kel_awg_config::calibration() const {
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    return st().store;
}

void kel_awg_config::reset_output_state() {
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    for (int ch = 0; ch < awg_cal_store::kChannels; ++ch) {
        st().current[ch] = -1;
        st().last[ch].fill(0);
    }
}

int kel_awg_config::current_range(std::uint8_t ch) const {
    std::lock_guard<std::recursive_mutex> lk(st().mtx);
    return valid_channel(ch) ? st().current[ch] : -1;
}
