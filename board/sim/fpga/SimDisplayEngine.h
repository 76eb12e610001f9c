#pragma once
// The display engine of the simulated FPGA: renders the last records into the intensity
// image that the instrument reads as stream 16 (data_float_sel 0x1010): 200 rows of 1000
// bytes, followed by 200 rows of 200 bytes of the XY picture while xy_en (274) is set.
//
// Columns come from the drawing window's registers: the record offset from the trigger
// (normal 152/154/296), the point gaps (162/164 and 230/232: tens in the high nibble, the
// product is the points per column), the first and last column (110, 112 = end - 2),
// the interpolation switch (106) with its points per column x 100 as 16.16 (108 + 788).
// With exp_en (272) the main window takes rows 0..99 and the zoom window (156/158/298,
// 236/238, 268/270, 264/266, 240, 242 + 790) rows 100..199.
//
// Codes are placed as the acquisition core places display codes: around the channel's
// zero line (218/220/1028/1030) with its gain / 256 (222..228, zoom 1056..1062, while the
// channel's bit of fine_gain_en 216 is set), plus its offset (256/258, 260/262, 1416/1418,
// 1420/1422; zoom 1048.., 1052.., 1408.., 1412..), mirrored when its bit of invert_en (208)
// is set; only channels open in 64 are drawn. Row = 100 + (2048 - y) / 20 (4000 codes per
// height; 50 + (2048 - y) / 40 in each half of the split view); codes off the screen draw
// nothing. Vectors (206) join consecutive points; with persistence (118) 0 every frame
// replaces the image, otherwise hits add to it. A pulse of draw_tvn_en (778, 1 then 0) draws
// the stored records again with the current registers; its end raises an interrupt.
//
// Intensity bytes by the number of open channels: one, an 8-bit intensity; two, bit 7 set
// for the higher channel and a 7-bit intensity; three or four, the channel in bits 7..6
// and a 6-bit intensity. 0 is no hit. While the converter runs in quad mode (channel_mode
// 50 = 2: beside the digital channels even with one or two analog channels) every channel
// takes the four-channel form. A redraw of stored records takes the form of what it draws now:
// the four-channel form for three or four open channels or beside the digital channels
// (la_ch_onoff 114), else by the number of open channels. While the scan flag (104) reads 1
// the records are roll data: the window's offset counts back from the newest point (the
// record's end), not from the trigger.
//
// XY picture: X from the lower and Y from the higher channel of xy_ch (276), column
// (x - 48) / 20, row (y - 48) / 20 counted from the bottom.
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimRecordData.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace osc::sim {

class SimDisplayEngine {
  public:
    static constexpr std::uint8_t kStream = 16;
    static constexpr int kColumns = 1000;
    static constexpr int kRows = 200;
    static constexpr int kXySize = 200;
    static constexpr std::size_t kImageBytes = static_cast<std::size_t>(kColumns) * kRows;
    static constexpr std::size_t kXyBytes = static_cast<std::size_t>(kXySize) * kXySize;

    explicit SimDisplayEngine(SimFpga& fpga);
    SimDisplayEngine(const SimDisplayEngine&) = delete;
    SimDisplayEngine& operator=(const SimDisplayEngine&) = delete;

    // The record of analog channel 0..3 as 12-bit codes, the trigger at trigger_index.
    void set_record(int ch, std::vector<std::uint16_t> codes, std::int64_t trigger_index);
    // The same for a record that may be made as it is read (null: none). A column of a record
    // made as read costs the samples where its wave turns, not every point. A record deeper
    // than the board stores is kept thinned, every thin-th point (trigger_index counts stored
    // points); the drawing window's registers count record points all the same.
    void set_record(int ch, SimRecordPtr codes, std::int64_t trigger_index, std::uint32_t thin = 1);
    // An interpolating window counts its offset in quarters of a clock word, as the read path's
    // does: this many record points each (the sample rate over 625 MSa/s).
    void set_interp_offset_unit(double points);
    // Draws the records with the current registers (the FPGA does so after each
    // acquisition). A read of the stream that starts while new records wait renders them first,
    // with the registers as they stood when the records arrived.
    void render();

    // The main window's column extremes of channel 0..3 as display codes (the codes the
    // drawing places), one minimum and one maximum per screen column; FLT_MAX where a column
    // holds no point of the record. The registers are those the last record arrived with.
    void column_extremes(int ch, std::vector<float>& minima, std::vector<float>& maxima) const;

    std::vector<std::uint8_t> image() const;
    std::vector<std::uint8_t> xy_image() const;
    // The layer count the last render used (open channels; 4 in quad mode).
    int layers() const;

  private:
    // Every register the engine reads, taken before the engine's own lock (the FPGA's lock
    // comes first wherever both are held).
    struct Regs {
        std::uint16_t open, invert, gain_en, persist, vectors, exp_en, xy_en, xy_ch;
        bool quad;
        bool digital; // la_ch_onoff: a group of digital channels is on
        bool roll;    // scan_flag 104 reads 1: the records are roll data
        int dc[4];
        int gain[2][4];
        std::int32_t offset[2][4];
        std::int64_t ddr_offset[2];
        std::uint32_t pos_gap[2], map_gap[2], sample[2];
        int start[2], end[2];
        std::uint16_t interp[2];
    };
    struct Window {
        std::int64_t offset;
        double gap;
        int first, last; // columns drawn, inclusive
        bool interpolating;
        double step; // points per column
    };
    struct Placement {
        int row_base; // first row of the window
        int half;     // rows / 2 of the window
        int codes_per_row;
    };

    // The codes of record points one column covers: lowest, highest and the last point.
    struct ColumnCodes {
        double lo, hi, last;
    };

    // The columns of a whole number of points that lie wholly on the record, worked out
    // together: their extremes in one run (a made record then tells most of them from their
    // ends), and their last points in one strided read when asked for.
    struct ColumnRun {
        int from = 0;  // the first column index j of the run
        std::vector<int> lo, hi;
        std::vector<std::uint16_t> last;
        bool has(int j) const { return j >= from && j - from < static_cast<int>(lo.size()); }
    };

    Regs read_regs() const;
    static Window window_of(const Regs& r, int z);
    // The window over channel ch's stored record: its first stored point (fractional for a
    // thinned record) and, in stored points, the window's gap and step.
    Window stored_window(const Window& w, bool roll, int ch, double* base) const;
    // No run where the window does not start on a stored point.
    static void column_run(const SimRecordData& rec, double base, const Window& w, int first_col, bool lasts,
                           ColumnRun* run);
    // Column j of window w over a record whose window starts at point `base`; false when the
    // column holds no point. A column of `run` is taken from it.
    static bool column_codes(const SimRecordData& rec, double base, const Window& w, int j,
                             ColumnCodes* out, const ColumnRun& run);
    static double map_code(const Regs& r, int ch, double code, int z);
    void render_locked(const Regs& r);
    // The bytes of the image one channel hits. A window marks each of its columns once, over
    // rows of its own, so a channel hits a byte at most once a drawing: a list of the bytes (a
    // trace touches a few thousand of the image's) is all the drawing needs.
    void draw_channel(const Regs& r, int ch, int z, const Placement& p, std::vector<std::uint32_t>& hits) const;
    void draw_xy(const Regs& r, std::vector<std::uint16_t>& hits) const;
    std::size_t fill_stream(std::uint8_t* dst, std::size_t n);

    SimFpga& fpga_;
    mutable std::mutex mtx_;
    SimRecordPtr records_[4];
    std::int64_t trigger_[4] = {};
    std::uint32_t thin_[4] = {1, 1, 1, 1};
    double interp_unit_ = 1.0; // record points per offset step of an interpolating window
    std::vector<std::uint8_t> image_;
    std::vector<std::uint8_t> xy_;
    std::vector<std::uint32_t> hits_;
    bool dirty_ = false;
    bool drawing_ = false;  // draw_tvn_en is high
    Regs capture_regs_{};   // the registers when the last records arrived
    bool use_capture_regs_ = false;
    bool records_quad_ = false;  // the converter mode the stored records were taken in
    std::size_t cursor_ = 0;
    int layers_ = 0;
    int open_ = 0;
};

// The display engine of the running program's simulated FPGA (sim_fpga()), made on first
// use; the acquisition engine hands it each record it completes.
SimDisplayEngine& sim_display_engine();

} // namespace osc::sim
