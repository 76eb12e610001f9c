#include "plugins/math/FFTControl.h"

#include "data/sys_param/DataCellIO.h"
#include "plugins/math/FftEngineLinks.h"
#include "base/TaskRegistry.h"
#include "base/ThreadNameRegistry.h"
#include "plugins/math/adc_error_cells.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/console_log.h"
#include "core/acquire/divisor_ladder.h"
#include "plugins/math/fft_views.h"
#include "core/hardware/hw_command_table.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <semaphore.h>
#include <thread>

namespace {

constexpr int kPromptAdjustDepth = 26;
constexpr int kPromptLimit = 49;
constexpr int kPromptFftDisabled = 50;
constexpr int kPromptSourceOff = 53;
constexpr std::uint32_t kMarkListPeriodUs = 200000;

std::atomic<FFTControl*> g_controller{nullptr};
std::mutex g_init_mtx;
std::int16_t g_mem_depth_index = -1;

// The draw task's wake-up: posted by the mark-list tick, initially 1 (one pass at start).
struct DrawSem {
    sem_t sem;
    DrawSem() { sem_init(&sem, 0, 1); }
};
sem_t& draw_sem() {
    static DrawSem s;
    return s.sem;
}
std::atomic<bool> g_draw_stop{false};

// The draw task's thread, joined at exit.
struct DrawThread {
    std::thread t;
    void stop() {
        if (!t.joinable())
            return;
        g_draw_stop.store(true);
        sem_post(&draw_sem());
        t.join();
    }
    ~DrawThread() { stop(); }
};
DrawThread g_draw_thread;

FftEngineLinks& L() { return fft_engine_links(); }

void draw_task() {
    register_thread_name("fft_draw_task");
    for (;;) {
        osc::sleep_us(kMarkListPeriodUs);
        while (sem_wait(&draw_sem()) != 0 && errno == EINTR) {
        }
        if (g_draw_stop.load())
            return;
        if (FFTControl* c = g_controller.load())
            c->draw_pass();
    }
}

} // namespace

constexpr std::uint32_t FFTControl::kDepthTable[9];

FFTControl::FFTControl() {
    static const char* const kNames[kChannels] = {"FFT1", "FFT2", "FFT3", "FFT4"};
    for (int i = 0; i < kChannels; ++i) {
        const int id = 12 + i;
        models_[i] = std::make_unique<FFTModel>(kNames[i]);
        engines_[i] = std::make_unique<MathFFT>(id);
        engines_[i]->set_onoff(1);
        engines_[i]->update_buffers();
        reapply_count_[i] = 0;
        reapply_pending_[i] = 1;
        tab_[i] = 0;
        nyquist_pending_[i] = 0;
        set_fft_src(id, 0, true);
        if (float* d = L().display_buffer(id))
            std::fill(d, d + MathFFT::kPoints, 0.0f);
    }
    indep_cell_ = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "FFT_indep", &indep_, 0, 0, 255,
                                               clamp_to_limits<unsigned char>);
    current_ = 12;
    adc_error_cells_init();
}

FFTControl::~FFTControl() {
    if (mark_task_on_)
        if (TaskRegistry* r = TaskRegistry::instance())
            r->remove_task(this, &FFTControl::mark_list_tick);
    delete indep_cell_;
}

MathFFT* FFTControl::engine(int ch) const { return valid(ch) ? engines_[ch - 12].get() : nullptr; }
FFTModel* FFTControl::model(int ch) const { return valid(ch) ? models_[ch - 12].get() : nullptr; }

double FFTControl::nyquist() const {
    const double fs = L().record_sample_rate();
    return fs > 0 ? fs / 2 : kDefaultNyquist;
}

// ---- lifecycle and channel ----------------------------------------------------------------

int FFTControl::set_fft_onoff(int ch, int on) {
    if (!valid(ch))
        return 0;
    engine(ch)->set_onoff(on);
    const int r = model(ch)->set_onoff(static_cast<unsigned char>(on), true);
    if (on)
        L().read_held_record();
    return r;
}

int FFTControl::get_fft_onoff(int ch) { return valid(ch) ? model(ch)->get_onoff() : 0; }

bool FFTControl::any_fft_open() {
    for (int ch = 12; ch <= 15; ++ch)
        if (L().channel_open(ch))
            return true;
    return false;
}

int FFTControl::set_fft_src(int ch, int source, bool notify) {
    if (!valid(ch))
        return 0;
    DEBUG_PRINT("set_fft_src = %d   source = %d\n", ch, source);
    const int before = engine(ch)->get_source();
    const int r = model(ch)->set_fft_src(static_cast<unsigned char>(source), notify);
    engine(ch)->set_source(model(ch)->get_fft_src());
    // The spectrum held, and a record of the source before on its way to it, are another
    // channel's: their marks read as this one's until the next record of it (for good while
    // stopped, when no record comes).
    if (engine(ch)->get_source() != before)
        engine(ch)->drop_spectrum();
    if (model(ch)->get_onoff())
        L().read_held_record();
    return r;
}

