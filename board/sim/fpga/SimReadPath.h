#pragma once
// The read paths of the simulated FPGA: the per-channel DDR records behind streams 5..8,
// the digital inputs' record behind streams 9..11 (9: D0-D7, 10: D8-D15, 11: the third
// word, here always 0; each point's eight bits in the high byte of its word), the
// decoder-record queue behind stream 12, and the FIFO fill counts register 4914 reports for
// them.
//
// A read window is latched on the rising edge of ad_data_en (776), not on writes of
// data_float_sel (170): a polled read rewrites 170 before every chunk while one window
// runs. The latch takes the start offset (286, 288, 304), the step code (174, 176: 16 for
// every point, else integer part << 4 | tenths), the byte count (1020, 1022) and, when 828
// is 1, the interpolating read (826 points dropped at the left, 830/832 the step as 16.16
// fixed point of 100 x step). Word k of the window is record[offset + trunc(k x step)]; on
// the interpolating read it is record[offset + 10 + (k + dropped) x step], linearly
// interpolated, the 10 points being the filter's lead-in; past the record end the stream gives
// filler words, so a chunked transfer always completes.
//
// 4914 reports, for the source in 170's low byte, the words waiting in the FIFO (at most
// 0x7FFF). The read engine runs on from the window start for as long as ad_data_en is 1,
// past the record's end into the memory behind it (filler words here), as the DDR does:
// the program asks for some words of slack past its window and must get them. In real-time
// mode the FIFO fills at the decimated rate on the instrument's clock, else it is full at
// once; a stalled FIFO, or one that was told to stall after some words, reports 0.
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimRecordData.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace osc::sim {

// The stored points behind a window of record points that starts `offset` record points from
// a record's trigger point (a decode or search pass's read offset and length). A record
// deeper than the model keeps is stored thinned, every thin-th point: the window then covers
// thin times fewer stored points and starts between two of them.
struct SimStoredWindow {
    SimRecordPtr record;     // null: no record
    std::int64_t start = 0;  // the first stored point read (never before the record)
    std::size_t count = 0;   // stored points read (never past the record)
    double first = 0;        // the stored position of the window's first record point
    std::uint32_t thin = 1;  // record points per stored point
    // Record points from the window's first point to stored position start + k.
    double window_points(double k) const { return (static_cast<double>(start) + k - first) * thin; }
};

struct SimReadWindow {
    std::int64_t offset = 0;       // as latched (interpolating reads: in offset units)
    std::uint32_t step_code = 16;
    std::uint32_t byte_count = 0;
    bool interpolating = false;
    std::int16_t drop = 0;         // points dropped at the left (826)
    double step = 1.0;             // source points per delivered word
};

class SimReadPath {
public:
    static constexpr std::uint8_t kFirstRecordStream = 5;
    static constexpr std::uint8_t kDecoderStream = 12;
    static constexpr std::uint8_t kFirstDigitalStream = 9;
    static constexpr std::uint16_t kFiller = 0;

    // Claims the read registers and serves streams 5..8 and 12 of the given FPGA.
    explicit SimReadPath(SimFpga& fpga);
    SimReadPath(const SimReadPath&) = delete;
    SimReadPath& operator=(const SimReadPath&) = delete;

    // The DDR record of analog channel 0..3 (12-bit codes in 16-bit words). Read offsets
    // count from `origin`, the record index the acquisition engine stores its trigger point
    // at (the program addresses a record from its trigger); 0 reads from the first point.
    void set_record(int ch, std::vector<std::uint16_t> samples, std::int64_t origin = 0);
    // The same for a record that may be made as it is read (null: no record).
    void set_record(int ch, SimRecordPtr record, std::int64_t origin = 0);
    // The record of the digital inputs (bit i = D<i>), addressed like the analog ones.
    void set_digital_record(std::vector<std::uint16_t> words, std::int64_t origin = 0);
    // Copies of a record (0..3 analog, 4 digital) and its origin, for the decoder.
    std::vector<std::uint16_t> record(int ch, std::int64_t* origin) const;
    // The record itself (null when there is none), without a copy of its points.
    SimRecordPtr record_data(int ch, std::int64_t* origin) const;
    // The stored stretch of record ch (0..3 analog, 4 digital) behind `length` record points
    // from `offset` record points after its trigger point (0: to the record's end), record and
    // thinning taken together.
    SimStoredWindow stored_window(int ch, std::int64_t offset, std::uint64_t length) const;
    // Where the records lie on the board's time line: record index 0 at first_ps, point_ps
    // apart (the decoder places scripted fields with it).
    void set_record_timing(std::int64_t first_ps, double point_ps);
    // Record points per stored point of the records set (1: every point stored).
    void set_record_thin(std::uint32_t thin);
    void record_timing(std::int64_t* first_ps, double* point_ps) const;
    // Empties the decoder queue and clears its done flag (a new decode pass begins).
    void clear_decoder();
    // Appends decoder records (raw bytes) to the queue of stream 12.
    void push_decoder_bytes(const std::uint8_t* bytes, std::size_t n);
    std::size_t decoder_bytes_waiting() const;
    // The decoder has finished its pass: 4914 then reports bit 15 with the words that remain.
    void set_decoder_done(bool done);
    static constexpr std::uint16_t kDecoderDone = 0x8000;

    // Record points per offset unit of an interpolating read (the FPGA counts its offset
    // in clock groups that depend on the sample rate).
    void set_interp_offset_unit(double points);
    // Real-time filling: words become available at sample_rate / step per second from
    // the latch on; 0 switches it off (every remaining word is available at once).
    void set_realtime_rate(double sample_rate);
    // A stalled FIFO reports 0 words.
    void set_stalled(bool stalled);
    // The FIFO stalls once `words` of a window were delivered (0: never), as a DDR read
    // that stops half way.
    void set_stall_after(std::uint64_t words);

    SimReadWindow window() const;
    // Words delivered since the last latch.
    std::uint64_t words_delivered() const;

private:
    void on_write(std::uint16_t addr, std::uint16_t value);
    void latch();
    std::size_t fill_record(int ch, std::uint8_t* dst, std::size_t n);
    std::size_t fill_decoder(std::uint8_t* dst, std::size_t n);
    std::uint16_t record_fifo(int ch);
    // Words k0 .. k0 + n - 1 of the window over record r (0..3 analog, 4 digital), read from
    // the record in one go: the points they need are fetched together, not word by word.
    void window_words(int r, std::uint64_t k0, std::size_t n, std::uint16_t* out);
    // Index in the record of channel ch of window word k.
    double position(int ch, std::uint64_t k) const;

    SimFpga& fpga_;
    mutable std::mutex mtx_;
    static constexpr int kRecords = 5;  // four analog channels and the digital inputs
    SimRecordPtr records_[kRecords];
    std::int64_t origins_[kRecords] = {0, 0, 0, 0, 0};
    std::int64_t first_ps_ = 0;
    double point_ps_ = 0;
    std::uint32_t thin_ = 1;
    std::deque<std::uint8_t> decoder_;
    bool decoder_done_ = false;
    SimReadWindow win_;
    bool ad_data_en_ = false;
    std::uint64_t cursor_bytes_ = 0;   // bytes of the window delivered
    std::int64_t latch_ns_ = 0;
    double interp_unit_ = 1.0;
    double realtime_rate_ = 0;
    bool stalled_ = false;
    std::uint64_t stall_after_ = 0;
    // Scratch of the bulk reads (kept: a read comes in many small chunks).
    std::vector<std::uint16_t> words_;
    std::vector<std::int64_t> index_;
    std::vector<double> frac_;
    std::vector<std::uint16_t> points_;
    std::vector<std::uint16_t> run_;
};

// The read paths of the running program's simulated FPGA (sim_fpga()), made on first use;
// the acquisition engine fills its records.
SimReadPath& sim_read_path();

} // namespace osc::sim
