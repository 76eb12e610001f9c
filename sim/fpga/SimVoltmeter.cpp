#include "SimVoltmeter.h"

#include "SimBoardSignals.h"
#include "sys_path.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace osc::sim {

SimVoltmeter::SimVoltmeter(SimFpga& fpga, const SimAdcCodeModel* model) : fpga_(fpga), model_(model) {
    fpga_.claim(kRegChannel, kRegRestart, nullptr,
                [this](std::uint16_t a, std::uint16_t v) { write_reg(a, v); });
    fpga_.claim(kRegSquareSum, kRegSum + 6, [this](std::uint16_t a) { return read_reg(a); }, nullptr);
}

bool SimVoltmeter::parse_temperature(const std::string& json, SimBoardTemperature* out) {
    try {
        const auto doc = nlohmann::json::parse(json);
        if (!doc.is_object() || !doc.contains("temperature"))
            return true;
        const auto& t = doc.at("temperature");
        if (!t.is_object())
            return false;
        SimBoardTemperature r = *out;
        if (t.contains("board"))
            r.board_c = t.at("board").get<double>();
        if (t.contains("calibration"))
            r.calibration_c = t.at("calibration").get<double>();
        if (t.contains("drift_mv_per_k")) {
            const auto& d = t.at("drift_mv_per_k");
            if (!d.is_array() || d.size() > 4)
                return false;
            for (std::size_t i = 0; i < d.size(); ++i)
                r.drift_mv_per_k[i] = d[i].get<double>();
        }
        *out = r;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool SimVoltmeter::load_board_file() {
    std::ifstream in(osc::sys_path(SimBoardSignals::kPath));
    if (!in)
        return true;
    std::stringstream ss;
    ss << in.rdbuf();
    SimBoardTemperature t = temperature();
    if (!parse_temperature(ss.str(), &t))
        return false;
    set_temperature(t);
    return true;
}

void SimVoltmeter::set_temperature(const SimBoardTemperature& t) {
    std::lock_guard<std::mutex> lk(mtx_);
    temp_ = t;
}

SimBoardTemperature SimVoltmeter::temperature() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return temp_;
}

void SimVoltmeter::set_volts_per_div(int ch, double v) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (ch >= 0 && ch < 4 && v > 0)
        vdiv_[ch] = v;
}

void SimVoltmeter::set_samples(int ch, std::uint32_t n) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (ch >= 0 && ch < 4)
        samples_[ch] = n;
}

int SimVoltmeter::selected() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return channel_;
}

double SimVoltmeter::level_code(int ch) const {
    if (ch < 0 || ch > 3)
        return 2048;
    double base = 2048;
    double vdiv;
    SimBoardTemperature t;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        vdiv = vdiv_[ch];
        t = temp_;
    }
    if (model_) {
        const SimAdcTransfer tr = model_->transfer(ch);
        if (tr.live) {
            base = 2048 + tr.zero_codes;
            vdiv = tr.volts_per_div;
        }
    }
    const double mv_per_code = vdiv * 1000.0 / 500.0;
    const double drift_mv = t.drift_mv_per_k[ch] * (t.board_c - t.calibration_c);
    return base + drift_mv / mv_per_code;
}

void SimVoltmeter::write_reg(std::uint16_t addr, std::uint16_t value) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (addr == kRegChannel) {
        channel_ = value & 3;
    } else if (addr == kRegRestart) {
        // The accumulation starts on the falling edge of the restart pulse.
        if (restart_high_ && value == 0)
            armed_ = true;
        restart_high_ = value != 0;
    }
}

std::uint16_t SimVoltmeter::read_reg(std::uint16_t addr) {
    int ch;
    std::uint32_t n;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        ch = channel_;
        n = armed_ ? samples_[ch] : 0;
    }
    const double level = std::min(std::max(level_code(ch), 0.0), 4095.0);
    const auto sum = static_cast<std::uint64_t>(std::llround(level * n));
    const auto square = static_cast<std::uint64_t>(std::llround(level * level * n));
    auto word = [](std::uint64_t v, int k) { return static_cast<std::uint16_t>(v >> (16 * k)); };
    if (addr >= kRegSum && addr <= kRegSum + 6)
        return word(sum, (addr - kRegSum) / 2);
    if (addr >= kRegSquareSum && addr <= kRegSquareSum + 6)
        return word(square, (addr - kRegSquareSum) / 2);
    if (addr == kRegCountLow)
        return word(n, 0);
    if (addr == kRegCountHigh)
        return word(n, 1);
    return fpga_.peek(addr);
}

SimReadbackFault::SimReadbackFault(SimFpga& fpga) : fpga_(fpga) {
    fpga_.claim(SimFpga::kRegEchoSelfTest, SimFpga::kRegEchoSelfTest, [this](std::uint16_t) {
        const std::uint16_t v = fpga_.peek(SimFpga::kRegEchoSource);
        return corrupt_ ? static_cast<std::uint16_t>(v ^ 1) : v;
    }, nullptr);
}

void SimReadbackFault::set_corrupt(bool on) { corrupt_ = on; }

} // namespace osc::sim
