#include "plugins/cursor/kel_cursor_control.h"

#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"
#include "core/panel_leds/PanelLedControl.h"
#include "base/TaskRegistry.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "plugins/cursor/cursor_links.h"
#include "core/area_zoom/kel_area_trans.h"
#include "core/panel_leds/knob_led.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kCursorLedA = KAE_LED_KNOB_A; // shared with the value fields' knob LED
constexpr int kCursorLedB = KAE_LED_KNOB_B;
constexpr std::uint32_t kTaskPeriodUs = 500000;
constexpr int kLowCode = 48, kHighCode = 4048;
constexpr int kMathFirst = 4, kMathLast = 7;

int current_channel() { return ChannelOrder::instance().get_current_channel(); }

YModel* y_model(int source) {
    YControl* y = get_y_controller();
    return y && source >= 0 && source <= 15 ? y->get_model(source) : nullptr;
}

} // namespace

kel_cursor_control::kel_cursor_control() = default;
kel_cursor_control::~kel_cursor_control() = default;

kel_cursor_control& kel_cursor_control::instance() {
    static auto* c = new kel_cursor_control();  // lives for the process, listed for the hardware pass
    return *c;
}

void kel_cursor_control::init() {
    if (model_)
        return;
    model_ = std::make_unique<kel_cursor_model>();
    if (TaskRegistry* t = TaskRegistry::instance())
        t->task_register(this, &kel_cursor_control::cursor_task, kTaskPeriodUs, 1, -1, nullptr);
    static constexpr const char* kShort[kXyRows] = {"t", "x", "y", "r", "\xCE\xB8", "x*y", "y/x"};
    static constexpr const char* kLong[kXyRows] = {"t", "x", "y", "radius", "angle", "product", "ratio"};
    {
        std::lock_guard<std::mutex> lk(tables_mtx_);
        for (int i = 0; i < kXyRows; ++i) {
            xy_table[i] = CursorXyRow{};
            xy_table[i].short_label = kShort[i];
            xy_table[i].long_label = kLong[i];
        }
    }
    set_math_cursor_time_switch([] { instance().set_type(0, true); });
    set_math_cursor_columns([](int ch, int* xa, int* xb) {
        *xa = instance().get_xa_index(ch);
        *xb = instance().get_xb_index(ch);
        return true;
    });
    set_knob_led_keeper([] { return instance().get_cursor_on_off() != 0; });
}

void kel_cursor_control::reset_for_test() {
    kel_cursor_control& c = instance();
    if (c.model_)
        c.model_->restore_defaults();
    std::lock_guard<std::mutex> lk(c.tables_mtx_);
    c.yt_table_row.clear();
}

// ---- plain settings ----------------------------------------------------------------------

#define CURSOR_CELL_GET(cell) (model_ ? model_->cell->get() : 0)

std::uint8_t kel_cursor_control::get_type() { return CURSOR_CELL_GET(cursor_type); }
std::uint8_t kel_cursor_control::get_cursor_on_off() { return CURSOR_CELL_GET(current_on_off); }
std::uint8_t kel_cursor_control::get_cursor_together() { return CURSOR_CELL_GET(cursor_together); }
std::uint8_t kel_cursor_control::get_x_mode() { return CURSOR_CELL_GET(cursor_horiz_fix); }
std::uint32_t kel_cursor_control::get_channel_sel() { return CURSOR_CELL_GET(cursor_channel_sel); }
std::uint8_t kel_cursor_control::get_current_line() { return CURSOR_CELL_GET(current_line); }
std::uint8_t kel_cursor_control::get_result_change() { return CURSOR_CELL_GET(current_result_change); }

void kel_cursor_control::set_cursor_together(std::uint8_t v, bool notify) {
    if (model_)
        model_->cursor_together->set(v, notify);
}

void kel_cursor_control::set_channel_sel(std::uint32_t mask, bool notify) {
    if (model_)
        model_->cursor_channel_sel->set(mask, notify);
}

void kel_cursor_control::set_meas_area_off() {
    if (auto& l = get_cursor_links(); l.set_meas_area)
        l.set_meas_area(0, true);
}

void kel_cursor_control::set_type(std::uint8_t type, bool notify) {
    if (!model_)
        return;
    model_->cursor_type->set(type, notify);
    if (type == 0) {
        model_->current_line->set(0, notify);
    } else if (type == 1) {
        model_->current_line->set(2, notify);
        // Amplitude cursors have no time span to gate a measurement or a math range with.
        set_meas_area_off();
        if (math_controller_exists())
            if (MathControl* m = get_math_controller())
                for (int ch = kMathFirst; ch <= kMathLast; ++ch)
                    m->set_advance_range(ch, 0, true);
    }
}

