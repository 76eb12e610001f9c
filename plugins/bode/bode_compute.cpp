// One acquisition into one point (amplitude and phase of both records at the stimulus bin of
// a 65,536-point real FFT), and the table into its derived results: display scales, margins
// and the text of each result cell.
#include "plugins/bode/bode_control.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "usr_lib/Assistant.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "thirdpart/fft/FftPlanCache.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kFftLog2 = 16;
constexpr int kBins = bode_control::kFftSize / 2;
constexpr short kUnitHz = 2, kUnitV = 3, kUnitDb = 4, kUnitDegree = 9;

// Both channels' raw records as floats; false when either read delivers nothing.
bool read_records(int in, int out, float* a, float* b, int count) {
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "Bode_Read_DDRData");
    AcquireSystem* sys = get_acquire_system();
    if (!sys)
        return false;
    std::vector<std::uint16_t> raw(static_cast<std::size_t>(count));
    for (auto [ch, dst] : {std::pair<int, float*>{in, a}, std::pair<int, float*>{out, b}}) {
        std::fill(raw.begin(), raw.end(), 0);
        if (sys->read_channel_ddr(ch, count, 0, raw.data()) <= 0)
            return false;
        for (int i = 0; i < count; ++i)
            dst[i] = static_cast<float>(raw[static_cast<std::size_t>(i)]);
    }
    return true;
}

} // namespace

bool bode_control::clipped(const float* x, int count) {
    const float* first = x + count / 2 - kFftSize / 2;
    return std::any_of(first, first + kFftSize, [](float v) { return v <= 0.0f || v >= 4095.0f; });
}

int bode_control::stimulus_bin(double dt_s, double f_hz) {
    const double k = std::trunc(dt_s * kFftSize * f_hz + 0.5);
    return k >= 1 && k <= kBins - 1 ? static_cast<int>(k) : -1;
}

