#include "board/sim/fpga/SimBoardSignals.h"

#include "platform/sys_path.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <fstream>
#include <sstream>

namespace osc::sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct KindName {
    SignalKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {SignalKind::sine, "sine"},         {SignalKind::square, "square"}, {SignalKind::pulse, "pulse"},
    {SignalKind::triangle, "triangle"}, {SignalKind::noise, "noise"},   {SignalKind::dc, "dc"},
};
// Channel types that wire the channel to a generator output.
constexpr const char* kGeneratorOutputs[] = {"G1", "G2"};

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// std::floor without the library call: the same value for every double.
inline double exact_floor(double x) {
    if (!(x > -4e18 && x < 4e18))
        return std::floor(x);
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    if (t == x)
        return x;
    return t > x ? t - 1.0 : t;
}

constexpr std::int64_t kPsPerSecond = 1000000000000LL;

// The fraction of a period elapsed at t0_ps + dt_s, kept precise for long runs. The whole
// seconds' part is kept from the previous call, so a run of samples works it out once a second.
class CycleClock {
public:
    CycleClock(double f, double phase_deg) : f_(f), phase_turns_(phase_deg / 360.0) {}
    double at(std::int64_t t0_ps, double dt_s) {
        // A run of samples stays in one second: the division is done once for it.
        std::int64_t whole_s = whole_s_, rem_ps = t0_ps - whole_base_ps_;
        if (!have_ || t0_ps < 0 || whole_s_ < 0 || rem_ps < 0 || rem_ps >= kPsPerSecond) {
            whole_s = t0_ps / kPsPerSecond;
            rem_ps = t0_ps % kPsPerSecond;
        }
        if (!have_ || whole_s != whole_s_) {
            double c = f_ * static_cast<double>(whole_s);
            c -= exact_floor(c);
            whole_c_ = c;
            whole_s_ = whole_s;
            whole_base_ps_ = whole_s * kPsPerSecond;
            have_ = true;
        }
        double c = whole_c_;
        c += f_ * (static_cast<double>(rem_ps) * 1e-12 + dt_s) + phase_turns_;
        return c - exact_floor(c);
    }

private:
    double f_;
    double phase_turns_;
    bool have_ = false;
    std::int64_t whole_s_ = 0;
    std::int64_t whole_base_ps_ = 0;
    double whole_c_ = 0.0;
};

double cycle_fraction(double f, std::int64_t t0_ps, double dt_s, double phase_deg) {
    return CycleClock(f, phase_deg).at(t0_ps, dt_s);
}

// sin(2 pi c) for c in [0, 1] from Taylor polynomials on the nearest quarter period; within
// 1e-15 of the library's sin(2 pi c) (each polynomial's first left-out term is below 1e-16
// on |x| <= pi / 4).
inline double sin_turns(double c) {
    const double q = exact_floor(4.0 * c + 0.5);
    const double x = 2 * kPi * (c - 0.25 * q);
    const double x2 = x * x;
    // Only the polynomial the quarter needs.
    const int quarter = static_cast<int>(q) & 3;
    if ((quarter & 1) == 0) {
        const double s =
            x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 +
            x2 * (-1.0 / 39916800 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0))))))));
        return quarter == 0 ? s : -s;
    }
    const double k =
        1.0 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320 + x2 * (-1.0 / 3628800 +
        x2 * (1.0 / 479001600.0 + x2 * (-1.0 / 87178291200.0 + x2 * (1.0 / 20922789888000.0))))))));
    return quarter == 1 ? k : -k;
}

// A run of a sine's samples turned on from a few worked out whole: the samples on one ADC lane
// lie a fixed part of a period apart, so each is the one a lane's cycle before it turned by that
// part, and every kTurnRun-th is worked out afresh. out[k] = offset + half * sin(2 pi c_k), c_k as
// the clock gives it. Returns a bound of the values' distance from those of sin(2 pi c_k) in
// units of half, or a negative number (nothing written) when the run does not lend itself: too
// short, off the time line's start, across a whole second (the clock's fractions jump there), or
// too fast a wave for the bound to stay small.
constexpr std::size_t kTurnRun = 64;
constexpr std::size_t kTurnChains = 8;