int FFTControl::get_fft_src(int ch) { return valid(ch) ? model(ch)->get_fft_src() : 0; }

int FFTControl::set_curr_active(int ch) {
    if (ch >= 12 && ch <= 15) {
        current_ = static_cast<std::int16_t>(ch);
        DEBUG_PRINT("FFT current channel = %d\n", ch);
    }
    return 1;
}

int FFTControl::set_fft_tab(int ch, int t) {
    if (!valid(ch) || t < 0 || t > 1)
        return 0;
    tab_[ch - 12] = static_cast<std::uint16_t>(t);
    return 1;
}

int FFTControl::get_fft_tab(int ch) const { return valid(ch) ? tab_[ch - 12] : 0; }
int FFTControl::get_fft_indep() { return indep_cell_ ? indep_cell_->get() : 0; }
int FFTControl::set_fft_indep(int v, bool notify) {
    return indep_cell_ ? indep_cell_->set(static_cast<unsigned char>(v), notify) : 0;
}

void FFTControl::fft_autoset(int ch) {
    if (!valid(ch))
        return;
    const int src = model(ch)->get_fft_src();
    if (src > 15 || !L().channel_open(src)) {
        L().prompt(kPromptSourceOff);
        return;
    }
    if (!L().channel_open(ch)) {
        L().set_channel_active(ch, true);
        engine(ch)->set_onoff(1);
        model(ch)->set_onoff(1, true);
    }
    L().set_position(ch, model(ch)->get_fft_unit() == 1 ? -75 : 50);
    clear_fft_hold(ch);
    L().set_scale_index(ch, 9);
    clear_fft_hold(ch);
    L().push_command(kHwCmdIoAndLeds);
    engine(ch)->request_autoscale(1);
}

void FFTControl::reload_fft_param(int ch, int kind) {
    if (!valid(ch))
        return;
    MathFFT* e = engine(ch);
    FFTModel* m = model(ch);
    if (kind == 1 || kind == 2) {
        e->set_display_mode(0);
        m->set_fft_displaymode(0, true);
        m->set_fft_mark_trace_type(0, true);
        m->set_fft_mark_list(0, true);
        L().close_mark_list(ch);
        return;
    }
    const double fs = L().record_sample_rate();
    if (!L().controllers_exist() || fs <= 0 || !L().channel_open(ch))
        return;
    if (L().scan_or_roll()) {
        L().set_channel_active(ch, false);
        set_fft_mark_list(ch, 0, false);
        L().close_mark_list(ch);
        L().prompt(kPromptFftDisabled);
        return;
    }
    if (m->get_fft_displaymode() == 1) {
        set_fft_displaymode(ch, 1, true);
        if (!L().acquisition_running()) {
            set_fft_slicesel(ch, Set_fft_WaterFallPos(ch), true);
            return;
        }
        set_fft_slicesel(ch, e->get_slice(), true);
    }
    // The window over the whole band stays so: the cells hold the edges of the Nyquist
    // frequency before the time-base change.
    const bool whole = e->shows_whole_spectrum();
    e->set_sample_rate(fs);
    e->update_fft_infor();
    e->update_fft_infor();
    if (m->get_fft_freqmode() == 1) {
        set_fft_startfreq(ch, true, m->get_fft_startfreq());
        set_fft_endfreq(ch, true, m->get_fft_endfreq());
    } else {
        set_fft_centerfreq(ch, m->get_fft_centerfreq());
        set_fft_freqbw(ch, m->get_fft_freqbw());
    }
    set_fft_freqmode(ch, m->get_fft_freqmode(), true);
    if (whole)
        e->show_whole_spectrum();
    reapply_pending_[ch - 12] = 1;
    reapply_count_[ch - 12] = 0;
    e->update_labels();
}

// The channel's trace cells (normal, average and its count, max and min hold) to its engine.
void FFTControl::take_trace_cells(int ch) {
    FFTModel* m = model(ch);
    set_fft_trace_normal(ch, m->get_fft_trace_normal(), false);
    set_fft_trace_average(ch, m->get_fft_trace_average(), false);
    set_fft_trace_average_num(ch, m->get_fft_trace_average_num(), false);
    set_fft_trace_maxhold(ch, m->get_fft_trace_maxhold(), false);
    set_fft_trace_minhold(ch, m->get_fft_trace_minhold(), false);
}

