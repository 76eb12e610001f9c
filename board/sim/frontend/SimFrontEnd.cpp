#include "board/sim/frontend/SimFrontEnd.h"

#include "platform/sys_path.h"

#include <cstdio>
#include <filesystem>

namespace osc::sim {
namespace {

// The board's gain path: range index -> relay attenuator code, amplifier gain value, volts
// per division.
struct RangeRow {
    int relay_code;
    int gain_value;
    double volts_per_div;
};
constexpr RangeRow kRanges[] = {
    {0, 16, 0.001}, {0, 19, 0.002}, {0, 23, 0.005}, {0, 0, 0.01}, {0, 3, 0.02}, {0, 7, 0.05}, {1, 25, 0.1},
    {1, 2, 0.2},    {1, 6, 0.5},    {1, 9, 1.0},    {3, 2, 2.0},  {3, 6, 5.0},  {3, 9, 10.0},
};
constexpr int kRangeCount = static_cast<int>(sizeof kRanges / sizeof kRanges[0]);

// Offset converter lines per channel: fine X, coarse C.
constexpr int kFineLine[4] = {0, 2, 10, 8};
constexpr int kCoarseLine[4] = {4, 6, 12, 14};
constexpr double kFineStep = 0.029182879;

bool write_file(const std::string& instrument_path, const char* text) {
    std::string host = sys_path(instrument_path);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
    std::FILE* f = std::fopen(host.c_str(), "w");
    if (!f)
        return false;
    std::fputs(text, f);
    return std::fclose(f) == 0;
}

} // namespace

int SimFrontEnd::range_of(int relay_code, int gain_value) {
    for (int i = 0; i < kRangeCount; ++i)
        if (kRanges[i].relay_code == relay_code && kRanges[i].gain_value == gain_value)
            return i;
    return -1;
}

double SimFrontEnd::volts_per_div(int range_index) {
    return range_index >= 0 && range_index < kRangeCount ? kRanges[range_index].volts_per_div : 0;
}

bool SimFrontEnd::attach() {
    clock.attach();
    dac_low.attach();
    dac_high.attach();
    for (auto& a : amplifiers)
        a.attach();
    relay.attach();
    bool ok = hwmon.attach();
    // The reset line of the clock chip as the kernel shows it once exported.
    const std::string gpio = "/sys/class/gpio";
    const std::string pin = gpio + "/gpio" + std::to_string(kResetGpio);
    ok = write_file(gpio + "/export", "") && ok;
    ok = write_file(gpio + "/unexport", "") && ok;
    ok = write_file(pin + "/direction", "in\n") && ok;
    ok = write_file(pin + "/value", "1\n") && ok;
    return ok;
}

void SimFrontEnd::detach() {
    clock.detach();
    dac_low.detach();
    dac_high.detach();
    for (auto& a : amplifiers)
        a.detach();
    relay.detach();
}

int SimFrontEnd::dac_output(int line) const {
    return line < 8 ? dac_low.output(line) : dac_high.output(line);
}

FrontEndState SimFrontEnd::channel_state(int ch) const {
    FrontEndState s;
    if (ch < 0 || ch > 3)
        return s;
    bool z = false;
    int code = 0;
    bool have_relay = relay.channel(ch, &z, &code);
    int gain = amplifiers[ch].gain_value();
    if (have_relay) {
        s.coupling = z ? 0 : 1;
        if (gain >= 0)
            s.range_index = range_of(code, gain);
    }
    s.volts_per_div = volts_per_div(s.range_index);
    s.filter_code = amplifiers[ch].filter_code();
    int x = dac_output(kFineLine[ch]);
    int c = dac_output(kCoarseLine[ch]);
    if (x >= 0 && c >= 0) {
        s.pre_offset = c + (x - c) * kFineStep;
        s.pre_offset_valid = true;
    }
    return s;
}

SimFrontEnd& sim_front_end() {
    static SimFrontEnd fe;
    return fe;
}

} // namespace osc::sim
