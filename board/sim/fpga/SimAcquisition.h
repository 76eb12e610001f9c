#pragma once
// The acquisition engine of the simulated FPGA. It samples the board's test signals
// (SimBoardSignals) through the front end's closed loop (SimAdcCodeModel) at the ADC's
// rate and routing, waits for the trigger, decimates, and leaves one DDR record per sampled
// channel in the read path, then reports the completion in the status registers and with
// one interrupt.
//
// What it reads, at the start of each capture:
//   rate and routing   ADC channel mode (50) and the ADC's input routing
//   decimation         flow code (74: 1, 2, 4, 8, 16, 32, 64, 128, 256 step 1, 2, 4, 5, 8,
//                      10, 16, 20, 25 samples) times deep_gap (76, 78; 0 counts as 1)
//   mode               Acq_mod (80): 0 sample, 4 peak (min, max pairs), 1 high resolution
//                      (block mean), 2 average of average_num (168) captures
//   filter             fir_en (838): the taps loaded through 846 (1 opens, 0 closes) and 844
//                      filter the codes shifted left by 4, and the record grows by 128 points;
//                      the filtered record leads by 59 points (the firmware reads it 59
//                      points early)
//   record             depth (160, 784) - 128 points; the trigger index from the pre-trigger
//                      depth and trigger delay (SimRecordLayout), 64 points further in with
//                      the filter's margin
//   sweep              single (282), trg_normal (284), neither: AUTO (an untriggered capture
//                      once the auto time-out passes); force_trig_timeover (250) captures at
//                      once without waiting for the trigger
//   digital            la_ch_onoff (114): the groups of D0-D15 recorded beside the analog
//                      channels, one 16-bit word per point (bit i = D<i>) from the bus
//                      generators; the trigger sees the digital inputs and the buses' frames
// Control: acq_en (142) 1 freezes the DDR, 0 lets capture run; restart_acquire (780) 1
// re-arms and clears the completion; sys_rst (2) non-zero holds capture, and its release
// starts afresh; ACQ_CLEAN (352) 1 clears records and status. After a single-sweep capture
// only a release of sys_rst or a clear re-arms.
// Completion: new_acq (4912) 1, trig_state (4908: bit 1 triggered, bit 0 auto; bit 2 while
// armed and waiting), insert_trg_pos (4992: where between the record point before the
// trigger point and the trigger point the crossing lay, in hundredths), per channel mean
// (4930, 4932, 5132, 5134), max (4934..4940) and min (5016..5022) as 12-bit codes; then one
// interrupt.
//
// The DDR record of a channel has the trigger point at index trigger_index; the read path
// addresses the record relative to it (offset 0 = trigger point).
//
// Pacing: tests call complete_acquisition(); the program calls start_realtime(), after
// which the FPGA's pacing ticks capture at most once per record time and never closer than
// kMinPeriodMs (kIdlePeriodMs while they record nothing), on a signal time that follows the
// real one, and only once the program has taken the last completion (restart_acquire). A
// settings change to a shorter record time shortens the wait (a faster time base does not wait
// out a record of the slower one). The pacing sleeps until the next capture is due, or until a
// control write re-arms.
#include "board/sim/fpga/SimAcquisitionTrigger.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimRecordData.h"
#include "platform/fpga_registers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace osc::sim {

class SimAdcBridge;
class SimAdcCodeModel;
class SimFpga;
class SimReadPath;

enum class SimSweep { automatic, normal, single };

