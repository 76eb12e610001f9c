// Filter math: windowed-sinc FIR design, the per-channel coefficient tables and the zero-phase
// filtering of a 1000-column display record.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr int kOrder = 80;
constexpr int kHalf = kOrder / 2;
constexpr int kColumns = 1000;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

float sinc(float x) { return x == 0 ? 1.0f : std::sin(kPi * x) / (kPi * x); }

YModel* y_model(int id) {
    YControl* y = get_y_controller();
    return y && id >= 0 && id <= 15 ? y->get_model(id) : nullptr;
}

} // namespace

void MathOpt::fir_design(int kind, float* h, int n, double a_in, double b_in) {
    if (!h || n < 0 || kind < 0 || kind > 3)
        return;
    const float a = static_cast<float>(a_in), b = static_cast<float>(b_in);
    const double c = n * 0.5;
    const int m = n >> 1;
    std::vector<float> w(static_cast<std::size_t>(n) + 1), g(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        w[i] = n > 0 ? (1 - std::cos(i * kTwoPi / n)) * 0.5f : 1.0f;
    for (int j = 0; j <= n; ++j) {
        const auto x = static_cast<float>(j - c);
        switch (kind) {
        case 0:
            g[j] = w[j] * sinc(x * b);
            break;
        case 1:
            h[j] = j == m ? w[j] * (1 - a) : w[j] * (-a) * sinc(a * x);
            break;
        case 2:
            h[j] = w[j] * (b * sinc(b * x) - a * sinc(a * x));
            break;
        default: {
            const float r = w[j] * (b * sinc(b * x) - a * sinc(a * x));
            h[j] = j == m ? 1 - r : -r;
            break;
        }
        }
    }
    if (kind == 0) {
        float sum = 0;
        for (int j = 0; j <= n; ++j)
            sum += g[j];
        const float norm = std::fabs(sum);
        for (int j = 0; j <= n; ++j)
            h[j] = norm > 0 ? g[j] / norm : g[j];
    }
}

void MathOpt::make_fir(int kind, float* h, int n, double a, double b) {
    if (n > 0)
        fir_design(kind, h, n, a, b);
}

bool MathOpt::filter_params_changed(int ch) {
    if (!math_ || ch < 4 || ch > 7)
        return false;
    const std::int16_t now[4] = {static_cast<std::int16_t>(ch), static_cast<std::int16_t>(math_->get_filter_type(ch)),
                                 static_cast<std::int16_t>(math_->get_filter_coeff_low(ch)),
                                 static_cast<std::int16_t>(math_->get_filter_coeff_high(ch))};
    std::int16_t* p = filters_[ch - 4].params;
    if (std::equal(now, now + 4, p))
        return false;
    std::copy(now, now + 4, p);
    return true;
}

void MathOpt::filter(int ch, MathSource& out, const MathSource& src, const DATA_ZOOM_INFO& info) {
    FilterState& f = filters_[ch - 4];
    if (filter_params_changed(ch)) {
        DEBUG_PRINT("calculate_filter_coefficients...................\n");
        const float low = static_cast<float>(math_->get_filter_coeff_low(ch)) / 100.0f;
        const float high = 1.25f * static_cast<float>(math_->get_filter_coeff_high(ch)) / 100.0f;
        fir_design(math_->get_filter_type(ch), f.coef, kOrder, low, high);
        ++designs_;
    }
    std::fill_n(out.data, 2 * kColumns, FLT_MAX);
    if (!info.is_valid() || info.Right - info.Left < kOrder || !src.data) {
        ERROR_PRINT("Invalid filter coefficients..........\n");
        return;
    }
    std::fill(std::begin(f.in), std::end(f.in), 0.0f);
    std::fill(std::begin(f.out), std::end(f.out), 0.0f);
    // Every index limited to the work buffers and the display record, whatever the
    // description says.
    const int last = FilterState::kBuffer - 1;
    const int left = static_cast<int>(std::clamp<std::int64_t>(info.Left, 0, last));
    const int right = static_cast<int>(std::clamp<std::int64_t>(info.Right, left, std::min(last, kColumns)));
    const int end = static_cast<int>(std::clamp<std::int64_t>(info.End, right, last + 1));
    if (right <= left)
        return;
    for (int i = left; i < right; ++i)
        f.in[i] = src.data[i] - src.zero;
    for (int i = 0; i < left; ++i)
        f.in[i] = f.in[left];
    for (int i = right; i < end; ++i)
        f.in[i] = f.in[right - 1];
    for (int j = 0; j < kColumns; ++j) {
        float y = 0;
        for (int k = kOrder; k >= 0; --k) {
            const int i = j + kHalf - k;
            if (i >= 0 && i < kColumns)
                y += f.coef[k] * f.in[i];
        }
        f.out[j] = y;
    }
    for (int j = 0; j < kColumns; ++j)
        out.data[j] = (j >= info.Left && j < info.Right) ? out.zero + out.volts * f.out[j] : FLT_MAX;
    std::copy(out.data, out.data + kColumns, out.data + kColumns);
}

void MathOpt::filter_calculate(int ch) {
    AcquireControl* ac = get_acquire_controller();
    YControl* y = get_y_controller();
    if (!math_ || !ac || !y || ch < 4 || ch > 7)
        return;
    const int s = math_->get_src1(ch);
    float* dst = ac->get_main_disp_buffer(ch);
    float* sbuf = ac->get_main_disp_buffer(s);
    const DATA_ZOOM_INFO* info = ac->get_main_disp_info(s);
    if (!dst || !info)
        return;
    MathSource out, src;
    YModel* own = y_model(ch);
    YModel* sm = y_model(s);
    out.data = dst;
    out.zero = static_cast<std::int16_t>(2048 + (own ? own->get_position() : 0));
    const double scale = y->get_scale_value(ch);
    // The output's "volts" carries the gain from source codes to output codes.
    out.volts = scale != 0 ? static_cast<float>(y->get_scale_value(s) / scale) : 0.0f;
    src.data = sbuf;
    src.zero = static_cast<std::int16_t>(2048 + (sm ? sm->get_position() : 0));
    src.volts = 1;
    const DATA_ZOOM_INFO copy = *info;
    filter(ch, out, src, copy);
}
