#pragma once
// The spectrum engine of one FFT channel (ids 12..15). It keeps the channel's working copy of
// its FFT settings, the window table, the sample buffer into which the acquisition read writes
// the source record, the rendered traces and holds, and the waterfall ring. The transform runs
// on the engine's own worker thread: the acquisition thread hands a windowed record over and,
// one iteration later, renders the magnitudes the worker left in place of the samples.
//
// Threads: the acquisition thread writes records, hands them over and renders; the worker
// transforms; UI and remote threads call the setters. The process-wide `fft_lock` orders the
// hand-off flags, the on flag, the window-busy flag and buffer allocation and release.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <string>
#include <thread>

template <typename T>
class DataCellIO;
class kel_obj;

// Where the marks are drawn: a symbol (its top-left corner) and texts, in screen pixels.
class FftMarkCanvas {
public:
    virtual ~FftMarkCanvas() = default;
    virtual void symbol(int x, int y, std::uint32_t colour) = 0;
    virtual void text(int x, int y, const std::wstring& text, std::uint32_t colour) = 0;
};

// One FFT frequency window on 1000 display points.
struct FftFreqInfo {
    double fs_eff = 0;      // sample rate / divisor
    int n = 0;              // FFT length of the last recomputation
    double start = 0, end = 0, centre = 0, span = 0;
    double HoriScale = 0;   // bin step
    double lowest_start = 0;
    double nyquist = 0;
    double hz_per_point = 0, hz_per_div = 0;
    int start_bin = 0, end_bin = 0;
    float z = 1;            // bins per display point
    float b = 0;            // interpolation factor, 0 without interpolation
};

// One peak mark: display point (-1 empty), display code, frequency (Hz), amplitude.
struct FftMarkRecord {
    std::int16_t x;
    std::int16_t y;
    float frequency;
    float amplitude;
};

// The hand-off slot between the acquisition thread and the worker. Flags are atomic words.
struct FftHandoff {
    float* samples = nullptr;
    int length = 0;
    std::atomic<std::uint32_t> in_transform{0};  // from hand-over until the worker finishes
    std::atomic<std::uint32_t> result_ready{0};  // magnitudes wait to be rendered
    std::atomic<std::uint32_t> idle{1};          // the engine may receive a new record
    std::atomic<std::uint32_t> window_busy{0};   // the window table is being built
};

class MathFFT {
public:
    static constexpr int kPoints = 1000;
    static constexpr int kPointsTableSize = 10;
    static constexpr int kWaterfallRows = 212;
    static constexpr int kWaterfallMaxIndex = 1;  // waterfall only at 8192 and 16384 points
    static constexpr std::size_t kWindowFloats = (16u << 20) / sizeof(float);
    static constexpr std::size_t kSampleFloats = (20u << 20) / sizeof(float);
    static constexpr int kDispBlock = 2064;
    static constexpr int kDispFloats = 4 * kDispBlock;
    static constexpr int kMarkRecords = 50;
    static constexpr int kInterpCapacity = 200002;
    static constexpr float kHoldMax = -3.4e38f;  // reset value of the max-hold trace
    static constexpr float kHoldMin = 3.4e38f;   // reset value of the min-hold trace
    static constexpr int kAxisTextMax = 20;

    // A buffer of floats in pages of its own, unmapped when it goes.
    struct PageFree {
        std::size_t bytes;
        void operator()(void* p) const;
    };
    using PagedFloats = std::unique_ptr<float[], PageFree>;

    explicit MathFFT(int channel_id);
    ~MathFFT();
    MathFFT(const MathFFT&) = delete;
    MathFFT& operator=(const MathFFT&) = delete;

    int channel_id() const { return channel_id_; }

