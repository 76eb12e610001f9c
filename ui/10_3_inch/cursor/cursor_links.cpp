#include "ui/10_3_inch/cursor/cursor_links_connect.h"

#include "core/acquire/AcquireControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "core/wave_display/wave_window/wave_views.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace {

kel_cursor_control& cursors() { return kel_cursor_control::instance(); }

std::int16_t as_step(int points) { return static_cast<std::int16_t>(std::clamp(points, -32768, 32767)); }

int xy_source_x() {
    XControl* x = get_x_controller();
    return x ? x->get_xy_source_x() : 0;
}

} // namespace

cursor_dock_links cursor_dock_program_links() {
    return {
        .cursor_on_off = [] { return static_cast<int>(cursors().get_cursor_on_off()); },
        .cursor_type = [] { return static_cast<int>(cursors().get_type()); },
        .cursor_together = [] { return cursors().get_cursor_together() != 0; },
        .timebase_mode = [] {
            XControl* x = get_x_controller();
            return x ? static_cast<int>(x->get_timebase_mode()) : 0;
        },
        .xa_index = [](int src) { return static_cast<int>(cursors().get_xa_index(src)); },
        .xb_index = [](int src) { return static_cast<int>(cursors().get_xb_index(src)); },
        .move_xa = [](int points, int src) { cursors().adjust_xa_line(as_step(points), src, true); },
        .move_xb = [](int points, int src) { cursors().adjust_xb_line(as_step(points), src, true); },
        .bind_cursor_handles = [](kel_obj* visibility, kel_obj* focus, kel_obj* position) {
            kel_cursor_model* m = cursors().model();
            if (!m)
                return;
            m->current_on_off->bind(visibility);
            m->cursor_type->bind(visibility);
            m->current_line->bind(focus);
            m->current_update_pos->bind(position);
            m->cursor_horiz_fix->bind(position);
        },
        .notify_update_pos = [] { cursors().notify_update_pos(); },
        .xy_code = [](bool y_axis, int line) { return static_cast<int>(cursors().get_xy_code(y_axis, line)); },
        .move_xy = [](int handle, int codes) {
            kel_cursor_control& c = cursors();
            const std::int16_t step = as_step(codes);
            switch (handle) {
            case 0: c.adjust_xy_xa_line(step, true); break;
            case 1: c.adjust_xy_xb_line(step, true); break;
            case 2: c.adjust_xy_ya_line(step, true); break;
            case 3: c.adjust_xy_yb_line(step, true); break;
            default: break;
            }
        },
    };
}

WaveCursorSources cursor_view_sources() {
    return {
        .xy_sources = [](int* x, int* y) {
            XControl* xc = get_x_controller();
            if (!xc || !x || !y)
                return false;
            *x = xc->get_xy_source_x();
            *y = xc->get_xy_source_y();
            return true;
        },
        .cursor_index = [](int cursor) {
            const int src = xy_source_x();
            return static_cast<int>(cursor == 0 ? cursors().get_xa_index(src) : cursors().get_xb_index(src));
        },
        .sample_at = [](int ch, int index, float* code) {
            AcquireControl* a = get_acquire_controller();
            float* buf = a && code ? a->get_main_disp_buffer(ch) : nullptr;
            if (!buf)
                return false;
            float v = buf[std::clamp(index, 0, 999)];
            if (v == FLT_MAX)
                return false;
            // The record was drawn at the position of its acquisition; the markers follow the present one.
            a->scale_trace_to_screen(ch, &v, 1);
            *code = v;
            return true;
        },
        .channel_position = [](int ch) {
            YControl* y = get_y_controller();
            YModel* m = y && ch >= 0 && ch <= 15 ? y->get_model(ch) : nullptr;
            return m ? static_cast<int>(m->get_position()) : 0;
        },
        .points_shown = [] { return cursors().get_cursor_on_off() != 0 && cursors().get_type() == 0; },
        .source_mask = [] { return cursors().get_channel_sel(); },
        .crossing = [](const WaveWindow& w, int cursor, int id, int* column, float* code) {
            return cursors().wave_crossing(w, cursor, id, column, code);
        },
    };
}

void connect_cursor_links() {
    get_cursor_dock_links() = cursor_dock_program_links();
    wave_display_hooks().cursors = cursor_view_sources();
}
