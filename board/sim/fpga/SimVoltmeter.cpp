#include "board/sim/fpga/SimVoltmeter.h"

#include "board/sim/fpga/SimBoardSignals.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace osc::sim {

SimVoltmeter::SimVoltmeter(SimFpga& fpga, const SimAdcCodeModel* model) : fpga_(fpga), model_(model) {
    fpga_.claim(kRegChannel, kRegHold, nullptr, [this](std::uint16_t a, std::uint16_t v) { write_reg(a, v); });
    fpga_.claim(kRegPeriodLow, kRegPeriodHigh, nullptr, [this](std::uint16_t a, std::uint16_t v) { write_reg(a, v); });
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
        if (t.contains("board")) {
            r.board_c = t.at("board").get<double>();
            r.board_from_file = true;
        }
        if (t.contains("calibration")) {
            r.calibration_c = t.at("calibration").get<double>();
            r.calibration_from_file = true;
        }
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
    SimBoardTemperature t;
    std::function<double()> sensor;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        t = temp_;
        sensor = board_sensor_;
    }
    if (sensor && !t.board_from_file)
        t.board_c = sensor();
    return t;
}

void SimVoltmeter::set_board_sensor(std::function<double()> sensor) {
    std::lock_guard<std::mutex> lk(mtx_);
    board_sensor_ = std::move(sensor);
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
    {
        std::lock_guard<std::mutex> lk(mtx_);
        vdiv = vdiv_[ch];
    }
    const SimBoardTemperature t = temperature();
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

void SimVoltmeter::set_code_source(CodeSource src) {
    std::lock_guard<std::mutex> lk(mtx_);
    source_ = std::move(src);
}

double SimVoltmeter::period_seconds() const {
    const std::uint32_t p = static_cast<std::uint32_t>(fpga_.peek(kRegPeriodLow)) |
                            (static_cast<std::uint32_t>(fpga_.peek(kRegPeriodHigh)) << 16);
    return p > 0 ? p / kRefHz : kDefaultPeriodS;
}

SimVoltmeter::Sums SimVoltmeter::accumulate(int ch) const {
    Sums r;
    if (ch < 0 || ch > 3)
        return r;
    CodeSource src;
    double vdiv;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        r.n = armed_ ? samples_[ch] : 0;
        src = source_;
        vdiv = vdiv_[ch];
    }
    const SimBoardTemperature t = temperature();
    if (r.n == 0)
        return r;
    if (!src) {
        const double level = std::min(std::max(level_code(ch), 0.0), 4095.0);
        r.s1 = static_cast<std::uint64_t>(std::llround(level * r.n));
        r.s2 = static_cast<std::uint64_t>(std::llround(level * level * r.n));
        return r;
    }
    if (model_) {
        const SimAdcTransfer tr = model_->transfer(ch);
        if (tr.live)
            vdiv = tr.volts_per_div;
    }
    const double drift_codes = t.drift_mv_per_k[ch] * (t.board_c - t.calibration_c) / (vdiv * 1000.0 / 500.0);
    std::vector<std::uint16_t> codes(r.n);
    const double period = period_seconds();
    src(ch, static_cast<double>(osc::mono_ns()) * 1e-9, period / r.n, codes.data(), codes.size());
    double s1 = 0, s2 = 0;
    for (std::uint16_t c : codes) {
        const double v = std::min(std::max(c + drift_codes, 0.0), 4095.0);
        s1 += v;
        s2 += v * v;
    }
    r.s1 = static_cast<std::uint64_t>(std::llround(s1));
    r.s2 = static_cast<std::uint64_t>(std::llround(s2));
    return r;
}

void SimVoltmeter::write_reg(std::uint16_t addr, std::uint16_t value) {
    int hold_ch = -1;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (addr == kRegChannel) {
            channel_ = value & 3;
        } else if (addr == kRegRestart) {
            // The accumulation starts on the falling edge of the restart pulse.
            if (restart_high_ && value == 0)
                armed_ = true;
            restart_high_ = value != 0;
        } else if (addr == kRegPeriodLow || addr == kRegPeriodHigh) {
            // A period makes the voltmeter accumulate on its own, period after period.
            armed_ = true;
        } else if (addr == kRegHold) {
            if (value != 0 && !held_)
                hold_ch = channel_;
            held_ = value != 0;
        }
    }
    if (hold_ch >= 0) {
        // The hold freezes the accumulation of the selected channel as it stands.
        const Sums s = accumulate(hold_ch);
        std::lock_guard<std::mutex> lk(mtx_);
        snapshot_ = s;
    }
}

std::uint16_t SimVoltmeter::read_reg(std::uint16_t addr) {
    Sums s;
    bool held, has_source;
    int ch;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        held = held_;
        has_source = static_cast<bool>(source_);
        ch = channel_;
        s = snapshot_;
    }
    // Unheld, the first word of a reading (the count) takes a fresh accumulation, which the
    // other words of the same reading then give.
    if (!held && (addr == kRegCountLow || !has_source)) {
        s = accumulate(ch);
        std::lock_guard<std::mutex> lk(mtx_);
        snapshot_ = s;
    }
    auto word = [](std::uint64_t v, int k) { return static_cast<std::uint16_t>(v >> (16 * k)); };
    if (addr >= kRegSum && addr <= kRegSum + 6)
        return word(s.s1, (addr - kRegSum) / 2);
    if (addr >= kRegSquareSum && addr <= kRegSquareSum + 6)
        return word(s.s2, (addr - kRegSquareSum) / 2);
    if (addr == kRegCountLow)
        return word(s.n, 0);
    if (addr == kRegCountHigh)
        return word(s.n, 1);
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
