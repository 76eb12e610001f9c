// The waveform transform: the display mapping of each channel, min/max decimation onto
// the 1000 columns, the conversion to the current vertical settings, interpolation where
// the screen needs more points than were acquired, and the math and FFT step.
#include "core/acquire/WaveTransform.h"
#include "core/acquire/zoom_info_init.h"

#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/hw_interface.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr int kCols = AcquireSystem::kDisplayColumns;
constexpr double kMinStep = 1.1920929e-7;

std::int64_t trunc64(double v) {
    return static_cast<std::int64_t>(std::trunc(v));
}

// Window sample i, holding the last sample for taps past the end.
inline float held(const float* src, int src_count, std::int64_t i) {
    return src[i < src_count ? i : src_count - 1];
}

bool is_analog_or_ref(int ch) {
    return (ch >= 0 && ch <= 3) || (ch >= 8 && ch <= 11);
}

} // namespace

DisplayScale display_scale(const AcquireModel& m, int ch) {
    AcqLinks& l = acq_links();
    DisplayScale s;
    bool inv = false;
    if (is_analog_or_ref(ch)) {
        inv = l.invert(ch);
        s.base = inv ? 2048 - m.data.position : 2048 + m.data.position;
    } else {
        s.base = m.data.position + 2048;
    }
    const double current = l.volts_per_div(ch, nullptr);
    if (ch >= 16) {
        s.gain = current > 0 ? m.data.volt_per_div * m.data.probe / (current * 1000) : 1;
        s.zero = 2048;
        return s;
    }
    int pos = 0;
    s.zero = l.position(ch, &pos) ? 2048 + pos : 2048;
    double rec = m.data.volt_per_div;
    if (ch <= 3)
        rec = std::max(rec, 1.0); // the lowest table index's value
    // Without a current scale there is nothing to convert to: keep the recorded height.
    s.gain = current > 0 ? rec * m.data.probe / (current * 1000) : 1;
    if (inv)
        s.gain = -s.gain;
    return s;
}

int sinc_interpolate(float* out, int out_count, const float* src, int src_count, double, double step) {
    if (!out || !src || src_count <= 0 || out_count <= 0)
        return 0;
    if (step > 100)
        step = 100;
    if (step <= kMinStep)
        step = 1;
    double pos = 0;
    int written = 0;
    std::int64_t b;
    do {
        pos += step;
        const std::int64_t p = trunc64(pos);
        b = p / 100;
        const std::int16_t* k = kInterpKernel[p % 100];
        double acc = 0;
        for (int t = 0; t < kInterpTaps; ++t)
            acc += static_cast<double>(held(src, src_count, b + 20 - t)) * k[t];
        double y = acc / 32768.0;
        y = y < 0 ? 0 : y > 4096 ? 4096 : y;
        if (written == out_count)
            break;
        out[written++] = static_cast<float>(y);
    } while (b < src_count);
    return written;
}

int linear_interpolate(float* out, int out_count, const float* src, int src_count, double step) {
    if (!out || !src || src_count < 2)
        return 0;
    if (step <= kMinStep)
        step = 1;
    float pos = static_cast<float>(step);
    int written = 0;
    for (;;) {
        const std::int64_t p = trunc64(pos);
        const std::int64_t b = p / 100;
        if (b >= src_count - 1 || written >= out_count)
            break;
        const double c = static_cast<double>(p % 100);
        const double a = held(src, src_count, b + 10);
        const double z = held(src, src_count, b + 11);
        out[written++] = static_cast<float>(a + (z - a) * c / 100);
        pos += static_cast<float>(step);
    }
    return written;
}

// ---- display mapping ------------------------------------------------------------------------

