#include "board/sim/fpga/SimBusSignals.h"

#include "board/sim/fpga/SimBusSynth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace osc::sim {
namespace {

using namespace bus_field;
using namespace bus_synth;

struct Builder {
    const char* name;
    bool (*build)(const json&, SimBusStream*, std::string*);
};
constexpr Builder kBuilders[] = {
    {"uart", build_uart}, {"i2c", build_i2c},         {"spi", build_spi},
    {"can", build_can},   {"lin", build_lin},         {"i2s", build_i2s},
    {"tdm", build_tdm},   {"onewire", build_onewire}, {"flexray", build_flexray},
    {"i3c", build_i3c},   {"mil1553", build_mil1553}, {"manchester", build_manchester},
    {"sent", build_sent}, {"arinc429", build_arinc429}, {"script", build_script},
};

json default_bus() {
    return json{{"protocol", "uart"}, {"inputs", {"D0"}}, {"rate", 9600}, {"text", "Hello"}};
}

} // namespace

namespace {
// Whether a return-to-zero line sits at its null level at t (within a pass).
bool at_null(const SimBusStream& s, std::size_t line, std::int64_t t) {
    if (line >= s.null_edges.size())
        return false;
    const auto& e = s.null_edges[line];
    const auto toggles = std::upper_bound(e.begin(), e.end(), t) - e.begin();
    return s.null_idle[line] != ((toggles & 1) != 0);
}
} // namespace

bool SimBusStream::level(std::size_t line, std::int64_t t_ps) const {
    if (line >= edges.size())
        return false;
    std::int64_t t = t_ps % period_ps;
    if (t < 0)
        t += period_ps;
    if (at_null(*this, line, t))
        return false;
    const auto& e = edges[line];
    const auto toggles = std::upper_bound(e.begin(), e.end(), t) - e.begin();
    return idle[line] != ((toggles & 1) != 0);
}

int SimBusSignals::input_of(const std::string& name) {
    if (name.size() == 3 && name.compare(0, 2, "CH") == 0 && name[2] >= '1' && name[2] <= '4')
        return name[2] - '1';
    if (name.size() >= 2 && name[0] == 'D') {
        try {
            std::size_t used = 0;
            const int d = std::stoi(name.substr(1), &used);
            if (used == name.size() - 1 && d >= 0 && d < kDigital)
                return kFirstDigital + d;
        } catch (...) {
        }
    }
    return -1;
}

bool SimBusSignals::build(const void* json_bus, SimBusStream* out, std::string* error) {
    const json& j = *static_cast<const json*>(json_bus);
    if (!j.is_object()) {
        *error = "a bus is not an object";
        return false;
    }
    SimBusStream s;
    s.protocol = j.value("protocol", std::string());
    s.rate = num(j, "rate", 9600);
    if (!(s.rate > 0) || !std::isfinite(s.rate)) {
        *error = "bus \"" + s.protocol + "\": \"rate\" must be positive";
        return false;
    }
    s.low_v = num(j, "low", 0.0);
    s.high_v = num(j, "high", 3.3);
    s.rise_ps = std::max(0.0, num(j, "rise_ns", 0.0) * 1000);
    s.fall_ps = std::max(0.0, num(j, "fall_ns", 0.0) * 1000);
    if (j.contains("inputs") && j["inputs"].is_array())
        for (const json& in : j["inputs"]) {
            const int k = in.is_string() ? input_of(in.get<std::string>()) : -1;
            if (k < 0) {
                *error = "bus \"" + s.protocol + "\": unknown input " + in.dump();
                return false;
            }
            s.inputs.push_back(k);
        }
    if (s.inputs.empty()) {
        *error = "bus \"" + s.protocol + "\" has no inputs";
        return false;
    }
    for (const Builder& b : kBuilders)
        if (s.protocol == b.name) {
            if (!b.build(j, &s, error))
                return false;
            *out = std::move(s);
            return true;
        }
    *error = "unknown bus protocol \"" + s.protocol + "\"";
    return false;
}

SimBusSignals::SimBusSignals() {
    SimBusStream s;
    std::string error;
    const json d = default_bus();
    if (build(&d, &s, &error))
        streams_.push_back(std::move(s));
    index();
}

void SimBusSignals::parse(const void* json_object, std::vector<std::string>& errors) {
    const json& root = *static_cast<const json*>(json_object);
    if (auto d = root.find("digital"); d != root.end() && d->is_object()) {
        probe_ = flag(*d, "probe", probe_);
        if (auto t = d->find("threshold_codes"); t != d->end()) {
            if (t->is_array() && t->size() == 16 && std::all_of(t->begin(), t->end(), [](const json& v) { return v.is_number_integer(); })) {
                std::array<int, 16> codes{};
                for (std::size_t i = 0; i < 16; ++i)
                    codes[i] = (*t)[i].get<int>();
                set_threshold_codes(codes);
            } else {
                errors.push_back("digital: \"threshold_codes\" is not a list of 16 whole numbers");
            }
        }
    }
    auto b = root.find("buses");
    if (b == root.end())
        return;
    if (!b->is_array()) {
        errors.push_back("\"buses\" is not a list");
        return;
    }
    std::vector<SimBusStream> streams;
    for (const json& bus : *b) {
        SimBusStream s;
        std::string error;
        if (build(&bus, &s, &error))
            streams.push_back(std::move(s));
        else
            errors.push_back(error);
    }
    streams_ = std::move(streams);
    index();
}

