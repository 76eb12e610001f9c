// The engine's waterfall: a ring of 212 record slots in the sample buffer and one row of
// colour indexes per slot.
#include "plugins/math/MathFFT.h"

#include <algorithm>
#include <cmath>

void MathFFT::advance_waterfall_line() {
    if (write_line_ < 0) {
        write_line_ = 0;
        return;
    }
    if (write_line_ + 1 > kWaterfallRows - 1) {
        write_line_ = 0;
        wrapped_ = 1;
    } else {
        ++write_line_;
    }
}

float* MathFFT::get_sample_buffer(bool waterfall) {
    if (!samples_)
        return nullptr;
    if (!waterfall)
        return samples_.get();
    return record_slot(running());
}

void MathFFT::render_waterfall_line() {
    std::uint8_t* ring = pixels_.get();
    if (!ring)
        return;
    const int row = std::max<int>(write_line_, 0);
    float v[kPoints];
    // The colour range comes from the finite points: a -inf point (a zero bin in dB) would
    // otherwise stretch it to nothing.
    float lo = 32767, hi = -32768;
    for (int i = 0; i < kPoints; ++i) {
        v[i] = rt_[i] + zero_code_;
        if (std::isfinite(v[i])) {
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
    }
    const float scale = hi == lo ? 1.0f : 256.0f / (hi - lo);
    std::uint8_t* px = ring + std::size_t(row) * kPoints;
    for (int i = 0; i < kPoints; ++i) {
        if (std::isnan(v[i]) || v[i] < 0) {
            px[i] = 0;
            continue;
        }
        const float c = std::isfinite(v[i]) ? (v[i] - lo) * scale : 255.0f;
        px[i] = static_cast<std::uint8_t>(static_cast<int>(std::clamp(c, 1.0f, 255.0f)));
    }
}

void MathFFT::set_waterfall_slice(int s, int d) {
    if (d >= 0)
        set_depth(d);
    if (s >= 0 && (d < 0 || s < depth_))
        slice_ = static_cast<std::int16_t>(s);
}

void MathFFT::set_depth(int d) {
    // The replay indexes the 212-slot ring: a deeper history than that does not exist.
    if (d >= 0)
        depth_ = static_cast<std::int16_t>(std::min(d, kWaterfallRows));
}

int MathFFT::center_waterfall_slice() {
    if (wrapped_)
        slice_ = static_cast<std::int16_t>(depth_ / 2);
    else
        slice_ = static_cast<std::int16_t>(write_line_ >= 2 ? write_line_ / 2 : 0);
    return slice_;
}

const std::uint8_t* MathFFT::pixel_row(int k) const {
    if (!pixels_ || k < 0 || k >= kWaterfallRows)
        return nullptr;
    return pixels_.get() + std::size_t(k) * kPoints;
}