bool AcquireSystem::map_zoom_from_main(int ch, bool zoom, bool allow_insert) {
    AcquireModel* m = model(ch);
    if (!m)
        return false;
    // Analog channels zoom straight from the DDR record; the others (reference, math)
    // have only their main record, which feeds their zoom display record too, so that the
    // zoom decimation reads a mapping made for it.
    const DATA_ZOOM_INFO src = zoom && ch < 4 ? m->source_info : m->record(false).data_info;
    DATA_ZOOM_INFO* dst = &m->record(zoom).disp_info;
    init_zoom_info(*dst, ch, kCols, zoom, -1, -1, true);
    dst->calculate_sample_and_insert_ratio(src, kCols, allow_insert);
    const bool ok = dst->calculate_sample_and_insert_range(&src, true, 1, 20, false, false);
    ctl_->publish_display_info(ch);
    return ok;
}

void AcquireSystem::decimate_to_display(int ch, bool zoom) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    const DATA_ZOOM_INFO& d = m->record(zoom).disp_info;
    const float* p = m->record(false).wave_buffer.get();
    float* out = m->record(zoom).disp_buffer.get();
    if (d.sample == 0)
        return;
    const double f = d.insert / d.sample;
    const std::int64_t from_right = std::min<std::int64_t>(d.FromRight, AcquireModel::kWaveBufferPoints);
    if (f > 1) {
        // More columns than samples: place each sample, gaps keep FLT_MAX.
        for (std::int64_t j = 0;; ++j) {
            const std::int64_t i = d.FromLeft + j;
            if (i >= from_right)
                break;
            const std::int64_t c = trunc64(static_cast<double>(d.Left) + f * static_cast<double>(j));
            if (c >= d.Right || c >= kCols)
                break;
            if (i < 0 || c < 0 || p[i] == FLT_MAX)
                continue;
            out[c] = out[c + kCols] = p[i];
        }
        return;
    }
    std::int64_t offset = 0;
    if (!zoom) {
        const double phase = m->record(false).scan_phase;
        offset = trunc64(phase) < 1 ? trunc64(phase) : trunc64(1 / f - std::trunc(phase));
    }
    // Column Left + j holds the samples from start + j / f up to the next column's first: the
    // mapping puts FromLeft at column Left's left edge, as a screen read of the record's own
    // samples has it. Each column took the samples ending at its left edge instead (the column
    // before's), one column late, and the record's last column was never drawn: a stopped record
    // redrawn on two columns of a slower time base showed only its first half.
    const std::int64_t start = d.FromLeft + offset;
    std::int64_t next = std::max<std::int64_t>(d.FromLeft, 0);
    for (std::int64_t j = 0; j < d.Right && next < from_right; ++j) {
        const std::int64_t end = std::min(
            trunc64(static_cast<double>(j + 1) / f + static_cast<double>(start)) - 1, from_right - 1);
        if (next > end)
            continue;
        float lo = 32760, hi = 0;
        bool any = false;
        for (std::int64_t i = next; i <= end; ++i) {
            const float v = p[i];
            if (v == FLT_MAX)
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            any = true;
        }
        next = end + 1;
        const std::int64_t c = d.Left + j;
        if (any && c >= 0 && c < kCols) {
            out[c] = lo;
            out[c + kCols] = hi;
        }
    }
}

void AcquireSystem::decimate_channel(int ch, bool zoom) {
    AcquireModel* m = model(ch);
    if (!m || !m->data_valid)
        return;
    std::fill_n(m->record(zoom).disp_buffer.get(), 2 * kCols, FLT_MAX);
    if (map_zoom_from_main(ch, zoom, true))
        decimate_to_display(ch, zoom);
}

void AcquireSystem::scale_to_display(int ch, bool zoom) {
    AcquireModel* m = model(ch);
    if (!m || !m->data_valid)
        return;
    const DisplayScale s = display_scale(*m, ch);
    float* buf = m->record(zoom).disp_buffer.get();
    for (int k = 0; k < kCols; ++k) {
        if (buf[k] != FLT_MAX && buf[k + kCols] != FLT_MAX) {
            buf[k] = static_cast<float>((buf[k] - s.base) * s.gain + s.zero);
            buf[k + kCols] = static_cast<float>((buf[k + kCols] - s.base) * s.gain + s.zero);
        } else {
            buf[k] = buf[k + kCols] = FLT_MAX;
        }
    }
}

