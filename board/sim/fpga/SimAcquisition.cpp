#include "board/sim/fpga/SimAcquisition.h"

#include "board/sim/fpga/SimAcquisitionCapture.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/sim/fpga/SimRecordLayout.h"
#include "platform/fpga_registers.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace osc::sim {
namespace {

constexpr std::uint16_t kRegFlow = fpga_reg::deep_data_flow;
constexpr std::uint16_t kRegGapLow = fpga_reg::deep_gapL, kRegGapHigh = fpga_reg::deep_gapH;
constexpr std::uint16_t kRegMode = fpga_reg::Acq_mod;
constexpr std::uint16_t kRegAverages = fpga_reg::average_num;
constexpr std::uint16_t kRegForce = fpga_reg::force_trig_timeover;
constexpr std::uint16_t kRegSingle = fpga_reg::single;
constexpr std::uint16_t kRegNormal = fpga_reg::trg_normal;
constexpr std::uint16_t kRegOpen = fpga_reg::opened_ch;
constexpr std::uint16_t kRegLaGroups = fpga_reg::la_ch_onoff;
constexpr std::uint32_t kFirBorder = 128;
constexpr double kClockWordRate = 156250000.0;

struct FlowRow {
    std::uint16_t code;
    std::uint32_t step;
};
constexpr FlowRow kFlow[] = {{1, 1}, {2, 2}, {4, 4}, {8, 5}, {16, 8}, {32, 10}, {64, 16}, {128, 20}, {256, 25}};

} // namespace

std::uint32_t flow_step_of_code(std::uint16_t code) {
    for (const FlowRow& r : kFlow)
        if (r.code == code)
            return r.step;
    return 1;
}

SimCaptureSettings read_capture_settings(const SimFpga& f, const SimAdcBridge& adc) {
    SimCaptureSettings s;
    s.adc_rate = adc.sample_rate();
    for (int ch : adc.routed_channels())
        if (ch >= 0 && ch <= 3)
            s.channel_mask = static_cast<std::uint8_t>(s.channel_mask | 1u << ch);
    // An ADC that was never routed (a bare test rig) samples every input.
    if (s.channel_mask == 0)
        s.channel_mask = 0xF;
    s.flow_step = flow_step_of_code(f.peek(kRegFlow));
    const std::uint32_t gap = f.peek(kRegGapLow) | static_cast<std::uint32_t>(f.peek(kRegGapHigh)) << 16;
    s.gap = gap == 0 ? 1 : gap;
    s.decimation = static_cast<std::uint64_t>(s.flow_step) * s.gap;
    s.mode = f.peek(kRegMode);
    s.averages = std::max<std::uint32_t>(1, f.peek(kRegAverages));
    s.fir = f.peek(SimAcquisition::kRegFirEn) != 0;
    s.border = s.fir ? kFirBorder : 0;
    const SimRecordLayout l = decode_record_layout(f);
    // The board holds up to 500M points a channel; the model stores a deeper record than it can
    // keep as every thin-th point, spaced as far apart in time.
    s.thin = std::max<std::uint32_t>(1, (l.depth + SimAcquisition::kMaxRecordPoints - 1) / SimAcquisition::kMaxRecordPoints);
    // The stored points are every thin-th one counted from the trigger. The first of them
    // lies at or before the record's first point and the last at or after its last (one more
    // than the depth over thin), so every point the program reads lies on or between stored
    // ones; a record stored from the thin-th point on read its first points as filler.
    s.depth = s.thin > 1 ? (l.depth + s.thin - 1) / s.thin + 1 : l.depth;
    // A filtered record spends the margin on its border.
    s.tail = s.fir ? 0 : (SimRecordLayout::kDepthMargin + s.thin - 1) / s.thin;
    s.decimation *= s.thin;
    const auto per_word = static_cast<std::int64_t>(s.adc_rate / kClockWordRate);
    // The board's time line counts picoseconds in 64 bits: a record and its trigger
    // distance stay well inside that, whatever the 32- and 48-bit registers hold.
    const double sample_ps = s.adc_rate > 0 ? 1e12 / s.adc_rate : 800.0;
    const double span = std::ldexp(1.0, 60) / sample_ps;
    const double max_decimation = std::max(1.0, span / std::max(1.0, static_cast<double>(s.record_points())));
    if (static_cast<double>(s.decimation) > max_decimation)
        s.decimation = static_cast<std::uint64_t>(max_decimation);
    const auto far = static_cast<std::int64_t>(std::min(std::ldexp(1.0, 36), span / static_cast<double>(s.decimation)));
    const std::int64_t trigger = l.trigger_index(per_word);
    const auto thin = static_cast<std::int64_t>(s.thin);
    // Rounded up: the stored point at the trigger's index is the trigger point, the one
    // before it thin points earlier, down to the first at or before the record's start.
    const std::int64_t stored_trigger = trigger >= 0 ? (trigger + thin - 1) / thin : -((-trigger) / thin);
    s.trigger_index = std::clamp<std::int64_t>(stored_trigger, -far, far) + s.border / 2;
    if (f.peek(kRegSingle) != 0)
        s.sweep = SimSweep::single;
    else if (f.peek(kRegNormal) != 0)
        s.sweep = SimSweep::normal;
    // Bit 0 forces the captures while it is set (the firmware holds it at 1 for a free-running
    // capture); the force key writes 3 and then 2, a pulse of bit 0 that leaves it clear.
    s.force = (f.peek(kRegForce) & 1u) != 0;
    s.la_groups = f.peek(kRegLaGroups) & 3u;
    return s;
}

