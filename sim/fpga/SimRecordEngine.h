#pragma once
// The recording memory of the simulated FPGA. While wave_record_en (38) is 1, every completed
// acquisition becomes a frame, at least record_interval (40, 42: clocks of 156.25 MHz) after
// the frame before, until record_max_num (182, 184) + 1 frames are held; record_overflow (4920)
// then reads 1 and no more frames are taken. A rising wave_record_en starts a new recording.
// record_total (4944, 4946) reads the frames held while recording, and the index of the last
// frame once the recording filled (the FPGA's own count, which the firmware takes + 1).
//
// A frame keeps only the board time its capture began at: a replay runs the capture again
// from that time on the test signals, so thousands of frames cost a few bytes each. Writing a
// play range of one frame (record_play_start 178, 180 = record_play_end 290, 292; the end's
// high half is written last) makes the next capture deliver that frame instead of a new
// acquisition, whether or not the acquisition runs. fast_en, free_run and the play interval
// are stored and otherwise ignored.
#include "SimAcquisition.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace osc::sim {

class SimFpga;

class SimRecordEngine {
public:
    static constexpr std::uint16_t kRegEnable = 38, kRegIntervalL = 40, kRegIntervalH = 42,
                                   kRegPlayStartL = 178, kRegPlayStartH = 180, kRegMaxL = 182,
                                   kRegMaxH = 184, kRegPlayEndL = 290, kRegPlayEndH = 292,
                                   kRegOverflow = 4920, kRegTotalL = 4944, kRegTotalH = 4946;

    SimRecordEngine(SimFpga& fpga, SimAcquisition& acq);
    SimRecordEngine(const SimRecordEngine&) = delete;
    SimRecordEngine& operator=(const SimRecordEngine&) = delete;

    std::size_t frames() const;
    bool overflow() const;
    // The board time (ps) frame k's capture began at; -1 past the end.
    std::int64_t frame_time(std::size_t k) const;

private:
    void on_enable(std::uint16_t value);
    void on_play_end();
    void on_capture(const SimAcquisition::CaptureStamp& stamp);
    std::uint16_t on_read(std::uint16_t addr);
    std::uint32_t pair(std::uint16_t low, std::uint16_t high) const;

    SimFpga& fpga_;
    SimAcquisition& acq_;
    mutable std::mutex mtx_;  // after the FPGA's lock
    bool enabled_ = false;
    bool overflow_ = false;
    std::vector<SimAcquisition::CaptureStamp> frames_;
};

// The running program's recording memory beside sim_acquisition().
SimRecordEngine& sim_record_engine();

} // namespace osc::sim
