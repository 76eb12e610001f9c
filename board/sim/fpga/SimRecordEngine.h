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
#include "board/sim/fpga/SimAcquisition.h"
#include "platform/fpga_registers.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace osc::sim {

class SimFpga;

class SimRecordEngine {
public:
    static constexpr std::uint16_t kRegEnable = fpga_reg::wave_record_en;
    static constexpr std::uint16_t kRegIntervalL = fpga_reg::record_intervalL;
    static constexpr std::uint16_t kRegIntervalH = fpga_reg::record_intervalH;
    static constexpr std::uint16_t kRegPlayStartL = fpga_reg::record_play_startL;
    static constexpr std::uint16_t kRegPlayStartH = fpga_reg::record_play_startH;
    static constexpr std::uint16_t kRegMaxL = fpga_reg::record_max_numL;
    static constexpr std::uint16_t kRegMaxH = fpga_reg::record_max_numH;
    static constexpr std::uint16_t kRegPlayEndL = fpga_reg::record_play_endL;
    static constexpr std::uint16_t kRegPlayEndH = fpga_reg::record_play_endH;
    static constexpr std::uint16_t kRegOverflow = fpga_reg::record_overflow;
    static constexpr std::uint16_t kRegTotalL = fpga_reg::record_total_l;
    static constexpr std::uint16_t kRegTotalH = fpga_reg::record_total_h;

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