void kel_cursor_control::set_leds(bool on) {
    PanelLedControl* leds = PanelLedControl::instance();
    if (!leds)
        return;
    leds->set_led(kCursorLedA, on);
    leds->set_led(kCursorLedB, on);
    leds->update_to_hw();
}

void kel_cursor_control::set_cursor_on_off(std::uint8_t on, bool notify) {
    if (!model_)
        return;
    model_->current_on_off->set(on, notify);
    if (!on)
        set_meas_area_off();
    set_leds(on != 0);
    reset_cursor_pos(true);
}

void kel_cursor_control::sync_to_hw() { set_leds(get_cursor_on_off() != 0); }

void kel_cursor_control::cursor_task() {
    if (!model_ || model_->current_on_off->get() == 0)
        return;
    model_->current_result_change->set(static_cast<std::uint8_t>(model_->current_result_change->get() + 1), true);
}

void kel_cursor_control::notify_update_pos() {
    if (model_)
        model_->current_update_pos->set(0, true);
}

// ---- X cursors ---------------------------------------------------------------------------

std::int16_t kel_cursor_control::x_index(bool b, int source) {
    WaveWindow* w = find_window_by_source(source);
    if (!w)
        return b ? 0 : 77;
    return x_index_in(*w, b, source);
}

std::int16_t kel_cursor_control::x_index_in(const WaveWindow& w, bool b, int source) {
    if (get_x_mode() == 1)
        return b ? w.get_cursor_x1() : w.get_cursor_x0();
    return static_cast<std::int16_t>(get_x_index_from_time(source, b ? w.get_cursor_x1_time() : w.get_cursor_x0_time()));
}

std::int16_t kel_cursor_control::get_xa_index(int source) { return x_index(false, source); }
std::int16_t kel_cursor_control::get_xb_index(int source) { return x_index(true, source); }

bool kel_cursor_control::get_x_time(double* out, int line, int source) {
    if (!out || !find_window_by_source(source))
        return false;
    const int column = line == 0 ? get_xa_index(source) : line == 1 ? get_xb_index(source) : 0;
    *out = get_time_from_x(source, column);
    return true;
}

void kel_cursor_control::set_x_value(int line, int source, double seconds, bool notify) {
    if (WaveWindow* w = find_window_by_source(source)) {
        if (get_x_mode() == 1) {
            const auto column = static_cast<std::int16_t>(get_x_index_from_time(source, seconds));
            line == 0 ? w->set_cursor_x0(column, false) : w->set_cursor_x1(column, false);
        } else {
            line == 0 ? w->set_cursor_x0_time(seconds, false) : w->set_cursor_x1_time(seconds, false);
        }
    }
    if (notify)
        notify_update_pos();
}

double kel_cursor_control::clamp_x_time(double seconds) {
    const int cur = current_channel();
    const double lo = get_time_from_x(cur, 0), hi = get_time_from_x(cur, 1000);
    return std::max(lo, std::min(seconds, hi));
}

void kel_cursor_control::adjust_x_line(bool b, std::int16_t step, int source, bool notify) {
    if (WaveWindow* w = find_window_by_source(source)) {
        const bool together = get_cursor_together() != 0;
        if (get_x_mode() == 1) {
            // Summed wide: a long drag must stop at the screen edge, not wrap to the other one.
            auto moved = [step](std::int16_t column) {
                return static_cast<std::int16_t>(std::clamp(column + step, -32768, 32767));
            };
            if (!b || together)
                w->set_cursor_x0(moved(w->get_cursor_x0()), false);
            if (b || together)
                w->set_cursor_x1(moved(w->get_cursor_x1()), false);
        } else {
            const double dt = get_time_from_x_delta(source, step);
            if (!b || together)
                w->set_cursor_x0_time(clamp_x_time(w->get_cursor_x0_time() + dt), false);
            if (b || together)
                w->set_cursor_x1_time(clamp_x_time(w->get_cursor_x1_time() + dt), false);
        }
    }
    if (notify)
        notify_update_pos();
}

void kel_cursor_control::adjust_xa_line(std::int16_t step, int source, bool notify) {
    adjust_x_line(false, step, source, notify);
}
void kel_cursor_control::adjust_xb_line(std::int16_t step, int source, bool notify) {
    adjust_x_line(true, step, source, notify);
}

