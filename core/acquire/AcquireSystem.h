#pragma once
// The acquisition pipeline: how many points an acquisition stores and how its record lies
// in the FPGA's DDR memory, the mappings of every channel from that record to its sample
// and display records, the settings recorded with the data, the read step of a triggered
// acquisition, and the transform of the fetched samples into 1000-column display traces
// (two traces per record: minima at 0..999, maxima at 1000..1999, FLT_MAX = no data).
//
// Everything runs in the acquisition thread under "mtxMainThread"; the two ready flags are
// the only cross-thread signals. Buffers are preallocated: no allocation per acquisition.
#include "core/acquire/AcquireControl.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "core/acquire/dpx_image_convert.h"

#include <atomic>
#include <cstdint>
#include <memory>

class XSystem;
class YSystem;

class AcquireSystem {
  public:
    static constexpr int kRawBufferWords = 50064;
    static constexpr int kDpxImageBytes = 250000;
    static constexpr int kDpxImageUsed = 200000;
    static constexpr int kXyImageWords = 20000;
    static constexpr int kScratchPoints = 60000;
    static constexpr int kMainRecordMax = 25000;
    static constexpr int kDisplayColumns = 1000;
    static constexpr std::int64_t kAutoDepthMax = 5000000;

    // The pipeline over a settings model (not published; create_acquire_system publishes).
    explicit AcquireSystem(AcquireControl* control);
    AcquireSystem(const AcquireSystem&) = delete;
    AcquireSystem& operator=(const AcquireSystem&) = delete;

    AcquireControl* acquire_control() const { return ctl_; }
    bool take_data_ready() { return data_ready_.exchange(false); }
    bool take_display_ready() { return display_ready_.exchange(false); }
    // True once per newly read acquisition (normal or scan read), cleared by taking it: the
    // measurement snapshot tells a fresh record from one it has already measured.
    bool take_new_data_flag() { return new_data_.exchange(false); }
    // Counts the newly read acquisitions (the same reads that set the flag above), for readers
    // that must not take the measurement's flag: each keeps the count it saw last.
    std::uint64_t read_generation() const { return reads_.load(); }
    // Whether analog channel ch's screen (its display traces) was made at the settings the
    // hardware runs with: from an acquisition taken after the latest hardware pass, or from the
    // stopped record mapped after it. A reader that must not hand out the screen of the settings
    // before a change asks this (and whether a pass is still pending) first.
    bool screen_current(int ch) const {
        return ch >= 0 && ch < 4 && screen_pass_[ch].load() == settings_pass_.load();
    }
    // Whether analog channel ch's record in the acquisition memory (what a raw read sends) was
    // taken at the settings the hardware runs with: each record keeps the hardware pass it was
    // acquired after, and a pass since (a depth or time base change, which the memory is
    // emptied and refilled for) makes it an earlier record. A reader of a running acquisition
    // asks this before it hands the memory out; a stopped record stays what it was.
    bool record_current(int ch) const {
        return ch >= 0 && ch < 4 && record_pass_[ch].load() == settings_pass_.load();
    }
    // The open analog channels' screens are of the settings the hardware runs with: the read
    // step says so of the screens it made (a test of a screen it writes itself, too).
    void mark_screens_current();
    // A frame the hardware took with some analog channels closed holds no record of them: each
    // closed channel's record is gone (a read answers that there is none), also when the frame
    // came outside the read step (the stop pass of a command handler, which took its
    // interrupt), and also when the acquisition stopped before the read step saw it.
    void forget_closed_records();
    // The acquisition memory was cleared: no analog channel has a record in it until the next
    // acquisition, also a channel that stays open while the acquisition is stopped.
    void forget_records();
    // The stop's note of a capture the hardware completed while the acquisition ran and no
    // read step has taken yet (the stop froze the engine after it): the memory holds that
    // capture, so it is the record the stop keeps, for the channels open at the stop. Any
    // thread may note it (a panel key stops from the UI thread); the read step, or the switch
    // to the raw memory, takes it. A capture the engine completes once stopped (a pass that
    // lets it run for a moment) is none of the stop's and is not noted.
    void note_capture_at_stop();
    // Takes the capture the stop noted, as the read step takes a new acquisition: the switch to
    // the raw memory takes its interrupt, and the read step never sees it. Nothing when none.
    void take_pending_capture();
    // ---- one record, then stop ----------------------------------------------------------
    // A run that ends on its first whole record of the settings the hardware runs with: a
    // stopped instrument whose settings were put back under it (the acquisition memory holding
    // a record of others) takes one of them and holds it, as a single sweep would. Only a
    // record taken after the next hardware pass counts, never a frame of the settings before;
    // in a sweep mode that waits for its trigger, a trigger that has not come within
    // kOneRecordTriggerWaitMs is forced, as the auto sweep captures untriggered. A run or a
    // stop of the user's disarms it (AcquireControl).
    static constexpr std::int64_t kOneRecordTriggerWaitMs = 1000;
    void arm_one_record();
    void disarm_one_record();
    // The status step's part: forces the trigger of an armed run that waited out its time.
    void force_one_record_trigger();
    static int get_points_per_div() { return 125; }
    // ADC sample rate of the open channels (0 when unknown) and its interval in whole ps.
    double get_sample_rate() const;
    std::int64_t get_sample_time_ps() const;
    // The current sample rate as text ("1.25GSa/s") for file headers; false when it does
    // not fit.
    bool format_sample_rate(char* buf, int len) const;
    static void record_mean_std(const std::uint16_t* values, int count, int stride, double* mean,
                                double* std);

