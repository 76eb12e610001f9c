#include "ui/10_3_inch/dock/kel_xy_dock_win.h"

#include <algorithm>
#include <cstdio>

#include "usr_lib/Assistant.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/console_log.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

double kel_xy_dock_win::drag_accumulator[4] = {0.0, 0.0, 0.0, 0.0};

namespace {

constexpr int kLabels = 7;
constexpr int kCodeCentre = 2048;
enum Handle { kXa = 0, kXb = 1, kYa = 2, kYb = 3 };

int cursor_type() {
    auto& l = get_cursor_dock_links();
    return l.cursor_type ? l.cursor_type() : 0;
}

int xy_code(bool y_axis, int line) {
    auto& l = get_cursor_dock_links();
    return l.xy_code ? l.xy_code(y_axis, line) : (line == 0 ? 1048 : 3048);
}

void move_xy(int handle, int codes) {
    if (auto& l = get_cursor_dock_links(); l.move_xy)
        l.move_xy(handle, codes);
}

int source_of(bool y_axis) {
    XControl* x = get_x_controller();
    return x ? (y_axis ? x->get_xy_source_y() : x->get_xy_source_x()) : 0;
}

std::string format_value(double v, short unit) {
    Assistant a;
    a.set_value(v, unit, 4);
    char buf[64] = {};
    a.LogicValueToStr(buf, sizeof buf, 3, 5, true);
    return buf;
}

} // namespace

kel_xy_dock_win::kel_xy_dock_win() {
    add_source(kXySource);
    x_labels->create_labels(kLabels);
    y_labels->create_labels(kLabels);
    // Both rows follow every analog channel's position, scale, unit and probe, and their own
    // source choice.
    if (YControl* y = get_y_controller()) {
        for (kel_even_label* row : {x_labels, y_labels})
            for (int ch = 0; ch < 4; ++ch)
                if (YModel* m = y->get_model(ch)) {
                    m->bind_position(row);
                    m->bind_scale(row);
                    m->bind_unit(row);
                    m->bind(YCell::Probe, row);
                }
    }
    if (XControl* x = get_x_controller()) {
        x->bind_xy_source_x(x_labels);
        x->bind_xy_source_y(y_labels);
    }
    update_y_labels();
    update_x_labels();
    update_cursor_pos();
    update_cursor_visible();
}

kel_xy_dock_win::~kel_xy_dock_win() = default;

void kel_xy_dock_win::on_source_added() {
    update_title();
    if (kel_label* t = get_title_label()) {
        if (XControl* x = get_x_controller()) {
            x->bind_xy_source_x(t);
            x->bind_xy_source_y(t);
        }
        t->add_event(get_event_update(), this, &kel_xy_dock_win::on_title_update);
    }
}

void kel_xy_dock_win::update_title() {
    char text[64];
    std::snprintf(text, sizeof text, "XY(C%d-C%d)", source_of(false) + 1, source_of(true) + 1);
    set_title(text);
}

void kel_xy_dock_win::on_help() {
    if (const auto& open = get_help_services().open_help)
        open("HORIZON");
}

float kel_xy_dock_win::scale() const {
    // Until the first layout the window has no drawing area of its own.
    if (wave_w < 1 || wave_h < 1)
        return 0.0f;
    int w = wave_w, h = wave_h;
    if (const WaveLayer l0 = wave_win ? wave_win->layer(0) : WaveLayer{}; l0.active) {
        w = l0.width;
        h = l0.height;
    }
    return std::max(0, std::min(w, h)) / 4000.0f;
}

void kel_xy_dock_win::on_layout() {
    kel_wave_dock_win::on_layout();
    const WaveLayer l0 = wave_win ? wave_win->layer(0) : WaveLayer{};
    if (!l0.active || !x_labels->obj || !y_labels->obj)
        return;
    const int w = l0.width, h = l0.height, a = std::min(w, h);
    x_labels->set_width((int16_t)a);
    y_labels->set_height((int16_t)a);
    if (w < h)
        lv_obj_align(y_labels->obj, LV_ALIGN_TOP_RIGHT, -3, (lv_coord_t)((h - w) / 2));
    x_labels->layout(1);
    y_labels->layout(0);
}