void FFTControl::sync_channel(int ch) {
    if (!valid(ch) || !L().controllers_exist())
        return;
    MathFFT* e = engine(ch);
    FFTModel* m = model(ch);
    e->set_sample_rate(2 * kDefaultNyquist);
    e->update_fft_infor();
    const int on = m->get_onoff();
    e->set_onoff(on);
    m->set_onoff(static_cast<unsigned char>(on), true);
    if (m->get_fft_freqmode() == 1) {
        double start = m->get_fft_startfreq(), end = m->get_fft_endfreq();
        if (end <= start) {
            start = 0;
            end = kDefaultNyquist;
        }
        set_fft_startfreq(ch, false, start);
        set_fft_endfreq(ch, false, end);
    } else {
        const float a = static_cast<float>(std::max(m->get_fft_centerfreq() - m->get_fft_freqbw() / 2, 0.0));
        const float w = static_cast<float>(m->get_fft_freqbw());
        if (a + w == a) {
            set_fft_centerfreq(ch, 3.125e8);
            set_fft_freqbw(ch, kDefaultNyquist);
        } else {
            set_fft_centerfreq(ch, a + w / 2);
            set_fft_freqbw(ch, w);
        }
    }
    set_fft_win(ch, m->get_fft_win(), false);
    set_fft_points(ch, m->get_fft_points(), false);
    set_fft_unit(ch, m->get_fft_unit(), false);
    // A stored waterfall with a length that has none comes back as a spectrum.
    set_fft_displaymode(ch, m->get_fft_displaymode(), false);
    take_trace_cells(ch);
    e->set_mark_type(0);
    m->set_fft_mark_list(0, false);
    e->set_mark_list(0);
    e->set_mark_count(m->get_fft_mark_count());
    e->set_threshold(m->get_fft_mark_threshold());
}

void FFTControl::sync_all() {
    for (int ch = 12; ch <= 15; ++ch)
        sync_channel(ch);
}

void FFTControl::load_default() {
    // The default setup's window is the whole band of the records it brings, and none of them
    // exists yet: the record held is of the settings the default setup replaces (its run
    // forgets it), and its Nyquist frequency is no edge of theirs. Laid over a slow one (a
    // reset at 5 ms/div), the cells of a closed FFT kept that edge while the default 1 us/div
    // records came at the full rate, and a setup saved then cut every later spectrum's window
    // to it. The window is laid over the fastest rate, as at start-up (the default time base's
    // own), and the first record of an open FFT cuts it to its Nyquist frequency.
    const double x = kDefaultNyquist;
    for (int ch = 12; ch <= 15; ++ch) {
        if (!valid(ch))
            continue;
        MathFFT* e = engine(ch);
        FFTModel* m = model(ch);
        set_fft_src(ch, 0, true);
        set_fft_freqmode(ch, 1, true);
        set_fft_startfreq(ch, true, 0);
        set_fft_endfreq(ch, true, x);
        set_fft_centerfreq(ch, x / 2);
        set_fft_freqbw(ch, x);
        set_fft_win(ch, 0, true);
        set_fft_points(ch, 0, true);
        set_fft_unit(ch, 0, true);
        L().set_scale_index(ch, 13);
        clear_fft_hold(ch);
        L().push_command(kHwCmdIoAndLeds);
        L().set_position(ch, 0);
        L().reapply_scale_and_position(ch);
        clear_fft_hold(ch);
        set_fft_displaymode(ch, 0, true);
        set_fft_slicesel(ch, 1, true);
        set_fft_trace_normal(ch, 0, true);
        set_fft_trace_average(ch, 0, true);
        set_fft_trace_average_num(ch, 2, true);
        set_fft_trace_maxhold(ch, 0, true);
        set_fft_trace_minhold(ch, 0, true);
        set_fft_mark_trace_sel(ch, 0, true);
        set_fft_mark_trace_type(ch, 0, true);
        set_fft_mark_count(ch, 5, true);
        set_fft_mark_threshold(ch, true, 0);
        set_fft_mark_list(ch, 0, true);
        L().close_mark_list(ch);
        // The engine's window is the cells' (the default length is read undivided), over the
        // whole band: it follows the Nyquist frequency of the records to come, and the cells
        // take the engine's edges with them.
        lay_over_fastest_rate(e);
        e->show_whole_spectrum();
        reapply_pending_[ch - 12] = 1;
        reapply_count_[ch - 12] = 0;
        (void)m;
    }
}

// ---- length, window, unit, display -----------------------------------------------------------