    // ---- depth and layout --------------------------------------------------------------
    std::int64_t get_acquire_depth(int xscale_index);
    std::int64_t get_record_depth(int ch);
    void calculate_ddr_data_info(int ch, DATA_ZOOM_INFO* info, int valid, bool zoom);
    void update_source_info(int ch);
    // A new acquisition's record: described as the latest running pass laid it out (live
    // settings before any such pass).
    void take_acquired_source_info(int ch);
    void refresh_current_source();
    // Channel ch's record (src) and its mapping onto the 1000 screen columns (dst): with
    // use_stored the record as the acquisition last published it (a stopped record), else as
    // the settings lay a record out. Any thread may ask: it reads the published copy and the
    // setting cells, never the acquisition's own record.
    bool get_data_info(int ch, DATA_ZOOM_INFO* src, DATA_ZOOM_INFO* dst, double* align_out, bool use_stored,
                       bool zoom, std::int64_t left, std::int64_t right);
    bool prepare_main_data_info(int ch);
    // 1 when the display needs more points than the record holds, 0 fewer, 2 equal.
    int compare_sample_to_scale(int ch, bool zoom);

    // ---- reading -------------------------------------------------------------------------
    void read(bool stopped);
    void read_normal(bool stopped);
    // The record of a capture the hardware completed, for analog channel ch: an open channel's
    // is the one the pass that armed the capture laid out, with the settings of that pass; a
    // closed one has none in the memory any more (any_open: some analog channel is open).
    void take_captured_record(int ch, bool open, bool any_open);
    // Bytes the DDR read delivered (0 when nothing was read).
    int read_wave(int ch, bool zoom);
    int acquire_single_channel(int ch);
    int read_channel_ddr(int ch, int count, std::int64_t offset, std::uint16_t* buffer);
    std::uint16_t* read_channel_ddr_to_wave(int ch, int count, std::int64_t offset, bool to_wave);
    const std::uint16_t* raw_buffer() const { return raw_.get(); }

    // ---- settings recorded with the data -----------------------------------------------
    void update_phy_channel_exe_status(int ch);
    // The layout the digital record of the next capture will have (the pass's settings).
    void update_digital_exe_layout();
    void copy_exe_status_to_data(int ch);
    void update_math_channel_status(int ch);
    // Makes a channel's recorded settings current again and selects it.
    void restore_channel_from_data(int ch);
    // Board-temperature watch of the read step: true when the compensation must follow.
    bool check_temperature_change();

    // ---- transform -------------------------------------------------------------------------
    bool map_zoom_from_main(int ch, bool zoom, bool allow_insert);
    void decimate_to_display(int ch, bool zoom);
    void decimate_channel(int ch, bool zoom);
    void scale_to_display(int ch, bool zoom);
    bool map_record(int ch, const DATA_ZOOM_INFO& src, DATA_ZOOM_INFO* dst, std::int64_t count, bool zoom,
                    double step);
    void interpolate_record(int ch, const DATA_ZOOM_INFO& src, const float* src_samples, DATA_ZOOM_INFO* dst,
                            float* values, int count, bool zoom);
    void interpolate_zoom(int ch, bool zoom);
    void transform_wave();
    void post_process();
    std::uint32_t get_fft_state_bits(int ch);
    // Hands each open FFT the record of its source: a new record while acquiring, or with held
    // set the stopped record the acquisition holds (an FFT opened or given another source
    // while stopped takes its spectrum, rate and span from that record, not from none).
    void read_hw_fft(bool held = false);
    void read_fft_source(int ch, float* values, std::int64_t offset, int start, int count, int step = 1);

    // ---- run state (mode predicates and clearing) --------------------------------------
    static bool is_roll_running();
    static bool is_scan_running();
    static bool blocks_scan_mode();
    void clear_acquisition();
    void clear_display_buffers(int ch);
    void clear_wave_buffers(int ch);
    void clear_image_buffers();

    // ---- status and run control (AcquireSystemStatus.cpp) -------------------------------
    // Brings "AcqStatus" in step with the FPGA's trigger state; returns the status.
    int update_acq_status_code();
    // After trigger or vertical setters queued commands while new data waits.
    void update_acquire_status();

