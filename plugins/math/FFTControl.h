#pragma once
// The one controller of the four FFT channels (ids 12..15; index id - 12). Each channel has its
// settings cells (FFTModel) and its engine (MathFFT); a setter writes the cell and passes the
// value to the engine, adding the cross-checks the engine does not make: Nyquist limits, the
// acquisition depth an FFT length needs, opening the channel, the mark-list timer.
//
// Setters run on the UI, remote and acquisition threads without a lock of their own: cells are
// serialised by their own mutex, the engines' hand-off by fft_lock. An operation on an id
// outside 12..15 does nothing and gives 0.
#include "plugins/math/FFTModel.h"
#include "plugins/math/MathFFT.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

template <typename T>
class DataCellIO;
class kel_obj;

class FFTControl {
public:
    static constexpr int kChannels = 4;
    static constexpr double kDefaultNyquist = 6.25e8;
    // Acquisition depth by depth index (entry 0 is never chosen).
    static constexpr std::uint32_t kDepthTable[9] = {0, 25000, 250000, 500000, 5000000,
                                                     50000000, 100000000, 250000000, 500000000};

    FFTControl();
    ~FFTControl();
    FFTControl(const FFTControl&) = delete;
    FFTControl& operator=(const FFTControl&) = delete;

    MathFFT* engine(int ch) const;
    FFTModel* model(int ch) const;

    // ---- lifecycle and channel ----
    int set_fft_onoff(int ch, int on);
    int get_fft_onoff(int ch);
    bool any_fft_open();
    int set_fft_src(int ch, int source, bool notify);
    int get_fft_src(int ch);
    int set_curr_active(int ch);
    int get_curr_active() const { return current_; }
    int set_fft_tab(int ch, int t);
    int get_fft_tab(int ch) const;
    int get_fft_indep();
    int set_fft_indep(int v, bool notify);
    void fft_autoset(int ch);
    void reload_fft_param(int ch, int kind);
    void sync_channel(int ch);
    void sync_all();
    // A setup load wrote the channel's cells: the engine takes them, as at start-up, drops the
    // spectrum and marks of the settings before, and lays its window over the record the
    // acquisition holds now (over the records to come when the held one is shorter than the
    // length and the depth holds it). The depth the setup brought stays (a length it does not
    // hold is read as from any record too short for it).
    void take_loaded_cells(int ch);
    void load_default();

    // ---- length, window, unit, display ----
    int set_fft_points(int ch, int index, bool notify);
    int get_fft_points(int ch);
    int get_fft_length(int ch);
    int get_max_points();
    int set_fft_win(int ch, int kind, bool notify);
    int set_fft_unit(int ch, int unit, bool notify);
    int get_fft_unit(int ch);
    int set_fft_displaymode(int ch, int mode, bool notify);
    int get_fft_displaymode(int ch);
    int set_fft_slicesel(int ch, int s, bool notify);
    int Set_fft_WaterFallPos(int ch);
    int Set_fft_WaterFallPos(int ch, int s);

    // ---- frequency window ----
    int set_fft_freqmode(int ch, int mode, bool notify);
    int set_fft_keep_results(int ch, int v);
    int set_fft_freqbw(int ch, double w);
    int set_fft_centerfreq(int ch, double c);
    int set_fft_startfreq(int ch, bool notify, double f);
    int set_fft_endfreq(int ch, bool notify, double f);
    void check_nyquist(int ch);
    void reapply_freq(int ch);
    double step_fft_freq(int ch, int kind, int steps);
    double step_fft_freq(int ch, int kind, int steps, bool notify);
    int refresh_data_currsample(int ch);
    int set_sample_rate(int ch, double fs);
    double get_fft_nyquist(int ch, double* max, double* min);
    // A closed FFT reads no record, and its engine holds the rate of whichever record it was
    // handed last: before its window is set or read, the engine is laid over the band of the
    // settings' own rate, undivided (as a reset lays it over the default time base's). Nothing
    // for an open FFT, whose records bring their rates.
    void lay_closed_over_settings(int ch);
    // The window's edge of kind 0 start, 1 stop, 2 centre, 3 span: a closed FFT's over the
    // settings' band (the cells keep the edges set), an open one's as its cells hold it.
    double window_edge(int ch, int kind);
    int update_labels(int ch);
    void request_redisplay();
    // Renders the channel again from its stored magnitudes (also while stopped).
    void redraw(int ch);
    double get_fft_bin_width(int ch);

