// The main window's handles in the zoom view: the four cursor lines over the zoomed span and
// their drags, which move the cursors of the main view.
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "data/lvgl_interface/kel_style.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "core/acquire/AcquireControl.h"
#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "data/language/GestureAimModel.h"
#include "data/language/LanguageDialogContent.h"
#include "data/language/PromptManager.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "board/api/input_records.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "widgets/kel_zoom_mul.h"
#include "ui/10_3_inch/dock/kel_fft_dock_win.h"
#include "plugins/math/FFTControl.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "ui/10_3_inch/dock/kel_math_dock_win.h"
#include "ui/10_3_inch/dock/kel_scr_pos_miniature.h"
#include "ui/10_3_inch/dock/kel_trigger_line.h"
#include "ui/10_3_inch/dock/level_line_geometry.h"
#include "toolkit/lvgl.h"
#include "usr_lib/value_utils.h"

// ----------------------------------------------------------------- zoom-view handles

namespace {
template <typename T> T handle_link_or(const std::function<T()>& f, T fallback) {
    return f ? f() : fallback;
}
} // namespace

void kel_main_dock_win::update_cursor_visible() {
    kel_wave_dock_win::update_cursor_visible();
    update_zoom_cursor_visible();
}

void kel_main_dock_win::update_zoom_cursor_visible() {
    if (!zoom_cursor_xa || !zoom_cursor_xb || !zoom_cursor_ya || !zoom_cursor_yb)
        return;
    XControl* x = get_x_controller();
    const bool zoom = x && x->is_zoom_enabled();
    kel_cursor_line* zoomed[4] = {zoom_cursor_xa, zoom_cursor_xb, zoom_cursor_ya, zoom_cursor_yb};
    kel_cursor_line* main[4] = {cursor_xa, cursor_xb, cursor_ya, cursor_yb};
    for (int i = 0; i < 4; i++)
        zoomed[i]->set_hidden(!zoom || !main[i] || main[i]->has_flag(LV_OBJ_FLAG_HIDDEN));
}

void kel_main_dock_win::update_cursor_pos() {
    update_cursor_pos_base();
    if (zoom_cursor_xa && zoom_cursor_xb && zoom_cursor_ya && zoom_cursor_yb)
        update_zoom_cursor_pos();
}

void kel_main_dock_win::update_zoom_cursor_pos() {
    WaveLayer l0, l1;
    if (!zoom_layers(&l0, &l1)) {
        DEBUG_PRINT("sub_info0 is null\n");
        return;
    }
    auto& lk = get_area_dock_links();
    auto& w = get_cursor_dock_links();
    const int l = handle_link_or<int>(lk.zoom_left_pos, 0), r = handle_link_or<int>(lk.zoom_right_pos, 1000);
    DEBUG_PRINT("width_x=%d\r\n", r - l + 2);
    DEBUG_PRINT("center_x=%d\r\n", (r + l) / 2);
    const double g = (get_width() - 6) * handle_link_or<double>(lk.hor_mul, 1.0) / 1000.0;
    const int dy = l1.y - l0.y;
    const int src = sources.empty() ? 0 : sources[0];
    const int idx[2] = {w.xa_index ? w.xa_index(src) : 300, w.xb_index ? w.xb_index(src) : 700};
    kel_cursor_line* xs[2] = {zoom_cursor_xa, zoom_cursor_xb};
    for (int k = 0; k < 2; k++) {
        if (l < idx[k] && idx[k] < r) {
            xs[k]->set_pos((int16_t)(g * (idx[k] - l) + 3 + 0.5 - xs[k]->get_width() / 2), (int16_t)dy);
            // As tall as the zoom view it stands in, as the main view's lines are as tall as theirs.
            xs[k]->set_height((int16_t)l1.height);
        } else
            xs[k]->set_pos(-100, -100);
    }
    const int T = handle_link_or<int>(lk.zoom_top_adc, 4048), B = handle_link_or<int>(lk.zoom_bottom_adc, 48);
    const double kpp = l1.height > 0 ? (T - B + 1) / (double)l1.height : 0;
    const int ycodes[2] = {wave_win ? wave_win->get_cursor_y0() : 2048,
                           wave_win ? wave_win->get_cursor_y1() : 2048};
    kel_cursor_line* ys[2] = {zoom_cursor_ya, zoom_cursor_yb};
    for (int k = 0; k < 2; k++) {
        if (B < ycodes[k] && ycodes[k] < T && kpp > 0) {
            ys[k]->set_pos(x_off, (int16_t)((T - ycodes[k]) / kpp + l1.y - ys[k]->get_height() / 2));
            ys[k]->set_img_width(l1.width);
        } else {
            ys[k]->set_pos(-100, -100);
        }
    }
}