int FFTControl::set_fft_points(int ch, int index, bool notify) {
    DEBUG_PRINT("set_fft_points ch = %d   points = %d\n", ch, index);
    if (!valid(ch) || !L().controllers_exist())
        return 0;
    index = std::clamp(index, 0, MathFFT::kPointsTableSize - 1);
    MathFFT* e = engine(ch);
    FFTModel* m = model(ch);
    const bool same_length = e->get_points_index() == index;
    e->set_points(m->get_fft_win(), index);
    if (!L().channel_open(ch)) {
        m->set_fft_points(static_cast<unsigned char>(index), false);
        return 1;
    }
    int max_n = 0;
    const int depth_index = length_depth_index(ch, &max_n);
    if (depth_index != g_mem_depth_index) {
        g_mem_depth_index = static_cast<std::int16_t>(depth_index);
        L().stop_pass_fail();
    }
    const std::uint32_t depth = kDepthTable[depth_index];
    L().set_manual_depth(std::max<std::uint32_t>(depth, 25000));
    L().push_command(kHwCmdDepth);
    nyquist_pending_[ch - 12] = 1;
    if (static_cast<std::int64_t>(depth) != L().record_length())
        L().prompt(kPromptAdjustDepth);
    // The engine takes the divisor with the first record of this depth (prepare_record): given
    // now, it would be applied to the rate of a record of the depth before, and the frequency
    // window cut to a Nyquist frequency no record has.
    const int divisor = depth_divisor(depth, max_n);
    // The length set again with its divisor (the switch-on of an FFT that is on): the spectrum
    // held, and a record on its way, are of these very settings. Dropped, a stopped FFT kept
    // no marks for good, as no record comes to bring new ones.
    if (!same_length || divisor != divisor_[ch - 12])
        e->reset_handoff();
    divisor_[ch - 12] = divisor;
    m->set_fft_points(static_cast<unsigned char>(index), notify);
    reapply_pending_[ch - 12] = 1;
    reapply_count_[ch - 12] = 0;
    return 1;
}

int FFTControl::get_fft_points(int ch) { return valid(ch) ? model(ch)->get_fft_points() : 0; }

int FFTControl::length_depth_index(int ch, int* max_n) const {
    int n = engine(ch)->get_n();
    for (int other = 12; other <= 15; ++other)
        if (model(other)->get_onoff())
            n = std::max(n, engine(other)->get_n());
    *max_n = n;
    // The smallest depth that holds the length, for every length: 32768 and 65536 points
    // are not read from a 25,000-point record (the samples around it are no part of it).
    for (int i = 1; i <= 8; ++i) {
        if (i > 1)
            DEBUG_PRINT("MemDepthIndex = %d \n", i);
        if (static_cast<std::uint32_t>(n) <= kDepthTable[i])
            return i;
    }
    return 8;
}

int FFTControl::depth_divisor(std::uint32_t depth, int max_n) {
    const std::int64_t divisor = depth == 25000 ? 1 : divisor_ladder(depth / static_cast<std::uint32_t>(max_n));
    return static_cast<int>(std::max<std::int64_t>(divisor, 1));
}


int FFTControl::get_fft_length(int ch) {
    if (!valid(ch))
        return 0;
    model(ch)->get_fft_points();
    return engine(ch)->get_n();
}

int FFTControl::get_max_points() {
    if (!L().controllers_exist())
        return 25000;
    int n = 0;
    for (int ch = 12; ch <= 15; ++ch)
        if (valid(ch) && L().channel_open(ch))
            n = std::max(n, engine(ch)->get_n());
    return n;
}

int FFTControl::set_fft_win(int ch, int kind, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_win(static_cast<unsigned char>(kind), notify);
    engine(ch)->set_window_kind(model(ch)->get_fft_win());
    return r;
}

int FFTControl::set_fft_unit(int ch, int unit, bool notify) {
    if (!valid(ch))
        return 0;
    engine(ch)->set_unit(unit);
    const int r = model(ch)->set_fft_unit(static_cast<unsigned char>(unit), notify);
    engine(ch)->request_autoscale(1);
    if (unit != 0 && model(ch)->get_onoff())
        reload_fft_param(ch, 0);
    return r;
}

int FFTControl::get_fft_unit(int ch) { return valid(ch) ? model(ch)->get_fft_unit() : 0; }

int FFTControl::set_fft_displaymode(int ch, int mode, bool notify) {
    if (!valid(ch))
        return 0;
    // The engine refuses a waterfall at lengths whose 212 slots do not fit its buffer.
    const bool ok = engine(ch)->set_display_mode(mode);
    model(ch)->set_fft_displaymode(static_cast<unsigned char>(engine(ch)->get_display_mode()), notify);
    if (L().acquisition_running())
        engine(ch)->ClearFFTResult();
    return ok ? 1 : 0;
}

int FFTControl::get_fft_displaymode(int ch) { return valid(ch) ? model(ch)->get_fft_displaymode() : 0; }