bool AcquireSystem::map_record(int ch, const DATA_ZOOM_INFO& src, DATA_ZOOM_INFO* dst, std::int64_t count,
                               bool zoom, double step) {
    init_zoom_info(*dst, ch, count, zoom, 0, -1, false);
    dst->calculate_sample_and_insert_ratio(src, kCols, true);
    return dst->calculate_sample_and_insert_range(&src, true, step, 20, false, true);
}

namespace {
// Interpolates `n` source samples into `room` outputs, linear or sin(x)/x by the setting.
void interpolate_into(AcquireControl* ctl, float* out, std::int64_t room, const float* src, std::int64_t n,
                      double step) {
    if (room <= 0 || n <= 0)
        return;
    const int r = static_cast<int>(std::min<std::int64_t>(room, 1 << 30));
    const int c = static_cast<int>(std::min<std::int64_t>(n, 1 << 30));
    if (ctl->get_acq_interp_mode() != INTERP_SINC)
        linear_interpolate(out, r, src, c, step);
    else
        sinc_interpolate(out, r, src, c, 0, step);
}
} // namespace

void AcquireSystem::interpolate_record(int ch, const DATA_ZOOM_INFO& src, const float* src_samples,
                                       DATA_ZOOM_INFO* dst, float* values, int count, bool zoom) {
    AcquireModel* m = model(ch);
    if (!m || !dst || !values)
        return;
    AcqLinks& l = acq_links();
    dst->bValid = src.bValid;
    map_record(ch, src, dst, count, zoom, 1);
    if (dst->Right < 1 || !dst->is_valid() || dst->sample == 0) {
        std::fill_n(values, count, FLT_MAX);
        return;
    }
    const int trig = l.trigger_src();
    if (trig >= 0 && trig <= 3)
        m->record(zoom).scan_offset = model(trig)->record(zoom).scan_offset;
    const std::int64_t left = std::clamp<std::int64_t>(dst->Left, 0, count);
    interpolate_into(ctl_, values + left, count - left, src_samples + dst->FromLeft,
                     dst->FromRight - dst->FromLeft, dst->sample * 100 / dst->insert);
    std::fill(values, values + left, FLT_MAX);
    if (dst->Right < count)
        std::fill(values + std::max<std::int64_t>(dst->Right, 0), values + count, FLT_MAX);
}

void AcquireSystem::interpolate_zoom(int ch, bool zoom) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    AcqLinks& l = acq_links();
    DATA_ZOOM_INFO& mm = zoom ? m->record(true).disp_info : m->record(false).data_info;
    float* buffer = zoom ? m->record(true).disp_buffer.get() : m->record(false).wave_buffer.get();
    const int x0 = l.scale_index(0, false);
    const std::int64_t b = std::min<std::int64_t>(get_acquire_depth(x0), kCols);
    std::fill_n(scratch_.get(), kScratchPoints, FLT_MAX);
    const double e = get_sample_rate() / 625000000.0;

    DATA_ZOOM_INFO r;
    map_record(ch, mm, &r, (b + 999) / 1000 * 1024, zoom, e);
    if (!mm.is_valid() || !r.is_valid() || r.insert == 0)
        return;
    const double step = r.sample * 100 / r.insert;
    const std::int64_t left = std::clamp<std::int64_t>(r.Left, 0, kScratchPoints);
    interpolate_into(ctl_, scratch_.get() + left, kScratchPoints - left, buffer + r.FromLeft,
                     r.FromRight - r.FromLeft, step);

    const int trig = l.trigger_src();
    const bool analog_trig = trig >= 0 && trig <= 3;
    if (ch == trig) {
        hw_interface* hw = get_hw_interface();
        const double g = hw ? hw->get_insert_trg_pos() : 0;
        m->record(zoom).scan_offset =
            static_cast<std::uint16_t>(-trunc64((100 - g) / step + static_cast<double>(r.insert_remove)));
    } else if (analog_trig) {
        m->record(zoom).scan_offset = model(trig)->record(zoom).scan_offset;
    }

    DATA_ZOOM_INFO q;
    map_record(ch, mm, &q, b, zoom, e);
    mm = q;
    ctl_->publish_display_info(ch);
    const std::int64_t lim = zoom ? kCols : std::min<std::int64_t>(get_acquire_depth(x0), kMainRecordMax);
    std::int64_t t = r.Trigger + q.Left - q.Trigger;
    if (analog_trig)
        t += static_cast<std::int16_t>(m->record(zoom).scan_offset);
    std::int64_t u = q.Left;
    if (t < 0) {
        u -= t;
        t = 0;
    }
    if (u < 0) {
        t -= u;
        u = 0;
    }
    const std::int64_t to = std::min(lim, u);
    const std::int64_t from = std::min(lim, t);
    const std::int64_t n = std::min(lim - to, static_cast<std::int64_t>(kScratchPoints) - from);
    if (n > 0)
        std::copy_n(scratch_.get() + from, n, buffer + to);
}

