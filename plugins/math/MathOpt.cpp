#include "plugins/math/MathOpt.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "plugins/math/FFTControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "plugins/math/MathControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "core/vertical/y_scale_table.h"
#include "core/autoset/yscale_adapt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<MathOpt> g_opt;

constexpr int kZeroCode = 2048;
constexpr float kCodesPerDiv = 500.0f;
constexpr int kMinScale = -17;
constexpr int kMaxScale = 20;
// Every pass of the auto-scale moves the scale within -17..20.
constexpr int kMaxScalePasses = kMaxScale - kMinScale + 1;
constexpr int kDispPoints = 2000;
constexpr float kNoSignalCodes = 2000.0f;

YModel* y_model(int id) {
    YControl* y = get_y_controller();
    return y && id >= 0 && id <= 15 ? y->get_model(id) : nullptr;
}

bool channel_on(int id) {
    YModel* m = y_model(id);
    return m && m->get_active();
}

// A source whose zero lies off the ADC range cannot tell its clipped codes from signal.
bool clipped(const MathSource& s, float v) {
    return (s.zero < 1 || s.zero > 4094) && (v >= 4095.0f || v <= 0.0f);
}

} // namespace

void binary_calulate(int ch, MathSource& out, const MathSource& a, const MathSource& b, int count) {
    MathControl* mc = get_math_controller();
    if (!mc || !out.data || !a.data || !b.data || !out.info || count <= 0)
        return;
    const int op = mc->get_base_opt(ch);
    if (op < 0 || op > 3) {
        ERROR_PRINT("math operator error\r\n");
        return;
    }
    const std::int64_t from = std::max<std::int64_t>(out.info->Left, 0);
    const std::int64_t to = std::min<std::int64_t>(from + count, 25256);
    const float inv_r = 1.0f / out.volts;
    const float z = out.zero;
    if (op == 3 && mc->get_src1(ch) == mc->get_src2(ch)) {
        std::fill(out.data + from, out.data + to, inv_r + z);
        return;
    }
    for (std::int64_t i = from; i < to; ++i) {
        const float A = a.data[i];
        const float B = b.data[i];
        if (A == FLT_MAX || B == FLT_MAX || A == 0.0f || B == 0.0f || clipped(a, A) || clipped(b, B)) {
            out.data[i] = FLT_MAX;
            continue;
        }
        const float va = (A - a.zero) * a.volts;
        const float vb = (B - b.zero) * b.volts;
        float code;
        switch (op) {
        case 0: code = (va + vb) * inv_r + z; break;
        case 1: code = (va - vb) * inv_r + z; break;
        case 2: code = inv_r * (va * vb) + z; break;
        default: code = va == vb ? inv_r + z : va / (vb * out.volts) + z; break;
        }
        // A zero-volt divisor (or an overflow) is never drawn; later steps convert codes to
        // integers, so no infinity may stay in the buffer.
        out.data[i] = std::isfinite(code) ? code : FLT_MAX;
    }
}

MathOpt::MathOpt() : adapter_(yscale_adapt) {
    if (math_controller_init() == 1) {
        math_ = get_math_controller();
    } else {
        ERROR_PRINT("math_controller_init failed\r\n");
        return;
    }
    if (fft_controller_init())
        fft_ = get_fft_controller();
    else
        ERROR_PRINT("math_controller_init failed\r\n");
}

void MathOpt::set_scale_adapter(ScaleAdapter a) { adapter_ = a ? a : yscale_adapt; }

MathSource MathOpt::source_of(int s) const {
    MathSource src;
    AcquireControl* ac = get_acquire_controller();
    AcquireModel* am = ac ? ac->get_model(s) : nullptr;
    if (!am)
        return src;
    YModel* ym = y_model(s);
    const bool inv = ym && ym->get_invert();
    const AcqVerticalSettings& d = am->data;
    src.data = ac->get_main_wave_buffer(s);
    src.info = ac->get_main_data_info(s);
    src.zero = static_cast<std::int16_t>(inv ? kZeroCode - d.position : kZeroCode + d.position);
    const float v = YControl::get_yscale_volt_fine(d.yscale_index, static_cast<std::int16_t>(d.fine));
    src.volts = v * d.probe / kCodesPerDiv * (inv ? -1.0f : 1.0f);
    return src;
}

