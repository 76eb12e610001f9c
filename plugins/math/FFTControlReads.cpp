// The FFT controller's reads: the getters and binds of each channel's settings cells, and
// what the spectrum engines show (divisor, rate texts, waterfall slices, mark records).
#include "plugins/math/FFTControl.h"

// ---- cell getters and binds ------------------------------------------------------------------

#define FFT_MODEL_GET(type, name)                                                                  \
    type FFTControl::get_##name(int ch) { return valid(ch) ? static_cast<type>(model(ch)->get_##name()) : type(0); }
FFT_MODEL_GET(int, fft_freqmode)
FFT_MODEL_GET(double, fft_startfreq)
FFT_MODEL_GET(double, fft_endfreq)
FFT_MODEL_GET(double, fft_centerfreq)
FFT_MODEL_GET(double, fft_freqbw)
FFT_MODEL_GET(int, fft_win)
FFT_MODEL_GET(int, fft_slicesel)
FFT_MODEL_GET(int, fft_trace_normal)
FFT_MODEL_GET(int, fft_trace_average)
FFT_MODEL_GET(int, fft_trace_average_num)
FFT_MODEL_GET(int, fft_trace_maxhold)
FFT_MODEL_GET(int, fft_trace_minhold)
FFT_MODEL_GET(int, fft_mark_trace_sel)
FFT_MODEL_GET(int, fft_mark_trace_type)
FFT_MODEL_GET(int, fft_mark_count)
FFT_MODEL_GET(int, fft_mark_list)
FFT_MODEL_GET(float, fft_mark_threshold)
#undef FFT_MODEL_GET

int FFTControl::get_fft_draw_count(int ch) { return valid(ch) ? model(ch)->get_draw_count() : 0; }
int FFTControl::get_fft_refresh(int ch) { return valid(ch) ? model(ch)->get_refresh() : 0; }

#define FFT_MODEL_BIND(name)                                                                       \
    void FFTControl::name(int ch, kel_obj* o) {                                                    \
        if (valid(ch))                                                                             \
            model(ch)->name(o);                                                                    \
    }
FFT_MODEL_BIND(bind_fft_win)
FFT_MODEL_BIND(bind_fft_src)
FFT_MODEL_BIND(bind_fft_points)
FFT_MODEL_BIND(bind_fft_unit)
FFT_MODEL_BIND(bind_fft_freqmode)
FFT_MODEL_BIND(bind_fft_centerfreq)
FFT_MODEL_BIND(bind_fft_freqbw)
FFT_MODEL_BIND(bind_fft_startfreq)
FFT_MODEL_BIND(bind_fft_endfreq)
FFT_MODEL_BIND(bind_fft_displaymode)
FFT_MODEL_BIND(bind_fft_slicesel)
FFT_MODEL_BIND(bind_fft_trace_normal)
FFT_MODEL_BIND(bind_fft_trace_average)
FFT_MODEL_BIND(bind_fft_trace_average_num)
FFT_MODEL_BIND(bind_fft_trace_maxhold)
FFT_MODEL_BIND(bind_fft_trace_minhold)
FFT_MODEL_BIND(bind_fft_mark_trace_sel)
FFT_MODEL_BIND(bind_fft_mark_trace_type)
FFT_MODEL_BIND(bind_fft_mark_count)
FFT_MODEL_BIND(bind_fft_mark_list)
FFT_MODEL_BIND(bind_fft_mark_threshold)
FFT_MODEL_BIND(bind_fft_mark_manualpeak_enable)
#undef FFT_MODEL_BIND

void FFTControl::bind_fft_refresh(int ch, kel_obj* o) {
    if (valid(ch))
        model(ch)->bind_refresh(o);
}
void FFTControl::bind_fft_draw_count(int ch, kel_obj* o) {
    if (valid(ch))
        model(ch)->bind_draw_count(o);
}
void FFTControl::unbind_fft_refresh(int ch, kel_obj* o) {
    if (valid(ch))
        model(ch)->unbind_refresh(o);
}
void FFTControl::unbind_fft_draw_count(int ch, kel_obj* o) {
    if (valid(ch))
        model(ch)->unbind_draw_count(o);
}

// ---- engine reads -------------------------------------------------------------------------------

int FFTControl::get_fft_divisor(int ch) { return valid(ch) ? engine(ch)->get_divisor() : 0; }

bool FFTControl::get_rate_texts(int ch, std::wstring* rate, std::wstring* per_div) {
    if (!valid(ch))
        return false;
    if (rate)
        *rate = engine(ch)->sample_rate_text();
    if (per_div)
        *per_div = engine(ch)->hz_per_div_text();
    return true;
}


int FFTControl::get_fft_slice_count(int ch, int* wrapped) {
    if (!valid(ch))
        return 0;
    if (wrapped)
        *wrapped = engine(ch)->get_wrapped();
    return engine(ch)->get_write_line();
}

const std::uint8_t* FFTControl::get_fft_pixel_row(int ch, int row) {
    return valid(ch) ? engine(ch)->pixel_row(row) : nullptr;
}
int FFTControl::get_fft_slice(int ch) { return valid(ch) ? engine(ch)->get_slice() : 0; }
int FFTControl::get_fft_depth(int ch) { return valid(ch) ? engine(ch)->get_depth() : 0; }
void FFTControl::set_waterfall_limit(int ch, int limit) {
    if (valid(ch))
        engine(ch)->set_depth(limit);
}
void FFTControl::set_waterfall_range(int ch, int slice, int limit) {
    if (valid(ch))
        engine(ch)->set_waterfall_slice(slice, limit);
}
const FftMarkRecord* FFTControl::get_mark_record(int ch, int i) {
    return valid(ch) ? engine(ch)->get_mark_record(i) : nullptr;
}