SimAcquisition::SimAcquisition(SimFpga& fpga, SimReadPath& read_path, SimAdcBridge& adc,
                               const SimAdcCodeModel& codes)
    : fpga_(fpga), read_path_(read_path), adc_(adc), codes_(codes), trigger_(fpga) {
    auto wr = [this](std::uint16_t a, std::uint16_t v) { on_write(a, v); };
    auto rd = [this](std::uint16_t a) { return on_read(a); };
    for (std::uint16_t r : {kRegSysRst, kRegAcqEn, kRegClean, kRegRestart, kRegFirDin, kRegFirValid, kRegForce})
        fpga_.claim(r, r, nullptr, wr);
    fpga_.claim(kRegTrigState, kRegTrigState, rd, nullptr);
    fpga_.claim(kRegNewAcq, kRegNewAcq, rd, nullptr);
    fpga_.claim(kRegFinePos, kRegFinePos, rd, nullptr);
    for (int ch = 0; ch < 4; ++ch)
        for (std::uint16_t r : {kRegMean[ch], kRegMax[ch], kRegMin[ch]})
            fpga_.claim(r, r, rd, nullptr);
    // Whatever the registers say when the engine comes up.
    held_ = fpga_.peek(kRegSysRst) != 0;
    frozen_ = fpga_.peek(kRegAcqEn) != 0;
}

void SimAcquisition::set_signals(const SimBoardSignals& s) {
    std::lock_guard<std::mutex> lk(mtx_);
    signals_ = s;
}

SimBoardSignals SimAcquisition::signals() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return signals_;
}

void SimAcquisition::set_generator_source(GeneratorSource source) {
    std::lock_guard<std::mutex> lk(mtx_);
    generator_source_ = std::move(source);
}

void SimAcquisition::set_drain_hook(std::function<void()> drain) {
    std::lock_guard<std::mutex> lk(mtx_);
    drain_ = std::move(drain);
}

SimBoardSignals SimAcquisition::signals_for_capture() const {
    GeneratorSource source;
    std::function<void()> drain;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        source = generator_source_;
        drain = drain_;
    }
    if (drain)
        drain();
    std::shared_ptr<const SimGeneratorOutput> gen = source ? source() : nullptr;
    SimBoardSignals s = signals();
    s.set_generator(std::move(gen));
    return s;
}

