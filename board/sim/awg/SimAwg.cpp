#include "board/sim/awg/SimAwg.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace osc::sim {
namespace {

constexpr std::uint64_t kMask48 = 0xFFFFFFFFFFFFull;
constexpr double kW = 281474976710656.0;
constexpr double kClockHz = 250000000.0;
constexpr std::int64_t kClockPs = 4000;
constexpr double kAmpStepHz = 61035.15625;
constexpr double kFullScale[4] = {6.0, 1.2, 0.24, 0.048};
constexpr double kOffsetStep = 0.001;
constexpr double kFineStep = 1.964636542239686e-05;

constexpr int kAddress = 880, kChannelSelect = 980, kTableReset = 984, kTableDescriptor = 986, kTableData = 988;
constexpr int kOffsetStrobe = 990, kOffsetData = 992, kGenStrobe = 994, kGenData = 996;
constexpr int kFrequency = 898, kPhase = 910, kWaveSource = 930, kAttenuator = 932, kOutputSwitch = 934;
constexpr int kAmpScale = 936, kInvert = 938, kRiseEnd = 940, kFallStart = 946, kFallEnd = 952;
constexpr int kOutputType = 896, kModFrequency = 914, kModAmount = 922;
constexpr int kModFull = 16383;
constexpr int kModShift = 38;  // top 10 of the 48 accumulator bits index the 1024 samples
// Ports of the offset bridge: (coarse, fine) per channel.
constexpr int kCoarsePort[2] = {1, 2};
constexpr int kFinePort[2] = {0, 3};

struct Output {
    bool on = false;
    bool invert = false;
    bool table_mode = true;
    std::uint64_t step = 0;         // accumulator step per clock
    std::uint64_t phase = 0;        // added to the accumulator
    double half_vpp = 0;
    double offset = 0;
    std::vector<std::int16_t> table;
    std::uint64_t rise_end = 0, fall_start = 0, fall_end = 0;
    double mean_wave = 0;           // mean of the wave in -1..1
    // Modulation: 0 none, 1 AM, 2 FM; the modulating table played at mod_step per clock.
    int mod_type = 0;
    std::vector<std::uint16_t> mod;
    std::uint64_t mod_step = 0;
    double depth = 0;               // AM: share of the envelope the table moves (1 = 100 %)
    double mean_envelope = 1;
    // FM: frequency offset of each table sample and the carrier cycles gained before it,
    // over one modulating period (cycles_per_period in all).
    std::vector<double> dev_hz;
    std::vector<double> cycles_before;
    double cycles_per_period = 0;
    double seg_s = 0;               // one table sample's time

    double envelope(std::uint64_t mod_acc) const {
        if (mod_type != 1 || mod.empty())
            return 1.0;
        return (1 - depth) + depth * mod[static_cast<std::size_t>(mod_acc >> kModShift)] / double(kModFull);
    }

    double wave(std::uint64_t ph) const {
        if (table_mode)
            return table.empty() ? 0.0 : table[static_cast<std::size_t>(ph >> 36)] / 32767.0;
        const double p = static_cast<double>(ph);
        if (ph < rise_end)
            return -1.0 + 2.0 * p / static_cast<double>(rise_end);
        if (ph < fall_start)
            return 1.0;
        if (ph < fall_end)
            return 1.0 - 2.0 * (p - static_cast<double>(fall_start)) / static_cast<double>(fall_end - fall_start);
        return -1.0;
    }
};

class AwgOutput : public SimGeneratorOutput {
public:
    std::array<Output, 2> out;

    double volts(int g, std::int64_t t_ps) const override {
        const Output& o = out[static_cast<std::size_t>(g & 1)];
        if (!o.on)
            return 0.0;
        std::int64_t clocks = t_ps / kClockPs;
        if (t_ps < 0 && t_ps % kClockPs != 0)
            --clocks;
        // Modulo 2^48 the product of the two's-complement clock count is exact.
        const std::uint64_t acc = static_cast<std::uint64_t>(clocks) * o.step;
        std::uint64_t ph = (acc + (o.phase << 16)) & kMask48;
        const std::uint64_t mod_acc = (static_cast<std::uint64_t>(clocks) * o.mod_step) & kMask48;
        if (o.mod_type == 2 && o.mod_step && !o.dev_hz.empty()) {
            // The phase the deviation added: whole modulating periods, the samples before
            // this one, and this sample's share.
            const __int128 total = static_cast<__int128>(clocks) * static_cast<__int128>(o.mod_step);
            __int128 periods = total >> 48;  // floor, also for negative times
            const std::size_t j = static_cast<std::size_t>(mod_acc >> kModShift);
            const double in_seg = static_cast<double>(mod_acc & ((1ull << kModShift) - 1)) / double(1ull << kModShift);
            double extra = static_cast<double>(periods) * o.cycles_per_period + o.cycles_before[j] +
                           o.dev_hz[j] * in_seg * o.seg_s;
            extra -= std::floor(extra);
            ph = (ph + static_cast<std::uint64_t>(extra * kW)) & kMask48;
        }
        const double w = o.wave(ph) * o.envelope(mod_acc);
        return o.offset + (o.invert ? -w : w) * o.half_vpp;
    }