void kel_xy_dock_win::update_cursor_pos() {
    const WaveLayer l0 = wave_win ? wave_win->layer(0) : WaveLayer{};
    if (!l0.active) {
        DEBUG_PRINT("sub_info0 is null\n");
        return;
    }
    const int w = l0.width, h = l0.height;
    const float k = std::min(w, h) / 4000.0f;
    auto x_at = [&](int code) { return (int)((code - kCodeCentre) * k + w / 2) + 3; };
    auto y_at = [&](int code) { return (int)((kCodeCentre - code) * k + h / 2); };
    cursor_xa->set_pos((int16_t)(x_at(xy_code(false, 0)) - cursor_xa->get_width() / 2), 0);
    cursor_xb->set_pos((int16_t)(x_at(xy_code(false, 1)) - cursor_xb->get_width() / 2), 0);
    cursor_ya->set_pos(0, (int16_t)(y_at(xy_code(true, 0)) - cursor_ya->get_height() / 2));
    cursor_yb->set_pos(0, (int16_t)(y_at(xy_code(true, 1)) - cursor_yb->get_height() / 2));
    cursor_xa->set_height((int16_t)h);
    cursor_xb->set_height((int16_t)h);
    cursor_ya->set_width((int16_t)w);
    cursor_yb->set_width((int16_t)w);
}

void kel_xy_dock_win::update_cursor_visible() {
    auto& l = get_cursor_dock_links();
    const bool on = l.cursor_on_off && l.cursor_on_off() == 1 && cursor_type() == 2;
    for (kel_cursor_line* h : {cursor_xa, cursor_xb, cursor_ya, cursor_yb})
        if (h)
            h->set_hidden(!on);
}

void kel_xy_dock_win::handle_key(uint32_t key_value) {
    // The knobs move the XY cursors only while they are the combined screen cursors.
    if (cursor_type() == 2)
        kel_wave_dock_win::handle_key(key_value);
}

// A drag before the window has a size has no scale to convert by: it is ignored.
void kel_xy_dock_win::drag(const GestureEvent* g, int handle) {
    if (!g)
        return;
    const bool vertical = handle >= kYa;
    if (vertical ? (g->type != 7 && g->type != 8) : (g->type != 5 && g->type != 6))
        return;
    const float k = scale();
    if (k <= 0.0f)
        return;
    double& acc = drag_accumulator[handle];
    const double e = (vertical ? -g->value : g->value) / (double)k + acc;
    if (e > 1 || e < -1) {
        const int codes = (int)e;
        acc = e - codes;
        move_xy(handle, codes);
    } else {
        acc = e;
    }
}

void kel_xy_dock_win::cb_xa_pressing_handle(const GestureEvent* g) { drag(g, kXa); }
void kel_xy_dock_win::cb_xb_pressing_handle(const GestureEvent* g) { drag(g, kXb); }
void kel_xy_dock_win::cb_ya_pressing_handle(const GestureEvent* g) { drag(g, kYa); }
void kel_xy_dock_win::cb_yb_pressing_handle(const GestureEvent* g) { drag(g, kYb); }

void kel_xy_dock_win::knob_move(int handle, int codes) {
    move_xy(handle, codes);
    if (last_cursor_handle != handle) {
        last_cursor_handle = (uint8_t)handle;
        kel_cursor_line* lines[] = {cursor_xa, cursor_xb, cursor_ya, cursor_yb};
        if (lines[handle])
            lines[handle]->set_select(true);
    }
}

void kel_xy_dock_win::move_cursor_xa(int pixels) { knob_move(kXa, pixels * 500 / 53); }
void kel_xy_dock_win::move_cursor_xb(int pixels) { knob_move(kXb, pixels * 500 / 53); }
void kel_xy_dock_win::move_cursor_ya(int codes) { knob_move(kYa, -codes); }
void kel_xy_dock_win::move_cursor_yb(int codes) { knob_move(kYb, -codes); }

// Label 3 sits at the source's zero: minus its offset; each step is one division.
void kel_xy_dock_win::update_axis_labels(kel_even_label* row, bool y_axis) {
    YControl* y = get_y_controller();
    if (!y || !row)
        return;
    const int s = source_of(y_axis);
    if (YModel* m = y->get_model(s))
        row->set_text_rgb(m->get_display_colour() & 0xFFFFFFu);
    const double v = y->get_scale_value(s);
    const double o = y->get_offset(s);
    const short unit = (short)y->get_unit(s, false);
    for (int i = 0; i < kLabels; ++i) {
        const int divisions = y_axis ? 3 - i : i - 3;
        row->set_text(i, format_value(divisions * v - o, unit).c_str());
    }
    row->layout(y_axis ? 0 : 1);
}

void kel_xy_dock_win::update_y_labels() { update_axis_labels(y_labels, true); }
void kel_xy_dock_win::update_x_labels() { update_axis_labels(x_labels, false); }
