#include "core/mso/temperature_drift_compensation.h"

#include "core/acquire/AcquireControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/api/TEMPRATURE_Read.h"
#include "core/vertical/YControl.h"
#include "platform/atomic_file.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr double kLimit = static_cast<double>(0.15f);
constexpr double kMinDelta = 5.0;
constexpr double kUnknown = -100.0;

std::array<double, 4> g_coefficients{kDriftDefaultCoefficient, kDriftDefaultCoefficient, kDriftDefaultCoefficient,
                                     kDriftDefaultCoefficient};
std::atomic<bool> g_ready{false};
std::mutex g_inputs_mtx;
DriftCompensationInputs g_inputs;

double clamp_k(double k) { return std::clamp(k, -kLimit, kLimit); }

double program_cal_temperature() { return PhyParamCal::instance().get_cal_temp(); }

double program_board_temperature() {
    float t = static_cast<float>(kUnknown);
    TEMPRATURE_Read* r = get_tmp464();
    if (!r || r->get_temperature(2, &t) != 1)
        return kUnknown;
    return t;
}

bool program_data_inverted(int ch) {
    AcquireControl* a = get_acquire_controller();
    AcquireModel* m = a ? a->get_model(ch) : nullptr;
    return m && m->data.invert != 0;
}

struct SavedChannel {
    bool open = false;
    std::int8_t scale = 0;
    std::uint8_t coupling = 0;
    std::int16_t position = 0;
};

struct FileEntry {
    double delta = 0;
    double k = kDriftDefaultCoefficient;
};

std::array<FileEntry, 4> read_file() {
    std::array<FileEntry, 4> e{};
    std::FILE* f = std::fopen(osc::sys_path(kDriftCompensationFile).c_str(), "r");
    if (!f)
        return e;
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        if (!std::strstr(line, "CH"))
            continue;
        unsigned ch = 0;
        double delta = 0, k = 0;
        std::sscanf(line, "CH%u: DeltT<%lf> K<%lf>", &ch, &delta, &k);
        if (ch > 3)
            continue;
        e[ch].delta = delta;
        e[ch].k = clamp_k(k);
    }
    std::fclose(f);
    return e;
}

// Written beside the old file and renamed over it, so a failed write leaves the old one.
void write_file(const std::array<FileEntry, 4>& e) {
    std::string text;
    for (int ch = 0; ch < 4; ++ch) {
        char line[128];
        std::snprintf(line, sizeof line, "CH%d: DeltT<%f> K<%f>\r\n", ch, e[ch].delta, e[ch].k);
        std::printf("TEMP_CAL: CH%d: DeltT<%f> K<%f>\r\n", ch, e[ch].delta, e[ch].k);
        text += line;
    }
    if (write_file_atomic(osc::sys_path(kDriftCompensationFile), text.data(), text.size()) != 0)
        std::printf("temperature drift compensation: cannot write %s\r\n", kDriftCompensationFile);
}

bool plausible(double t) { return t >= -10.0 && t <= 80.0; }

// The voltmeter's sample count of the selected channel, looked at up to five times, one
// accumulation apart; 0 when it delivered nothing. The waits are the board's settling
// times: they shrink with its delay factor, so a simulated voltmeter that has its count
// ready (or one that is not there at all) costs no wall-clock time.
std::uint32_t wait_for_dvm_count(hw_interface* hw) {
    std::uint32_t count = 0;
    for (int tries = 0; tries < 5 && count == 0; ++tries) {
        osc::hw_delay_ms(200);
        count = hw->read_dvm_count();
    }
    return count;
}

} // namespace

void set_drift_compensation_inputs(DriftCompensationInputs in) {
    std::lock_guard<std::mutex> lk(g_inputs_mtx);
    g_inputs = std::move(in);
}

DriftCompensationInputs& drift_compensation_inputs() { return g_inputs; }

double* get_temperature_drift_coefficients() { return g_coefficients.data(); }
bool temperature_compensation_ready() { return g_ready.load(); }

void reset_temperature_drift_compensation() {
    g_coefficients.fill(kDriftDefaultCoefficient);
    g_ready = false;
}

