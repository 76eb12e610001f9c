// The FFT channels after a setup load: the load writes every channel's cells, and the engines
// still hold what they derived from the cells before it (a length, its divisor, a frequency
// window, the spectrum and marks of them). Each engine takes the loaded cells here, as at
// start-up, drops the spectrum of the settings before and lays its window over the record the
// acquisition holds now, or, when that record is of a depth before the load, over the records
// the loaded depth brings.
#include "plugins/math/FFTControl.h"
#include "plugins/math/FftEngineLinks.h"

#include <algorithm>

void FFTControl::take_loaded_cells(int ch) {
    FftEngineLinks& links = fft_engine_links();
    if (!valid(ch) || !links.controllers_exist())
        return;
    MathFFT* e = engine(ch);
    FFTModel* m = model(ch);
    e->set_source(m->get_fft_src());
    set_fft_win(ch, m->get_fft_win(), false);
    // The loaded length, and the divisor it is read with at the depth the longest loaded length
    // of the open channels asks for (every engine takes its length first); the depth itself is
    // the setup's (the first record that holds the length brings the divisor).
    for (int other = 12; other <= 15; ++other) {
        const int index = std::clamp<int>(model(other)->get_fft_points(), 0, MathFFT::kPointsTableSize - 1);
        if (other == ch || engine(other)->get_points_index() != index)
            engine(other)->set_points(model(other)->get_fft_win(), index);
    }
    int max_n = 0;
    const int depth_index = length_depth_index(ch, &max_n);
    divisor_[ch - 12] = depth_divisor(kDepthTable[depth_index], max_n);
    // The spectrum and marks held (and a record on its way) are of the settings before.
    e->reset_handoff();
    short_record_[ch - 12].store(false);
    // The window is laid over the record held now, not the one the engine read last (before
    // the load, or at another time base), when that record holds the loaded length, or when no
    // record will (a depth below the length: every record is read as too short, at its own
    // rate). A held record shorter than the length while the depth holds it is one of the depth
    // before the load, whose records no longer come: its rate, over the divisor of the engine's
    // length before, cut the loaded window to a Nyquist frequency no record of this spectrum
    // has (a window of the setup's own inside the coming records' band then stayed cut, or
    // became the whole band). The window is then laid over the fastest rate, as at start-up,
    // and the first record of the length cuts it to its own Nyquist frequency.
    const std::int64_t n = e->get_n();
    if (links.record_length() < n && links.depth_setting_holds(n)) {
        lay_over_fastest_rate(e);
    } else if (const double fs = links.record_sample_rate(); fs > 0) {
        e->set_sample_rate(fs);
    }
    if (m->get_fft_freqmode() == 1) {
        double start = m->get_fft_startfreq(), end = m->get_fft_endfreq();
        if (end <= start) {
            start = 0;
            end = nyquist();
        }
        // The end first: a start beyond the engine's old end would be cut to it.
        set_fft_endfreq(ch, true, end);
        set_fft_startfreq(ch, true, start);
    } else {
        set_fft_centerfreq(ch, m->get_fft_centerfreq());
        set_fft_freqbw(ch, m->get_fft_freqbw());
    }
    set_fft_freqmode(ch, m->get_fft_freqmode(), true);
    set_fft_unit(ch, m->get_fft_unit(), false);
    set_fft_displaymode(ch, m->get_fft_displaymode(), false);
    set_fft_slicesel(ch, m->get_fft_slicesel(), false);
    take_trace_cells(ch);
    set_fft_mark_trace_sel(ch, m->get_fft_mark_trace_sel(), false);
    set_fft_mark_trace_type(ch, m->get_fft_mark_trace_type(), false);
    set_fft_mark_count(ch, m->get_fft_mark_count(), false);
    set_fft_mark_threshold(ch, false, m->get_fft_mark_threshold());
    set_fft_mark_list(ch, m->get_fft_mark_list(), false);
    e->clear_hold();
    // The next record checks the window against its Nyquist frequency, and the cells and the
    // axis take the engine's window again with the next three.
    nyquist_pending_[ch - 12] = 1;
    reapply_window(ch);
    e->update_labels();
}