void kel_cursor_control::for_each_cursor_window(void (*fn)(WaveWindow* w, int ch, void* ctx), void* ctx) {
    const int cur = current_channel();
    if (WaveWindow* w = find_window_by_source(cur))
        fn(w, cur, ctx);
    for (int ch = kMathFirst; ch <= kMathLast; ++ch)
        if (WaveWindow* w = find_window_by_source(ch))
            fn(w, ch, ctx);
}

void kel_cursor_control::sync_x_index_from_time() {
    for_each_cursor_window(
        [](WaveWindow* w, int ch, void*) {
            w->set_cursor_x0(static_cast<std::int16_t>(get_x_index_from_time(ch, w->get_cursor_x0_time())), false);
            w->set_cursor_x1(static_cast<std::int16_t>(get_x_index_from_time(ch, w->get_cursor_x1_time())), false);
        },
        nullptr);
}

void kel_cursor_control::sync_x_time_from_index(bool notify) {
    for_each_cursor_window(
        [](WaveWindow* w, int ch, void*) {
            w->set_cursor_x0_time(get_time_from_x(ch, w->get_cursor_x0()), false);
            w->set_cursor_x1_time(get_time_from_x(ch, w->get_cursor_x1()), false);
        },
        nullptr);
    if (notify)
        notify_update_pos();
}

void kel_cursor_control::set_x_mode(std::uint8_t mode, bool notify) {
    if (!model_ || mode == model_->cursor_horiz_fix->get())
        return;
    model_->cursor_horiz_fix->set(mode, notify);
    if (mode == 1)
        sync_x_index_from_time();
    else if (mode == 0)
        sync_x_time_from_index(notify);
    else
        reset_cursor_pos(notify);
}

void kel_cursor_control::reset_cursor_pos(bool notify) {
    double division = get_time_from_x_delta(current_channel(), 125);
    for_each_cursor_window(
        [](WaveWindow* w, int, void* ctx) {
            const double d = *static_cast<double*>(ctx);
            w->set_cursor_x0_time(-2 * d, false);
            w->set_cursor_x1_time(2 * d, false);
            w->set_cursor_x0(300, false);
            w->set_cursor_x1(700, false);
            w->set_cursor_y0(1048, false);
            w->set_cursor_y1(3048, false);
        },
        &division);
    if (notify)
        notify_update_pos();
}

// ---- Y cursors -------------------------------------------------------------------------

bool kel_cursor_control::usable(int source) {
    YModel* m = y_model(source);
    return m && m->get_active();
}

kel_cursor_control::Source kel_cursor_control::source_of(int source) {
    Source s;
    YControl* y = get_y_controller();
    s.v = y ? y->get_scale_value(source) : 0;
    if (YModel* m = y_model(source)) {
        s.p = m->get_position();
        s.o = m->get_offset();
        if (source <= 3)
            s.o *= m->get_probe();
        s.inv = m->get_invert();
    }
    return s;
}

double kel_cursor_control::code_to_volts(int code, const Source& s) {
    const auto d = static_cast<std::int16_t>(code - 2048 - s.p);
    const double v = static_cast<float>(d) * static_cast<float>(s.v / 500);
    return s.inv ? v + s.o : v - s.o;
}

std::int16_t kel_cursor_control::volts_to_code(double volts, const Source& s) {
    // The inverse of code_to_volts: a voltage written reads back as the same voltage, whatever
    // the channel's offset.
    const double on_screen = s.inv ? volts - s.o : volts + s.o;
    double c = on_screen / s.v * 500;
    if (std::isnan(c))
        c = 0;
    // Limited before narrowing: a voltage far off the screen must stop at its edge.
    c = std::clamp(c, -65536.0, 65536.0);
    const double rounded = c < 0 ? -std::floor(-c + 0.5) : std::floor(c + 0.5);
    return static_cast<std::int16_t>(std::clamp(rounded + 2048 + s.p, double(kLowCode), double(kHighCode)));
}

bool kel_cursor_control::get_y_volt_value(double* out, int line, int source) {
    if (!out || !usable(source))
        return false;
    WaveWindow* w = find_window_by_source(source);
    if (!w)
        return false;
    const int code = line == 0 ? w->get_cursor_y0() : line == 1 ? w->get_cursor_y1() : 0;
    *out = code_to_volts(code, source_of(source));
    return true;
}

bool kel_cursor_control::get_y_volt_delta(double* out, int source) {
    double a = 0, b = 0;
    if (!out || !get_y_volt_value(&a, 0, source) || !get_y_volt_value(&b, 1, source))
        return false;
    *out = std::fabs(b - a);
    return true;
}

