#pragma once
// One capture of the simulated acquisition engine, computed away from every lock: the
// trigger search on the board's time line, the decimated records of the sampled channels
// (sample, peak, high resolution, average) and the filter. Time is counted in ADC samples
// of the capture's rate from the board's origin, so noise draws and lane errors fall on
// the same samples however the capture walks over them.
#include "sim/fpga/SimAcquisition.h"
#include "sim/adc/SimAdcCodeModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace osc::sim {

// How far a filtered record leads its trigger-relative addresses, in record points: the
// firmware reads a filtered record this many points before the position it wants.
inline constexpr std::int64_t kFilteredLead = 59;

struct SimCaptureOutcome {
    bool completed = false;
    SimCaptureInfo info;
    std::array<std::vector<std::uint16_t>, 4> records;  // empty for channels not sampled
    std::vector<std::uint16_t> digital;                 // D0-D15 per point, when recorded
    std::int64_t first_point_ps = 0;                    // record index 0 on the time line
    std::array<std::uint16_t, 4> mean{2048, 2048, 2048, 2048};
    std::array<std::uint16_t, 4> max{2048, 2048, 2048, 2048};
    std::array<std::uint16_t, 4> min{2048, 2048, 2048, 2048};
    std::int64_t end_ps = 0;  // where the board's time line stands afterwards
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
    void set_cancel(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

    // The filter over codes already shifted left by 4, centred on each point; `in` holds
    // half the taps' span of extra points on either side of the n points wanted.
    static std::vector<std::uint16_t> fir(const std::vector<std::int64_t>& in, std::size_t n,
                                          const std::vector<std::uint16_t>& taps);

private:
    struct Wait {
        bool found = false;
        std::int64_t sample = 0;  // trigger sample, or where the wait ended
        std::uint16_t fine = 100; // hundredths of `spacing` from the event to the sample
        std::int64_t spacing = 1; // samples between the two the event lay between
    };

    // The code of one sample; its ADC lane counts from lane_origin, the first sample of the
    // stored record (the engine stores whole words of eight lanes, lane 0 first).
    int code(int ch, std::int64_t sample, std::int64_t lane_origin = 0) const;
    Wait wait_for_trigger(std::int64_t first, std::int64_t count);
    // Point values (the block's rounded mean, or the sample, or min/max) of one capture, for
    // points first .. first + n - 1 relative to the record's start, into out[0 .. n - 1]; a
    // cancelled capture stops early and leaves the rest as it was.
    template <class T>
    void capture_points(int ch, std::int64_t trigger_sample, std::int64_t first, std::size_t n, T* out) const;
    // code(ch, sample0 + k * step, lane_origin) for k < n into out[k], a plain wave's samples
    // worked out in runs; a cancelled capture stops early as capture_points does.
    template <class T>
    void sample_codes(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane_origin, std::size_t n,
                      T* out) const;
    bool cancelled() const { return cancelled_ && cancelled_(); }

    const SimCaptureSettings& s_;
    const SimBoardSignals& signals_;
    const SimAdcCodeModel& codes_;
    SimAcquisitionTrigger& trigger_;
    const std::vector<std::uint16_t>& taps_;
    std::int64_t sample_ps_ = 800;
    std::array<double, 4> mean_v_{};
    std::array<std::uint16_t, 4> ac_reference_{};
    std::array<SimAdcTransfer, 4> transfer_{};  // the front end as it stood when armed
    std::function<bool()> cancelled_;
};

} // namespace osc::sim