double turned_sine_run(CycleClock& clock, double f, double phase_turns, std::int64_t sample0, std::int64_t step,
                       std::int64_t lane0, std::int64_t sample_ps, const std::array<double, 8>& lane_skew_s,
                       std::size_t n, double offset, double half, double* out) {
    if (n < 4 * kTurnRun || step <= 0 || sample_ps <= 0 || !(f > 0))
        return -1.0;
    const std::int64_t t_first = sample0 * sample_ps;
    const std::int64_t t_last = (sample0 + static_cast<std::int64_t>(n - 1) * step) * sample_ps;
    if (t_first < 0 || t_first / kPsPerSecond != t_last / kPsPerSecond)
        return -1.0;
    const std::int64_t lane_step = step % 8;
    const std::int64_t lanes = lane_step == 0 ? 1 : 8 / std::gcd<std::int64_t>(lane_step, 8);
    double d = f * (static_cast<double>(lanes * step * sample_ps) * 1e-12);
    d -= exact_floor(d);
    const double turn_s = std::sin(2 * kPi * d), turn_c = std::cos(2 * kPi * d);
    // The bound: the clock's own rounding of each fraction (a few units in the last place of
    // its largest term), the part of a period per turn rounded, the turns' rounding, and the
    // polynomial of the fresh samples; then doubled.
    double skew = 0.0;
    for (double x : lane_skew_s)
        skew = std::max(skew, std::fabs(x));
    constexpr double kEps = 0x1p-52;
    const double largest = 2.0 + f * (1.0 + skew) + std::fabs(phase_turns);
    const double clock_error = 8.0 * largest * kEps;
    const double part_error = 4.0 * (f * static_cast<double>(lanes * step * sample_ps) * 1e-12 + 1.0) * kEps;
    const double run = static_cast<double>(kTurnRun);
    const double bound =
        2.0 * (2 * kPi * (2.0 * clock_error + run * part_error) + run * 16.0 * kEps + 4e-15);
    if (!(bound < 1e-9))
        return -1.0;
    const std::int64_t first_lane = ((lane0 % 8) + 8) % 8;
    const auto stride = static_cast<std::size_t>(lanes);
    // Each turn waits for the one before it: a chain of them runs at the speed of its
    // multiplications' latency. So kTurnChains chains (a lane's runs, kTurnRun samples each)
    // turn side by side, each exactly as it would alone; the runs cut short at the end turn
    // one by one.
    std::size_t start[kTurnChains];
    double sv[kTurnChains], cv[kTurnChains];
    std::size_t chains = 0;
    const auto begin_chain = [&](std::size_t k, std::size_t lane, double* s, double* cc) {
        const std::int64_t sample = sample0 + static_cast<std::int64_t>(k) * step;
        const double c = clock.at(sample * sample_ps, lane_skew_s[lane]);
        *s = sin_turns(c);
        *cc = sin_turns(c + 0.25 < 1.0 ? c + 0.25 : c - 0.75);
    };
    const auto turn_all = [&] {
        for (std::size_t j = 0; j < kTurnRun; ++j) {
            const std::size_t at = j * stride;
            for (std::size_t g = 0; g < kTurnChains; ++g) {
                out[start[g] + at] = offset + half * sv[g] + 0.0;
                const double next = sv[g] * turn_c + cv[g] * turn_s;
                cv[g] = cv[g] * turn_c - sv[g] * turn_s;
                sv[g] = next;
            }
        }
        chains = 0;
    };
    const std::size_t whole_run = kTurnRun * stride;
    for (std::int64_t r = 0; r < lanes && r < static_cast<std::int64_t>(n); ++r) {
        const auto lane = static_cast<std::size_t>((first_lane + r * lane_step) % 8);
        for (auto k = static_cast<std::size_t>(r); k < n; k += whole_run) {
            if (k + (kTurnRun - 1) * stride < n) {
                start[chains] = k;
                begin_chain(k, lane, &sv[chains], &cv[chains]);
                if (++chains == kTurnChains)
                    turn_all();
                continue;
            }
            double s1 = 0.0, c1 = 0.0;
            begin_chain(k, lane, &s1, &c1);
            for (std::size_t i = k; i < n; i += stride) {
                out[i] = offset + half * s1 + 0.0;
                const double next = s1 * turn_c + c1 * turn_s;
                c1 = c1 * turn_c - s1 * turn_s;
                s1 = next;
            }
        }
    }
    // The whole runs left over from the last group of chains.
    for (std::size_t g = 0; g < chains; ++g) {
        double s1 = sv[g], c1 = cv[g];
        for (std::size_t j = 0, i = start[g]; j < kTurnRun; ++j, i += stride) {
            out[i] = offset + half * s1 + 0.0;
            const double next = s1 * turn_c + c1 * turn_s;
            c1 = c1 * turn_c - s1 * turn_s;
            s1 = next;
        }
    }
    return bound;
}

