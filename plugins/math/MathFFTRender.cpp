// The per-iteration step of an FFT channel: hand a new record to the worker, render the newest
// magnitudes into the detector traces, keep the average and the holds, and write the display
// buffer.
#include "plugins/math/MathFFT.h"

#include "plugins/math/FftEngineLinks.h"
#include "base/console_log.h"
#include "core/hardware/hw_command_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kGroundCoupling = 2;

// The 1-2-5 scale ladder, index -18 (1e-9) .. 20 (5000).
double ladder(int k) {
    static constexpr double kMant[3] = {1, 2, 5};
    const int i = k + 18;
    return kMant[i % 3] * std::pow(10.0, i / 3) * 1e-9;
}
} // namespace

void MathFFT::ClearFFTResult() {
    if (!running())
        return;
    DEBUG_PRINT(" void MathFFT :: ClearFFTResult(void) ....\n");
    std::fill(std::begin(acc_), std::end(acc_), 0.0f);
    std::fill(std::begin(avg_), std::end(avg_), 0.0f);
    std::fill(std::begin(hmax_), std::end(hmax_), kHoldMax);
    std::fill(std::begin(hmin_), std::end(hmin_), kHoldMin);
    {
        std::lock_guard<std::mutex> g(fft_lock());
        if (pixels_)
            std::memset(pixels_.get(), 0, std::size_t(kWaterfallRows) * kPoints);
    }
    frame_count_ = 1;
    write_line_ = -10;
    wrapped_ = 0;
    DEBUG_PRINT(" void MathFFT :: ClearFFTResult(void) end\n");
}

void MathFFT::clear_hold() {
    if (!running())
        return;
    std::fill(std::begin(hmax_), std::end(hmax_), kHoldMax);
    std::fill(std::begin(hmin_), std::end(hmin_), kHoldMin);
    frame_count_ = 0;
    std::memset(marks_, 0, sizeof marks_);
}

void MathFFT::request_autoscale(int v) {
    autoscale_ = static_cast<std::int16_t>(v);
    autoscale_count_ = 0;
    ClearFFTResult();
    // A request comes with a change of how the spectrum is drawn (its unit, the FFT opened).
    // Stopped, no record follows: the record held is drawn again for it and searched.
    if (v && !running())
        redisplay_ = 1;
}

void MathFFT::interpolate_span(const float* m, float* out, int count, float b) {
    const int c = static_cast<int>(b * 100 + 0.5f);
    if (c > 20000 || !interp_work_)
        return;
    if (count <= 0 || c <= 0)
        return;
    float* v = interp_work_.get();
    // A window a few bins wider than 1000 / b still fits the work area.
    count = std::min(count, (kInterpCapacity - 1) / c);
    const float step = 0.01f / b;
    for (int k = 0; k < count; ++k)
        for (int x = 0; x < c; ++x)
            v[k * c + x] = m[k] + static_cast<float>(x) * (m[k + 1] - m[k]) * step;
    const int total = c * count;
    for (int i = 0; i < kPoints; ++i)
        out[i] = v[static_cast<int>(i * static_cast<double>(total) * 0.001)];
}

void MathFFT::average_trace(const float* x, int count, int n_avg) {
    if (count < 2) {
        std::copy(x, x + kPoints, acc_);
        std::copy(x, x + kPoints, avg_);
        return;
    }
    if (count > n_avg && n_avg != 32767) {
        const float keep = 1.0f - 1.0f / static_cast<float>(n_avg);
        for (int i = 0; i < kPoints; ++i) {
            acc_[i] = keep * acc_[i] + x[i];
            const float a = acc_[i] / static_cast<float>(n_avg);
            avg_[i] = std::isfinite(a) ? a : x[i];
        }
        return;
    }
    for (int i = 0; i < kPoints; ++i) {
        acc_[i] += x[i];
        avg_[i] = acc_[i] / static_cast<float>(count);
    }
}

