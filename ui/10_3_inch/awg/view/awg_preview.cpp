#include "ui/10_3_inch/awg/view/awg_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime_utils/arb_file.h"
#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "runtime_utils/wave_samples.h"

namespace {
constexpr int kMaxSamples = 4096;
constexpr double kArbPeakToPeak = 65534;

// i mod n in [0, n), also for a negative i.
int wrap(long long i, int n) {
    const long long r = i % n;
    return (int)(r < 0 ? r + n : r);
}
} // namespace

void awg_carrier_samples(const awg_carrier_settings& s, std::int16_t* out, int n) {
    if (!out || n < 1)
        return;
    n = std::min(n, kMaxSamples);
    std::fill(out, out + n, 0);
    switch (s.base_wave) {
    case AWG_WAVE_SINE:
        osc::wave_sine_phase(kAwgPreviewFull, n, out, (float)s.phase);
        break;
    case AWG_WAVE_SQUARE:
    case AWG_WAVE_PULSE: // rise and fall times are not drawn
        osc::wave_square_duty(kAwgPreviewFull, n, out, s.duty, s.phase);
        break;
    case AWG_WAVE_RAMP:
        osc::wave_ramp_symmetry(kAwgPreviewFull, n, out, (float)s.symmetry, s.phase);
        break;
    case AWG_WAVE_ARB:
        // An unreadable file leaves the preview flat.
        if (s.arb_path && s.arb_path[0] && !LoadArbFile((int)kArbPeakToPeak, n, out, s.arb_path))
            std::fill(out, out + n, 0);
        break;
    case AWG_WAVE_NOISE:
        osc::wave_noise(kAwgPreviewFull, n, out);
        break;
    default: // DC and anything else: the zero line
        break;
    }
}

void gen_preview_samples(int channel, std::int16_t* out, int n) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model()) {
        if (out && n > 0)
            std::fill(out, out + std::min(n, kMaxSamples), 0);
        return;
    }
    const awg_channel_cells& cells = c->model()->ch(channel);
    awg_carrier_settings s;
    s.base_wave = cells.base_wave->get();
    s.phase = cells.phase->get();
    s.duty = cells.duty->get();
    s.symmetry = cells.symmetry->get();
    char path[kAwgPathSize] = {};
    if (s.base_wave == AWG_WAVE_ARB) {
        char stored[kAwgPathSize] = {};
        c->get_arb_path((awg_ch_id_t)channel, stored, sizeof stored);
        if (!kel_awg_set_contr::resolve_arb_path(stored, path, sizeof path))
            path[0] = '\0';
        s.arb_path = path;
    }
    awg_carrier_samples(s, out, n);
}

void awg_am_preview(const std::int16_t* c, const std::uint16_t* m, double depth, double f, double fm,
                    std::int16_t* out, std::int16_t* envelope) {
    const int d = (int)depth;
    int e[kAwgModPoints];
    for (int i = 0; i < kAwgModPoints; i++)
        e[i] = (int)(((float)m[i] - 8191.5f) * (float)d / 100.0f + (16383.0f - (float)d * 8191.5f / 100.0f));
    const double r = fm != 0 ? f / fm : (f != 0 ? 1e9 : 0);
    double P = 4, W = 4; // also r = 1 or 0
    if (r > 16) {
        P = 16, W = 1;
    } else if (r > 0 && r < 1.0 / 16) {
        P = 1, W = 16;
    } else if (r > 1) {
        if (r < 4)
            W = 4 / r, P = 4;
        else
            W = 1, P = r;
    } else if (r > 0 && r < 1) {
        if (r > 0.25)
            P = 4 * r, W = 4;
        else
            W = 1 / r, P = 1;
    }
    for (int x = 0; x < kAwgModPoints; x++) {
        const int E = e[(long long)(x * W) % kAwgModPoints];
        if (envelope)
            envelope[x] = (std::int16_t)std::clamp(E, -32768, 32767);
        const long long product = (long long)E * c[(long long)(x * P) % kAwgModPoints];
        out[x] = (std::int16_t)std::clamp((int)((float)product / 16383.0f), -32768, 32767);
    }
}

void awg_accum_preview(const std::int16_t* carrier, const std::uint16_t* m, float F, float S, float R,
                       std::int16_t* out) {
    std::int16_t table[kAwgModPoints];
    for (int i = 0; i < kAwgModPoints; i++)
        table[i] = carrier[(long long)i * (kAwgAccumPoints - 1) / (kAwgModPoints - 1)];
    if (!(R > 0)) {
        std::memcpy(out, table, sizeof table);
        return;
    }
    const float L = F / R, k = S / R, o = (F - S) / R;
    float N = 1;
    if (L >= 4)
        N = 1;
    else if (L >= 1)
        N = 4 / L;
    else {
        N = L > 0 ? 1 / L : 4;
        if (N < 4)
            N = 4;
    }
    double p = 0;
    const long long steps = (long long)(kAwgModPoints * N);
    for (long long s = 0; s < steps; s++) {
        p += (float)m[s % kAwgModPoints] / 8191.0f * k + o;
        // A deviation above the carrier turns the phase backwards: the index wraps round
        // the table instead of leaving it.
        out[(long long)(s / N) % kAwgModPoints] = table[wrap((long long)std::floor(p), kAwgModPoints)];
    }
}

awg_accum_params awg_fm_params(double f, double deviation, double fm) {
    return {(float)f, (float)deviation, (float)std::clamp(fm, f / 20, 20 * f)};
}

awg_accum_params awg_fsk_params(double f, double hop, double rate) {
    const double v = (f + hop) / 2;
    const double s = std::min(std::fabs(f - hop) / 2, v);
    return {(float)v, (float)s, (float)std::clamp(rate, v / 10, 10 * v)};
}

awg_accum_params awg_sweep_params(double start, double stop, double time) {
    const double c = (start + stop) / 2;
    const double r = time > 0 ? 1 / time : 16 * c;
    return {(float)c, (float)(std::fabs(stop - start) / 2), (float)std::clamp(r, c / 16, 16 * c)};
}