void SimBusSignals::index() {
    drivers_.fill(Driver{});
    for (std::size_t k = 0; k < streams_.size(); ++k)
        for (std::size_t line = 0; line < streams_[k].inputs.size(); ++line) {
            Driver& d = drivers_[static_cast<std::size_t>(streams_[k].inputs[line])];
            if (d.stream < 0)
                d = {static_cast<int>(k), line};
        }
}

const SimBusStream* SimBusSignals::driving(int source, std::size_t* line) const {
    if (source < 0 || source >= kFirstDigital + kDigital)
        return nullptr;
    const Driver& d = drivers_[static_cast<std::size_t>(source)];
    if (d.stream < 0)
        return nullptr;
    if (line)
        *line = d.line;
    return &streams_[static_cast<std::size_t>(d.stream)];
}

std::uint16_t SimBusSignals::digital_word(std::int64_t t_ps) const {
    std::uint16_t w = 0;
    for (int i = 0; i < kDigital; ++i) {
        const Driver& d = drivers_[static_cast<std::size_t>(kFirstDigital + i)];
        if (d.stream >= 0 && streams_[static_cast<std::size_t>(d.stream)].level(d.line, t_ps))
            w = static_cast<std::uint16_t>(w | 1u << i);
    }
    return w;
}

std::uint16_t SimBusSignals::resting_word(int l8_code, int h8_code) const {
    if (!has_threshold_codes_)
        return 0;
    std::uint16_t w = 0;
    for (int i = 0; i < kDigital; ++i) {
        const Driver& d = drivers_[static_cast<std::size_t>(kFirstDigital + i)];
        const int code = i < 8 ? l8_code : h8_code;
        if (d.stream < 0 && code >= 0 && code < threshold_codes_[static_cast<std::size_t>(i)])
            w = static_cast<std::uint16_t>(w | 1u << i);
    }
    return w;
}

double SimBusSignals::analog_volts(int ch, std::int64_t t_ps) const {
    std::size_t line = 0;
    const SimBusStream* s = driving(ch, &line);
    if (!s)
        return 0.0;
    return s->volts(line, t_ps);
}

double SimBusStream::volts(std::size_t line, std::int64_t t_ps) const {
    if (line >= edges.size())
        return low_v;
    std::int64_t t = t_ps % period_ps;
    if (t < 0)
        t += period_ps;
    if (at_null(*this, line, t))
        return null_v;
    const auto& e = edges[line];
    const auto toggles = std::upper_bound(e.begin(), e.end(), t) - e.begin();
    const bool now = idle[line] != ((toggles & 1) != 0);
    double v = now ? high_v : low_v;
    // Inside an edge the line ramps linearly from the level it left.
    if (toggles > 0) {
        const double ramp = now ? rise_ps : fall_ps;
        const double since = static_cast<double>(t - e[static_cast<std::size_t>(toggles - 1)]);
        if (ramp > 0 && since < ramp) {
            const double from = now ? low_v : high_v;
            v = from + (v - from) * since / ramp;
        }
    }
    for (const SimBusRunt& r : runts) {
        if (r.line != line || r.width_ps <= 0)
            continue;
        const double d = std::fabs(static_cast<double>(t - r.at_ps));
        if (d < r.width_ps / 2.0) {
            const double frac = r.height * (1.0 - d / (r.width_ps / 2.0));
            v += (now ? -1.0 : 1.0) * frac * (high_v - low_v);
        }
    }
    return v;
}

std::vector<std::int64_t> SimBusSignals::frame_starts(int source, std::int64_t from_ps, std::int64_t to_ps) const {
    const SimBusStream* s = driving(source);
    return s ? repeat(source, s->frame_starts, from_ps, to_ps) : std::vector<std::int64_t>{};
}

std::vector<std::int64_t> SimBusSignals::repeat(int source, const std::vector<std::int64_t>& in_pass,
                                                std::int64_t from_ps, std::int64_t to_ps) const {
    std::vector<std::int64_t> out;
    const SimBusStream* s = driving(source);
    if (!s || in_pass.empty() || to_ps <= from_ps)
        return out;
    const std::int64_t p = s->period_ps;
    std::int64_t pass = from_ps >= 0 ? from_ps / p : -((-from_ps + p - 1) / p);
    for (; pass * p < to_ps; ++pass)
        for (std::int64_t f : in_pass) {
            const std::int64_t t = pass * p + f;
            if (t >= from_ps && t < to_ps)
                out.push_back(t);
        }
    return out;
}

} // namespace osc::sim
