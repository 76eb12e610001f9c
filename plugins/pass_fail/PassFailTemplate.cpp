// The mask builder: a display envelope for the two bands on screen and the FPGA compare words,
// both from one displayed waveform (1000 column minima, then 1000 column maxima).
#include "plugins/pass_fail/PassFailControl.h"

#include "plugins/pass_fail/PassFailEnv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kCeiling = 4090.0f;
constexpr float kTreatAsCeiling = 4000.0f;
constexpr float kLowerBandFloor = 5.0f;
constexpr float kCompareFactor = 0.8f;
constexpr int kCodesPerVDot = 16;
constexpr int kSourceTries = 100;
constexpr int kPromptSourceDisabled = 53;

} // namespace

void PassFailControl::create_template(bool from_stored) {
    template_ready_ = false;
    PassFailEnv& e = pass_fail_env();
    if (!(e.acquire_present && e.acquire_present()) || !(e.controllers_present && e.controllers_present()))
        return;

    // The live buffer belongs to the acquisition thread: the build works on a copy of it.
    float copy[2 * kColumns];
    float* s = template_source_;
    if (!from_stored) {
        const int ts = model_ ? get_template_src() : 0;
        if (ts > 4)
            return;
        int ch = ts;
        if (ts <= 3) {
            if (!(e.wave_valid && e.wave_valid(ts))) {
                prompt(kPromptSourceDisabled);
                if (float* b = band(kUpperBandSlot))
                    std::fill(b, b + 2 * kColumns, 0.0f);
                if (float* b = band(kLowerBandSlot))
                    std::fill(b, b + 2 * kColumns, 0.0f);
                return;
            }
        } else {
            ch = -1;
            for (int ref = 8; ref <= 11; ++ref)
                if (e.channel_active && e.channel_active(ref)) {
                    ch = ref;
                    break;
                }
            if (ch < 0) {
                prompt(kPromptSourceDisabled);
                return;
            }
        }
        const float* r = band(ch);
        for (int i = 0; i < kSourceTries && r && !(r[0] >= 0 && r[0] <= kCeiling); ++i) {
            sleep(1);
            r = band(ch);
        }
        if (!r)
            return;
        std::memcpy(copy, r, sizeof copy);
        std::memcpy(template_source_, copy, sizeof copy);
        s = copy;
    }

    s[0] -= 10;
    template_length_ = kColumns;
    template_start_ = 0;
    double gain = e.xgain ? e.xgain() : 1.0;
    if (!(gain > 0 && gain <= 1))
        gain = 1.0;
    // The compare words follow each column's extremes: its minimum for the lower word, its
    // maximum for the upper one (a signal's maxima lie above its minima, so an upper word
    // taken from the minima failed the very waveform the mask was made from).
    float t[kColumns];
    float t_max[kColumns];
    if (gain == 1.0) {
        std::memcpy(t, s, sizeof t);
        std::memcpy(t_max, s + kColumns, sizeof t_max);
    } else {
        template_length_ = static_cast<std::int16_t>(static_cast<int>(kColumns * gain));
        const float step = static_cast<float>(1.0 / gain);
        for (int i = 0; i < template_length_; ++i) {
            const int k = std::min(static_cast<int>(static_cast<float>(i) * step), kColumns - 1);
            t[i] = s[k];
            t_max[i] = s[kColumns + k];
        }
    }

    float* b18 = band(kUpperBandSlot);
    float* b19 = band(kLowerBandSlot);
    if (!b18 || !b19)
        return;
    set_run_stop(0, true);

    const int vd = model_ ? get_v_dot() * kCodesPerVDot : 0;
    const int h = model_ ? get_h_dot() : 0;
    s[0] = s[1];

    auto capped = [](float v) { return v > kTreatAsCeiling ? kCeiling : v; };
    for (int j = 0; j < kColumns; ++j) {
        float up = 0, lo = kCeiling;
        for (int k = std::max(j - h, 0); k <= std::min(j + h, kColumns - 1); ++k) {
            const float mx = capped(s[kColumns + k]);
            const float mn = capped(s[k]);
            if (!(mx >= 0) || !(mn >= 0))
                continue;
            up = std::max(up, mx);
            lo = std::min(lo, mn);
        }
        const float u = std::min(up + vd, kCeiling);
        const float l = std::max(lo - vd, 0.0f);
        b18[j] = kCeiling;
        b18[kColumns + j] = u;
        upper_envelope_[j] = u;
        lower_envelope_[j] = l;
        b19[j] = l;
        b19[kColumns + j] = kLowerBandFloor;
    }

    const bool zoom = e.zoom_enabled && e.zoom_enabled();
    // Only the template's points hold values: with a gain below 1 the rest of t is unset.
    if (zoom)
        for (float* row : {t, t_max})
            for (int i = 0; i < template_length_; ++i)
                if (row[i] >= 0 && row[i] <= kCeiling)
                    row[i] = static_cast<float>(row[i] * 0.5 + 2048);
    float fv = static_cast<float>(vd) * kCompareFactor;
    if (zoom)
        fv *= 0.5f;

    float upper[kColumns];
    float lower[kColumns];
    const int n = template_length_;
    for (int m = 0; m < n; ++m) {
        float c = 0, d = kCeiling;
        const auto compare_code = [](float code) { return (code - 2048.0f) * kCompareFactor + 2048.0f; };
        const auto usable = [](float v) { return !(v == 0.0f || v == 255.0f || std::isnan(v)); };
        for (int l = std::max(m - h, 0); l <= std::min(m + h, n - 1); ++l) {
            const float lo = compare_code(t[l]), hi = compare_code(t_max[l]);
            if (usable(hi))
                c = std::max(c, hi);
            if (usable(lo))
                d = std::min(d, lo);
        }
        upper[m] = std::min(c + fv, kCeiling);
        lower[m] = std::max(d - fv, 0.0f);
    }

    template_ready_ = true;
    upload_template(upper, lower);
    program_registers();
    if (e.acq_status && e.acq_status() == 0 && e.refresh_stopped_display)
        e.refresh_stopped_display();
    template_valid_ = 1;
}