    // ---- traces and holds ----
    int set_fft_trace_normal(int ch, int d, bool notify);
    int set_fft_trace_average(int ch, int k, bool notify);
    int set_fft_trace_average_num(int ch, int n, bool notify);
    int set_fft_trace_maxhold(int ch, int k, bool notify);
    int set_fft_trace_minhold(int ch, int k, bool notify);
    int clear_fft_hold(int ch);
    int detection_reset(int ch);
    int get_trace_mask(int ch);

    // ---- marks ----
    int set_fft_mark_trace_sel(int ch, int t, bool notify);
    int set_fft_mark_trace_type(int ch, int t, bool notify);
    int set_fft_mark_count(int ch, int n, bool notify);
    int set_fft_mark_threshold(int ch, bool notify, float v);
    int set_fft_mark_list(int ch, int on, bool notify);
    int refresh_fft(int ch);
    int set_manual_mark_pos(int ch, int x);
    int get_manual_mark_pos(int ch);
    int get_peaks_found(int ch);
    float get_fft_scale_step(int ch);
    int export_marks(int ch, char* text);
    void bind_manual_peak(int ch, kel_obj* observer);
    // Live mark-list tasks of this controller in the periodic task list.
    int mark_list_tasks() const { return mark_task_on_ ? 1 : 0; }

    // ---- hand-off with the acquisition read ----
    // The step before a record is read for the channel: the Nyquist check, the record's
    // sample rate and the divisor of the channel's length given to the engine together, the
    // re-applications of the frequency window, the waterfall advance. False, and nothing
    // changed, when the record holds fewer points than the length (a record taken before the
    // depth the length needs reached the acquisition); a record that holds the length but not
    // the length times its divisor is read with the largest divisor it holds. held: the record
    // a stopped acquisition holds, after which none comes: one too short for the length lays
    // the window over its rate with the length's divisor (nothing to read still); one that
    // holds the length is read (true) only by a spectrum with nothing of the present settings
    // to show, else it lays the window alone.
    bool prepare_record(int ch, double sample_rate, std::int64_t record_points, bool held = false);
    // The latest record is shorter than the channel's FFT length (a depth set by hand below the
    // one the length asked for): the spectrum and marks are of no record the instrument holds.
    bool record_too_short(int ch) const { return valid(ch) && short_record_[ch - 12].load(); }
    // The marks are of a spectrum of the channel's present settings (see MathFFT::has_spectrum).
    bool has_spectrum(int ch) const { return valid(ch) && engine(ch)->has_spectrum(); }
    // The divisor the channel's records are read with at its length (the engine takes it with
    // the first record of the depth the length asks for).
    int length_divisor(int ch) const { return valid(ch) ? divisor_[ch - 12] : 1; }
    float* sample_buffer(int ch);
    int mark_new_record(int ch);
    int advance_waterfall_line(int ch);
    bool is_fft_busy(int ch);
    // The channel's slot takes a record: idle and no unrendered result.
    bool slot_ready(int ch);

    // ---- cell getters and binds (0 and nothing without the channel) ----
    int get_fft_freqmode(int ch);
    double get_fft_startfreq(int ch);
    double get_fft_endfreq(int ch);
    double get_fft_centerfreq(int ch);
    double get_fft_freqbw(int ch);
    int get_fft_win(int ch);
    int get_fft_slicesel(int ch);
    int get_fft_trace_normal(int ch);
    int get_fft_trace_average(int ch);
    int get_fft_trace_average_num(int ch);
    int get_fft_trace_maxhold(int ch);
    int get_fft_trace_minhold(int ch);
    int get_fft_mark_trace_sel(int ch);
    int get_fft_mark_trace_type(int ch);
    int get_fft_mark_count(int ch);
    int get_fft_mark_list(int ch);
    float get_fft_mark_threshold(int ch);
    int get_fft_draw_count(int ch);
    int get_fft_refresh(int ch);
    void bind_fft_win(int ch, kel_obj* o);
    void bind_fft_src(int ch, kel_obj* o);
    void bind_fft_points(int ch, kel_obj* o);
    void bind_fft_unit(int ch, kel_obj* o);
    void bind_fft_freqmode(int ch, kel_obj* o);
    void bind_fft_centerfreq(int ch, kel_obj* o);
    void bind_fft_freqbw(int ch, kel_obj* o);
    void bind_fft_startfreq(int ch, kel_obj* o);
    void bind_fft_endfreq(int ch, kel_obj* o);
    void bind_fft_displaymode(int ch, kel_obj* o);
    void bind_fft_slicesel(int ch, kel_obj* o);
    void bind_fft_trace_normal(int ch, kel_obj* o);
    void bind_fft_trace_average(int ch, kel_obj* o);
    void bind_fft_trace_average_num(int ch, kel_obj* o);
    void bind_fft_trace_maxhold(int ch, kel_obj* o);
    void bind_fft_trace_minhold(int ch, kel_obj* o);
    void bind_fft_mark_trace_sel(int ch, kel_obj* o);
    void bind_fft_mark_trace_type(int ch, kel_obj* o);
    void bind_fft_mark_count(int ch, kel_obj* o);
    void bind_fft_mark_list(int ch, kel_obj* o);
    void bind_fft_mark_threshold(int ch, kel_obj* o);
    void bind_fft_mark_manualpeak_enable(int ch, kel_obj* o);
    void bind_fft_refresh(int ch, kel_obj* o);
    void bind_fft_draw_count(int ch, kel_obj* o);
    void unbind_fft_refresh(int ch, kel_obj* o);
    void unbind_fft_draw_count(int ch, kel_obj* o);