    // ---- settings ----------------------------------------------------------------------
    void set_onoff(int v);
    int get_onoff() const { return on_; }
    void set_source(int s) { source_ = static_cast<std::int16_t>(s); }
    int get_source() const { return source_; }
    void set_unit(int u) { unit_ = static_cast<std::int16_t>(u); }
    int get_unit() const { return unit_; }
    // Rebuilt at the next hand-over.
    void set_window_kind(int k);
    int get_window_kind() const { return window_kind_; }
    void set_freq_mode(int m) {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        freq_mode_ = static_cast<std::int16_t>(m);
    }
    // The window over the whole band, 0 .. Nyquist, from now on following the Nyquist frequency
    // of the records (until edges inside the band are set); whether it is so.
    void show_whole_spectrum();
    bool shows_whole_spectrum() const { return whole_; }
    int get_freq_mode() const { return freq_mode_; }
    void set_keep_results(int v) { keep_results_ = static_cast<std::uint8_t>(v); }
    // Waterfall (1) only at 8192 and 16384 points; false when refused (spectrum kept).
    bool set_display_mode(int m);
    int get_display_mode() const { return display_mode_; }
    void set_detector(int d);
    int get_detector() const { return detector_; }
    void set_average(int k);
    int get_average() const { return average_; }
    void set_average_count(int n);
    int get_average_count() const { return n_avg_; }
    void set_maxhold(int k);
    int get_maxhold() const { return maxhold_; }
    void set_minhold(int k);
    int get_minhold() const { return minhold_; }
    void set_points(int window_kind, int index);
    int get_points_index() const { return points_index_; }
    int get_n() const { return n_; }
    void set_sample_rate(double fs);
    double get_sample_rate() const { return sample_rate_; }
    void set_divisor(int d);
    int get_divisor() const { return divisor_; }
    // Bit 0 always, bit 1 average on, bit 2 max-hold on, bit 3 min-hold on.
    int get_trace_mask() const;

    // ---- buffers and window table -------------------------------------------------------
    // Allocates (on, while the acquisition runs) or, at the earliest 5 s after the last attempt,
    // releases (off, whether the acquisition runs or not) the large buffers.
    void update_buffers();
    bool has_buffers() const;
    bool build_window(int kind, int index);
    const float* window_table() const { return window_.get(); }

    // ---- hand-off with the acquisition read -----------------------------------------------
    // Where the next record goes (waterfall: the current slot); null without a buffer.
    float* get_sample_buffer(bool waterfall);
    // The acquisition wrote a record: it is handed over at the next calculate_fft.
    void mark_new_record();
    bool is_new_record() const { return new_record_ != 0; }
    const FftHandoff& handoff() const { return handoff_; }
    bool is_busy() const { return handoff_.in_transform.load() != 0; }
    // Waits until no transform is in flight; false when none finished within timeout_ms.
    bool wait_transform(int timeout_ms);
    // The slot takes the next record at once (a new length makes any result waiting stale, and
    // drops the spectrum: see drop_spectrum); a transform in flight keeps the buffer until the
    // worker has finished, and its result goes.
    void reset_handoff();
    // The settings that make the spectrum changed (a setup load, a length, a source): the
    // magnitudes of every record marked before are of no spectrum of them and are never
    // rendered, and the marks say there is none until a record of the new settings is.
    void drop_spectrum();
    // A record of the present settings was rendered since they last changed: the traces and
    // marks are of a spectrum they make (false from a drop_spectrum until the next such render).
    bool has_spectrum() const { return shown_generation_.load() == generation_.load(); }
    // Test seam: the magnitudes now in the sample buffer count as a finished transform.
    void inject_result_for_test() {
        handed_generation_ = generation_.load();
        handoff_.result_ready.store(1);
    }

    // ---- rendering ----------------------------------------------------------------------
    void calculate_fft(int channel_id, float* out);
    void ClearFFTResult();
    void clear_hold();
    void request_autoscale(int v);
    void request_redisplay() { redisplay_ = 1; }
    void average_trace(const float* x, int count, int n_avg);
    void auto_scale(float top, float bottom);
    void interpolate_span(const float* m, float* out, int count, float b);
    // Traces: 0..3 detectors D0..D3, and the real-time, average, max-hold, min-hold traces.
    const float* detector_trace(int d) const { return d >= 0 && d < 4 ? det_[d] : nullptr; }
    const float* realtime_trace() const { return rt_; }
    const float* average_trace_values() const { return avg_; }
    const float* maxhold_trace() const { return hmax_; }
    const float* minhold_trace() const { return hmin_; }
    const float* interpolation_row() const { return interp_row_; }
    int get_frame_count() const { return frame_count_; }
    const FftMarkRecord& mark_record_raw(int i) const { return marks_[i]; }
    // FFT channel units per display unit of the last render.
    float get_scale_step() const { return fft_units_per_code_; }