void SimAcquisition::on_write(std::uint16_t addr, std::uint16_t value) {
    // Runs under the FPGA's lock.
    bool armed_now = false;
    {
        std::lock_guard<std::mutex> standing(standing_mtx_);
        std::lock_guard<std::mutex> lk(mtx_);
        const bool could = armed_ && !done_ && !held_ && !frozen_;
        switch (addr) {
        case kRegSysRst:
            if (value != 0) {
                held_ = true;
                ++generation_;
            } else if (held_) {
                // Released: capture starts afresh, whatever waited before is gone.
                held_ = false;
                done_ = false;
                single_done_ = false;
                armed_ = true;
                trig_bits_ = 0;
                ++generation_;
            }
            break;
        case kRegAcqEn:
            frozen_ = value != 0;
            if (frozen_)
                ++generation_;
            break;
        case kRegRestart:
            if (value != 0) {
                done_ = false;
                trig_bits_ = 0;
                armed_ = !single_done_;
                ++generation_;
            }
            break;
        case kRegClean:
            if (value != 0) {
                done_ = false;
                single_done_ = false;
                armed_ = true;
                trig_bits_ = 0;
                fine_pos_ = 0;
                mean_.fill(2048);
                max_.fill(2048);
                min_.fill(2048);
                level_records_.fill(nullptr);
                for (int ch = 0; ch < 4; ++ch)
                    read_path_.set_record(ch, SimRecordPtr{}, 0);
                ++generation_;
            }
            break;
        case kRegFirValid:
            if (value == 1) {
                loading_ = true;
                loading_taps_.clear();
            } else if (value == 0 && loading_) {
                loading_ = false;
                taps_ = loading_taps_;
            }
            break;
        case kRegFirDin:
            if (loading_)
                loading_taps_.push_back(value);
            break;
        case kRegForce:
            if (value & 1u)
                force_pulse_ = true;
            break;
        default:
            break;
        }
        armed_now = !could && armed_ && !done_ && !held_ && !frozen_;
    }
    // A write that armed a capture wakes the pacing, which sleeps while none can run.
    if (armed_now)
        fpga_.wake();
}

std::uint16_t SimAcquisition::on_read(std::uint16_t addr) {
    std::lock_guard<std::mutex> lk(mtx_);
    switch (addr) {
    case kRegNewAcq:
        return done_ ? 1 : 0;
    case kRegTrigState:
        if (done_)
            return trig_bits_;
        return armed_ && !held_ && !frozen_ ? 4 : 0;
    case kRegFinePos:
        return fine_pos_;
    default:
        break;
    }
    for (std::size_t ch = 0; ch < 4; ++ch) {
        if (addr != kRegMean[ch] && addr != kRegMax[ch] && addr != kRegMin[ch])
            continue;
        settle_levels(ch);
        return addr == kRegMean[ch] ? mean_[ch] : addr == kRegMax[ch] ? max_[ch] : min_[ch];
    }
    return 0;
}

void SimAcquisition::settle_levels(std::size_t ch) {
    if (!level_records_[ch])
        return;
    SimLevelSpan span;
    span.lo = level_lo_[ch];
    span.hi = level_hi_[ch];
    span.shift = level_shift_[ch];
    const SimChannelLevels l = levels_of(*level_records_[ch], span);
    mean_[ch] = l.mean;
    max_[ch] = l.max;
    min_[ch] = l.min;
    level_records_[ch].reset();
}

void SimAcquisition::set_records_for_open_channels_only(bool on) {
    std::lock_guard<std::mutex> lk(mtx_);
    open_only_ = on;
}

bool SimAcquisition::can_capture() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return armed_ && !done_ && !held_ && !frozen_;
}

namespace {
// Reads of the capture registers one attempt makes while control events keep voiding them.
constexpr int kSettingsReads = 4;
} // namespace