void kel_cursor_control::set_y_volt_value(int line, int source, double volts, bool notify) {
    if (!usable(source))
        return;
    if (WaveWindow* w = find_window_by_source(source)) {
        const std::int16_t code = volts_to_code(volts, source_of(source));
        if (line == 0)
            w->set_cursor_y0(code, false);
        else if (line == 1)
            w->set_cursor_y1(code, false);
        DEBUG_PRINT("adc_set=%d\n", code);
    }
    if (notify)
        notify_update_pos();
}

// ---- XY cursors ------------------------------------------------------------------------

namespace {
int xy_source(bool y_axis) {
    XControl* x = get_x_controller();
    return x ? (y_axis ? x->get_xy_source_y() : x->get_xy_source_x()) : 0;
}
} // namespace

std::uint16_t kel_cursor_control::get_xy_code(bool y_axis, int line) {
    if (!model_)
        return 0;
    if (line != 0 && line != 1)
        return 0;
    DataCellIO<std::uint16_t>* c = y_axis ? (line == 0 ? model_->xy_y_ref1 : model_->xy_y_ref2).get()
                                          : (line == 0 ? model_->xy_x_ref1 : model_->xy_x_ref2).get();
    return c->get();
}

bool kel_cursor_control::get_x_volt_xy(double* out, int line) {
    const int src = xy_source(false);
    if (!out || !model_ || !usable(src))
        return false;
    *out = code_to_volts(get_xy_code(false, line), source_of(src));
    return true;
}

bool kel_cursor_control::get_y_volt_xy(double* out, int line) {
    const int src = xy_source(true);
    if (!out || !model_ || !usable(src))
        return false;
    *out = code_to_volts(get_xy_code(true, line), source_of(src));
    return true;
}

namespace {
void set_xy_volts(kel_cursor_control& c, kel_cursor_model* m, bool y_axis, int line, double volts, bool notify,
                  std::int16_t (*to_code)(int src, double volts)) {
    const int src = xy_source(y_axis);
    if (find_window_by_source(src)) {
        const std::int16_t code = to_code(src, volts);
        if (line == 0)
            (y_axis ? m->xy_y_ref1 : m->xy_x_ref1)->set(static_cast<std::uint16_t>(code), false);
        else if (line == 1)
            (y_axis ? m->xy_y_ref2 : m->xy_x_ref2)->set(static_cast<std::uint16_t>(code), false);
        DEBUG_PRINT("adc_set=%d\n", code);
    }
    if (notify)
        c.notify_update_pos();
}
} // namespace

void kel_cursor_control::set_x_volt_xy(int line, double volts, bool notify) {
    if (!model_ || !usable(xy_source(false)))
        return;
    set_xy_volts(*this, model_.get(), false, line, volts, notify,
                 [](int src, double v) { return volts_to_code(v, source_of(src)); });
}

void kel_cursor_control::set_y_volt_xy(int line, double volts, bool notify) {
    if (!model_ || !usable(xy_source(true)))
        return;
    set_xy_volts(*this, model_.get(), true, line, volts, notify,
                 [](int src, double v) { return volts_to_code(v, source_of(src)); });
}

void kel_cursor_control::adjust_xy(DataCellIO<std::uint16_t>* moved, DataCellIO<std::uint16_t>* partner,
                                   std::int16_t step, bool notify) {
    // Summed wide: a step past the top stops at the top instead of wrapping to the bottom.
    auto target = [step](std::uint16_t code) {
        const int r = int(code) + step;
        return static_cast<std::uint16_t>(r < 0 ? 0 : std::min(r, 65535));
    };
    moved->set(target(moved->get()), true);
    if (get_cursor_together() != 0)
        partner->set(target(partner->get()), true);
    if (notify)
        notify_update_pos();
}

void kel_cursor_control::adjust_xy_xa_line(std::int16_t step, bool notify) {
    if (model_)
        adjust_xy(model_->xy_x_ref1.get(), model_->xy_x_ref2.get(), step, notify);
}
void kel_cursor_control::adjust_xy_xb_line(std::int16_t step, bool notify) {
    if (model_)
        adjust_xy(model_->xy_x_ref2.get(), model_->xy_x_ref1.get(), step, notify);
}
void kel_cursor_control::adjust_xy_ya_line(std::int16_t step, bool notify) {
    if (model_)
        adjust_xy(model_->xy_y_ref1.get(), model_->xy_y_ref2.get(), step, notify);
}
void kel_cursor_control::adjust_xy_yb_line(std::int16_t step, bool notify) {
    if (model_)
        adjust_xy(model_->xy_y_ref2.get(), model_->xy_y_ref1.get(), step, notify);
}