    // ---- frequency window and axis ---------------------------------------------------------
    int update_fft_infor();
    void update_labels();
    void set_span(double w);
    void set_center(double c);
    void set_start(double f);
    void set_end(double f);
    double step_freq(int kind, int steps, int* clamped);
    // A copy of the window, taken under its lock (another thread may be working it out).
    FftFreqInfo freq() const {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        return info_;
    }
    // The Nyquist frequency of the window, read under its lock (another thread may be working
    // the window out).
    double nyquist() const {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        return info_.nyquist;
    }
    bool redisplay_requested() const { return redisplay_ != 0; }
    // The axis texts are written by whichever thread changes the window (the UI, a remote
    // command, the display loop) and read by the drawing: each read is a copy.
    std::wstring hz_per_div_text() const;
    std::wstring sample_rate_text() const;
    std::array<std::wstring, 3> frequency_labels() const;
    std::array<std::wstring, 9> vertical_labels() const;

    // ---- peak marks ----
    static constexpr std::uint32_t kMarkColour = 0xFFF200;
    static constexpr int kExportCapacity = 1024;
    void search_peaks();
    // View geometry: left x, top y, width and height as four 16-bit values from the low end.
    void draw_marks(FftMarkCanvas& canvas, std::uint64_t geometry);
    void draw_marks(FftMarkCanvas& canvas, int left, int top, int width, int height);
    // The mark list as the remote query returns it, with its terminating zero, into text
    // (kExportCapacity bytes); the bytes written including the zero.
    int export_marks(char* text);
    // Mark record i below the mark count, else null.
    const FftMarkRecord* get_mark_record(int i) const;
    void set_mark_trace(int t) { mark_trace_ = static_cast<std::int16_t>(t); }
    int get_mark_trace() const { return mark_trace_; }
    void set_mark_type(int t) { mark_type_ = static_cast<std::int16_t>(t); }
    int get_mark_type() const { return mark_type_; }
    void set_mark_count(int n) { mark_count_ = static_cast<std::int16_t>(n); }
    int get_mark_count() const { return mark_count_; }
    void set_threshold(float v) { threshold_ = v; }
    float get_threshold() const { return threshold_; }
    void set_mark_list(int on) { mark_list_ = static_cast<std::int16_t>(on); }
    int get_mark_list() const { return mark_list_; }
    void set_manual_pos(int x) { manual_pos_ = static_cast<std::int16_t>(x); }
    int get_manual_pos() const { return manual_pos_; }
    void request_peak_search() { peak_request_ = 1; }
    int get_peak_request() const { return peak_request_; }
    int get_peaks_found() const { return peaks_found_; }
    float get_points_per_pixel() const { return points_per_pixel_; }
    void bind_manual_peak(kel_obj* observer);
    DataCellIO<unsigned char>* manual_peak_cell() const { return manual_peak_cell_; }

    // ---- waterfall ----------------------------------------------------------------------
    void advance_waterfall_line();
    void render_waterfall_line();
    void set_waterfall_slice(int s, int d);
    void set_depth(int d);
    int center_waterfall_slice();
    int get_write_line() const { return write_line_; }
    int get_wrapped() const { return wrapped_; }
    int get_slice() const { return slice_; }
    int get_depth() const { return depth_; }
    const std::uint8_t* pixel_row(int k) const;
    // The spectrum is shown as a waterfall: display mode 1 at an allowed length.
    bool waterfall_active() const { return display_mode_ == 1 && points_index_ <= kWaterfallMaxIndex; }

private:
    void worker_loop();
    bool transform(float* x, int n);
    void hand_over(float* record);
    float* record_slot(bool running);
    bool running() const;
    // The window's edges are 0 and the Nyquist frequency of the last recomputation.
    bool shows_nyquist_band() const;
    void format_axis_text(double value, int unit, std::wstring* out) const;
    const float* mark_trace_values() const;
    bool mark_trace_off() const;