bool SimAcquisition::attempt(std::int64_t search_ps) {
    std::lock_guard<std::mutex> attempt_lk(attempt_mtx_);
    // The generator's words first: the wait for them can be long, and the settings the capture
    // runs with are the ones the registers hold after it.
    SimBoardSignals signals = signals_for_capture();

    SimCaptureSettings settings;
    std::uint64_t gen = 0;
    std::int64_t start_ps = 0;
    std::vector<std::uint16_t> taps;
    std::uint8_t recorded = 0xF;
    std::optional<CaptureStamp> replay;
    for (int reads = 1;; ++reads) {
        // Registers before the engine's lock (the FPGA's lock comes first). A control event
        // while they are read (the program's settings pass holds capture, writes its registers
        // and releases) may leave them of the settings before it: they are read again.
        const std::uint64_t seen = generation_.load();
        settings = read_capture_settings(fpga_, adc_);
        const auto open = static_cast<std::uint8_t>(fpga_.peek(kRegOpen) & 0xF);
        std::lock_guard<std::mutex> lk(mtx_);
        replay = replay_;
        if (!replay && !(armed_ && !done_ && !held_ && !frozen_))
            return false;
        if (!replay && generation_ != seen) {
            if (reads < kSettingsReads)
                continue;
            return false;
        }
        gen = generation_;
        if (!replay && force_pulse_) {
            settings.force = true;
            force_pulse_ = false;
        }
        start_ps = replay ? replay->start_ps : now_ps_;
        replay_.reset();
        taps = taps_;
        if (open_only_)
            recorded = open;
        break;
    }

    settings.block_budget = block_budget_.load();
    // A replay runs with the trigger history the frame had; the live history stays as it was.
    const CaptureStamp stamp{start_ps, trigger_.last_trigger_ps()};
    if (replay)
        trigger_.set_last_trigger(replay->last_trigger_ps);
    SimCaptureRun run(settings, signals, codes_, trigger_, taps);
    if (!replay)
        run.set_cancel([this, gen] { return generation_.load() != gen; });
    SimCaptureOutcome out = run.run(start_ps, search_ps, recorded);
    if (replay)
        trigger_.set_last_trigger(stamp.last_trigger_ps);

    RecordSink sink;
    std::function<void(const CaptureStamp&)> listener;
    std::array<SimRecordPtr, 4> shown;
    {
        // The records reach the read path under the engine's lock, so a reader that sees the
        // completion sees its records, and a clear or restart in between voids both.
        std::lock_guard<std::mutex> lk(mtx_);
        if (!replay)
            now_ps_ = std::max(now_ps_, out.end_ps);
        // A control write while the capture ran (hold, freeze, restart, clear) voids it; a
        // replay is the recorded frame whatever the controls did meanwhile.
        if (!out.completed || (!replay && gen != generation_))
            return false;
        // The read path addresses a record from its trigger point; an interpolating read
        // counts its offset in quarters of a clock word.
        read_path_.set_interp_offset_unit(settings.adc_rate / 156250000.0 * 0.25);
        read_path_.set_digital_record(std::move(out.digital), settings.trigger_index);
        read_path_.set_record_timing(out.first_point_ps, settings.point_ps());
        read_path_.set_record_thin(settings.thin);
        sink = sink_;
        for (std::size_t ch = 0; ch < 4; ++ch) {
            // One record, shared by the read path, the display engine and the levels.
            if (sink && (settings.channel_mask & recorded & (1u << ch)))
                shown[ch] = out.records[ch];
            if (settings.channel_mask & recorded & (1u << ch)) {
                level_records_[ch] = out.records[ch];
                level_lo_[ch] = out.levels.lo;
                level_hi_[ch] = out.levels.hi;
                level_shift_[ch] = out.levels.shift;
            } else if (level_records_[ch] && level_records_[ch]->is_whole()) {
                // A channel gone off keeps its levels, not its record.
                settle_levels(ch);
            }
            read_path_.set_record(static_cast<int>(ch), std::move(out.records[ch]), settings.trigger_index);
        }
        done_ = true;
        if (settings.sweep == SimSweep::single)
            single_done_ = true;
        trig_bits_ = out.info.triggered ? 2 : 1;
        fine_pos_ = out.info.fine_position;
        ++completions_;
        last_ = out.info;
        if (!replay)
            listener = capture_listener_;
    }
    if (sink) {
        const bool replayed = replay.has_value();
        sink(settings, shown, [this, gen, replayed](const std::function<void()>& count) {
            std::lock_guard<std::mutex> lk(standing_mtx_);
            if (!replayed && generation_.load() != gen)
                return false;
            count();
            return true;
        });
    }
    if (listener)
        listener(stamp);
    fpga_.raise_irq();
    return true;
}