int MathOpt::base_math_calculate(int ch) {
    AcquireControl* ac = get_acquire_controller();
    YControl* y = get_y_controller();
    YModel* ym = y_model(ch);
    if (!math_ || !ac || !y || !ym || ch < 4 || ch > 7)
        return 1;
    const int s1 = math_->get_src1(ch);
    const int s2 = math_->get_src2(ch);
    std::uint8_t history[2] = {255, 255};
    int toggle = 1;
    auto record = [&](int s) {
        toggle ^= 1;
        history[toggle] = static_cast<std::uint8_t>(s);
    };
    for (int pass = 0;; ++pass) {
        MathSource a = source_of(s1);
        MathSource b = source_of(s2);
        MathSource out;
        out.data = ac->get_main_wave_buffer(ch);
        out.info = b.info;
        out.zero = static_cast<std::int16_t>(kZeroCode + ac->get_model(ch)->data.position);
        out.volts = static_cast<float>(y->get_scale_value(ch) / kCodesPerDiv);
        const DATA_ZOOM_INFO* info = ac->get_main_data_info(ch);
        const std::int64_t left = info ? info->Left : 0;
        const std::int64_t right = info ? info->Right : 0;
        binary_calulate(ch, out, a, b, static_cast<int>(right - left));

        if (!math_->get_auto_scale_request(ch))
            break;
        float* w = out.data;
        float fmin = FLT_MAX, fmax = -FLT_MAX;
        for (std::int64_t i = std::max<std::int64_t>(left, 0); w && i < right; ++i) {
            if (w[i] == FLT_MAX)
                continue;
            fmin = std::min(fmin, w[i]);
            fmax = std::max(fmax, w[i]);
        }
        // Nothing to measure (no record or no valid point): no scale to find.
        if (!w || right <= left || fmin > fmax) {
            math_->set_auto_scale_request(ch, 0);
            break;
        }
        const float z = static_cast<float>(ac->get_model(ch)->data.position + kZeroCode);
        DEBUG_PRINT("position = %f, fmax = %f, fmin = %f, fampl = %f\n", z, fmax, fmin, fmax - fmin);
        const int s = ym->get_scale();
        const float amp = std::max(std::fabs(fmax - z), std::fabs(fmin - z));
        int step = 0;
        adapter_(s, static_cast<int>(amp), 1, 6, &step);
        DEBUG_PRINT("yscale = %d, ystep = %d\n", s, step);
        if (amp < kNoSignalCodes && get_yscale_volt(s) * amp < kNoSignalCodes) {
            step = 0;
            ERROR_PRINT("Math%d No Signal.\n", ch - 3);
        }
        bool centre = true;
        if (s + step == history[0] || s + step == history[1] || pass + 1 >= kMaxScalePasses) {
            // the search alternates or has walked the whole scale range
        } else if (step == 0 || (s <= kMinScale && step < 0) || (s >= kMaxScale && step > 0)) {
            record(s);
        } else {
            ym->set_scale(static_cast<std::int8_t>(std::clamp(s + step, kMinScale, kMaxScale)), true);
            hw_push_command(kHwCmdIoAndLeds);
            record(ym->get_scale());
            centre = false;
        }
        if (centre) {
            const float zc = static_cast<float>(kZeroCode + ym->get_position());
            const float r = static_cast<float>(y->get_scale_value(ch) / kCodesPerDiv);
            const float mid = fmin + (fmax - fmin) * 0.5f;
            const float off = (mid - zc) * r;
            DEBUG_PRINT("y_offset_zero = %d, y_scale_factor = %.15f\n", static_cast<int>(zc), static_cast<double>(r));
            DEBUG_PRINT("mid = %f, y_pos = %f\n", mid, off);
            y->set_offset(ch, true, -off);
            math_->set_auto_scale_request(ch, 0);
            break;
        }
        if (!math_->get_auto_scale_request(ch))
            break;
    }
    if (AcquireSystem* sys = get_acquire_system())
        sys->update_math_channel_status(ch);
    return 1;
}

float MathOpt::get_scale_factor(int ch) {
    auto probe = [](int s) -> float {
        YModel* m = s >= 0 && s <= 3 ? y_model(s) : nullptr;
        return m ? m->get_probe() : 1.0f;
    };
    if (ch >= 4 && ch <= 7) {
        if (!math_)
            return 1.0f;
        const float p1 = probe(math_->get_src1(ch));
        const float p2 = probe(math_->get_src2(ch));
        switch (math_->get_math_type(ch)) {
        case 2: return p1;
        case 1: return 1.0f;
        case 0:
            switch (math_->get_base_opt(ch)) {
            case 0:
            case 1: return std::max(p1, p2);
            case 2: return p1 * p2;
            case 3: return p2 != 0 ? p1 * 500.0f / p2 : 1.0f;
            default: return 1.0f;
            }
        default: return 1.0f;
        }
    }
    if (ch >= 12 && ch <= 15)
        return fft_ ? probe(fft_->get_fft_src(ch)) : 1.0f;
    return 1.0f;
}

void MathOpt::fft_prepare(int ch) {
    // Every FFT channel's engine: one switched off gives its buffers back only here, and FFT2
    // to FFT4 kept theirs (tens of MB each) for good once they had been on.
    if (fft_ && ch >= 12 && ch <= 15)
        if (MathFFT* e = fft_->engine(ch))
            e->update_buffers();
}

void MathOpt::fft_calculate(int ch, int acq_status) {
    (void)acq_status;  // the engine asks the acquisition's run state itself
    AcquireControl* ac = get_acquire_controller();
    MathFFT* e = fft_ ? fft_->engine(ch) : nullptr;
    if (!ac || !e)
        return;
    float* disp = ac->get_main_disp_buffer(ch);
    const int s = fft_->get_fft_src(ch);
    if (s >= 0 && s <= 15 && channel_on(s)) {
        if (ac->get_main_wave_buffer(s))
            e->calculate_fft(ch, disp);
    } else if (disp) {
        std::fill_n(disp, kDispPoints, FLT_MAX);
    }
}

int base_math_calculate(int ch) {
    MathOpt* o = get_math_opt();
    return o ? o->base_math_calculate(ch) : 1;
}

int math_opt_init() {
    if (!g_opt)
        g_opt = std::make_unique<MathOpt>();
    return g_opt ? 1 : 0;
}

MathOpt* get_math_opt() { return g_opt.get(); }
