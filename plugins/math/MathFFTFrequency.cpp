// The engine's frequency window on 1000 display points, its knob steps and the axis texts.
#include "plugins/math/MathFFT.h"

#include "usr_lib/Assistant.h"
#include "plugins/math/FftEngineLinks.h"
#include "base/console_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr short kUnitHz = 2;
constexpr short kUnitV = 3;
constexpr short kUnitDb = 4;
constexpr short kUnitSa = 11;

// Axis texts are UTF-8 from the formatter; the label font takes wide characters.
std::wstring widen_utf8(const char* s) {
    std::wstring out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        unsigned c = *p++;
        if (c >= 0xC0 && c < 0xE0 && (*p & 0xC0) == 0x80)
            c = ((c & 0x1F) << 6) | (*p++ & 0x3F);
        else if (c >= 0xE0 && c < 0xF0 && (p[0] & 0xC0) == 0x80 && (p[1] & 0xC0) == 0x80) {
            c = ((c & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F);
            p += 2;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}
} // namespace

int MathFFT::update_fft_infor() {
    std::lock_guard<std::recursive_mutex> g(info_mtx_);
    FftFreqInfo& f = info_;
    f.lowest_start = 0;
    f.fs_eff = sample_rate_ / divisor_;
    f.nyquist = f.fs_eff * 0.5;
    f.HoriScale = f.nyquist / static_cast<double>(static_cast<float>(n_ / 2));
    // A window over the whole spectrum stays over it when the sample rate or the divisor
    // moves the Nyquist frequency (a record at another depth or time base): kept at its old
    // edges it would show a part of the new spectrum, or, cut to a Nyquist frequency met
    // once, never open again.
    if (whole_) {
        f.start = 0;
        f.end = f.nyquist;
        f.span = f.nyquist;
        f.centre = f.nyquist / 2;
    }
    double a = 0, e = 0;
    if (freq_mode_ == 1) {
        a = std::max(f.start, 0.0);
        e = f.end;
    } else {
        a = f.centre - f.span / 2;
        if (a < 0) {
            a = 0;
            e = 100 * f.HoriScale;
        } else {
            e = f.span + a;
        }
    }
    f.end = std::min(e, f.nyquist);
    f.start = std::min(f.end, a);
    f.span = f.end - f.start;
    f.centre = f.start + f.span / 2;
    f.n = n_;
    const double t = f.span / f.HoriScale;
    if (t >= 1000) {
        f.z = static_cast<float>(t * 0.001);
        f.hz_per_point = f.z * f.HoriScale;
        f.b = 0;
    } else if (t > 0) {
        f.z = 1;
        f.hz_per_point = f.HoriScale * 0.001 * t;
        f.b = static_cast<float>(1000 / t);
    } else {
        // An empty window (start = end) shows nothing, like one of under 5 bins: the factor
        // stays finite and too large for any interpolation or mark.
        f.z = 1;
        f.hz_per_point = 0;
        f.b = 1000;
    }
    f.start_bin = static_cast<int>(f.start / f.HoriScale);
    f.end_bin = static_cast<int>(f.end / f.HoriScale);
    f.hz_per_div = f.hz_per_point * 125;
    whole_ = shows_nyquist_band();
    return f.start_bin;
}

bool MathFFT::shows_nyquist_band() const {
    return info_.nyquist > 0 && info_.start <= 0 && info_.end >= info_.nyquist * (1 - 1e-9);
}

void MathFFT::show_whole_spectrum() {
    {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        whole_ = true;
    }
    update_labels();
}

void MathFFT::format_axis_text(double value, int unit, std::wstring* out) const {
    Assistant a;
    a.set_value(value, static_cast<short>(unit), MULTIPLE_UNITY);
    char buf[kAxisTextMax + 1] = {};
    if (!a.LogicValueToStr(buf, sizeof buf, 3, 3, true))
        buf[0] = '\0';
    *out = widen_utf8(buf);
}

void MathFFT::update_labels() {
    std::lock_guard<std::recursive_mutex> info(info_mtx_);
    update_fft_infor();
    std::wstring per_div, rate;
    std::array<std::wstring, 3> freq;
    std::array<std::wstring, 9> vert;
    format_axis_text(info_.hz_per_div, kUnitHz, &per_div);
    for (int k = 0; k < 3; ++k)
        format_axis_text(info_.start + 5 * k * info_.hz_per_div, kUnitHz, &freq[k]);
    FftEngineLinks& l = fft_engine_links();
    const double p = l.position(channel_id_);
    const double sf = l.scale_per_div(channel_id_) * 0.002;
    for (int k = 0; k < 9; ++k)
        format_axis_text((2000 - p - 500 * k) * sf, unit_ == 0 ? kUnitDb : kUnitV, &vert[k]);
    format_axis_text(info_.fs_eff, kUnitSa, &rate);
    std::lock_guard<std::mutex> g(labels_mtx_);
    hz_div_text_ = std::move(per_div);
    rate_text_ = std::move(rate);
    freq_labels_ = std::move(freq);
    vert_labels_ = std::move(vert);
}

std::wstring MathFFT::hz_per_div_text() const {
    std::lock_guard<std::mutex> g(labels_mtx_);
    return hz_div_text_;
}

std::wstring MathFFT::sample_rate_text() const {
    std::lock_guard<std::mutex> g(labels_mtx_);
    return rate_text_;
}

std::array<std::wstring, 3> MathFFT::frequency_labels() const {
    std::lock_guard<std::mutex> g(labels_mtx_);
    return freq_labels_;
}

std::array<std::wstring, 9> MathFFT::vertical_labels() const {
    std::lock_guard<std::mutex> g(labels_mtx_);
    return vert_labels_;
}

void MathFFT::set_span(double w) {
    {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        whole_ = false;  // the edges given; the next recomputation tells whether they are the whole band
        info_.span = w;
        info_.start = std::max(info_.centre - w / 2, 0.0);
        info_.end = info_.start + w;
    }
    if (!keep_results_)
        ClearFFTResult();
}

void MathFFT::set_center(double c) {
    {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        whole_ = false;  // the edges given; the next recomputation tells whether they are the whole band
        info_.centre = c;
        info_.start = std::max(c - info_.span / 2, 0.0);
        info_.end = info_.start + info_.span;
    }
    if (!keep_results_)
        ClearFFTResult();
    update_labels();
}

void MathFFT::set_start(double f) {
    {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        whole_ = false;  // the edges given; the next recomputation tells whether they are the whole band
        info_.start = f;
        info_.span = info_.end - f;
        info_.centre = f + info_.span / 2;
    }
    if (!keep_results_)
        ClearFFTResult();
    update_labels();
}

void MathFFT::set_end(double f) {
    {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        whole_ = false;  // the edges given; the next recomputation tells whether they are the whole band
        info_.end = f;
        info_.span = f - info_.start;
        info_.centre = info_.start + info_.span / 2;
    }
    if (!keep_results_)
        ClearFFTResult();
    update_labels();
}

double MathFFT::step_freq(int kind, int steps, int* clamped) {
    std::lock_guard<std::recursive_mutex> g(info_mtx_);
    int dummy = 0;
    if (!clamped)
        clamped = &dummy;
    *clamped = 0;
    const double nyq = sample_rate_ / divisor_ * 0.5;
    const double d = nyq / static_cast<double>(static_cast<float>(n_ / 2));
    DEBUG_PRINT("HoriScale = %lf \n", d);
    FftFreqInfo& f = info_;
    double value = f.start;
    switch (kind) {
    case 0: {
        double v = f.start + steps * d;
        const double lo = f.lowest_start, hi = f.end - 10 * d;
        if (v > hi) {
            v = hi;
            *clamped = 1;
        }
        if (v < lo) {
            v = lo;
            *clamped = 1;
        }
        set_start(v);
        value = v;
        break;
    }
    case 1: {
        double v = f.end + steps * d;
        if (v > nyq) {
            v = nyq;
            *clamped = 1;
        }
        if (v < d) {
            v = d;
            *clamped = 1;
        }
        set_end(v);
        value = v;
        break;
    }
    case 2: {
        double g = f.centre + steps * d;
        if (g + 10 * d > nyq) {
            g = nyq - 10 * d;
            *clamped = 1;
        }
        if (g - 10 * d < 0) {
            g = 10 * d;
            *clamped = 1;
        }
        DEBUG_PRINT("CenterFreq = %lf  step = %d   HoriScale = %lf\n", g, steps, d);
        const double h = std::min(g, nyq - g);
        f.centre = g;
        f.span = std::min(2 * h, f.span);
        f.start = g - f.span / 2;
        f.end = f.start + f.span;
        value = g;
        break;
    }
    case 3: {
        const double m = f.centre >= nyq / 2 ? 2 * (nyq - f.centre) : 2 * f.centre;
        double w = f.span + 2.0 * steps * d;
        bool limited = false;
        if (w < 20 * d) {
            w = 20 * d;
            limited = true;
        }
        // The window stays inside 0..Nyquist even when that is narrower than 20 bins.
        if (w > m) {
            w = m;
            limited = true;
        }
        if (limited && steps != 0)
            *clamped = 1;
        f.span = w;
        f.start = f.centre - w / 2;
        f.end = w + f.start;
        DEBUG_PRINT("FreqBw = %lf\n", w);
        value = w;
        break;
    }
    case 4: {
        const double g = f.start + steps * d;
        if (g < 0) {
            f.start = 0;
            *clamped = 1;
            value = 0;
        } else {
            const double e = f.end + steps * d;
            if (e > nyq) {
                *clamped = 1;
                value = f.start;
            } else {
                f.start = g;
                f.end = e;
                f.centre = (e + g) / 2;
                value = g;
            }
        }
        break;
    }
    default:
        return f.start;
    }
    // Kinds 2 to 4 move the edges without a recomputation: whether they still span the whole
    // band is taken here.
    whole_ = f.start <= 0 && f.end >= nyq * (1 - 1e-9);
    redisplay_ = 1;
    return value;
}