void kel_main_dock_win::update_handle_focus() {
    kel_wave_dock_win::update_handle_focus();
    if (!zoom_cursor_xa)
        return;
    zoom_cursor_xa->set_select(cursor_xa->is_select());
    zoom_cursor_xb->set_select(cursor_xb->is_select());
    zoom_cursor_ya->set_select(cursor_ya->is_select());
    zoom_cursor_yb->set_select(cursor_yb->is_select());
}

void kel_main_dock_win::moved(uint8_t line) {
    if (last_cursor_handle == line)
        return;
    last_cursor_handle = line;
    kel_cursor_line* main[4] = {cursor_xa, cursor_xb, cursor_ya, cursor_yb};
    kel_cursor_line* zoomed[4] = {zoom_cursor_xa, zoom_cursor_xb, zoom_cursor_ya, zoom_cursor_yb};
    if (main[line])
        main[line]->set_select(true);
    if (zoomed[line])
        zoomed[line]->set_select(true);
}

void kel_main_dock_win::move_cursor_xa(int p) {
    kel_wave_dock_win::move_cursor_xa(p);
    moved(0);
}
void kel_main_dock_win::move_cursor_xb(int p) {
    kel_wave_dock_win::move_cursor_xb(p);
    moved(1);
}
void kel_main_dock_win::move_cursor_ya(int c) {
    kel_wave_dock_win::move_cursor_ya(c);
    moved(2);
}
void kel_main_dock_win::move_cursor_yb(int c) {
    kel_wave_dock_win::move_cursor_yb(c);
    moved(3);
}

double kel_main_dock_win::get_mian_zoom_x_gain() {
    WaveLayer l0, l1;
    if (!zoom_layers(&l0, &l1)) {
        DEBUG_PRINT("sub_info0 is null\n");
        return 1.0;
    }
    auto& lk = get_area_dock_links();
    const int span = handle_link_or<int>(lk.zoom_right_pos, 1000) - handle_link_or<int>(lk.zoom_left_pos, 0) + 1;
    return span > 0 ? 1000.0 / span : 1.0;
}

double kel_main_dock_win::get_zoom_y_gain() {
    WaveLayer l0, l1;
    zoom_layers(&l0, &l1);
    const int h = l1.active ? l1.height : wave_h;
    auto& lk = get_area_dock_links();
    const int T = handle_link_or<int>(lk.zoom_top_adc, 4048), B = handle_link_or<int>(lk.zoom_bottom_adc, 48);
    return h > 0 ? (double)(T - B) / h : 0.0;
}

namespace {
const GestureEvent* gesture_of(kas_event_t* e) {
    return static_cast<const GestureEvent*>(lv_event_get_param(e));
}
} // namespace

void kel_main_dock_win::cb_zoom_xa_pressing(kas_event_t* e) {
    if (focus_a != 0) {
        focus_a = 0;
        update_handle_focus();
    }
    const GestureEvent* g = gesture_of(e);
    if (!g || (g->type != 5 && g->type != 6))
        return;
    float f = zoom_x_handle_accumulator[0] + (float)(g->value / get_mian_zoom_x_gain());
    if (std::fabs(f) > 1) {
        move_cursor_xa((int)f);
        f -= (int)f;
    }
    zoom_x_handle_accumulator[0] = f;
}

void kel_main_dock_win::cb_zoom_xb_pressing(kas_event_t* e) {
    if (focus_b != 1) {
        focus_b = 1;
        update_handle_focus();
    }
    const GestureEvent* g = gesture_of(e);
    if (!g || (g->type != 5 && g->type != 6))
        return;
    float f = zoom_x_handle_accumulator[1] + (float)(g->value / get_mian_zoom_x_gain());
    if (std::fabs(f) > 1) {
        move_cursor_xb((int)f);
        f -= (int)f;
    }
    zoom_x_handle_accumulator[1] = f;
}

void kel_main_dock_win::cb_zoom_ya_pressing(kas_event_t* e) {
    if (focus_a != 2) {
        focus_a = 2;
        update_handle_focus();
    }
    const GestureEvent* g = gesture_of(e);
    if (!g || (g->type != 7 && g->type != 8))
        return;
    double f = zoom_y_handle_accumulator[0] + g->value * get_zoom_y_gain();
    if (std::fabs(f) > 1) {
        move_cursor_ya((int)f);
        f -= (int)f;
    }
    zoom_y_handle_accumulator[0] = f;
}

void kel_main_dock_win::cb_zoom_yb_pressing(kas_event_t* e) {
    if (focus_b != 3) {
        focus_b = 3;
        update_handle_focus();
    }
    const GestureEvent* g = gesture_of(e);
    if (!g || (g->type != 7 && g->type != 8))
        return;
    double f = zoom_y_handle_accumulator[1] + g->value * get_zoom_y_gain();
    if (std::fabs(f) > 1) {
        move_cursor_yb((int)f);
        f -= (int)f;
    }
    zoom_y_handle_accumulator[1] = f;
}