void MathFFT::auto_scale(float top, float bottom) {
    FftEngineLinks& l = fft_engine_links();
    int s = 0;
    if (!l.scale_index(channel_id_, &s))
        s = 0;
    if (s + 1 < 0 || s + 1 > 21)
        return;
    const double delta = unit_ == 1 ? double(top) - double(bottom) : std::fabs(double(bottom));
    DEBUG_PRINT("Delta = %f \n", delta);
    int k = s;
    if (delta < 480) {
        while (ladder(s) / ladder(k) * delta <= 1200) {
            --k;
            if (k <= -2)
                return;
        }
    } else {
        while (ladder(s) / ladder(k) * delta >= 3200) {
            ++k;
            if (k >= 21)
                return;
        }
    }
    l.set_scale_index(channel_id_, k);
    clear_hold();
    l.push_command(kHwCmdIoAndLeds);
    update_labels();
}

float* MathFFT::record_slot(bool running) {
    float* base = samples_.get();
    if (!base)
        return nullptr;
    if (!waterfall_active() || write_line_ < 0)
        return base;
    int slot = write_line_;
    if (!running) {
        if (wrapped_)
            slot = depth_ ? (write_line_ + depth_ - slice_) % depth_ : write_line_ - slice_;
        else
            slot = write_line_ - slice_ - 1;
        slot = std::max(slot, 0);
    }
    return base + std::size_t(slot) * std::size_t(n_);
}

