// Advanced math: the compile cache, the cursor span and the point-by-point calculation.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "plugins/math/math_expression_cache.h"
#include "base/named_lock.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <memory>
#include <vector>

namespace {

constexpr int kMathFirst = 4;
constexpr int kDispPoints = 2000;
constexpr int kWavePoints = 25000;

std::unique_ptr<mso_exp::cExpression> g_cache[4];
bool g_cache_made = false;
int g_compiles = 0;
std::atomic<bool (*)(int, int*, int*)> g_cursor_columns{nullptr};

YModel* y_model(int id) {
    YControl* y = get_y_controller();
    return y && id >= 0 && id <= 15 ? y->get_model(id) : nullptr;
}

// A stored expression is UTF-8 whatever the process locale: "≥" must arrive as one character.
std::wstring to_wide(const char* text) {
    std::wstring out;
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8)
        return out;
    const locale_t old = uselocale(utf8);
    std::vector<wchar_t> buf(std::strlen(text) + 1, L'\0');
    const std::size_t n = std::mbstowcs(buf.data(), text, std::min<std::size_t>(buf.size() - 1, 100));
    uselocale(old);
    freelocale(utf8);
    if (n != static_cast<std::size_t>(-1))
        out.assign(buf.data(), n);
    return out;
}

} // namespace

std::mutex& math_expression_mutex() {
    static std::mutex m;
    return m;
}

int compiled_expression_count() { return g_compiles; }

mso_exp::cExpression* get_compiled_expression(const wchar_t* text, int ch) {
    if (ch < 4 || ch > 7)
        return nullptr;
    if (!g_cache_made) {
        for (auto& e : g_cache)
            e = std::make_unique<mso_exp::cExpression>(L"");
        g_cache_made = true;
    }
    if (!text || !*text)
        return nullptr;
    std::unique_ptr<mso_exp::cExpression>& entry = g_cache[ch - kMathFirst];
    if (entry->text() == text)
        return entry->evaluable() ? entry.get() : nullptr;
    std::printf("compiler expr : %ls ! \r\n", text);
    ++g_compiles;
    entry = std::make_unique<mso_exp::cExpression>(text);
    if (entry->evaluable())
        return entry.get();
    std::printf("compiler expr Erro: %ls ! \r\n", text);
    return nullptr;
}

void set_math_cursor_columns(bool (*columns)(int ch, int* xa, int* xb)) { g_cursor_columns.store(columns); }

bool math_cursor_columns(int ch, int* xa, int* xb) {
    bool (*f)(int, int*, int*) = g_cursor_columns.load();
    return f && f(ch, xa, xb);
}

void calculate_expression_points(mso_exp::cExpression& e, ExprSlot& out, const ExprSlot slots[12], int count) {
    AcquireControl* a = get_acquire_controller();
    const DATA_ZOOM_INFO* cur = a ? a->get_main_data_info(ChannelOrder::instance().get_current_channel()) : nullptr;
    e.reset(cur ? cur->SampleTime / 1e12 : 0);
    double values[mso_exp::cExpression::kValues];
    for (int i = 0; i < count; ++i) {
        std::fill(std::begin(values), std::end(values), 0.0);
        bool skip = false;
        for (int j = 0; j < mso_exp::cExpression::kSlots && !skip; ++j) {
            if (!e.uses_source(j))
                continue;
            if (!slots[j].data || slots[j].data[i] == FLT_MAX) {
                skip = true;
                break;
            }
            values[j] = static_cast<float>((slots[j].data[i] - slots[j].zero) * slots[j].volts);
        }
        if (skip) {
            out.data[i] = FLT_MAX;
            continue;
        }
        bool valid = false;
        const double v = e.evaluate(values, &valid);
        out.data[i] = valid ? static_cast<float>(v / out.volts + out.zero) : FLT_MAX;
    }
}