int FFTControl::set_fft_slicesel(int ch, int s, bool notify) {
    if (!valid(ch))
        return 0;
    engine(ch)->set_waterfall_slice(s, -1);
    return model(ch)->set_fft_slicesel(static_cast<short>(s), notify);
}

int FFTControl::Set_fft_WaterFallPos(int ch) {
    if (!valid(ch))
        return 0;
    DEBUG_PRINT("\n FFTControl :: Set_fft_WaterFallPos ");
    const int s = engine(ch)->center_waterfall_slice();
    engine(ch)->set_waterfall_slice(s, -1);
    return s;
}

int FFTControl::Set_fft_WaterFallPos(int ch, int s) {
    if (!valid(ch))
        return 0;
    DEBUG_PRINT("\n FFTControl :: Set_fft_WaterFallPos ");
    engine(ch)->set_waterfall_slice(s, -1);
    return 1;
}

// ---- frequency window ---------------------------------------------------------------------

int FFTControl::set_fft_freqmode(int ch, int mode, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_freqmode(static_cast<unsigned char>(mode), notify);
    engine(ch)->set_freq_mode(model(ch)->get_fft_freqmode());
    return r;
}

int FFTControl::set_fft_keep_results(int ch, int v) {
    if (!valid(ch))
        return 0;
    engine(ch)->set_keep_results(v);
    return 1;
}

int FFTControl::set_fft_freqbw(int ch, double w) {
    if (!valid(ch))
        return 0;
    engine(ch)->set_span(w);
    return model(ch)->set_fft_freqbw(w, true);
}

int FFTControl::set_fft_centerfreq(int ch, double c) {
    if (!valid(ch))
        return 0;
    lay_closed_over_settings(ch);
    const double nyq = model(ch)->get_onoff() ? nyquist() : engine(ch)->nyquist();
    double h = model(ch)->get_fft_freqbw() / 2;
    if (c - h < 0)
        h = c;
    if (c + h > nyq)
        h = nyq - c;
    // A centre outside the band leaves no span, never a negative one.
    h = std::max(h, 0.0);
    set_fft_freqbw(ch, 2 * h);
    engine(ch)->set_center(c);
    model(ch)->set_fft_centerfreq(c, true);
    return 1;
}

int FFTControl::set_fft_startfreq(int ch, bool notify, double f) {
    if (!valid(ch))
        return 0;
    engine(ch)->set_start(f);
    return model(ch)->set_fft_startfreq(f, notify);
}

int FFTControl::set_fft_endfreq(int ch, bool notify, double f) {
    if (!valid(ch) || f <= 0)
        return 0;
    engine(ch)->set_end(f);
    return model(ch)->set_fft_endfreq(f, notify);
}

void FFTControl::check_nyquist(int ch) {
    if (!valid(ch) || !nyquist_pending_[ch - 12])
        return;
    const double nyq = nyquist();
    if (nyq < model(ch)->get_fft_endfreq()) {
        set_fft_startfreq(ch, true, 0);
        set_fft_endfreq(ch, true, nyq);
        set_fft_centerfreq(ch, nyq / 2);
        set_fft_freqbw(ch, nyq);
    }
    nyquist_pending_[ch - 12] = 0;
}

void FFTControl::reapply_freq(int ch) {
    if (!valid(ch) || !reapply_pending_[ch - 12])
        return;
    if (reapply_count_[ch - 12] < 3) {
        ++reapply_count_[ch - 12];
        engine(ch)->update_labels();
        for (int k = 0; k < 4; ++k)
            step_fft_freq(ch, k, 0);
        model(ch)->set_refresh(1, true);
    } else {
        reapply_pending_[ch - 12] = 0;
    }
}

void FFTControl::apply_frequency_cell(int ch, int kind, double v, bool notify) {
    model(ch)->set_frequency(kind, v, notify);
}

double FFTControl::step_fft_freq(int ch, int kind, int steps) { return step_fft_freq(ch, kind, steps, true); }

double FFTControl::step_fft_freq(int ch, int kind, int steps, bool notify) {
    if (!valid(ch))
        return 0;
    MathFFT* e = engine(ch);
    int clamped = 0;
    const double v = e->step_freq(kind, steps, &clamped);
    if (clamped)
        L().prompt(kPromptLimit);
    if (kind == 4) {
        model(ch)->set_fft_startfreq(e->freq().start, true);
        model(ch)->set_fft_endfreq(e->freq().end, true);
        e->clear_hold();
        return e->freq().end;
    }
    if (kind >= 0 && kind <= 3)
        apply_frequency_cell(ch, kind, v, notify);
    return v;
}