void SimAcquisition::set_capture_listener(std::function<void(const CaptureStamp&)> listener) {
    std::lock_guard<std::mutex> lk(mtx_);
    capture_listener_ = std::move(listener);
}

void SimAcquisition::request_replay(const CaptureStamp& stamp) {
    std::lock_guard<std::mutex> lk(mtx_);
    replay_ = stamp;
    ++generation_;  // a capture running now is no longer what the next read must deliver
    fpga_.wake();
}

bool SimAcquisition::replay_pending() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return replay_.has_value();
}

void SimAcquisition::set_record_sink(RecordSink sink) {
    std::lock_guard<std::mutex> lk(mtx_);
    sink_ = std::move(sink);
}

void SimAcquisition::on_system_reset(std::uint16_t value) { on_write(kRegSysRst, value); }

double SimAcquisition::adc_rate() const { return adc_.sample_rate(); }

void SimAcquisition::scan_samples(int c, double t0_s, double dt_s, std::uint16_t* out, std::size_t n) const {
    if (c < 0 || c > 5) {
        std::fill(out, out + n, std::uint16_t{0});
        return;
    }
    codes_of(signals_for_capture(), c, t0_s, dt_s, out, n);
}

void SimAcquisition::input_codes(int c, double t0_s, double dt_s, std::uint16_t* out, std::size_t n) const {
    GeneratorSource source;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        source = generator_source_;
    }
    SimBoardSignals s = signals();
    s.set_generator(source ? source() : nullptr);
    codes_of(s, c, t0_s, dt_s, out, n);
}

void SimAcquisition::codes_of(const SimBoardSignals& s, int c, double t0_s, double dt_s, std::uint16_t* out,
                              std::size_t n) const {
    if (c < 0 || c > 5) {
        std::fill(out, out + n, std::uint16_t{0});
        return;
    }
    if (c >= 4) {
        // The digital groups: eight levels each.
        const int shift = c == 4 ? 0 : 8;
        for (std::size_t k = 0; k < n; ++k) {
            const auto t = static_cast<std::int64_t>(std::llround((t0_s + static_cast<double>(k) * dt_s) * 1e12));
            out[k] = static_cast<std::uint16_t>((s.buses()->digital_word(t) >> shift) & 0xFF);
        }
        return;
    }
    // The front end as it stands, read once for the whole block.
    SimAdcTransfer t = codes_.transfer(c);
    t.dead = s.channel(c).dead;
    const double mean = s.mean_volts(c);
    const auto t0_ps = static_cast<std::int64_t>(std::llround(t0_s * 1e12));
    const auto first = dt_s > 0 ? static_cast<std::uint64_t>(std::llround(t0_s / dt_s)) : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double v = s.volts(c, t0_ps, static_cast<double>(k) * dt_s, first + k);
        out[k] = static_cast<std::uint16_t>(
            SimAdcCodeModel::code(t, v - mean, mean, static_cast<std::int64_t>(first + k)));
    }
}

bool SimAcquisition::complete_acquisition() { return attempt(kAutoTimeoutPs); }

std::uint64_t SimAcquisition::completions() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return completions_;
}

SimCaptureInfo SimAcquisition::last_capture() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return last_;
}