// The registers one capture runs with.
struct SimCaptureSettings {
    double adc_rate = 0;           // samples per second per channel
    std::uint8_t channel_mask = 0; // channels the ADC samples
    std::uint32_t flow_step = 1;
    std::uint32_t gap = 1;
    std::uint64_t decimation = 1;  // ADC samples per record point
    int mode = 0;                  // Acq_mod
    std::uint32_t averages = 1;
    bool fir = false;
    std::uint32_t depth = 0;       // points between the margins
    // Record points per stored point: a depth beyond kMaxRecordPoints is stored thinned (the
    // same span of time in fewer points) and read back between its points.
    std::uint32_t thin = 1;
    std::uint32_t border = 0;      // filter margin (both sides together)
    // Points the memory holds after an unfiltered record: the depth register asks for the
    // depth and a margin, and a read that starts a point late (the ADC's modes other than
    // one channel at the full rate) or takes its slack reads signal there, as on the board.
    // Not in record_points(): the capture's time is the record's.
    std::uint32_t tail = 0;
    std::int64_t trigger_index = 0;
    SimSweep sweep = SimSweep::automatic;
    bool force = false;
    // Digital groups the logic analyzer samples (la_ch_onoff, 114: bit 0 D0-D7, bit 1 D8-D15);
    // the capture then also records the digital inputs' word per point.
    std::uint16_t la_groups = 0;
    // Code evaluations the high-resolution or peak blocks may cost (0: the engine's default).
    std::int64_t block_budget = 0;

    std::uint32_t record_points() const { return depth + border; }
    double point_ps() const { return adc_rate > 0 ? 1e12 / adc_rate * static_cast<double>(decimation) : 0; }
};

SimCaptureSettings read_capture_settings(const SimFpga& fpga, const SimAdcBridge& adc);
// The step of a one-hot flow code (1 for anything else).
std::uint32_t flow_step_of_code(std::uint16_t code);

struct SimCaptureInfo {
    bool triggered = false;
    bool automatic = false;
    std::int64_t trigger_sample = 0;  // ADC sample index (on the board's time line) of the trigger
    std::uint16_t fine_position = 0;
    SimCaptureSettings settings;
};

class SimAcquisition {
public:
    // Signal time the trigger is searched for before AUTO gives up and captures anyway (and
    // that one attempt searches in NORMAL and SINGLE).
    static constexpr std::int64_t kAutoTimeoutPs = 50'000'000'000;
    // The program composes one frame per capture; about 30 a second look smooth on the panel,
    // and captures beyond that would cost the machine without changing what is seen.
    static constexpr std::int64_t kMinPeriodMs = 33;
    // While the captures record nothing (records for open channels only, and no channel
    // open, analog or digital) they only keep the trigger status current: a few a second do.
    static constexpr std::int64_t kIdlePeriodMs = 250;
    // Samples the trigger looks at per attempt at most; longer waits are thinned.
    static constexpr std::int64_t kSearchBudget = 1 << 21;
    // Code evaluations one averaged completion may cost; beyond it fewer captures are averaged.
    static constexpr std::int64_t kAverageBudget = 1 << 26;
    // Code evaluations a capture's high-resolution or peak blocks may cost; beyond it each
    // block is judged from evenly spread samples instead of all of them.
    static constexpr std::int64_t kBlockBudget = 1 << 24;
    // Longest record the engine stores; a deeper one keeps its layout and span and is stored
    // thinned to at most this many points.
    static constexpr std::uint32_t kMaxRecordPoints = 1u << 23;

    static constexpr std::uint16_t kRegSysRst = fpga_reg::sys_rst;
    static constexpr std::uint16_t kRegAcqEn = fpga_reg::acq_en;
    static constexpr std::uint16_t kRegClean = fpga_reg::ACQ_CLEAN;
    static constexpr std::uint16_t kRegRestart = fpga_reg::restart_acquire;
    static constexpr std::uint16_t kRegFirEn = fpga_reg::fir_en;
    static constexpr std::uint16_t kRegFirDin = fpga_reg::fir_filter_coeff_din;
    static constexpr std::uint16_t kRegFirValid = fpga_reg::fir_filter_coeff_valid;
    static constexpr std::uint16_t kRegTrigState = fpga_reg::trig_state;
    static constexpr std::uint16_t kRegNewAcq = fpga_reg::new_acq;
    static constexpr std::uint16_t kRegFinePos = fpga_reg::insert_trg_pos;
    static constexpr std::uint16_t kRegMean[4] = {4930, 4932, 5132, 5134};
    static constexpr std::uint16_t kRegMax[4] = {4934, 4936, 4938, 4940};
    static constexpr std::uint16_t kRegMin[4] = {5016, 5018, 5020, 5022};