bool FFTControl::prepare_record(int ch, double sample_rate, std::int64_t record_points, bool held) {
    if (!valid(ch))
        return false;
    MathFFT* e = engine(ch);
    const std::int64_t n = e->get_n();
    // A record taken before the length's depth reached the acquisition waits for the next one.
    // Stopped on it, no record of that depth comes: the window is laid over the held record's
    // rate with the length's divisor, as the records of the depth are read, and not left that
    // of the record handed last (an earlier length's, of its depth and divisor).
    if (record_points < n && L().depth_setting_holds(n)) {
        if (held)
            take_record_rate(ch, sample_rate, divisor_[ch - 12]);
        return false;
    }
    if (record_points < n) {
        // A depth set below the length's (by hand, or by the timebase): no record will hold the
        // length. The spectrum and marks held are of an earlier record (of another rate), so
        // they go, and the window takes this record's rate, so that the span is the current
        // record's. The first record long enough brings the length's divisor again.
        if (!short_record_[ch - 12].exchange(true)) {
            e->ClearFFTResult();
            e->clear_hold();
            e->drop_spectrum();
            nyquist_pending_[ch - 12] = 1;
        }
        const double nyquist_before = e->nyquist();
        e->set_sample_rate(sample_rate);
        if (e->get_divisor() != 1)
            e->set_divisor(1);
        else
            e->update_fft_infor();
        if (e->nyquist() != nyquist_before)
            reapply_window(ch);
        check_nyquist(ch);
        reapply_freq(ch);
        return false;
    }
    short_record_[ch - 12].store(false);
    // A record shorter than the length's depth (a depth set by hand afterwards) is read with
    // the largest divisor it holds.
    int divisor = divisor_[ch - 12];
    if (n * divisor > record_points)
        divisor = static_cast<int>(std::clamp<std::int64_t>(divisor_ladder(record_points / n), 1, divisor));
    take_record_rate(ch, sample_rate, divisor);
    // A stopped record only lays the window over its rate (read_held_record): no waterfall line.
    if (L().acquisition_running())
        advance_waterfall_line(ch);
    // The held record is read only by a spectrum with nothing of these settings to show (a source
    // or a setup taken while stopped, a record of the settings before refused): it is the record
    // on the screen, and no other comes. The waterfall keeps its slices.
    return !held || (!e->has_spectrum() && model(ch)->get_fft_displaymode() != 1);
}

void FFTControl::lay_over_fastest_rate(MathFFT* e) {
    e->set_sample_rate(2 * kDefaultNyquist);
    e->set_divisor(1);
}

void FFTControl::take_record_rate(int ch, double sample_rate, int divisor) {
    MathFFT* e = engine(ch);
    check_nyquist(ch);
    const double nyquist_before = e->nyquist();
    // Rate and divisor of the same record, then the window once (set_divisor recomputes it).
    e->set_sample_rate(sample_rate);
    e->set_divisor(divisor);
    // A new Nyquist frequency moved the window (a whole-spectrum window follows it, a wider
    // one is cut to it): the cells and the axis take the engine's window again.
    if (e->nyquist() != nyquist_before)
        reapply_window(ch);
    reapply_freq(ch);
}

int FFTControl::refresh_data_currsample(int ch) {
    if (!valid(ch))
        return 0;
    const double fs = L().record_sample_rate();
    DEBUG_PRINT("fft_sample = %f\n", fs);
    take_sample_rate(ch, fs);
    DEBUG_PRINT("fft_sample set = %f\n", engine(ch)->get_sample_rate());
    return 1;
}

int FFTControl::set_sample_rate(int ch, double fs) {
    if (!valid(ch))
        return 0;
    take_sample_rate(ch, fs);
    return 1;
}

void FFTControl::take_sample_rate(int ch, double fs) {
    MathFFT* e = engine(ch);
    const double nyquist_before = e->nyquist();
    e->set_sample_rate(fs);
    e->update_fft_infor();
    // The channel's status refresh hands over the rate of a new time base's first record
    // before the acquisition reads it for the FFT: the window followed here, and the read saw
    // no change of Nyquist frequency, so the cells kept the edges of the time base before.
    if (e->nyquist() != nyquist_before)
        reapply_window(ch);
}

void FFTControl::reapply_window(int ch) {
    // The spectrum held (and one on its way) is of the rate before: its marks name the bins of
    // that rate, under a window of this one.
    engine(ch)->drop_spectrum();
    reapply_pending_[ch - 12] = 1;
    reapply_count_[ch - 12] = 0;
}