std::vector<std::uint16_t> SimAcquisition::record(int ch) const {
    std::lock_guard<std::mutex> lk(mtx_);
    std::int64_t origin = 0;
    return ch >= 0 && ch < 4 ? read_path_.record(ch, &origin) : std::vector<std::uint16_t>{};
}

std::vector<std::uint16_t> SimAcquisition::fir_taps() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return taps_;
}

void SimAcquisition::start_realtime() {
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (realtime_)
            return;
        realtime_ = true;
        rt_origin_ns_ = osc::mono_ns();
        rt_next_ns_ = rt_origin_ns_;
    }
    fpga_.add_timed_tick([this](SimFpga&) { return realtime_tick(); });
}

std::int64_t SimAcquisition::realtime_tick() {
    const std::int64_t now = osc::mono_ns();
    // The settings the next capture runs with (registers before the engine's lock).
    const SimCaptureSettings s = read_capture_settings(fpga_, adc_);
    const auto open = static_cast<std::uint8_t>(fpga_.peek(kRegOpen) & 0xF);
    // One capture per record time at most, kMinPeriodMs apart at least (kIdlePeriodMs while
    // nothing is shown: a capture that records nothing, no channel open on the screen, renews
    // no trace, and a few a second keep the trigger status current). Settings of a shorter
    // record time shorten the wait: after a capture at 1000 s/div the program's change to a
    // fast time base re-arms at once, and waiting out the old record time (hours) left it
    // without a record.
    auto period_after_capture = [&](bool open_only) {
        const bool shown = !open_only || open != 0 || s.la_groups != 0;
        const auto record_ns = static_cast<std::int64_t>(s.point_ps() * s.record_points() / 1000.0);
        return std::max<std::int64_t>((shown ? kMinPeriodMs : kIdlePeriodMs) * 1000000, record_ns);
    };
    bool open_only = false;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (!realtime_)
            return SimFpga::kNothingDue;
        open_only = open_only_;
        // A wait that found no trigger waits out the time it searched.
        const std::int64_t due =
            rt_done_ns_ >= 0 ? rt_done_ns_ + std::min(rt_wait_ns_, period_after_capture(open_only)) : rt_next_ns_;
        if (now < due)
            return due - now;
        // The signal keeps running while nothing is captured.
        now_ps_ = std::max(now_ps_, (now - rt_origin_ns_) * 1000);
    }
    if (replay_pending()) {
        attempt(kAutoTimeoutPs);
        return 0;
    }
    // Until the program re-arms (a control write wakes the pacing), there is nothing to do.
    if (!can_capture())
        return SimFpga::kNothingDue;
    const bool done = attempt(kAutoTimeoutPs);
    std::lock_guard<std::mutex> lk(mtx_);
    if (done) {
        rt_done_ns_ = now;
        rt_wait_ns_ = period_after_capture(open_only);
        return rt_wait_ns_;
    }
    rt_done_ns_ = -1;
    rt_next_ns_ = now + kAutoTimeoutPs / 1000;
    return kAutoTimeoutPs / 1000;
}

SimAcquisition& sim_acquisition() {
    // Lives for the process: the FPGA's pacing thread may tick it until the very end.
    static SimAcquisition* engine = [] {
        auto* codes = new SimAdcCodeModel(sim_front_end(), &sim_adc_bridge());
        // The running program's board is the one its default calibration image was made for:
        // a fresh root has no calibration of its own, and an input at 0 V must show at the
        // channel's zero marker as on a calibrated instrument.
        codes->use_exact_defaults(true);
        auto* e = new SimAcquisition(sim_fpga(), sim_read_path(), sim_adc_bridge(), *codes);
        e->set_records_for_open_channels_only(true);
        SimBoardSignals s;
        if (!s.load())
            for (const std::string& err : s.errors())
                std::fprintf(stderr, "%s: %s\n", SimBoardSignals::kPath, err.c_str());
        e->set_signals(s);
        return e;
    }();
    return *engine;
}

} // namespace osc::sim