    double frequency(int g) const override {
        const Output& o = out[static_cast<std::size_t>(g & 1)];
        return o.on ? static_cast<double>(o.step) / static_cast<double>(kMask48 + 1) * (1e12 / kClockPs) : 0.0;
    }

    double mean_volts(int g) const override {
        const Output& o = out[static_cast<std::size_t>(g & 1)];
        if (!o.on)
            return 0.0;
        const double m = o.mean_wave * (o.mod_type == 1 ? o.mean_envelope : 1.0);
        return o.offset + (o.invert ? -m : m) * o.half_vpp;
    }
};

} // namespace

std::uint16_t SimAwg::reg(int ch, int r) const {
    std::lock_guard<std::mutex> lk(mtx_);
    if (r < 0 || r >= static_cast<int>(ch_[0].regs.size()))
        return 0;
    return ch_[static_cast<std::size_t>(ch & 1)].regs[static_cast<std::size_t>(r)];
}

std::uint64_t SimAwg::wide(int ch, int r, int n) const {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 16 | reg(ch, r + 2 * i);
    return v;
}

std::vector<std::uint32_t> SimAwg::words() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return words_;
}

int SimAwg::protocol_errors() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return protocol_errors_;
}

int SimAwg::offset_coarse(int ch) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return ports_[static_cast<std::size_t>(kCoarsePort[ch & 1])];
}

int SimAwg::offset_fine(int ch) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return ports_[static_cast<std::size_t>(kFinePort[ch & 1])];
}

void SimAwg::drop_logs() {
    std::vector<std::uint16_t>().swap(gen_dac_);
    std::vector<std::uint32_t>().swap(words_);
}

std::vector<std::uint16_t> SimAwg::gen_dac_words() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return gen_dac_;
}

std::vector<std::int16_t> SimAwg::base_table(int ch) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return ch_[static_cast<std::size_t>(ch & 1)].base;
}

std::vector<std::uint16_t> SimAwg::amp_table(int ch) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return ch_[static_cast<std::size_t>(ch & 1)].amp;
}

void SimAwg::reset() {
    std::lock_guard<std::mutex> lk(mtx_);
    ch_ = {};
    selected_ = 0;
    address_ = -1;
    protocol_errors_ = 0;
    table_reset_ = offset_strobe_ = gen_strobe_ = {-1, -1, -1};
    table_type_ = table_ch_ = 0;
    table_pos_ = 0;
    offset_data_ = gen_data_ = 0;
    ports_.fill(2048);
    gen_dac_.clear();
    words_.clear();
    ++version_;
}

void SimAwg::receive(const std::uint8_t* tx, std::size_t len, std::uint8_t*) {
    for (std::size_t i = 0; i + 4 <= len; i += 4) {
        const auto r = static_cast<std::uint16_t>(tx[i] | tx[i + 1] << 8);
        const auto v = static_cast<std::uint16_t>(tx[i + 2] | tx[i + 3] << 8);
        if (logging())
            append_bounded(words_, static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(v) << 16, kWordLogLimit);
        write(r, v);
    }
    ++version_;
}

void SimAwg::strobe(std::array<int, 3>& seq, int value) {
    seq[0] = seq[1];
    seq[1] = seq[2];
    seq[2] = value;
}

void SimAwg::write(std::uint16_t r, std::uint16_t v) {
    if (r == kAddress) {
        address_ = v;
        return;
    }
    if (!(address_ >= 0 && (r == address_ || r == address_ + 2 || r == address_ + 4)))
        ++protocol_errors_;
    switch (r) {
    case kChannelSelect:
        selected_ = v & 1;
        if (v > 1)
            ++protocol_errors_;
        return;
    case kTableReset:
        strobe(table_reset_, v);
        if (table_reset_ == std::array<int, 3>{1, 0, 1})
            table_pos_ = 0;
        return;
    case kTableDescriptor:
        table_type_ = v & 0x0F;
        table_ch_ = (v & 0x10) ? 1 : 0;
        return;
    case kTableData: {
        Channel& c = ch_[static_cast<std::size_t>(table_ch_)];
        if (table_type_ == 0 && table_pos_ < c.base.size())
            c.base[table_pos_] = static_cast<std::int16_t>(v);
        else if (table_type_ == 1 && table_pos_ < c.mod.size())
            c.mod[table_pos_] = static_cast<std::int16_t>(v);
        else if (table_type_ == 3 && table_pos_ < c.amp.size())
            c.amp[table_pos_] = v;
        ++table_pos_;
        return;
    }
    case kOffsetData:
        offset_data_ = v;
        return;
    case kOffsetStrobe:
        strobe(offset_strobe_, v);
        if (offset_strobe_ == std::array<int, 3>{0, 1, 0} && !(offset_data_ & 0x8000))
            ports_[static_cast<std::size_t>((offset_data_ >> 12) & 7)] = offset_data_ & 0x0FFF;
        return;
    case kGenData:
        gen_data_ = v;
        return;
    case kGenStrobe:
        strobe(gen_strobe_, v);
        if (gen_strobe_ == std::array<int, 3>{0, 1, 0})
            if (logging())
                append_bounded(gen_dac_, gen_data_, kWordLogLimit);
        return;
    default:
        if (r < ch_[0].regs.size())
            ch_[static_cast<std::size_t>(selected_)].regs[r] = v;
        return;
    }
}

