#pragma once
// The simulated buses' signal synthesis, shared by the protocol builders: the line levels of a
// pass built bit by bit, the readers of a bus's settings, and one builder per protocol (each
// fills a stream from its JSON settings; false with the reason when the settings do not fit).
#include "board/sim/fpga/SimBusSignals.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace osc::sim::bus_synth {

using json = nlohmann::json;

// Levels of the lines of one pass, built bit by bit on a time cursor (ps, kept as a double so
// bit times that are not whole picoseconds do not drift).
class Wave {
public:
    Wave(std::size_t lines, bool idle) : cur_(lines, idle), idle_(lines, idle), edges_(lines) {}
    void set(std::size_t line, bool v) {
        if (cur_[line] != v) {
            edges_[line].push_back(std::llround(t_));
            cur_[line] = v;
        }
    }
    void idle_level(std::size_t line, bool v) { cur_[line] = idle_[line] = v; }
    // A return-to-zero line: it starts at its null level; set_null moves it there and away.
    void three_level() {
        null_cur_.assign(cur_.size(), true);
        null_edges_.assign(cur_.size(), {});
    }
    void set_null(std::size_t line, bool v) {
        if (null_cur_[line] != v) {
            null_edges_[line].push_back(std::llround(t_));
            null_cur_[line] = v;
        }
    }
    void wait(double ps) { t_ += ps; }
    double now() const { return t_; }
    void frame() { starts_.push_back(std::llround(t_)); }
    void field(std::uint8_t code, std::uint32_t value, double from, double to, bool flag = false) {
        fields_.push_back({code, flag, value, std::llround(from), std::llround(to)});
    }
    void finish(SimBusStream* s) {
        s->idle = idle_;
        s->edges = std::move(edges_);
        s->period_ps = std::max<std::int64_t>(1, std::llround(t_));
        s->frame_starts = std::move(starts_);
        s->fields = std::move(fields_);
        if (!null_edges_.empty()) {
            s->null_edges = std::move(null_edges_);
            s->null_idle.assign(cur_.size(), true);
        }
    }

private:
    std::vector<bool> cur_, idle_, null_cur_;
    std::vector<std::vector<std::int64_t>> null_edges_;
    std::vector<std::vector<std::int64_t>> edges_;
    std::vector<std::int64_t> starts_;
    std::vector<SimBusField> fields_;
    double t_ = 0;
};

inline std::uint32_t u32(const json& j, const char* key, std::uint32_t def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<std::uint32_t>() : def;
}
inline double num(const json& j, const char* key, double def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : def;
}
inline bool flag(const json& j, const char* key, bool def) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}
inline std::vector<std::uint32_t> words(const json& j, const char* key) {
    std::vector<std::uint32_t> out;
    auto it = j.find(key);
    if (it != j.end() && it->is_array())
        for (const json& v : *it)
            if (v.is_number())
                out.push_back(v.get<std::uint32_t>());
    return out;
}
inline bool contains(const std::vector<std::uint32_t>& v, std::uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Whether a bus names as many inputs as its protocol drives lines; else the reason.
inline bool has_lines(const SimBusStream& s, std::size_t n, const char* need, std::string* error) {
    if (s.inputs.size() >= n)
        return true;
    *error = need;
    return false;
}

// A UART character's framing (LIN sends its bytes as such characters).
struct UartFormat {
    int data_bits = 8;
    int parity = 0;  // 0 none, 1 odd, 2 even
    int stop_bits = 1;
    bool msb_first = false;
};

// One character; returns where its data bits began and ended.
void uart_char(Wave& w, std::size_t line, bool inv, double bit, const UartFormat& f, std::uint32_t value,
               bool bad_parity, bool bad_stop, double* data_from, double* data_to);

bool build_uart(const json& j, SimBusStream* s, std::string* error);
bool build_i2c(const json& j, SimBusStream* s, std::string* error);
bool build_spi(const json& j, SimBusStream* s, std::string* error);
bool build_can(const json& j, SimBusStream* s, std::string* error);
bool build_lin(const json& j, SimBusStream* s, std::string* error);
bool build_i2s(const json& j, SimBusStream* s, std::string* error);
bool build_tdm(const json& j, SimBusStream* s, std::string* error);
bool build_onewire(const json& j, SimBusStream* s, std::string* error);
bool build_flexray(const json& j, SimBusStream* s, std::string* error);
bool build_i3c(const json& j, SimBusStream* s, std::string* error);
bool build_mil1553(const json& j, SimBusStream* s, std::string* error);
bool build_manchester(const json& j, SimBusStream* s, std::string* error);
bool build_sent(const json& j, SimBusStream* s, std::string* error);
bool build_arinc429(const json& j, SimBusStream* s, std::string* error);
bool build_script(const json& j, SimBusStream* s, std::string* error);

} // namespace osc::sim::bus_synth