void FFTControl::lay_closed_over_settings(int ch) {
    if (!valid(ch) || model(ch)->get_onoff())
        return;
    const double fs = L().settings_sample_rate();
    if (fs <= 0)
        return;
    MathFFT* e = engine(ch);
    const double end_before = e->freq().end;
    e->set_sample_rate(fs);
    e->set_divisor(1);
    e->update_fft_infor();
    // A band narrower than the window cuts its stop, down to the start at worst: the start goes
    // below the stop as a set of the start takes it, so that what is read sets back the same.
    const FftFreqInfo f = e->freq();
    if (f.end < end_before && f.start > 0 && f.start > f.end - 10 * f.HoriScale)
        e->step_freq(0, 0, nullptr);
}

double FFTControl::window_edge(int ch, int kind) {
    if (!valid(ch))
        return 0;
    FFTModel* m = model(ch);
    if (m->get_onoff()) {
        switch (kind) {
        case 0: return m->get_fft_startfreq();
        case 1: return m->get_fft_endfreq();
        case 2: return m->get_fft_centerfreq();
        default: return m->get_fft_freqbw();
        }
    }
    lay_closed_over_settings(ch);
    const FftFreqInfo f = engine(ch)->freq();
    switch (kind) {
    case 0: return f.start;
    case 1: return f.end;
    case 2: return f.centre;
    default: return f.span;
    }
}

double FFTControl::get_fft_nyquist(int ch, double* max, double* min) {
    (void)ch;
    const double nyq = nyquist();
    if (max)
        *max = nyq;
    if (min)
        *min = 0;
    return nyq;
}

int FFTControl::update_labels(int ch) {
    if (!valid(ch))
        return 0;
    engine(ch)->update_labels();
    return 1;
}

void FFTControl::request_redisplay() {
    for (auto& e : engines_)
        if (e)
            e->request_redisplay();
}

void FFTControl::redraw(int ch) {
    if (valid(ch))
        engine(ch)->request_redisplay();
}

double FFTControl::get_fft_bin_width(int ch) { return valid(ch) ? engine(ch)->freq().HoriScale : 0; }

// ---- traces and holds -----------------------------------------------------------------------

int FFTControl::set_fft_trace_normal(int ch, int d, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_trace_normal(static_cast<unsigned char>(d), notify);
    engine(ch)->set_detector(model(ch)->get_fft_trace_normal());
    return r;
}

int FFTControl::set_fft_trace_average(int ch, int k, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_trace_average(static_cast<unsigned char>(k), notify);
    engine(ch)->set_average(model(ch)->get_fft_trace_average());
    return r;
}

int FFTControl::set_fft_trace_average_num(int ch, int n, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_trace_average_num(static_cast<short>(std::clamp(n, -32768, 32767)), notify);
    engine(ch)->set_average_count(model(ch)->get_fft_trace_average_num());
    return r;
}

int FFTControl::set_fft_trace_maxhold(int ch, int k, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_trace_maxhold(static_cast<unsigned char>(k), notify);
    engine(ch)->set_maxhold(model(ch)->get_fft_trace_maxhold());
    return r;
}

int FFTControl::set_fft_trace_minhold(int ch, int k, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_trace_minhold(static_cast<unsigned char>(k), notify);
    engine(ch)->set_minhold(model(ch)->get_fft_trace_minhold());
    return r;
}

int FFTControl::clear_fft_hold(int ch) {
    if (!valid(ch))
        return 0;
    engine(ch)->clear_hold();
    return 1;
}

int FFTControl::detection_reset(int ch) {
    if (!valid(ch))
        return 0;
    engine(ch)->ClearFFTResult();
    return 1;
}

int FFTControl::get_trace_mask(int ch) { return valid(ch) ? engine(ch)->get_trace_mask() : 0; }

// ---- marks ----------------------------------------------------------------------------------

int FFTControl::set_fft_mark_trace_sel(int ch, int t, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_mark_trace_sel(static_cast<unsigned char>(t), notify);
    engine(ch)->set_mark_trace(model(ch)->get_fft_mark_trace_sel());
    return r;
}

int FFTControl::set_fft_mark_trace_type(int ch, int t, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_mark_trace_type(static_cast<unsigned char>(t), notify);
    engine(ch)->set_mark_type(model(ch)->get_fft_mark_trace_type());
    return r;
}

int FFTControl::set_fft_mark_count(int ch, int n, bool notify) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_mark_count(static_cast<unsigned char>(std::clamp(n, 0, 255)), notify);
    engine(ch)->set_mark_count(model(ch)->get_fft_mark_count());
    return r;
}

int FFTControl::set_fft_mark_threshold(int ch, bool notify, float v) {
    if (!valid(ch))
        return 0;
    const int r = model(ch)->set_fft_mark_threshold(v, notify);
    engine(ch)->set_threshold(model(ch)->get_fft_mark_threshold());
    return r;
}