    // settings
    std::int16_t on_ = 0;
    std::int16_t source_ = 0;
    std::atomic<std::int16_t> unit_{0};  // set by a remote command while the UI's axis texts read it
    std::int16_t window_kind_ = 0;
    std::atomic<std::int16_t> window_dirty_{0};
    std::atomic<std::int16_t> freq_mode_{1};
    std::atomic<bool> whole_{false};  // the window is the whole band and follows its Nyquist frequency
    std::uint8_t keep_results_ = 0;
    std::int16_t display_mode_ = 0;
    std::int16_t detector_ = 0;
    std::int16_t maxhold_ = 0, minhold_ = 0, average_ = 0;
    std::int16_t n_avg_ = 2;
    std::int16_t frame_count_ = 1;
    std::int16_t points_index_ = 0;
    std::atomic<std::int32_t> n_{8192};  // set by a remote command while the UI reads it
    std::uint32_t points_table_[kPointsTableSize] = {};
    // Set by the UI, a remote command and the display loop, each on its own thread.
    std::atomic<double> sample_rate_{2.5e9};
    std::atomic<std::int32_t> divisor_{1};

    // flags
    std::int16_t new_record_ = 0;
    // Counts drop_spectrum; a record carries the count it was marked under through its
    // hand-over to the render, which shows only a record of the current count.
    std::atomic<std::uint32_t> generation_{0};
    std::uint32_t pending_generation_ = 0, handed_generation_ = 0;
    // The count of the last record rendered (none yet: a count drop_spectrum never reaches).
    std::atomic<std::uint32_t> shown_generation_{~0u};
    // Sample rate and divisor of the record in the sample buffer: its spectrum is rendered
    // with them even when the settings changed after it was read.
    double pending_rate_ = 0, record_rate_ = 0;
    std::int32_t pending_divisor_ = 1, record_divisor_ = 1;
    std::int16_t autoscale_ = 0, autoscale_count_ = 0;
    std::uint8_t redisplay_ = 0;
    // The FFT channel's units per code and zero code the traces were last laid out in.
    float drawn_sf_ = 0.0f, drawn_zf_ = 0.0f;

    // buffers (page-aligned mappings of their own; released by update_buffers)
    PagedFloats window_;
    PagedFloats samples_;
    std::unique_ptr<std::uint8_t[]> pixels_;
    std::int64_t release_stamp_s_ = 0;

    float interp_row_[kPoints] = {};
    // The strongest bin under each display point of the last render (-1: an interpolated
    // window, whose points lie between bins); marks name its frequency.
    std::int32_t peak_bin_[kPoints] = {};
    std::unique_ptr<float[]> interp_work_;
    float det_[4][kPoints] = {};
    float acc_[kPoints] = {};
    float rt_[kPoints] = {};
    float avg_[kPoints] = {};
    float hmax_[kPoints] = {};
    float hmin_[kPoints] = {};

    // waterfall
    std::int16_t write_line_ = -10;
    std::int16_t wrapped_ = 0;
    std::int16_t slice_ = 100;
    std::int16_t depth_ = kWaterfallRows;

    // frequency window and axis texts
    FftFreqInfo info_;
    // Held while the frequency window is worked out and its texts made: the UI, a remote
    // command and the display loop each do it on their own thread.
    mutable std::recursive_mutex info_mtx_;
    mutable std::mutex labels_mtx_;  // guards the texts below; takes no other lock
    std::wstring hz_div_text_, rate_text_;
    std::array<std::wstring, 3> freq_labels_;
    std::array<std::wstring, 9> vert_labels_;

    // Peak marks (searched and drawn by the mark operations).
    std::int16_t mark_trace_ = 0, mark_type_ = 0, mark_count_ = 5;
    std::int16_t manual_pos_ = 350;
    std::int16_t peak_request_ = 0, peak_request_count_ = 0;
    std::int16_t mark_list_ = 0;
    float threshold_ = 0;
    FftMarkRecord marks_[kMarkRecords] = {};
    std::int16_t peaks_found_ = 0;
    float points_per_pixel_ = 0;
    std::int16_t view_width_ = 0, view_height_ = 0;
    DataCellIO<unsigned char>* manual_peak_cell_ = nullptr;
    unsigned char manual_peak_ = 0;

    // scale of the last render
    std::int16_t zero_code_ = 2048;
    float source_volts_per_code_ = 0;
    float fft_units_per_code_ = 0;

    const int channel_id_;

    // worker
    FftHandoff handoff_;
    sem_t wake_;
    std::atomic<bool> stop_{false};
    bool layer_ready_ = false;
    struct WorkerBins;
    std::unique_ptr<WorkerBins> bins_;
    std::mutex done_mtx_;
    std::condition_variable done_cv_;
    std::thread worker_;
};

// Guards the hand-off flags, the on flag, the window-busy flag and the buffers of every engine.
std::mutex& fft_lock();
