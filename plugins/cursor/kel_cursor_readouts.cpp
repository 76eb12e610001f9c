// The cursor readouts: trace values at the X cursors, the YT row list, the XY table and
// their CSV replies.
#include "plugins/cursor/kel_cursor_control.h"

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/MathControl.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/area_zoom/kel_area_trans.h"
#include "usr_lib/unit_pairs.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kMissing = FLT_MAX;
constexpr double kDegrees = 57.29577951308232;
constexpr const char* kChannelNames[12] = {"C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4", "R1", "R2", "R3", "R4"};

int current_channel() { return ChannelOrder::instance().get_current_channel(); }

YModel* y_model(int source) {
    YControl* y = get_y_controller();
    return y && source >= 0 && source <= 15 ? y->get_model(source) : nullptr;
}

double angle_of(double y, double x) {
    double a = std::atan2(y, x) * kDegrees;
    if (a < 0)
        a += 360;
    if (a > 180)
        a -= 360;
    return a;
}

} // namespace

bool kel_cursor_control::get_wave_adc_at_x(float* out, int line, int source) {
    const WaveWindow* w = out && usable(source) ? find_window_by_source(source) : nullptr;
    return w && adc_at_x_in(*w, out, line, source);
}

bool kel_cursor_control::wave_crossing(const WaveWindow& w, int line, int source, int* column, float* code) {
    if (!column || !code || (line != 0 && line != 1) || !usable(source) || !adc_at_x_in(w, code, line, source))
        return false;
    *column = x_index_in(w, line == 1, source);
    return true;
}

bool kel_cursor_control::adc_at_x_in(const WaveWindow& w, float* out, int line, int source) {
    const int a = x_index_in(w, false, source), b = x_index_in(w, true, source);
    // The left cursor of a pair reads the column before its own, as the trace is drawn.
    int index = 0;
    if (line == 0)
        index = a > b ? a - 1 : a;
    else if (line == 1)
        index = b > a ? b - 1 : b;
    index = std::max(0, std::min(index, 999));
    AcquireControl* acq = get_acquire_controller();
    const float* buf = acq ? acq->get_main_disp_buffer(source) : nullptr;
    if (!buf)
        return false;
    const float code = buf[index];
    if (!(code >= 48 && code <= 4048))
        return false;
    *out = code;
    return true;
}

bool kel_cursor_control::get_wave_volt_at_x(double* out, int line, int source) {
    float code = 0;
    if (!out || !get_wave_adc_at_x(&code, line, source))
        return false;
    const Source s = source_of(source);
    const auto d = static_cast<std::int16_t>(static_cast<int>(code - (2048 + s.p)));
    const double v = d * (s.v / 500);
    *out = s.inv ? v + s.o : v - s.o;
    return true;
}

bool kel_cursor_control::get_wave_volt_delta(double* out, int source) {
    double a = 0, b = 0;
    if (!out || !get_wave_volt_at_x(&a, 0, source) || !get_wave_volt_at_x(&b, 1, source))
        return false;
    *out = std::fabs(b - a);
    return true;
}

bool kel_cursor_control::get_x_time_delta(double* out, int source) {
    if (!out || !find_window_by_source(source))
        return false;
    *out = std::fabs(get_time_from_x(source, get_xb_index(source)) - get_time_from_x(source, get_xa_index(source)));
    return true;
}

// ---- YT row list ---------------------------------------------------------------------------

bool kel_cursor_control::listed(int source) {
    return source >= 0 && source <= 15 && (get_channel_sel() >> source & 1u) && usable(source);
}

void kel_cursor_control::add_time_row(std::vector<CursorYtRow>& rows, int source, bool labelled) {
    CursorYtRow r;
    r.valid = true;
    r.unit = 1;
    r.is_time = true;
    r.colour = 0xFFFFFF;
    if (labelled && source >= 0 && source < 12)
        std::snprintf(r.label, sizeof r.label, "%s ", kChannelNames[source]);
    const bool window = find_window_by_source(source) != nullptr;
    r.values[0] = window ? get_time_from_x(source, get_xa_index(source)) : kMissing;
    r.values[1] = window ? get_time_from_x(source, get_xb_index(source)) : kMissing;
    double delta = kMissing;
    get_x_time_delta(&delta, source);
    r.values[2] = delta;
    // A zero span has an infinite inverse; a missing span has none.
    r.values[3] = delta == kMissing ? kMissing : 1 / delta;
    rows.push_back(r);
}

