#pragma once
// One capture of the simulated acquisition engine, computed away from every lock: the
// trigger search on the board's time line, the decimated records of the sampled channels
// (sample, peak, high resolution, average) and the filter. Time is counted in ADC samples
// of the capture's rate from the board's origin, so noise draws and lane errors fall on
// the same samples however the capture walks over them.
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimRecordData.h"
#include "board/sim/adc/SimAdcCodeModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace osc::sim {

// How far a filtered record leads its trigger-relative addresses, in record points: the
// firmware reads a filtered record this many points before the position it wants.
inline constexpr std::int64_t kFilteredLead = 59;

// A channel's levels over its record, as 12-bit codes.
struct SimChannelLevels {
    std::uint16_t mean = 2048, max = 2048, min = 2048;
};

// Where a record's levels are taken: points lo .. hi - 1 (those between the filter's margins),
// the words shifted right by `shift` (a filtered record's words carry the code shifted left).
struct SimLevelSpan {
    std::size_t lo = 0, hi = 0;
    int shift = 0;
};
// The levels of a record over its span; the defaults (2048) when the span is empty.
SimChannelLevels levels_of(const SimRecordData& record, const SimLevelSpan& span);

struct SimCaptureOutcome {
    bool completed = false;
    SimCaptureInfo info;
    std::array<SimRecordPtr, 4> records;  // null for channels not sampled
    SimLevelSpan levels;                  // where each record's levels lie
    std::vector<std::uint16_t> digital;   // D0-D15 per point, when recorded
    std::int64_t first_point_ps = 0;      // record index 0 on the time line
    std::int64_t end_ps = 0;              // where the board's time line stands afterwards
};

// The points of one capture's records, from its settings and from the signals and the front
// end as they stood when it was armed: a record keeps its maker and is made where it is read.
// Time is counted in ADC samples of the capture's rate from the board's origin, so noise draws
// and lane errors fall on the same samples however the points are walked over.
class SimPointMaker {
public:
    SimPointMaker(const SimCaptureSettings& s, const SimBoardSignals& signals, const SimAdcCodeModel& codes);

    const SimCaptureSettings& settings() const { return s_; }
    const SimBoardSignals& signals() const { return signals_; }
    std::int64_t sample_ps() const { return sample_ps_; }
    const SimAdcTransfer& transfer(int ch) const { return transfer_[static_cast<std::size_t>(ch)]; }
    double mean_volts(int ch) const { return mean_v_[static_cast<std::size_t>(ch)]; }

    // The code of one sample; its ADC lane counts from lane_origin, the first sample of the
    // stored record (the engine stores whole words of eight lanes, lane 0 first).
    int code(int ch, std::int64_t sample, std::int64_t lane_origin = 0) const;
    // code(ch, sample0 + k * step, lane_origin) for k < n into out[k], a plain wave's samples
    // worked out in runs; a cancelled capture stops early and leaves the rest as it was.
    template <class T>
    void sample_codes(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane_origin, std::size_t n,
                      T* out) const;
    // Points k0 .. k0 + n - 1 of channel ch's record of `span` points whose first point is point
    // `first` relative to the record's start (the block's rounded mean, or the sample, or
    // min/max), the trigger at trigger_sample; a cancelled capture stops early.
    template <class T>
    void points(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t span, std::int64_t k0,
                std::size_t n, T* out) const;
    // Points k0 + k x stride (k < n) of the same record.
    void points_strided(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t span, std::int64_t k0,
                        std::int64_t stride, std::size_t n, std::uint16_t* out) const;
    // The lowest and highest point of a .. b of that record from the wave's known shape: the
    // samples where a plain wave turns or steps, and the ends; false when the record is not
    // one sample a point of a plain wave, or the stretch holds too many turns to be worth it.
    bool extremes(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t a, std::int64_t b, int* lo,
                  int* hi) const;
    // The same for the codes code(ch, sample0 + k * step, lane_origin), k < n.
    bool sample_extremes(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane_origin, std::int64_t n,
                         int* lo, int* hi) const;
    // extremes() of n stretches side by side, stretch k the points a0 + k x width .. a0 + (k + 1)
    // x width - 1 (a screen's columns): the stretches where the wave neither turns nor steps
    // are told from their two ends, made in two strided runs for all of them at once; known[k]
    // is 0 for the others (a turn inside, or a record or wave this cannot tell), which are
    // left to extremes().
    void extremes_run(int ch, std::int64_t trigger_sample, std::int64_t first, std::int64_t a0, std::int64_t width,
                      std::size_t n, int* lo, int* hi, std::uint8_t* known) const;