// ---- transform step ----------------------------------------------------------------------

void AcquireSystem::transform_wave() {
    AcqLinks& l = acq_links();
    for (int ch = 0; ch < 4; ++ch) {
        if (!l.channel_open(ch))
            continue;
        decimate_channel(ch, false);
        scale_to_display(ch, false);
    }
    l.la_transform();
    const bool zoom_on = l.zoom_enabled();
    for (int ch = 8; ch < 12; ++ch) {
        if (!l.channel_open(ch))
            continue;
        AcquireModel* m = model(ch);
        map_zoom_from_main(ch, zoom_on, true);
        const DATA_ZOOM_INFO r = m->record(false).data_info;
        for (bool zoom : {false, true}) {
            if (zoom && !zoom_on)
                break;
            AcqTimebaseRecord& rec = m->record(zoom);
            const double per_point = get_scale_table_time(l.scale_index(ch, zoom)) / get_points_per_div();
            if (l.wave_type() == 0 && per_point < r.SampleTime) {
                float* disp = rec.disp_buffer.get();
                if (r.is_valid())
                    interpolate_record(ch, r, m->record(false).wave_buffer.get(), &rec.disp_info, disp, kCols,
                                       zoom);
                else
                    rec.disp_info.bValid = 0;
                ctl_->publish_display_info(ch);
                std::copy_n(disp, kCols, disp + kCols);
            } else {
                decimate_channel(ch, zoom);
            }
            scale_to_display(ch, zoom);
        }
    }
}

void AcquireSystem::post_process() {
    AcqLinks& l = acq_links();
    for (int ch = 4; ch < 8; ++ch) {
        int s1 = 0, s2 = 0, type = -1;
        if (!l.channel_open(ch) || !l.math_channel(ch, &s1, &s2, &type))
            continue;
        AcquireModel* m = model(ch);
        AcquireModel* a = model(s1);
        const bool s1_ok = s1 >= 0 && s1 <= 15 && l.channel_open(s1);
        if (a) {
            m->record(false).data_info = a->record(false).data_info;
            ctl_->publish_display_info(ch);
        }
        if (type == 2) {
            if (a)
                m->record(false).disp_info = a->record(false).disp_info;
            if (!s1_ok)
                std::fill_n(m->record(false).disp_buffer.get(), 2 * kCols, FLT_MAX);
            else if (ctl_->is_data_valid(s1))
                l.math_filter(ch);
            continue;
        }
        if (type == 0) {
            const bool s2_ok = s2 >= 0 && s2 < 16 && l.channel_open(s2);
            if (!s1_ok || !s2_ok)
                std::fill_n(m->record(false).wave_buffer.get(), kMainRecordMax, FLT_MAX);
            else if (ctl_->is_data_valid(s1) && ctl_->is_data_valid(s2))
                l.math_basic(ch);
        } else if (type == 1) {
            if (!l.math_expression(ch))
                std::fill_n(m->record(false).wave_buffer.get(), kMainRecordMax, FLT_MAX);
        } else {
            continue;
        }
        decimate_channel(ch, false);
        scale_to_display(ch, false);
    }
    if (!l.fft_present())
        return;
    const bool running = ctl_->get_acq_status() != 0;
    for (int ch = 12; ch < 16; ++ch) {
        if (!l.channel_open(ch)) {
            l.fft_switch_off(ch);
            l.fft_housekeeping(ch);
        } else {
            l.fft_housekeeping(ch);
            l.fft_display_update(ch, running);
        }
    }
}