// Reads one numeric key when present; false (with an error) when it is not a finite number
// or breaks the limit the caller checks.
bool read_number(const nlohmann::json& obj, const char* key, double* out, std::vector<std::string>& errors,
                 const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end())
        return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        errors.push_back(where + ": \"" + key + "\" is not a number");
        return false;
    }
    *out = it->get<double>();
    return true;
}

} // namespace

SimBoardSignals::SimBoardSignals() {
    specs_[0].kind = SignalKind::sine;
    specs_[0].amplitude_v = 2.0;
    specs_[1].kind = SignalKind::square;
    specs_[1].amplitude_v = 2.0;
}

const char* SimBoardSignals::kind_name(SignalKind k) {
    if (k == SignalKind::generator)
        return "generator";
    for (const KindName& n : kKinds)
        if (n.kind == k)
            return n.name;
    return "dc";
}

void SimBoardSignals::set_channel(int ch, const SignalSpec& s) {
    if (ch >= 0 && ch < kChannels)
        specs_[static_cast<std::size_t>(ch)] = s;
}

bool SimBoardSignals::parse(const std::string& text) {
    errors_.clear();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        errors_.push_back(std::string("not JSON: ") + e.what());
        return false;
    }
    if (!doc.is_object()) {
        errors_.push_back("the top level is not an object");
        return false;
    }
    if (auto it = doc.find("seed"); it != doc.end()) {
        if (it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0))
            seed_ = it->get<std::uint64_t>();
        else
            errors_.push_back("\"seed\" is not a whole number >= 0");
    }
    if (auto gen = doc.find("generator"); gen != doc.end()) {
        if (!gen->is_object()) {
            errors_.push_back("\"generator\" is not an object");
        } else {
            double ohm = source_ohm_;
            if (read_number(*gen, "source_impedance", &ohm, errors_, "generator")) {
                if (ohm >= 0)
                    source_ohm_ = ohm;
                else
                    errors_.push_back("generator: \"source_impedance\" cannot be negative");
            }
        }
    }
    if (doc.contains("digital") || doc.contains("buses")) {
        auto buses = std::make_shared<SimBusSignals>(*buses_);
        buses->parse(&doc, errors_);
        buses_ = std::move(buses);
    }
    auto chans = doc.find("channels");
    if (chans == doc.end())
        return errors_.empty();
    if (!chans->is_object()) {
        errors_.push_back("\"channels\" is not an object");
        return false;
    }
    for (auto it = chans->begin(); it != chans->end(); ++it) {
        const std::string& name = it.key();
        int ch = -1;
        for (int c = 0; c < kChannels; ++c)
            if (name == "CH" + std::to_string(c + 1))
                ch = c;
        if (ch < 0) {
            errors_.push_back("unknown channel \"" + name + "\"");
            continue;
        }
        if (!it->is_object()) {
            errors_.push_back(name + ": not an object");
            continue;
        }
        const nlohmann::json& o = *it;
        SignalSpec s = specs_[static_cast<std::size_t>(ch)];
        bool ok = true;
        if (auto t = o.find("type"); t != o.end()) {
            bool known = false;
            if (t->is_string()) {
                for (const KindName& k : kKinds)
                    if (t->get<std::string>() == k.name) {
                        s.kind = k.kind;
                        known = true;
                    }
                for (int g = 0; g < 2; ++g)
                    if (t->get<std::string>() == kGeneratorOutputs[g]) {
                        s.kind = SignalKind::generator;
                        s.generator = g;
                        known = true;
                    }
            }
            if (!known) {
                errors_.push_back(name + ": unknown \"type\"");
                ok = false;
            }
        }
        ok = read_number(o, "frequency", &s.frequency_hz, errors_, name) && ok;
        ok = read_number(o, "amplitude", &s.amplitude_v, errors_, name) && ok;
        ok = read_number(o, "offset", &s.offset_v, errors_, name) && ok;
        ok = read_number(o, "phase", &s.phase_deg, errors_, name) && ok;
        ok = read_number(o, "duty", &s.duty_pct, errors_, name) && ok;
        ok = read_number(o, "noise", &s.noise_rms_v, errors_, name) && ok;
        if (auto h = o.find("harmonics"); h != o.end()) {
            std::vector<std::pair<int, double>> list;
            bool good = h->is_array();
            if (good)
                for (const nlohmann::json& pair : *h) {
                    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number()) {
                        good = false;
                        break;
                    }
                    const long long order = pair[0].get<long long>();
                    const double amp = pair[1].get<double>();
                    if (order < 1 || order > 1000 || !std::isfinite(amp) || amp < 0) {
                        good = false;
                        break;
                    }
                    list.emplace_back(static_cast<int>(order), amp);
                }
            if (good) {
                s.harmonics = std::move(list);
            } else {
                errors_.push_back(name + ": \"harmonics\" must be [order 1..1000, amplitude >= 0] pairs");
                ok = false;
            }
        }
        ok = read_number(o, "impedance", &s.input_ohm, errors_, name) && ok;
        if (auto d = o.find("dut"); d != o.end()) {
            const nlohmann::json& dj = *d;
            const std::string filter = dj.is_object() && dj.contains("filter") && dj["filter"].is_string()
                                           ? dj["filter"].get<std::string>()
                                           : std::string("?");
            if (filter == "none" || filter == "lowpass" || filter == "highpass") {
                s.dut = filter == "lowpass" ? DutFilter::lowpass : filter == "highpass" ? DutFilter::highpass : DutFilter::none;
                ok = read_number(dj, "fc", &s.dut_fc_hz, errors_, name) && ok;
                if (ok && !(s.dut_fc_hz > 0)) {
                    errors_.push_back(name + ": \"fc\" must be above 0");
                    ok = false;
                }
            } else {
                errors_.push_back(name + ": \"dut\" needs \"filter\" none, lowpass or highpass");
                ok = false;
            }
        }
        if (auto d = o.find("dead"); d != o.end()) {
            if (d->is_boolean()) {
                s.dead = d->get<bool>();
            } else {
                errors_.push_back(name + ": \"dead\" is not true or false");
                ok = false;
            }
        }
        if (ok && !(s.input_ohm > 0)) {
            errors_.push_back(name + ": \"impedance\" must be above 0");
            ok = false;
        }
        if (ok && !(s.frequency_hz > 0)) {
            errors_.push_back(name + ": \"frequency\" must be above 0");
            ok = false;
        }
        if (ok && (s.amplitude_v < 0 || s.noise_rms_v < 0)) {
            errors_.push_back(name + ": \"amplitude\" and \"noise\" cannot be negative");
            ok = false;
        }
        if (ok && (s.duty_pct < 0 || s.duty_pct > 100)) {
            errors_.push_back(name + ": \"duty\" lies outside 0..100");
            ok = false;
        }
        // A pulse without its own duty is a narrow one.
        if (ok && s.kind == SignalKind::pulse && o.find("duty") == o.end() &&
            specs_[static_cast<std::size_t>(ch)].kind != SignalKind::pulse)
            s.duty_pct = 10.0;
        if (ok)
            specs_[static_cast<std::size_t>(ch)] = s;
    }
    return errors_.empty();
}