void kel_cursor_control::add_value_row(std::vector<CursorYtRow>& rows, int source, bool wave_value) {
    if (!listed(source) || source > 11)
        return;
    CursorYtRow r;
    r.valid = true;
    YModel* m = y_model(source);
    // The colour the channel is shown in: CH1..CH4 have no colour cell, and get_colour() gives
    // them 0, which drew their rows black on the black readout.
    r.colour = m ? m->get_display_colour() : 0;
    if (source >= 4 && math_controller_exists())
        if (MathControl* mc = get_math_controller())
            mc->get_expression_unit(source, r.unit_text, sizeof r.unit_text);
    r.unit_text[sizeof r.unit_text - 1] = 0;
    std::snprintf(r.label, sizeof r.label, "%s ", kChannelNames[source]);
    YControl* y = get_y_controller();
    r.unit = static_cast<std::uint8_t>(y ? y->get_unit(source, false) : 0);
    // Each getter writes only what it obtained.
    double a = kMissing, b = kMissing, d = kMissing;
    if (wave_value) {
        get_wave_volt_at_x(&a, 0, source);
        get_wave_volt_at_x(&b, 1, source);
        get_wave_volt_delta(&d, source);
    } else {
        get_y_volt_value(&a, 0, source);
        get_y_volt_value(&b, 1, source);
        get_y_volt_delta(&d, source);
    }
    r.values[0] = a;
    r.values[1] = b;
    r.values[2] = d;
    r.values[3] = kMissing;
    rows.push_back(r);
}

void kel_cursor_control::update_yt_table() {
    std::vector<CursorYtRow> rows;
    const int type = get_type();
    const bool math_windows = math_controller_exists() && get_math_controller()->get_math_indep_win() != 0;
    if (type <= 2) {
        const bool wave = type == 0;
        if (type != 1)
            add_time_row(rows, current_channel(), false);
        if (type == 1 || !math_windows) {
            for (int s = 0; s < 12; ++s)
                add_value_row(rows, s, wave);
        } else {
            for (int s : {0, 1, 2, 3, 8, 9, 10, 11})
                add_value_row(rows, s, wave);
            for (int m = 4; m <= 7; ++m) {
                if (listed(m))
                    add_time_row(rows, m, true);
                add_value_row(rows, m, wave);
            }
        }
    }
    std::lock_guard<std::mutex> lk(tables_mtx_);
    yt_table_row.swap(rows);
}

std::vector<CursorYtRow> kel_cursor_control::get_yt_rows() {
    std::lock_guard<std::mutex> lk(tables_mtx_);
    return yt_table_row;
}

// ---- XY table ------------------------------------------------------------------------------