    // Asked now and then while a capture's records are made: true abandons them.
    void set_cancel(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
    bool cancelled() const { return cancelled_ && cancelled_(); }

    // The longest period a record's table holds, in points.
    static constexpr std::int64_t kPeriodTablePoints = std::int64_t{1} << 21;

private:
    template <class T>
    void sample_codes_run(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane_origin, std::size_t n,
                          T* out, bool mark) const;
    // A sine whose period is a whole number of samples, and of lane words, repeats its points:
    // a record read from its beginning point after point (a remote client's pages) keeps one
    // period of them, and the points a period on are copied from it. Points k0 .. k0 + n - 1 of
    // the record whose first sample is `origin`; false when the channel's wave does not repeat
    // so, or the read does not continue what the table holds.
    bool period_points(int ch, std::int64_t origin, std::int64_t k0, std::size_t n, std::uint16_t* out) const;
    struct PeriodTable {
        std::mutex m;
        bool tried = false;
        std::int64_t origin = 0;
        std::int64_t period = 0;  // in points; 0: the wave does not repeat so
        std::int64_t made = 0;    // points 0 .. made - 1 are held
        // A code with kMayDiffer set is the code of its own point, but one a period on may
        // differ (its level lies near a rounding boundary): that one is worked out itself.
        std::unique_ptr<std::uint16_t[]> codes;
    };
    static constexpr std::uint16_t kMayDiffer = 0x8000;
    std::int64_t repeat_points(int ch) const;

    SimCaptureSettings s_;
    SimBoardSignals signals_;
    std::int64_t sample_ps_ = 800;
    std::array<double, 4> mean_v_{};
    std::array<SimAdcTransfer, 4> transfer_{};  // the front end as it stood when armed
    std::function<bool()> cancelled_;
    mutable std::array<PeriodTable, 4> tables_;
};

class SimCaptureRun {
public:
    SimCaptureRun(const SimCaptureSettings& s, const SimBoardSignals& signals, const SimAdcCodeModel& codes,
                  SimAcquisitionTrigger& trigger, const std::vector<std::uint16_t>& taps);

    // Configures the trigger for this capture (it keeps its previous trigger for the holdoff).
    // Arms at start_ps and waits up to search_ps of signal for the trigger. Records are made
    // for the sampled channels in `record_mask` only.
    SimCaptureOutcome run(std::int64_t start_ps, std::int64_t search_ps, std::uint8_t record_mask = 0xF);
    // Asked now and then while the capture runs: true abandons it (not completed), as a
    // control write voids a capture in progress on the board.
    void set_cancel(std::function<bool()> cancelled) { maker_->set_cancel(std::move(cancelled)); }

    // The filter over codes already shifted left by 4, centred on each point; `in` holds
    // half the taps' span of extra points on either side of the n points wanted.
    static std::vector<std::uint16_t> fir(const std::vector<std::int64_t>& in, std::size_t n,
                                          const std::vector<std::uint16_t>& taps);

    // Trigger search blocks: the samples past a hit in its block are made for nothing, so the
    // blocks stay small; the first ones smaller still, as a trigger usually comes within the
    // first period of the signal.
    static constexpr std::int64_t kFirstSearchChunk = 1 << 10;
    static constexpr std::int64_t kSearchChunk = 1 << 12;

private:
    struct Wait {
        bool found = false;
        std::int64_t sample = 0;  // trigger sample, or where the wait ended
        std::uint16_t fine = 100; // hundredths of `spacing` from the event to the sample
        std::int64_t spacing = 1; // samples between the two the event lay between
    };

    // The first trigger among the thinned samples first + j x stride (j < steps).
    struct Thinned {
        bool found = false;
        bool cancelled = false;
        std::int64_t index = 0;    // j of the hit
        std::uint16_t fine = 100;  // hundredths of stride from the event to the hit
    };

    Wait wait_for_trigger(std::int64_t first, std::int64_t count);
    // The samples fed to the trigger block by block.
    Thinned fed_search(std::int64_t first, std::int64_t stride, std::int64_t steps);
    // The same trigger worked out from the wave where the trigger is one edge comparator.
    Thinned edge_search(const SimEdgeComparator& e, std::int64_t first, std::int64_t stride, std::int64_t steps);
    bool cancelled() const { return maker_->cancelled(); }

    const SimCaptureSettings& s_;
    const SimBoardSignals& signals_;
    const SimAdcCodeModel& codes_;
    SimAcquisitionTrigger& trigger_;
    const std::vector<std::uint16_t>& taps_;
    // The capture's points; the records made as they are read keep it.
    std::shared_ptr<SimPointMaker> maker_;
    std::int64_t sample_ps_ = 800;
    std::array<std::uint16_t, 4> ac_reference_{};
};

} // namespace osc::sim
