#include "board/sim/fpga/SimAcquisitionTrigger.h"

#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimFpga.h"

#include <algorithm>
#include <cmath>

namespace osc::sim {
namespace {

constexpr double kHoldoffCountPs = 3200.0;

// Types the trigger block evaluates on the samples of its source alone; the others that
// it evaluates on samples may look at every channel.
bool single_source_type(std::uint16_t type) {
    switch (static_cast<SimTriggerType>(type)) {
    case SimTriggerType::Edge:
    case SimTriggerType::Pulse:
    case SimTriggerType::Slope:
    case SimTriggerType::Runt:
    case SimTriggerType::Window:
    case SimTriggerType::Timeout:
    case SimTriggerType::NthEdge:
        return true;
    default:
        return false;
    }
}

bool sample_type(std::uint16_t type) {
    return type <= static_cast<std::uint16_t>(SimTriggerType::Pattern) &&
           type != static_cast<std::uint16_t>(SimTriggerType::Video);
}

} // namespace

SimAcquisitionTrigger::SimAcquisitionTrigger(const SimFpga& fpga) : fpga_(fpga), stream_(fpga) {}

void SimAcquisitionTrigger::configure(const std::array<std::uint16_t, 4>& ac_reference) {
    settings_ = decode_trigger_settings(fpga_);
    reference_ = ac_reference;
    frames_ = !sample_type(settings_.type_code);
    const bool analog_source = settings_.source < 4;
    const bool digital_source = settings_.source >= 4 && settings_.source < 20;
    if (frames_ || single_source_type(settings_.type_code)) {
        mask_ = analog_source ? static_cast<std::uint8_t>(1u << settings_.source) : 0;
        digital_ = buses_ && digital_source;
    } else {
        mask_ = 0xF;
        digital_ = buses_ != nullptr;
    }
    bus_ = decode_bus_trigger(fpga_);
    events_.clear();
    if (const SimBusStream* stream = frames_ && buses_ ? buses_->driving(settings_.source) : nullptr)
        events_ = bus_.known ? bus_trigger_events(bus_, *stream) : stream->frame_starts;
    restart();
}

void SimAcquisitionTrigger::restart() {
    stream_.restart();
    prev_.reset();
}

double SimAcquisitionTrigger::holdoff_ps() const { return static_cast<double>(settings_.holdoff) * kHoldoffCountPs; }

std::optional<SimEdgeComparator> SimAcquisitionTrigger::edge_comparator(double period_ps) const {
    const std::uint8_t src = settings_.source;
    if (settings_.type_code != static_cast<std::uint16_t>(SimTriggerType::Edge) || src >= 4 ||
        !(mask_ & (1u << src)) || digital_ || (fpga_.peek(SimTriggerReg::kRectEnable) & 3u) != 0)
        return std::nullopt;
    // As the trigger block's lane of the source compares it.
    SimEdgeComparator e;
    e.channel = src;
    if (settings_.ac_path()) {
        e.offset = reference_[src];
        e.level = static_cast<std::int16_t>(settings_.level0[src]);
    } else {
        e.level = settings_.level0[src];
    }
    e.hysteresis = std::max<std::int32_t>(0, settings_.gate_width[src]);
    e.slope = settings_.slope;
    e.history = stream_.history(period_ps);
    return e;
}

bool SimAcquisitionTrigger::feed(const std::array<const std::uint16_t*, 4>& codes, std::size_t n, double period_ps,
                                 SimTriggerHit* hit, std::int64_t t0_ps) {
    if (n == 0 || !searches())
        return false;
    SimTriggerInput in;
    for (std::size_t ch = 0; ch < 4; ++ch) {
        if (codes[ch] && (mask_ & (1u << ch)))
            in.analog[ch] = codes[ch];
        in.zero_code[ch] = reference_[ch];
    }
    in.count = n;
    in.sample_period_ps = period_ps;
    if (digital_) {
        words_.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            words_[i] = buses_->digital_word(t0_ps + static_cast<std::int64_t>(std::llround(static_cast<double>(i) * period_ps)));
        in.digital = words_.data();
    }
    if (frames_ && buses_ && buses_->driving(settings_.source) && period_ps > 0) {
        const auto to = t0_ps + static_cast<std::int64_t>(std::llround(static_cast<double>(n) * period_ps));
        for (std::int64_t t : buses_->repeat(settings_.source, events_, t0_ps, to)) {
            const auto i = static_cast<std::size_t>(std::ceil(static_cast<double>(t - t0_ps) / period_ps));
            if (i < n)
                in.frame_starts.push_back(i);
        }
    } else if (frames_ && in.analog[settings_.source]) {
        const std::uint16_t* c = in.analog[settings_.source];
        const std::uint16_t word = settings_.level0[settings_.source];
        const int level = settings_.ac_path() ? reference_[settings_.source] + static_cast<std::int16_t>(word) : word;
        for (std::size_t i = 0; i < n; ++i) {
            if (prev_ && *prev_ < level && c[i] >= level)
                in.frame_starts.push_back(i);
            prev_ = c[i];
        }
    }
    const SimTriggerResult r = stream_.feed(in);
    if (!r.found)
        return false;
    hit->index = r.index;
    hit->fine = r.fine;
    return true;
}

} // namespace osc::sim