std::shared_ptr<const SimGeneratorOutput> SimAwg::output() const {
    std::lock_guard<std::mutex> lk(mtx_);
    if (cached_ && cached_version_ == version_)
        return cached_;
    auto out = std::make_shared<AwgOutput>();
    for (int g = 0; g < 2; ++g) {
        const Channel& c = ch_[static_cast<std::size_t>(g)];
        auto w = [&](int r, int n) {
            std::uint64_t v = 0;
            for (int i = n - 1; i >= 0; --i)
                v = v << 16 | c.regs[static_cast<std::size_t>(r + 2 * i)];
            return v;
        };
        Output& o = out->out[static_cast<std::size_t>(g)];
        o.on = c.regs[kOutputSwitch] != 0;
        o.invert = c.regs[kInvert] != 0;
        o.table_mode = c.regs[kWaveSource] == 0;
        o.step = w(kFrequency, 3);
        o.phase = w(kPhase, 2);
        const int range = c.regs[kAttenuator] & 3;
        const double f = static_cast<double>(o.step) * kClockHz / kW;
        const auto j = static_cast<std::size_t>(std::clamp(std::lround(f / kAmpStepHz), 0L, 1023L));
        const double gain = c.amp[j] / 65535.0;
        o.half_vpp = c.regs[kAmpScale] / 65535.0 * kFullScale[range] * gain / 2;
        const int coarse = ports_[static_cast<std::size_t>(kCoarsePort[g])];
        const int fine = ports_[static_cast<std::size_t>(kFinePort[g])];
        const int k = coarse - 2048, rr = fine - coarse;
        o.offset = (k * kOffsetStep + rr * kFineStep) * ((range & 1) ? 0.4 : 2.0);
        if (o.table_mode) {
            o.table = c.base;
            o.mean_wave = std::accumulate(c.base.begin(), c.base.end(), 0.0) / (32767.0 * c.base.size());
        } else {
            o.rise_end = w(kRiseEnd, 3);
            o.fall_start = std::max(w(kFallStart, 3), o.rise_end);
            o.fall_end = std::max(w(kFallEnd, 3), o.fall_start);
            const double high = static_cast<double>(o.fall_start - o.rise_end);
            const double low = kW - static_cast<double>(o.fall_end);
            o.mean_wave = (high - low) / kW;
        }
        const int type = c.regs[kOutputType];
        o.mod_step = w(kModFrequency, 3);
        if ((type == 1 || type == 2) && o.mod_step) {
            o.mod_type = type;
            o.mod.assign(c.mod.begin(), c.mod.end());
            for (std::uint16_t& m : o.mod)
                m = std::min<std::uint16_t>(m, kModFull);
            const double amount = static_cast<double>(w(kModAmount, 3));
            if (type == 1) {
                o.depth = amount / double(1ull << 47);
                const double mean_m = std::accumulate(o.mod.begin(), o.mod.end(), 0.0) / (kModFull * double(o.mod.size()));
                o.mean_envelope = (1 - o.depth) + o.depth * mean_m;
            } else {
                const double dev = amount * kClockHz / kW;  // peak to peak
                const double mod_hz = static_cast<double>(o.mod_step) * kClockHz / kW;
                o.seg_s = 1.0 / mod_hz / double(o.mod.size());
                o.dev_hz.resize(o.mod.size());
                o.cycles_before.resize(o.mod.size());
                double cycles = 0;
                for (std::size_t j = 0; j < o.mod.size(); ++j) {
                    o.dev_hz[j] = dev * (o.mod[j] / double(kModFull) - 0.5);
                    o.cycles_before[j] = cycles;
                    cycles += o.dev_hz[j] * o.seg_s;
                }
                o.cycles_per_period = cycles;
            }
        }
    }
    cached_ = out;
    cached_version_ = version_;
    return cached_;
}

SimAwg& sim_awg() {
    // Lives for the process, like the link it serves. It keeps no word log: nothing in the
    // program reads it, and every register query writes the output type of both channels
    // (four words), which a log would keep up to its bound.
    static SimAwg* g = [] {
        auto* a = new SimAwg();
        a->set_logging(false);
        return a;
    }();
    return *g;
}

} // namespace osc::sim