bool SimBoardSignals::load() {
    std::ifstream in(sys_path(kPath));
    if (!in) {
        errors_.clear();
        return true;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str());
}

double SimBoardSignals::generator_share(const SignalSpec& s) const {
    return s.input_ohm / (s.input_ohm + source_ohm_);
}

void dut_response(DutFilter filter, double fc_hz, double f_hz, double* gain, double* phase_rad) {
    const double x = fc_hz > 0 ? f_hz / fc_hz : 0.0;
    const double m = 1.0 / std::sqrt(1.0 + x * x);
    switch (filter) {
    case DutFilter::lowpass:
        *gain = m;
        *phase_rad = -std::atan(x);
        break;
    case DutFilter::highpass:
        *gain = x * m;
        *phase_rad = kPi / 2 - std::atan(x);
        break;
    default:
        *gain = 1.0;
        *phase_rad = 0.0;
        break;
    }
}

SimBoardSignals::GeneratorPath SimBoardSignals::generator_path(const SignalSpec& s) const {
    GeneratorPath path;
    path.share = generator_share(s);
    if (!generator_ || s.dut == DutFilter::none)
        return path;
    // The wave about its mean scaled and shifted as the filter does at the output's
    // frequency; the mean passes with the filter's DC gain.
    path.filtered = true;
    const double f = generator_->frequency(s.generator);
    path.mean = generator_->mean_volts(s.generator);
    double p0 = 0, p = 0;
    dut_response(s.dut, s.dut_fc_hz, 0.0, &path.dc_gain, &p0);
    dut_response(s.dut, s.dut_fc_hz, f, &path.gain, &p);
    path.shift_ps = f > 0 ? static_cast<std::int64_t>(std::llround(p / (2 * kPi * f) * 1e12)) : 0;
    return path;
}