int FFTControl::set_fft_mark_list(int ch, int on, bool notify) {
    if (!valid(ch))
        return 0;
    model(ch)->set_fft_mark_list(static_cast<unsigned char>(on), notify);
    TaskRegistry* r = TaskRegistry::instance();
    if (on) {
        // One tick serves every open list: switching more lists on adds no second task.
        if (r && !mark_task_on_) {
            r->task_register(this, &FFTControl::mark_list_tick, kMarkListPeriodUs, 1, -1, nullptr);
            mark_task_on_ = true;
        }
    } else {
        bool any = false;
        for (int other = 12; other <= 15; ++other)
            any = any || model(other)->get_fft_mark_list();
        if (!any && r && mark_task_on_) {
            r->remove_task(this, &FFTControl::mark_list_tick);
            mark_task_on_ = false;
        }
    }
    engine(ch)->set_mark_list(on);
    return 1;
}

int FFTControl::refresh_fft(int ch) {
    if (!valid(ch))
        return 0;
    engine(ch)->request_peak_search();
    return 1;
}

int FFTControl::set_manual_mark_pos(int ch, int x) {
    if (!valid(ch))
        return 0;
    engine(ch)->set_manual_pos(x);
    return 1;
}

int FFTControl::get_manual_mark_pos(int ch) { return valid(ch) ? engine(ch)->get_manual_pos() : 0; }
int FFTControl::get_peaks_found(int ch) { return valid(ch) ? engine(ch)->get_peaks_found() : 0; }
float FFTControl::get_fft_scale_step(int ch) { return valid(ch) ? engine(ch)->get_scale_step() : 0; }

int FFTControl::export_marks(int ch, char* text) { return valid(ch) ? engine(ch)->export_marks(text) : 0; }

void FFTControl::bind_manual_peak(int ch, kel_obj* observer) {
    if (valid(ch))
        engine(ch)->bind_manual_peak(observer);
}

// ---- hand-off with the acquisition read ----------------------------------------------------------

float* FFTControl::sample_buffer(int ch) {
    if (!valid(ch))
        return nullptr;
    return engine(ch)->get_sample_buffer(model(ch)->get_fft_displaymode() == 1);
}

int FFTControl::mark_new_record(int ch) {
    if (!valid(ch))
        return 0;
    engine(ch)->mark_new_record();
    return 1;
}

int FFTControl::advance_waterfall_line(int ch) {
    if (!valid(ch) || model(ch)->get_fft_displaymode() != 1)
        return 0;
    engine(ch)->advance_waterfall_line();
    return 1;
}

bool FFTControl::is_fft_busy(int ch) { return valid(ch) && engine(ch)->is_busy(); }

bool FFTControl::slot_ready(int ch) {
    if (!valid(ch))
        return false;
    const FftHandoff& h = engine(ch)->handoff();
    return h.idle.load() == 1 && h.result_ready.load() == 0;
}

void FFTControl::mark_list_tick() { sem_post(&draw_sem()); }

bool FFTControl::draw_step() {
    if (sem_trywait(&draw_sem()) != 0)
        return false;
    draw_pass();
    return true;
}

void FFTControl::draw_pass() {
    for (int ch = 12; ch <= 15; ++ch)
        if (valid(ch) && L().channel_open(ch))
            model(ch)->set_draw_count(static_cast<unsigned char>(model(ch)->get_draw_count() + 1), true);
}

// ---- the process's controller ---------------------------------------------------------------

FftEngineLookup fft_controller_engines() {
    return {
        .engine = [](int id) {
            FFTControl* fc = g_controller.load();
            return fc ? fc->engine(id) : nullptr;
        },
    };
}

bool fft_controller_init() {
    std::lock_guard<std::mutex> g(g_init_mtx);
    if (!g_controller.load()) {
        auto* c = new FFTControl();  // lives for the process
        g_controller.store(c);
        set_fft_engine_lookup(fft_controller_engines());
        g_draw_stop.store(false);
        g_draw_thread.t = std::thread(draw_task);
    }
    if (!g_controller.load()) {
        ERROR_HEADER();
        log_error("new MathControl failed\r\n");
        return false;
    }
    return true;
}

bool fft_controller_exists() { return g_controller.load() != nullptr; }

FFTControl* get_fft_controller() {
    FFTControl* c = g_controller.load();
    if (!c) {
        ERROR_HEADER();
        log_error("FFT_control is nullptr\r\n");
    }
    return c;
}

void fft_controller_destroy_for_test() {
    std::lock_guard<std::mutex> g(g_init_mtx);
    FFTControl* c = g_controller.exchange(nullptr);
    if (!c)
        return;
    set_fft_engine_lookup({});
    g_draw_thread.stop();
    delete c;
    g_mem_depth_index = -1;
}