    SimAcquisition(SimFpga& fpga, SimReadPath& read_path, SimAdcBridge& adc, const SimAdcCodeModel& codes);
    SimAcquisition(const SimAcquisition&) = delete;
    SimAcquisition& operator=(const SimAcquisition&) = delete;

    void set_signals(const SimBoardSignals& s);
    SimBoardSignals signals() const;

    // The built-in generator for the channels wired to it: before each capture (and each
    // block of scan samples) the drain hook runs, so that every register word the program
    // queued for the generator has reached it, then the source gives the generator's state,
    // which the capture samples. Both run with no lock of the engine held.
    using GeneratorSource = std::function<std::shared_ptr<const SimGeneratorOutput>()>;
    void set_generator_source(GeneratorSource source);
    void set_drain_hook(std::function<void()> drain);

    // Runs one capture attempt on the board's time line: true when it completed (record,
    // status, interrupt); false when capture is held, frozen, not armed, or NORMAL/SINGLE
    // found no trigger within the auto time-out (the time line moves on by it).
    bool complete_acquisition();

    // Real-time pacing of the running program through the FPGA's ticks.
    void start_realtime();

    std::uint64_t completions() const;
    SimCaptureInfo last_capture() const;
    std::vector<std::uint16_t> record(int ch) const;
    std::vector<std::uint16_t> fir_taps() const;
    // Whether a capture could run now (armed, not held, not frozen, nothing waiting).
    bool can_capture() const;
    // Records (and their levels) only for the channels open on the display (register 64), as
    // the program reads no other: a long record of a closed channel is never made. Off: every
    // sampled channel gets its record.
    void set_records_for_open_channels_only(bool on);
    // A smaller budget for the peak and high-resolution blocks of each capture (tests that
    // run many peak captures); 0 restores kBlockBudget.
    void set_block_budget(std::int64_t evaluations) { block_budget_ = evaluations; }

    // Who else on the board sees each completed capture (the display engine draws it): the
    // settings it ran with and the DDR record of every sampled channel (other channels'
    // records are null). Called once per completion, before the interrupt, with no lock
    // of the engine held; the records are shared with the read path, made where read.
    // `if_standing(count)` runs `count` and returns true when the capture still stands: a
    // control write (stop, hold, restart, clear) that came after the completion voids what a
    // sink would count from it. Such a write waits for a count under way, so once the write is
    // done the count is either in or never comes.
    using StandingCount = std::function<bool(const std::function<void()>& count)>;
    using RecordSink = std::function<void(const SimCaptureSettings& settings, std::array<SimRecordPtr, 4>& records,
                                          const StandingCount& if_standing)>;
    void set_record_sink(RecordSink sink);
    // Where a capture began on the board's time line and the trigger before it (the holdoff
    // runs on from that): enough to run the same capture again.
    struct CaptureStamp {
        std::int64_t start_ps = 0;
        std::optional<double> last_trigger_ps;
    };
    // Told the stamp of each completed new acquisition (the recording memory keeps it as a
    // frame); called with no lock of the engine held, never for a replay.
    void set_capture_listener(std::function<void(const CaptureStamp&)> listener);
    // The next capture repeats the stamped one instead of acquiring anew, whether capture is
    // armed, held or frozen (a recorded frame replayed).
    void request_replay(const CaptureStamp& stamp);
    // A write of sys_rst (2) when another part of the board holds that register's claim and
    // forwards its writes here.
    void on_system_reset(std::uint16_t value);
    // The ADC's sample rate per channel now, and the codes channel c (0..3; digital words
    // 4: D0-D7, 5: D8-D15, 6: the third word, 0) delivers at t0_s, t0_s + dt_s, ... seconds on a free-running time line,
    // through the front end as it stands: the scan FIFOs sample this.
    double adc_rate() const;
    // The front end's closed loop the engine samples through.
    const SimAdcCodeModel& code_model() const { return codes_; }
    void scan_samples(int c, double t0_s, double dt_s, std::uint16_t* out, std::size_t n) const;
    // The same codes without waiting for the generator's queued words: for parts of the board
    // that sample from inside a register access (the voltmeter), where that wait could stall
    // the program's register traffic.
    void input_codes(int c, double t0_s, double dt_s, std::uint16_t* out, std::size_t n) const;

private:
    struct Completion;