double SimBoardSignals::generator_volts(const SignalSpec& s, const GeneratorPath& path, std::int64_t t_ps) const {
    if (!generator_)
        return 0.0;
    if (!path.filtered)
        return generator_->volts(s.generator, t_ps) * path.share;
    const double wave = generator_->volts(s.generator, t_ps + path.shift_ps) - path.mean;
    return (path.mean * path.dc_gain + wave * path.gain) * path.share;
}

double SimBoardSignals::generator_volts(const SignalSpec& s, std::int64_t t_ps) const {
    return generator_volts(s, generator_path(s), t_ps);
}

double SimBoardSignals::clean_volts(int ch, std::int64_t t0_ps, double dt_s) const {
    if (buses_->drives_analog(ch))
        return buses_->analog_volts(ch, t0_ps + static_cast<std::int64_t>(std::llround(dt_s * 1e12)));
    const SignalSpec& s = channel(ch);
    const double a = s.amplitude_v;
    switch (s.kind) {
    case SignalKind::generator:
        return generator_volts(s, t0_ps + static_cast<std::int64_t>(std::llround(dt_s * 1e12)));
    case SignalKind::dc:
    case SignalKind::noise:
        return s.offset_v;
    default:
        break;
    }
    const double c = cycle_fraction(s.frequency_hz, t0_ps, dt_s, s.phase_deg);
    const double duty = s.duty_pct / 100.0;
    switch (s.kind) {
    case SignalKind::sine: {
        double v = s.offset_v + a / 2 * std::sin(2 * kPi * c);
        for (const auto& [order, amp] : s.harmonics)
            v += amp / 2 * std::sin(2 * kPi * order * c);
        return v;
    }
    case SignalKind::square:
        return s.offset_v + (c < duty ? a / 2 : -a / 2);
    case SignalKind::pulse:
        return s.offset_v + (c < duty ? a : 0.0);
    case SignalKind::triangle:
        // Rises from the bottom over the first half period, falls over the second.
        return s.offset_v + a * (c < 0.5 ? 2 * c - 0.5 : 1.5 - 2 * c);
    default:
        return s.offset_v;
    }
}

