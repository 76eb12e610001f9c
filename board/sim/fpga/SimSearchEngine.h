#pragma once
// The waveform search engine of the simulated FPGA: the decoder engine running with select
// code 21 (2602). The program writes the condition (2962 source in bits 8..15, 3020 type,
// 3022 configuration word, 3024/3026 upper and 3028/3030 lower time limit in samples,
// 3034..3040 the 3-bit symbols of the twenty sources, 3042 the edge count), the comparator
// codes (2562 + 2 x channel the upper, 2570 + 2 x channel the lower threshold), the read
// offset (286/288/304, from the record's trigger point) and then the read-out: enable 2590
// := 1, start 2578/2580, length 2582/2584, segment width 2586/2588. The write of 2588 runs
// one pass over `length` points from the window's first point.
//
// The detection rules are this simulation's own (the real engine's are not known here); each
// type is a plain detector over the sliced sources (analog: code >= the upper comparator, or
// the two comparators for the slope, runt and window types; digital: the level of D<n>).
// Times are samples; "cond" is bits 4..5 of the configuration word and compares a measured
// length w with min (3028) and max (3024): 0 w > min, 1 w < max, 2 min <= w <= max,
// 3 w outside [min, max].
//   0 edge       cfg 0 rising, 1 falling, otherwise either; the event is the edge point.
//   1 pulse      cfg bit 3 polarity (0 a high pulse), cond on its width; start..end.
//   2 slope      cfg bits 0..1 (0 rising, 1 falling, else either) the passage from one
//                threshold to the other, cond on its length.
//   3 runt       cfg bit 3 (0 positive): leaves the lower threshold and falls back without
//                reaching the upper one; cond 0 any width, else as above minus one.
//   4 window     cond 0 leaves the band between the thresholds (cfg bits 0..1: 0 upwards,
//                1 downwards, else either), 1 enters it, 2 stays outside for min samples,
//                3 stays inside for min samples.
//   5 delay      an edge of the source (cfg bit 0, 0 rising) followed by an edge of the
//                source in cfg bits 6..10 (cfg bit 11); cond on the delay; start..end.
//   6 timeout    the line stays high (cfg 0), low (1) or either (2) for min samples.
//   7 duration   the symbol pattern holds; cond on how long.
//   8 setup/hold data source in cfg bits 6..10, clock in 2962; clock edge cfg bit 0; a
//                data edge less than min samples before (cond 0), after (1) or around (2)
//                a clock edge.
//   9 Nth edge   after min samples without an edge, the n-th edge (3042) of the slope
//                (cfg 0 rising, 1 falling, else either).
//   10 pattern   the symbols H/L hold, and the source in 2962 makes the edge the symbol asks
//                (cfg 1 falling, else rising) or, without one, the pattern becomes true.
//   other types  find nothing.
//
// The events are numbered from 1 in start order. One 20-byte record (AA A5 5A, code 0,
// start, event number, data 0, end; little-endian; positions from the window's first point)
// goes out per segment of the programmed width holding an event start: the segment's first
// event. The records go to the stream-12 queue, zero-padded to whole 16-byte units (the
// link's unit), then the done bit is set.
#include <cstdint>
#include <mutex>
#include <vector>

namespace osc::sim {

class SimFpga;
class SimReadPath;

struct SimSearchRegs {
    std::uint16_t type = 0;
    std::uint16_t config = 0;
    std::uint16_t source = 0;       // 2962 bits 8..15
    std::uint32_t time_min = 0;
    std::uint32_t time_max = 0;
    std::uint64_t symbols = 0;
    std::uint16_t edge_num = 0;
    std::uint16_t upper[4] = {2048, 2048, 2048, 2048};
    std::uint16_t lower[4] = {2048, 2048, 2048, 2048};
};

struct SimSearchEvent {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The levels of one source over the read window: 1 above, 0 below the threshold; for the
// two-threshold types `band` holds 2 above the upper, 1 between, 0 below the lower threshold.
struct SimSearchLine {
    std::vector<std::uint8_t> level;
    std::vector<std::uint8_t> band;
};

class SimSearchEngine {
public:
    static constexpr std::uint16_t kSelectCode = 21;

    SimSearchEngine(SimFpga& fpga, SimReadPath& read_path);
    SimSearchEngine(const SimSearchEngine&) = delete;
    SimSearchEngine& operator=(const SimSearchEngine&) = delete;

    // Every event of the condition over the sliced lines (indexed by source 0..19; lines
    // not given are empty), in start order.
    static std::vector<SimSearchEvent> detect(const SimSearchRegs& regs, const std::vector<SimSearchLine>& lines);
    // A zero byte before every k-th record (0: none), as a stream with noise.
    void set_garbage_every(int k);
    // A stream every pass hands out in place of the events it finds (empty: the events).
    void set_stream(std::vector<std::uint8_t> bytes);
    std::uint64_t passes() const;

private:
    void run_pass();
    SimSearchRegs read_regs() const;

    SimFpga& fpga_;
    SimReadPath& read_path_;
    mutable std::mutex mtx_;
    int garbage_every_ = 0;
    std::vector<std::uint8_t> stream_;
    std::uint64_t passes_ = 0;
};

// The running program's search engine on sim_fpga() and sim_read_path(), made on first use.
SimSearchEngine& sim_search_engine();

} // namespace osc::sim