void temperature_drift_compensation(YControl* y) {
    if (!y)
        y = get_y_controller();
    hw_interface* hw = get_hw_interface();
    if (!y || !hw)
        return;
    DriftCompensationInputs in;
    {
        std::lock_guard<std::mutex> lk(g_inputs_mtx);
        in = g_inputs;
    }
    if (!in.calibration_temperature)
        in.calibration_temperature = program_cal_temperature;
    if (!in.board_temperature)
        in.board_temperature = program_board_temperature;
    if (!in.data_inverted)
        in.data_inverted = program_data_inverted;

    g_ready = false;
    const int min_index = get_min_yscale_index();

    std::array<SavedChannel, 4> saved;
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = y->get_model(ch);
        saved[ch] = {m->get_active(), m->get_scale(), m->get_coupling(), m->get_position()};
    }
    // The most sensitive scale, AC coupled and centred, so the voltmeter sees the offset only.
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = y->get_model(ch);
        y->set_channel_active(ch, true);
        m->set_scale(static_cast<std::int8_t>(min_index), false);
        hw_push_command(kHwCmdChannel);
        hw_push_command(kHwCmdIoAndLeds);
        if (m->set_coupling(1, false))
            hw_push_command(kHwCmdChannel);
        if (m->set_position(0, false))
            hw_push_command(kHwCmdChannel);
    }
    hw_push_command(kHwCmdAll);
    hw_execute(true);
    osc::hw_delay_ms(500); // the front end settles at its new scale

    std::array<FileEntry, 4> file = read_file();
    bool rewrite = false;

    hw->restart_dvm();
    osc::hw_delay_ms(200);

    for (int ch = 0; ch < 4; ++ch) {
        hw->set_dvm_channel(ch);
        const std::uint32_t count = wait_for_dvm_count(hw);
        if (count == 0) {
            g_coefficients[ch] = file[ch].k;
            continue;
        }
        const double average = static_cast<double>(hw->read_dvm_sum()) / count;
        YModel* m = y->get_model(ch);
        double p = m->get_position();
        if (in.data_inverted(ch))
            p = -p;
        const double v = get_yscale_volt(std::max<int>(m->get_scale(), min_index)) * m->get_probe();
        const double t_cal = in.calibration_temperature();
        const double t = in.board_temperature();

        bool known = false;
        double k;
        if (!plausible(t)) {
            k = file[ch].k;
        } else if (t_cal == kUnknown || t == kUnknown || std::fabs(t - t_cal) < kMinDelta) {
            k = file[ch].k;
        } else {
            k = -(v / 500.0) * (average - (2048.0 - p)) / (t - t_cal);
            known = true;
        }
        k = clamp_k(k);
        g_coefficients[ch] = k;

        // The file value moves halfway towards a clearly different measurement, and only once
        // the temperature difference has grown well beyond the one it was taken at.
        if (known && k != 0 && std::fabs(file[ch].k / k - 1.0) > 0.05 && (t - t_cal) - file[ch].delta >= 10.0) {
            file[ch].delta = t - t_cal;
            file[ch].k = (k + file[ch].k) / 2.0;
            rewrite = true;
        }
    }
    if (rewrite)
        write_file(file);

    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = y->get_model(ch);
        m->set_scale(saved[ch].scale, true);
        hw_push_command(kHwCmdChannel);
        hw_push_command(kHwCmdIoAndLeds);
        if (m->set_coupling(saved[ch].coupling, true))
            hw_push_command(kHwCmdChannel);
        if (m->set_position(saved[ch].position, true))
            hw_push_command(kHwCmdChannel);
        y->set_channel_active(ch, saved[ch].open);
        // Every input starts at 1 MOhm whatever was stored: a 50 Ohm input is not left on at
        // power-up, when nobody has looked at what is connected.
        if (m->set_impedance(0, false)) {
            y->adjust_scale(ch, 0);
            y->move_position(ch, 0);
            hw_push_command(kHwCmdChannel);
        }
    }
    g_ready = true;
    hw_push_command(kHwCmdAll);
    hw_execute(true);
}