void MathFFT::calculate_fft(int channel_id, float* out) {
    (void)channel_id;
    FftEngineLinks& l = fft_engine_links();
    const bool run = running();
    zero_code_ = static_cast<std::int16_t>(2048 + l.position(channel_id_));
    const float zf = zero_code_;
    if (l.coupling(source_) == kGroundCoupling) {
        ClearFFTResult();
        if (run) {
            std::fill(std::begin(hmax_), std::end(hmax_), kHoldMax);
            std::fill(std::begin(hmin_), std::end(hmin_), kHoldMin);
            frame_count_ = 0;
            std::memset(marks_, 0, sizeof marks_);
        }
        if (out)
            std::fill(out, out + kDispFloats, 0.0f);
        return;
    }
    const float rs = static_cast<float>(l.scale_per_div(source_) * 0.002);
    const float sf = static_cast<float>(l.scale_per_div(channel_id_) * 0.002);
    source_volts_per_code_ = rs;
    fft_units_per_code_ = sf;

    float* record = record_slot(run);
    if (!record) {
        new_record_ = 0;
        return;
    }
    if (new_record_ == 1) {
        new_record_ = 0;
        hand_over(record);
    }
    // From the hand-over until the worker has finished, the sample buffer is the worker's:
    // nothing is rendered from it, not even a stopped record's again (a waterfall slot or a
    // requested redisplay waits for the next call). Only the worker ends the transform, so
    // that the buffers are not released under it either.
    if (handoff_.in_transform.load() != 0)
        return;
    const bool ready = handoff_.result_ready.load() == 1;
    // Stopped, the record held is drawn again when the FFT channel's scale or zero moved since
    // its traces were laid out (a scale search, the scale or position set by any means): they
    // would stand on an axis they no longer match.
    const bool axis_moved = sf != drawn_sf_ || zf != drawn_zf_;
    if (run ? !ready : !(ready || waterfall_active() || redisplay_ || axis_moved))
        return;
    handoff_.result_ready.store(0);
    redisplay_ = 0;
    drawn_sf_ = sf;
    drawn_zf_ = zf;
    // Magnitudes of a record marked before the spectrum's settings changed: shown, they gave
    // marks (and a window worked out at their record's rate) of a spectrum the settings do not
    // make.
    if (handed_generation_ != generation_.load()) {
        // Stopped, no record of the present settings follows it: the record held is asked for.
        if (!run)
            l.read_held_record();
        return;
    }

    // The window is laid over the record's own sample rate. The UI's status refresh and remote
    // commands work the window out again on their own threads: the lock keeps their rate and
    // window out until the render and its mark search have read this record's.
    std::lock_guard<std::recursive_mutex> window(info_mtx_);
    const double rate = sample_rate_;
    const std::int32_t divisor = divisor_;
    if (record_rate_ > 0) {
        sample_rate_ = record_rate_;
        divisor_ = record_divisor_;
    }
    int o = update_fft_infor();
    sample_rate_ = rate;
    divisor_ = divisor;
    const float z = info_.z;
    const int bins = n_ / 2 + 1;
    const float* mag = record;
    int limit = bins;
    if (info_.b != 0) {
        interpolate_span(record + o, interp_row_, info_.end_bin - info_.start_bin, info_.b);
        mag = interp_row_;
        limit = kPoints;
        o = 0;
    }
    const int u = static_cast<int>(z + 0.5f);
    const bool on_bins = info_.b == 0;
    for (int i = 0; i < kPoints; ++i) {
        const int s = o + static_cast<int>(static_cast<float>(i) * z);
        float mx = kHoldMax, mn = kHoldMin, sum = 0;
        const int e = std::min(s + u, limit);
        // Bins 0 and 1 carry bin 2's value: a point over them and bin 2 names bin 2.
        int peak = !on_bins || s >= e ? -1 : e > 2 ? std::max(s, 2) : s;
        for (int j = s; j < e; ++j) {
            if (on_bins && mag[j] > mx && j >= 2)
                peak = j;
            mx = std::max(mx, mag[j]);
            mn = std::min(mn, mag[j]);
            sum += mag[j];
        }
        peak_bin_[i] = peak;
        const float sample = s < limit ? mag[s] : 0.0f;
        const float mean_volts = u >= 1 ? rs * sum / static_cast<float>(u) : 0.0f;
        if (unit_ == 1) {
            det_[0][i] = mx * rs / sf;
            det_[1][i] = mn * rs / sf;
            det_[2][i] = sample * rs / sf;
            det_[3][i] = mean_volts / sf;
        } else {
            det_[0][i] = 20.0f * std::log10(mx * rs) / sf;
            det_[1][i] = 20.0f * std::log10(mn * rs) / sf;
            det_[2][i] = 20.0f * std::log10(sample * rs) / sf;
            det_[3][i] = 20.0f * std::log10(mean_volts) / sf;
        }
        rt_[i] = det_[detector_][i];
    }

    if (autoscale_) {
        float top = kHoldMax, bottom = kHoldMin;
        for (int k = 0; k < n_ / 2; ++k) {
            top = std::max(top, record[k]);
            bottom = std::min(bottom, record[k]);
        }
        if (unit_ == 1) {
            top = top * rs / sf;
            bottom = bottom * rs / sf;
        } else {
            top = 20.0f * std::log10(top * rs) / sf;
            bottom = 20.0f * std::log10(bottom * rs) / sf;
        }
        auto_scale(std::max(top, kHoldMax), std::min(bottom, kHoldMin));
        // The scale is looked for over the next five records while they come. Stopped, no
        // record follows this one (the capture a single sweep or a stop ended with): the
        // request ends here, and the marks are searched on it, not held back for good.
        if (autoscale_count_ > 3 || !run)
            autoscale_ = 0;
        ++autoscale_count_;
    }

    if (run) {
        if (maxhold_ != 0) {
            const float* d = det_[maxhold_ - 1];
            for (int i = 0; i < kPoints; ++i)
                if (std::isfinite(d[i]) && d[i] > hmax_[i])
                    hmax_[i] = d[i];
        }
        if (minhold_ != 0) {
            const float* d = det_[minhold_ - 1];
            for (int i = 0; i < kPoints; ++i)
                if (std::isfinite(d[i]) && d[i] < hmin_[i])
                    hmin_[i] = d[i];
        }
        if (average_ != 0) {
            average_trace(det_[average_ - 1], frame_count_, n_avg_);
            frame_count_ = static_cast<std::int16_t>(std::clamp(frame_count_ + 1, 1, n_avg_ + 1));
        }
    }

    if (!autoscale_) {
        search_peaks();
        shown_generation_.store(handed_generation_);
        if (waterfall_active())
            render_waterfall_line();
    }

    if (!out)
        return;
    const float* rows[4][2] = {{rt_, det_[1]}, {avg_, avg_}, {hmax_, hmax_}, {hmin_, hmin_}};
    for (int b = 0; b < 4; ++b)
        for (int r = 0; r < 2; ++r) {
            float* dst = out + b * kDispBlock + r * kPoints;
            for (int i = 0; i < kPoints; ++i)
                dst[i] = zf + rows[b][r][i];
        }
}