    void on_write(std::uint16_t addr, std::uint16_t value);
    std::uint16_t on_read(std::uint16_t addr);
    // Works out channel ch's levels from the record they wait on (under mtx_).
    void settle_levels(std::size_t ch);
    bool attempt(std::int64_t search_ps);
    bool replay_pending() const;
    // The signals with the generator as it stands after the drain hook.
    SimBoardSignals signals_for_capture() const;
    void codes_of(const SimBoardSignals& s, int c, double t0_s, double dt_s, std::uint16_t* out, std::size_t n) const;
    // One paced look: captures when due; returns how long (ns) until the next look is due.
    std::int64_t realtime_tick();

    SimFpga& fpga_;
    SimReadPath& read_path_;
    SimAdcBridge& adc_;
    const SimAdcCodeModel& codes_;

    std::mutex attempt_mtx_;  // one capture at a time (test thread, pacing thread)
    SimAcquisitionTrigger trigger_;  // under attempt_mtx_
    // The state below. Order: the FPGA's lock, then this, then the read path's; never held
    // while calling the FPGA.
    mutable std::mutex mtx_;
    // Held by a control write and by a sink's count from a completed capture (a write takes it
    // before mtx_).
    std::mutex standing_mtx_;
    SimBoardSignals signals_;
    std::atomic<std::uint64_t> generation_{0};  // bumped by every control event that voids a capture
    bool held_ = false;
    bool frozen_ = false;
    bool armed_ = true;
    bool done_ = false;
    bool single_done_ = false;
    std::uint16_t trig_bits_ = 0;
    // A write of the force register with its force bit set asks for one forced capture, also
    // when the bit is cleared again before that capture comes (the force key pulses it).
    bool force_pulse_ = false;
    std::uint16_t fine_pos_ = 0;
    // Each channel's levels (mean, max, min registers): those of the last capture that
    // recorded it, worked out from its record when first read (the record is kept till then).
    std::array<std::uint16_t, 4> mean_{2048, 2048, 2048, 2048};
    std::array<std::uint16_t, 4> max_{2048, 2048, 2048, 2048};
    std::array<std::uint16_t, 4> min_{2048, 2048, 2048, 2048};
    std::array<SimRecordPtr, 4> level_records_;
    std::array<std::size_t, 4> level_lo_{}, level_hi_{};
    std::array<int, 4> level_shift_{};
    std::vector<std::uint16_t> taps_;
    std::vector<std::uint16_t> loading_taps_;
    RecordSink sink_;
    std::function<void(const CaptureStamp&)> capture_listener_;
    std::optional<CaptureStamp> replay_;  // a frame to replay at the next capture
    bool open_only_ = false;
    std::atomic<std::int64_t> block_budget_{0};
    GeneratorSource generator_source_;
    std::function<void()> drain_;
    bool loading_ = false;
    std::uint64_t completions_ = 0;
    SimCaptureInfo last_;
    std::int64_t now_ps_ = 0;  // the board's time line
    // Real-time pacing.
    bool realtime_ = false;
    std::int64_t rt_origin_ns_ = 0;
    std::int64_t rt_next_ns_ = 0;  // after a search that found nothing: when the next may start
    std::int64_t rt_done_ns_ = -1; // when the last capture completed (-1: the last found nothing)
    std::int64_t rt_wait_ns_ = 0;  // the wait after it, for the record time it was made with
};

// The running program's engine on sim_fpga(), sim_read_path(), sim_adc_bridge() and
// sim_front_end(), with the signals of the runtime root's board file.
SimAcquisition& sim_acquisition();

} // namespace osc::sim