    // ---- scan and roll (AcquireSystemScan.cpp) ------------------------------------------
    std::int64_t get_fifo_sample(int ch, int xscale_index);
    std::int64_t get_scan_sample(int ch);
    double get_scan_sample_ratio(int ch);
    void calculate_scan_ddr_data_info(int ch, DATA_ZOOM_INFO* info, std::int64_t count);
    // The timebase's questions for the pre-trigger registers: the sub-count remainder of the
    // trigger delay in samples, the stored samples per display point over the draw decimation,
    // and the draw decimation of the channel's record onto the 1000 columns (0: no mapping).
    std::int64_t get_delay_remainder(int ch);
    std::int64_t get_point_sample_ratio(int ch);
    std::int64_t get_draw_extract_ratio(int ch, int xscale_index);
    // A timebase change during a scan: the sweep starts again at the left edge, and the two
    // image buffers are cleared.
    void reset_scan();
    void prepare_scan_channel(int ch);
    void scan_read_batch();
    void read_scan();
    void stop_scan();

    // ---- display engine (AcquireSystemDpx.cpp) --------------------------------------------
    void set_tvn_draw_parameter();
    void set_filter_coefficient();
    void set_draw_image_param(bool stopped);
    void set_tvn_x_system_sample(bool stopped);
    static void count_channel_pairs(int* count, int* mode);
    void set_channel_mode(bool high_rate);
    void set_dpx_parameter(bool stopped, bool zoom);
    int first_valid_channel(bool use_valid);
    void print_position_diff(int ch);
    void read_dpx_image(int run);
    DpxLayers get_dpx_layers();
    // Colour pixels for the display thread; false (nothing written) for a null or small
    // output or while a scan or roll acquisition runs.
    bool convert_dpx_image(std::uint32_t* out, std::size_t capacity, int width, bool xy, bool pass_fail);
    bool convert_dpx_image_split(std::uint32_t* out, std::size_t capacity, int main_width, int zoom_width,
                                 bool pass_fail);
    const std::uint8_t* dpx_image() const { return dpx_image_.get(); }
    // The share of the image's 1000 columns (main, or with zoom the zoom window's) that the
    // engine fills with the screen's span, as the drawing window was last programmed: a
    // decimation by a fractional ratio is drawn at the next whole number of points per column,
    // so the data end before the last column and the image is stretched back over the screen
    // by 1 / this (1 when the columns are the screen's own).
    float image_display_gain(bool zoom) const { return image_gain_[zoom ? 1 : 0].load(); }
    const std::uint8_t* xy_image() const { return reinterpret_cast<const std::uint8_t*>(xy_image_.get()); }

  private:
    // The described record's sample time and depth cells after source_info changed.
    void publish_source_info(int ch);
    AcquireModel* model(int ch) const { return ctl_->get_model(ch); }
    bool filter_border(int ch) const;

    AcquireControl* ctl_;
    std::unique_ptr<std::uint16_t[]> raw_;
    std::unique_ptr<std::uint8_t[]> dpx_image_;
    std::unique_ptr<std::uint16_t[]> xy_image_;
    std::unique_ptr<float[]> scratch_;
    std::atomic<float> image_gain_[2]{1.0f, 1.0f};
    std::atomic<bool> data_ready_{false};
    std::atomic<bool> display_ready_{false};
    std::atomic<bool> new_data_{false};
    std::atomic<std::uint64_t> reads_{0};
    // Moves on with every hardware pass (update_phy_channel_exe_status); each analog screen
    // keeps the value it was made at (mark_screens_current).
    std::atomic<std::uint64_t> settings_pass_{0};
    std::atomic<std::uint64_t> screen_pass_[4]{};
    // The pass each analog channel's record was acquired after (read_normal, read_scan).
    std::atomic<std::uint64_t> record_pass_[4]{};
    // The analog channels open when a stop found a capture not taken yet (bit per channel);
    // -1 while no such capture waits.
    std::atomic<int> held_capture_{-1};
    // The armed run's record is this one (a take after the pass the arming found): disarmed.
    bool take_one_record_done();
    // No hardware pass since the arming: a frame is of the settings before.
    bool one_record_waits_for_pass() const;
    std::atomic<bool> one_record_{false};
    std::atomic<bool> one_record_forced_{false};
    std::atomic<std::uint64_t> one_record_pass_{0};
    std::atomic<std::int64_t> one_record_since_ms_{0};
    // A new record was taken (a frame, a held capture, a scan batch): the open channels' records
    // are of the current pass, and the consumers are told of new data.
    void note_records_taken();
    // Set by read_normal: its screens are of the current settings (a new acquisition read while
    // running, or the stopped record).
    bool read_made_current_ = false;
    float reference_temp_ = -1000.0f;
    std::int64_t first_temp_check_ms_ = -1;
    bool custom_fir_missing_logged_ = false;
};

// The automatic depth rule: points of 8 divisions of `time_per_div` ps at `rate` Sa/s, at
// least `floor_pts`; at 625 MSa/s a depth that is not whole thousands is doubled.
std::int64_t auto_acquire_depth(double time_per_div, double rate, std::int64_t floor_pts);

// Creates the pipeline once: buffers, the timebase and vertical systems, the settings
// model, and links them.
AcquireSystem* create_acquire_system();
AcquireSystem* get_acquire_system();
// Publishes another pipeline (tests); null unpublishes.
void set_acquire_system(AcquireSystem* system);
// Binds the pipeline's hardware-command callbacks ("set_tvn_draw_parameter").
void bind_acquire_system_callbacks(AcquireSystem* system);