int advance_math_calculate(const wchar_t* text, int ch) {
    AcquireControl* acq = get_acquire_controller();
    MathControl* mc = math_controller_exists() ? get_math_controller() : nullptr;
    YControl* y = get_y_controller();
    if (!acq || !mc || !y || ch < 4 || ch > 7)
        return 0;
    AcquireModel* self = acq->get_model(ch);
    if (!self)
        return 0;
    std::fill_n(self->record(false).disp_buffer.get(), kDispPoints, FLT_MAX);

    bool used[mso_exp::cExpression::kSlots] = {};
    const mso_exp::cExpression* compiled = nullptr;
    {
        named_lock<std::mutex> lk(math_expression_mutex(), kMathExpressionMutexName, "advance_math_calculate");
        compiled = get_compiled_expression(text, ch);
        if (!compiled)
            return 0;
        for (int j = 0; j < mso_exp::cExpression::kSlots; ++j)
            used[j] = compiled->uses_source(j);
    }
    const bool adv = mc->get_advance_range(ch) == 1;
    DATA_ZOOM_INFO last{};
    std::int64_t from[12] = {}, to[12] = {};
    for (int j = 0; j < mso_exp::cExpression::kSlots; ++j) {
        if (!used[j])
            continue;
        const DATA_ZOOM_INFO* info = acq->get_main_data_info(j);
        YModel* m = y_model(j);
        if (!info || !info->is_valid() || !m || !m->get_active())
            return 0;
        last = *info;
        // A filter channel has no main wave record.
        if (j >= 4 && j <= 7 && mc->get_math_type(j) == 2)
            return 0;
        if (adv) {
            int xa = 0, xb = 0;
            if (!math_cursor_columns(ch, &xa, &xb))
                return 0;
            const DATA_ZOOM_INFO& d = *acq->get_main_disp_info(j);
            const std::int64_t lo = std::min(xa, xb), hi = std::max(xa, xb), span = d.Right - d.Left;
            auto index = [&](std::int64_t col) {
                if (col - d.Left > 0 && span > 0)
                    return std::clamp(d.FromLeft + (d.FromRight - d.FromLeft) * (col - d.Left) / span, d.FromLeft,
                                      std::max(d.FromLeft, d.FromRight));
                return d.FromLeft;
            };
            from[j] = index(lo);
            to[j] = index(hi);
        }
    }
    const DATA_ZOOM_INFO* cur = acq->get_main_data_info(ChannelOrder::instance().get_current_channel());
    if (!cur)
        return 0;
    std::int64_t g = cur->Left, h = cur->Right;
    if (adv)
        for (int j = 0; j < mso_exp::cExpression::kSlots; ++j)
            if (used[j]) {
                g = std::max(g, from[j]);
                h = std::min(h, to[j]);
            }
    if (adv && g >= h)
        return 0;
    g = std::clamp<std::int64_t>(g, 0, kWavePoints);
    h = std::clamp<std::int64_t>(h, g, kWavePoints);
    const int count = static_cast<int>(h - g);
    float* w = self->record(false).wave_buffer.get();
    if (!w)
        return 0;
    std::fill_n(w, kWavePoints, FLT_MAX);

    ExprSlot out;
    out.data = w + g;
    YModel* own = y_model(ch);
    out.zero = static_cast<std::int16_t>(2048 + (own ? own->get_position() : 0));
    out.volts = static_cast<float>(y->get_scale_value(ch) / 500);
    ExprSlot slots[mso_exp::cExpression::kSlots];
    const double v_min = get_yscale_volt(get_min_yscale_index());
    for (int k = 0; k < mso_exp::cExpression::kSlots; ++k) {
        AcquireModel* m = acq->get_model(k);
        if (!m || !acq->is_data_valid(k))
            continue;
        YModel* ym = y_model(k);
        const bool inv = ym && ym->get_invert();
        const int p = m->data.position;
        slots[k].data = m->record(false).wave_buffer.get() + g;
        slots[k].zero = static_cast<std::int16_t>(inv ? 2048 - p : 2048 + p);
        const double scale = y->get_scale_value(k);
        double volts = scale / 500;
        if (k < 4 && scale != 0) {
            const double q = m->data.probe * std::max<double>(m->data.volt_per_div, v_min) / (scale * 1000);
            volts *= inv ? -q : q;
        }
        slots[k].volts = static_cast<float>(volts);
    }
    {
        named_lock<std::mutex> lk(math_expression_mutex(), kMathExpressionMutexName, "advance_math_calculate");
        mso_exp::cExpression* e = get_compiled_expression(text, ch);
        // Replaced by the math tile meanwhile (another text): the next record computes it.
        if (e != compiled)
            return 0;
        calculate_expression_points(*e, out, slots, count);
    }
    if (adv) {
        last.Left = g;
        last.Right = h;
    }
    self->record(false).data_info = last;
    acq->publish_display_info(ch);
    if (AcquireSystem* s = get_acquire_system())
        s->update_math_channel_status(ch);
    return 1;
}

int MathOpt::advance_calculate(int ch) {
    if (!math_ || ch < 4 || ch > 7)
        return 0;
    char text[100] = {};
    math_->get_expression(ch, text, sizeof text);
    text[sizeof text - 1] = 0;
    const std::wstring wide = to_wide(text);
    return advance_math_calculate(wide.c_str(), ch);
}