double SimBoardSignals::noise(int ch, std::uint64_t sample, double rms) const {
    if (rms <= 0)
        return 0;
    const std::uint64_t h1 = mix(seed_ ^ mix(static_cast<std::uint64_t>(ch) * 0x100000001B3ull ^ mix(sample)));
    const std::uint64_t h2 = mix(h1);
    // Box-Muller over two uniforms in (0, 1].
    const double u1 = (static_cast<double>(h1 >> 11) + 1.0) / 9007199254740992.0;
    const double u2 = static_cast<double>(h2 >> 11) / 9007199254740992.0;
    return rms * std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * kPi * u2);
}

double SimBoardSignals::volts(int ch, std::int64_t t0_ps, double dt_s, std::uint64_t sample) const {
    const SignalSpec& s = channel(ch);
    double v = clean_volts(ch, t0_ps, dt_s);
    if (s.kind == SignalKind::noise)
        v += noise(ch, sample, s.amplitude_v);
    return v + noise(ch, sample ^ 0x5A5A5A5A5A5A5A5Aull, s.noise_rms_v);
}

bool SimBoardSignals::plain_run(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane0,
                                std::int64_t sample_ps, const std::array<double, 8>& lane_skew_s, std::size_t n,
                                double* out, double* error) const {
    if (!plain_shape(ch))
        return false;
    const SignalSpec& s = channel(ch);
    // As volts() adds the noise it draws: none here.
    constexpr double kNoNoise = 0.0;
    const double a = s.amplitude_v;
    *error = 0.0;
    if (s.kind != SignalKind::sine && s.kind != SignalKind::square && s.kind != SignalKind::pulse &&
        s.kind != SignalKind::triangle) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = s.offset_v + kNoNoise;
        return true;
    }
    CycleClock clock(s.frequency_hz, s.phase_deg);
    const double duty = s.duty_pct / 100.0;
    std::int64_t sample = sample0;
    std::int64_t lane = ((lane0 % 8) + 8) % 8;
    const std::int64_t lane_step = ((step % 8) + 8) % 8;
    switch (s.kind) {
    case SignalKind::sine:
        *error = std::fabs(a / 2) * 1e-14;
        if (const double bound = turned_sine_run(clock, s.frequency_hz, s.phase_deg / 360.0, sample0, step, lane0,
                                                 sample_ps, lane_skew_s, n, s.offset_v, a / 2, out);
            bound >= 0) {
            *error = std::fabs(a / 2) * (bound + 1e-14);
            break;
        }
        for (std::size_t k = 0; k < n; ++k, sample += step, lane = (lane + lane_step) & 7) {
            const double c = clock.at(sample * sample_ps, lane_skew_s[static_cast<std::size_t>(lane)]);
            out[k] = s.offset_v + a / 2 * sin_turns(c) + kNoNoise;
        }
        break;
    case SignalKind::square:
    case SignalKind::pulse: {
        const double high = s.kind == SignalKind::square ? a / 2 : a, low = s.kind == SignalKind::square ? -a / 2 : 0.0;
        // Between two steps the samples read the same: from each sample worked out, those up
        // to a margin before the next step (whose cycles lie that far from it, far above the
        // rounding of a cycle) take its value. Lanes sampling at times of their own are
        // worked out one by one.
        const bool one_time = lane_step == 0 || std::all_of(lane_skew_s.begin(), lane_skew_s.end(),
                                                            [&](double t) { return t == lane_skew_s[0]; });
        const double per_sample = s.frequency_hz * static_cast<double>(step * sample_ps) * 1e-12;
        constexpr double kMargin = 1e-7;
        for (std::size_t k = 0; k < n; ++k, sample += step, lane = (lane + lane_step) & 7) {
            const double c = clock.at(sample * sample_ps, lane_skew_s[static_cast<std::size_t>(lane)]);
            const double v = s.offset_v + (c < duty ? high : low) + kNoNoise;
            out[k] = v;
            if (!one_time || !(per_sample > 0.0 && per_sample < 0.25))
                continue;
            const double room = ((c < duty ? duty : 1.0) - c - kMargin) / per_sample;
            if (!(room >= 2.0))
                continue;
            const auto same = std::min<std::size_t>(static_cast<std::size_t>(room) - 1, n - 1 - k);
            std::fill(out + k + 1, out + k + 1 + same, v);
            k += same;
            sample += static_cast<std::int64_t>(same) * step;
            lane = (lane + static_cast<std::int64_t>(same) * lane_step) & 7;
        }
        break;
    }
    default:  // triangle
        for (std::size_t k = 0; k < n; ++k, sample += step, lane = (lane + lane_step) & 7) {
            const double c = clock.at(sample * sample_ps, lane_skew_s[static_cast<std::size_t>(lane)]);
            out[k] = s.offset_v + a * (c < 0.5 ? 2 * c - 0.5 : 1.5 - 2 * c) + kNoNoise;
        }
        break;
    }
    return true;
}