    // ---- engine reads ----
    int get_fft_divisor(int ch);
    // The sample-rate and Hz-per-division texts; false without the channel.
    bool get_rate_texts(int ch, std::wstring* rate, std::wstring* per_div);
    // Write line and wrapped flag of the waterfall.
    int get_fft_slice_count(int ch, int* wrapped);
    const std::uint8_t* get_fft_pixel_row(int ch, int row);
    int get_fft_slice(int ch);
    int get_fft_depth(int ch);
    // The highest slice the stopped waterfall may show (the replay depth); negative is ignored.
    void set_waterfall_limit(int ch, int limit);
    // The displayed slice and the limit together; a negative value leaves that one as it is,
    // and the slice is taken only below the limit.
    void set_waterfall_range(int ch, int slice, int limit);
    const FftMarkRecord* get_mark_record(int ch, int i);

    // The 200 ms mark-list tick: wakes the draw task.
    void mark_list_tick();
    // One pass of the draw task: every open FFT channel's draw_count rises by one.
    void draw_pass();
    // A pass when the tick woke the draw task since the last one (without waiting).
    bool draw_step();

private:
    // The channel's trace cells to its engine (start-up and setup load).
    void take_trace_cells(int ch);
    double nyquist() const;
    bool valid(int ch) const { return ch >= 12 && ch <= 15 && models_[ch - 12] && engines_[ch - 12]; }
    void apply_frequency_cell(int ch, int kind, double v, bool notify);
    // The engine takes a record's sample rate; when that moves its Nyquist frequency (and a
    // window over the whole band with it), the cells and the axis take the engine's window
    // again with the next records.
    void take_sample_rate(int ch, double fs);
    // The Nyquist frequency moved (or a setup load came): the spectrum held is dropped, and the
    // next three records re-apply the engine's window to the cells and the axis.
    void reapply_window(int ch);
    // The Nyquist check, then a record's sample rate and the divisor it is read with to the
    // engine together, and the window re-applied when its Nyquist frequency moved.
    void take_record_rate(int ch, double sample_rate, int divisor);
    // The engine's window over the fastest rate, read undivided (the default time base's own,
    // as at start-up), while no record of its settings exists yet: the first record of its
    // length cuts it to that record's Nyquist frequency.
    static void lay_over_fastest_rate(MathFFT* e);
    // The depth index the longest length of the channel and the open channels asks for, and
    // that length.
    int length_depth_index(int ch, int* max_n) const;
    // The divisor a length's records are read with at the depth it asks for.
    static int depth_divisor(std::uint32_t depth, int max_n);

    std::unique_ptr<MathFFT> engines_[kChannels];
    std::unique_ptr<FFTModel> models_[kChannels];
    // Asked for by the UI's status refresh and remote commands, taken by the acquisition thread.
    std::atomic<std::int16_t> reapply_pending_[kChannels] = {1, 1, 1, 1};
    std::atomic<std::int16_t> reapply_count_[kChannels] = {};
    std::uint8_t nyquist_pending_[kChannels] = {};
    int divisor_[kChannels] = {1, 1, 1, 1};
    std::atomic<bool> short_record_[kChannels] = {};
    std::int16_t current_ = 12;
    std::uint16_t tab_[kChannels] = {};
    unsigned char indep_ = 0;
    DataCellIO<unsigned char>* indep_cell_ = nullptr;
    bool mark_task_on_ = false;
};

// Creates the controller once (later calls keep it), connects its engines to the lookup and
// starts the draw task; true when the controller exists afterwards.
bool fft_controller_init();
// The lookup of the process's engines (through the controller, none without it).
struct FftEngineLookup;
FftEngineLookup fft_controller_engines();
// The controller; null (with an error line) before fft_controller_init.
FFTControl* get_fft_controller();
// Whether the controller exists (no error line).
bool fft_controller_exists();
// Test seam: ends the process's controller and its draw task.
void fft_controller_destroy_for_test();