void kel_cursor_control::update_xy_table() {
    std::array<CursorXyRow, kXyRows> t = get_xy_rows();
    XControl* xc = get_x_controller();
    YControl* y = get_y_controller();
    const int xs = xc ? xc->get_xy_source_x() : 0, ys = xc ? xc->get_xy_source_y() : 1;
    const bool time_type = get_type() == 0;

    const int cur = current_channel();
    t[0].unit = 1;
    t[0].valid = time_type;
    const bool window = find_window_by_source(cur) != nullptr;
    t[0].values[0] = window ? get_time_from_x(cur, get_xa_index(cur)) : kMissing;
    t[0].values[1] = window ? get_time_from_x(cur, get_xb_index(cur)) : kMissing;
    t[0].values[2] = t[0].values[1] - t[0].values[0];

    for (int axis = 0; axis < 2; ++axis) {
        CursorXyRow& r = t[1 + axis];
        const int src = axis ? ys : xs;
        r.unit = static_cast<std::uint8_t>(y ? y->get_unit(src, false) : 0);
        double a = 0, b = 0;
        bool ok;
        if (!time_type)
            ok = axis ? get_y_volt_xy(&a, 0) && get_y_volt_xy(&b, 1) : get_x_volt_xy(&a, 0) && get_x_volt_xy(&b, 1);
        else
            ok = get_wave_volt_at_x(&a, 0, src) && get_wave_volt_at_x(&b, 1, src);
        r.valid = ok;
        r.values[0] = a;
        r.values[1] = b;
        r.values[2] = b - a;
    }

    const bool both = t[1].valid && t[2].valid;
    const double* x = t[1].values;
    const double* yv = t[2].values;
    for (int i = 3; i < kXyRows; ++i)
        t[i].valid = both;
    t[3].unit = 0;
    t[4].unit = 9;
    t[5].unit = static_cast<std::uint8_t>(get_product_unit(t[1].unit, t[2].unit));
    t[6].unit = static_cast<std::uint8_t>(get_ratio_unit(t[2].unit, t[1].unit));
    for (int k = 0; k < 2; ++k) {
        t[3].values[k] = std::sqrt(x[k] * x[k] + yv[k] * yv[k]);
        t[4].values[k] = angle_of(yv[k], x[k]);
        t[5].values[k] = x[k] * yv[k];
        t[6].values[k] = yv[k] / x[k];
    }
    const double dx = x[2], dy = yv[2];
    t[3].values[2] = std::sqrt(dx * dx + dy * dy);
    t[4].values[2] = angle_of(dy, dx);
    t[5].values[2] = dx * dy;
    t[6].values[2] = dy / dx;

    std::lock_guard<std::mutex> lk(tables_mtx_);
    xy_table = t;
}

std::array<CursorXyRow, kel_cursor_control::kXyRows> kel_cursor_control::get_xy_rows() {
    std::lock_guard<std::mutex> lk(tables_mtx_);
    return xy_table;
}

double kel_cursor_control::get_xy_value(int row, int column) {
    update_xy_table();
    if (row < 0 || row >= kXyRows || column < 1 || column > 3)
        return kMissing;
    const CursorXyRow r = get_xy_rows()[row];
    return r.valid ? r.values[column - 1] : kMissing;
}

// ---- CSV replies ---------------------------------------------------------------------------

namespace {

void append_values(std::string& text, const double* values, int count, bool valid) {
    char item[40];
    for (int i = 0; i < count; ++i) {
        std::snprintf(item, sizeof item, "%.6e,", valid ? values[i] : kMissing);
        text += item;
    }
    text.back() = '\n';
}

} // namespace

bool kel_cursor_control::add_block_header(char* buf, std::size_t size) {
    constexpr std::size_t kHeader = 12;  // "#9", nine digits, line feed
    if (!buf)
        return false;
    const std::size_t n = std::strlen(buf);
    if (n + kHeader + 1 > size || n >= 999999999)
        return false;
    std::memmove(buf + kHeader, buf, n + 1);
    char head[32];
    std::snprintf(head, sizeof head, "#9%09zu\n", n + 1);
    std::memcpy(buf, head, kHeader);
    return true;
}

// The whole reply or nothing: a remote client cannot use a table with rows missing.
int kel_cursor_control::write_table(char* buf, std::size_t size, const std::string& text) {
    if (!buf || size == 0)
        return -1;
    buf[0] = 0;
    if (text.size() + 12 + 1 > size)
        return -1;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    if (!add_block_header(buf, size)) {
        buf[0] = 0;
        return -1;
    }
    return static_cast<int>(text.size() + 12);
}

int kel_cursor_control::get_yt_table(char* buf, std::size_t size) {
    std::string text = "NAME,A,B,DELTA,1/DELTA\n";
    for (const CursorYtRow& r : get_yt_rows()) {
        text += r.unit == 1 ? "X " : "Y ";
        text += r.label;
        text += ',';
        append_values(text, r.values, 4, r.valid);
    }
    return write_table(buf, size, text);
}

int kel_cursor_control::get_xy_table(char* buf, std::size_t size) {
    std::string text = "NAME,A,B,DELTA\n";
    for (const CursorXyRow& r : get_xy_rows()) {
        text += r.long_label;
        text += ',';
        append_values(text, r.values, 3, r.valid);
    }
    return write_table(buf, size, text);
}