void SimBoardSignals::volts_run(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane0,
                                std::int64_t sample_ps, const std::array<double, 8>& lane_skew_s, std::size_t n,
                                double* out) const {
    const SignalSpec& s = channel(ch);
    std::int64_t sample = sample0;
    std::int64_t lane = ((lane0 % 8) + 8) % 8;
    const std::int64_t lane_step = ((step % 8) + 8) % 8;
    if (s.kind != SignalKind::generator || buses_->drives_analog(ch)) {
        for (std::size_t k = 0; k < n; ++k, sample += step, lane = (lane + lane_step) & 7)
            out[k] = volts(ch, sample * sample_ps, lane_skew_s[static_cast<std::size_t>(lane)],
                           static_cast<std::uint64_t>(sample));
        return;
    }
    // As volts() works a generator channel out: the output through its path, then the noise.
    const GeneratorPath path = generator_path(s);
    for (std::size_t k = 0; k < n; ++k, sample += step, lane = (lane + lane_step) & 7) {
        const double dt_s = lane_skew_s[static_cast<std::size_t>(lane)];
        const double v =
            generator_volts(s, path, sample * sample_ps + static_cast<std::int64_t>(std::llround(dt_s * 1e12)));
        out[k] = v + noise(ch, static_cast<std::uint64_t>(sample) ^ 0x5A5A5A5A5A5A5A5Aull, s.noise_rms_v);
    }
}

const SignalSpec* SimBoardSignals::plain_shape(int ch) const {
    const SignalSpec& s = channel(ch);
    if (buses_->drives_analog(ch) || s.kind == SignalKind::generator || s.kind == SignalKind::noise ||
        !(s.noise_rms_v <= 0) || (s.kind == SignalKind::sine && !s.harmonics.empty()))
        return nullptr;
    return &s;
}

double SimBoardSignals::cycle_at(int ch, std::int64_t t0_ps, double dt_s) const {
    const SignalSpec& s = channel(ch);
    return cycle_fraction(s.frequency_hz, t0_ps, dt_s, s.phase_deg);
}

double SimBoardSignals::mean_volts(int ch) const {
    std::size_t line = 0;
    if (const SimBusStream* b = buses_->driving(ch, &line))
        return b->idle[line] ? b->high_v : b->low_v;
    const SignalSpec& s = channel(ch);
    const double duty = s.duty_pct / 100.0;
    switch (s.kind) {
    case SignalKind::generator:
        return generator_ ? generator_->mean_volts(s.generator) * generator_share(s) : 0.0;
    case SignalKind::square:
        return s.offset_v + s.amplitude_v * (duty - 0.5);
    case SignalKind::pulse:
        return s.offset_v + s.amplitude_v * duty;
    default:
        return s.offset_v;
    }
}

} // namespace osc::sim