float bode_control::phase_difference(float phase_in, float phase_out) {
    float d = phase_out - phase_in;
    if (d > 180.0f) {
        d -= 360.0f;
        if (d < -180.0f)
            d += 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

bool bode_control::calc_phase(const float* x, int count, double dt_s, double f_hz, float* amplitude, float* phase) {
    if (!x || count < kFftSize) {
        DEBUG_PRINT("Invalid argument\n");
        return false;
    }
    const int k = stimulus_bin(dt_s, f_hz);
    if (k < 0) {
        // Beyond the spectrum the point would be taken from an unrelated bin.
        DEBUG_PRINT("*********************************SinInA subscript out of bounds, indexMax = %d\n",
                    static_cast<int>(std::trunc(dt_s * kFftSize * f_hz + 0.5)));
        return false;
    }
    std::vector<float> in(x + count / 2 - kFftSize / 2, x + count / 2 + kFftSize / 2);
    std::vector<float> bins(static_cast<std::size_t>(kFftSize + 2));
    if (!FftPlanCache::instance().execute(kFftLog2, in.data(), bins.data())) {
        std::printf("FFT configuration allocation error.\n");
        return false;
    }
    const float re = bins[static_cast<std::size_t>(2 * k)], im = bins[static_cast<std::size_t>(2 * k + 1)];
    if (amplitude)
        *amplitude = std::sqrt(re * re + im * im);
    if (phase)
        *phase = std::atan2(im, re) * 180.0f / 3.1415927f;
    return true;
}

bool bode_control::calc_bode_value(int in, int out, float* gain_db, float* phase_deg) {
    AcquireControl* acq = get_acquire_controller();
    const DATA_ZOOM_INFO* info = acq ? acq->get_source_info(in) : nullptr;
    const int idx = model_.get_scan_index();
    if (!info || idx < 0 || idx >= kMaxPoints)
        return false;
    const double dt = info->SampleTime / 1e12;
    const double f = points_[idx].freq_hz;
    std::unique_ptr<float[]> a(new float[kReadCount]()), b(new float[kReadCount]());
    if (!read_records(in, out, a.get(), b.get(), kReadCount)) {
        DEBUG_PRINT("Bode_Read_DDRData  error!!!***********************************\n");
        return false;
    }
    // A record driven into the ADC's rails (a vertical autoset that overshot to a far too
    // sensitive scale) turns the sine into a square whose amplitude says nothing of the DUT:
    // the point is taken again after the next setup, a few times at most so that a channel
    // overloaded at every scale cannot hold the sweep.
    if ((clipped(a.get(), kReadCount) || clipped(b.get(), kReadCount)) && clip_retries_ < kClipRetries) {
        ++clip_retries_;
        DEBUG_PRINT("Bode record clipped, point %d taken again\n", idx);
        return false;
    }
    clip_retries_ = 0;
    float a_in = 1, a_out = 1, p_in = 0, p_out = 0;
    if (!calc_phase(a.get(), kReadCount, dt, f, &a_in, &p_in) || !calc_phase(b.get(), kReadCount, dt, f, &a_out, &p_out))
        return false;
    *phase_deg = phase_difference(p_in, p_out);
    *gain_db = calc_gain(in, out, a_in, a_out);
    return true;
}

float bode_control::calc_gain(int in, int out, float a_in, float a_out) {
    if (a_in == 0)
        return 0;
    // The amplitudes are ADC codes of the records just read, so they convert with the volts
    // per division those records were taken with: the vertical autoset of each new frequency
    // may already have moved the channels' scale cells on. A channel without a record yet
    // has only its cell to go by. Both already hold the probe ratio.
    AcquireControl* acq = get_acquire_controller();
    YControl* y = get_y_controller();
    auto scale_of = [&](int ch) {
        const AcquireModel* m = acq ? acq->get_model(ch) : nullptr;
        if (m && m->data.yscale_value.Value > 0)
            return m->data.yscale_value.Value;
        return y ? y->get_scale_value(ch) : 1.0;
    };
    const double s_in = scale_of(in), s_out = scale_of(out);
    const double scales = s_in > 0 && s_out > 0 ? s_out / s_in : 1.0;
    float g;
    if (model_.get_mode() == 0)
        g = 20.0f * std::log10(a_out / a_in) + 20.0f * std::log10(static_cast<float>(scales));
    else
        g = 20.0f * std::log10(a_in / a_out) + 20.0f * std::log10(static_cast<float>(1.0 / scales));
    if (std::isnan(g))
        return 0;
    return std::clamp(g, -5000.0f, 5000.0f);
}

void bode_control::auto_scale() {
    const int n = std::min(model_.get_finish_point(), kMaxPoints);
    if (n <= 0)
        return;
    float gmax = points_[0].gain_db, gmin = gmax, pmax = points_[0].phase_deg, pmin = pmax;
    float fmax = points_[0].freq_hz, fmin = fmax;
    for (int i = 1; i < n; ++i) {
        gmax = std::max(gmax, points_[i].gain_db);
        gmin = std::min(gmin, points_[i].gain_db);
        pmax = std::max(pmax, points_[i].phase_deg);
        pmin = std::min(pmin, points_[i].phase_deg);
        fmax = std::max(fmax, points_[i].freq_hz);
        fmin = std::min(fmin, points_[i].freq_hz);
    }
    int amp_base = static_cast<int>(std::ceil((gmax - gmin) / 8.0f + 1.0f));
    int phase_base = static_cast<int>(std::ceil((pmax - pmin) / 8.0f + 1.0f));
    model_.set_auto_amp_base(amp_base == 0 ? 1 : amp_base, false);
    model_.set_auto_amp_offset(static_cast<int>(std::ceil((gmax + gmin) / 2.0f)), false);
    model_.set_auto_phase_base(phase_base == 0 ? 1 : phase_base, false);
    model_.set_auto_phase_offset(static_cast<int>(std::ceil((pmax + pmin) / 2.0f)), false);
    const int start = static_cast<int>(std::floor(fmin));
    int end = static_cast<int>(std::ceil(fmax));
    if (start >= end)
        end += 100;
    model_.set_start_rate_disp_hz(start, false);
    model_.set_end_rate_disp_hz(end, false);
}

void bode_control::apply_auto_scale() {
    auto_scale();
    model_.set_amplitude_base(model_.get_auto_amp_base(), true);
    model_.set_amplitude_offset(model_.get_auto_amp_offset(), true);
    model_.set_phase_base(model_.get_auto_phase_base(), true);
    model_.set_phase_offset(model_.get_auto_phase_offset(), true);
    model_.set_start_rate_disp_hz(model_.get_start_rate_disp_hz(), true);
    model_.set_end_rate_disp_hz(model_.get_end_rate_disp_hz(), true);
}

void bode_control::calc_margins() {
    float pf = model_.get_pm_fre(), pp = model_.get_pm_pha(), gf = model_.get_gm_fre(), ga = model_.get_gm_amp();
    const int n = std::min(model_.get_finish_point(), kMaxPoints);
    if (n <= 2)
        return;
    int exact = 0;
    int i_pm = -1, i_gm = -1;
    auto write = [&] {
        model_.set_pm_fre(pf, true);
        model_.set_pm_pha(pp, true);
        model_.set_gm_fre(gf, true);
        model_.set_gm_amp(ga, true);
    };
    // The point nearest the first change of sign of v (ties to the later point).
    auto crossing = [](float v0, float v1, float v2, int i, int* at) {
        if (*at >= 0 || !((v1 * v2 < 0 || v1 * v0 < 0) && v0 * v2 < 0))
            return;
        if (v1 * v0 < 0)
            *at = std::fabs(v1) < std::fabs(v0) ? i : i - 1;
        if (v1 * v2 < 0)
            *at = std::fabs(v1) < std::fabs(v2) ? i : i + 1;
    };
    for (int i = 1; i <= n - 2; ++i) {
        const float g0 = points_[i - 1].gain_db, g1 = points_[i].gain_db, g2 = points_[i + 1].gain_db;
        const float p0 = points_[i - 1].phase_deg, p1 = points_[i].phase_deg, p2 = points_[i + 1].phase_deg;
        if (g1 == 0 && pf == 0 && exact != 1 && g0 * g2 < 0) {
            exact = 1;
            pf = points_[i].freq_hz;
            pp = p1;
        }
        if (p1 == 0 && gf == 0 && exact != 2 && p0 * p2 < 0 && g1 <= 0) {
            ga = std::fabs(g1);
            gf = points_[i].freq_hz;
            if (exact == 1) {
                write();
                return;
            }
            exact = 2;
        }
        crossing(g0, g1, g2, i, &i_pm);
        crossing(p0, p1, p2, i, &i_gm);
    }
    if (i_pm >= 0 && (exact == 0 || exact == 2)) {
        pf = points_[i_pm].freq_hz;
        pp = points_[i_pm].phase_deg;
    }
    if (i_gm >= 0) {
        if ((exact == 0 || exact == 1) && points_[i_gm].gain_db <= 0) {
            ga = std::fabs(points_[i_gm].gain_db);
            gf = points_[i_gm].freq_hz;
        }
        model_.set_cursor_select1(i_gm, true);
    }
    if (i_pm >= 0)
        model_.set_cursor_select2(i_pm, true);
    write();
}

std::string bode_control::row_text(int row, int column) {
    if (row < 0 || row >= kMaxPoints || row > model_.get_finish_point())
        return {};
    if (column == 0)
        return std::to_string(row + 1);
    const bode_point& p = points_[row];
    Assistant a;
    switch (column) {
    case 1: a.set_value(p.freq_hz, kUnitHz, MULTIPLE_UNITY); break;
    case 2: a.set_value(p.amplitude_v, kUnitV, MULTIPLE_UNITY); break;
    case 3: a.set_value(p.gain_db, kUnitDb, MULTIPLE_UNITY); break;
    case 4: a.set_value(p.phase_deg, kUnitDegree, MULTIPLE_UNITY); break;
    default: a.set_value(0, UNIT_NONE, MULTIPLE_UNITY); break;
    }
    char text[128] = {};
    a.LogicValueToStr(text, sizeof text, 3, 6, true);
    return text;
}