std::uint32_t AcquireSystem::get_fft_state_bits(int ch) {
    return acq_links().fft_state_bits(ch);
}

void AcquireSystem::read_fft_source(int ch, float* values, std::int64_t offset, int start, int count, int step) {
    AcqLinks& l = acq_links();
    if (!values || count <= 0)
        return;
    if (l.coupling(ch) == 2) {
        int pos = 0;
        const int v = l.position(ch, &pos) ? std::clamp(pos + 2048, 0, 4095) : 2048;
        std::fill_n(values, count, static_cast<float>(v));
        return;
    }
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return;
    std::vector<std::uint16_t> tmp(static_cast<std::size_t>(count));
    hw->read_channel_at_ddr(ch, tmp.data(), static_cast<std::uint64_t>(offset), std::max(step, 1), count);
    for (int i = 0; i < count; ++i)
        values[i] = tmp[static_cast<std::size_t>(i)];
    (void)start;
}

void AcquireSystem::read_hw_fft(bool held) {
    AcqLinks& l = acq_links();
    if ((!held && ctl_->get_acq_status() == 0) || !l.fft_present())
        return;
    // Every FFT reads the record from its first point: its offset from the trigger, its
    // length and its rate are those of channel 0's record information.
    const DATA_ZOOM_INFO& s0 = model(0)->source_info;
    const std::int64_t offset = s0.Start - s0.Trigger;
    const std::int64_t points = s0.End - s0.Start;
    const double rate = s0.get_sample_rate();
    if (held && (points <= 0 || !(rate > 0)))
        return;
    // Source channel -> its FFT channels, the one with most points first.
    std::map<int, std::vector<int>> groups;
    for (int ch = 12; ch < 16; ++ch) {
        const int src = l.fft_source(ch);
        if (!l.channel_open(ch) || src < 0 || src > 3 || !l.channel_open(src))
            continue;
        if (held) {
            // The window of an FFT is laid over the record the screen holds: the rate and
            // divisor of that record, not of one before it or of none. An FFT with no spectrum
            // of its present settings (its source or a setup taken while stopped) reads that
            // record as a running one is read, when its buffers came with the records of a run.
            if (!ctl_->is_data_valid(src) || l.fft_prepare(ch, rate, points, true) < 0 || !l.fft_direct_idle(ch))
                continue;
            if (float* input = l.fft_input(ch)) {
                read_fft_source(src, input, offset, 0, l.fft_points(ch), l.fft_divisor(ch));
                l.fft_finish(ch);
            }
            continue;
        }
        if (!l.fft_direct_idle(ch))
            continue;
        std::vector<int>& g = groups[src];
        g.push_back(ch);
        std::stable_sort(g.begin(), g.end(),
                         [&l](int a, int b) { return l.fft_points(a) > l.fft_points(b); });
    }
    for (auto& [src, g] : groups) {
        const int lead = g.front();
        const int n = l.fft_points(lead);
        // A record too short for the length (taken before its depth reached the acquisition)
        // is no record of this FFT: it waits for the next one.
        const int start = l.fft_prepare(lead, rate, points, false);
        if (start < 0)
            continue;
        float* input = l.fft_input(lead);
        read_fft_source(src, input, offset, start, n, l.fft_divisor(lead));
        l.fft_finish(lead);
        for (std::size_t i = 1; i < g.size(); ++i) {
            const int other = g[i];
            if (!l.fft_direct_idle(other) || l.fft_prepare(other, rate, points, false) < 0)
                continue;
            if (float* in = l.fft_input(other); in && input)
                std::copy_n(input, n, in);
            l.fft_finish(other);
        }
    }
}
