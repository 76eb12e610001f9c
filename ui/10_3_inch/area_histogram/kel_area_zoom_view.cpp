#include "ui/10_3_inch/area_histogram/kel_area_zoom_view.h"

#include <algorithm>
#include <cmath>

#include "core/horizontal/XControl.h"
#include "base/console_log.h"
#include "board/api/input_records.h"
#include "core/area_zoom/kel_area_trans.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kWindowPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/disabled_bg.png";
constexpr const char* kYHandlePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AY_off1.png";
constexpr const char* kXHandlePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AX_off1.png";

std::vector<kel_area_zoom_view*>& views() {
    static std::vector<kel_area_zoom_view*> v;
    return v;
}
kel_area_zoom_control& zoom() { return kel_area_zoom_control::get_instance(); }
} // namespace

const std::vector<kel_area_zoom_view*>& kel_area_zoom_view::open_views() { return views(); }

kel_area_zoom_view* kel_area_zoom_view::get_instance(kel_obj* parent) {
    auto& v = views();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_area_zoom_view* w) { return !w->obj; }), v.end());
    if (!v.empty())
        return v.front();
    return new kel_area_zoom_view(parent);
}

kel_area_zoom_view::kel_area_zoom_view(kel_obj* parent) : kel_img(parent, kWindowPic) {
    views().push_back(this);
    kel_obj* p = get_parent_obj();
    // The frame follows the zoomed window over the main view: at a ratio of 1 it is the whole
    // view, its veil over the level labels at the right. A marker, not a cover of them.
    if (obj)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
    handles.create(p, kYHandlePic, kXHandlePic);
    handles.bind_gestures(this, &kel_area_zoom_view::cb_top_drag, &kel_area_zoom_view::cb_bott_drag,
                          &kel_area_zoom_view::cb_left_drag, &kel_area_zoom_view::cb_right_drag);
    set_drag_track();
    add_event(LV_EVENT_PRESSING, this, &kel_area_zoom_view::cb_area_drag);
    kel_img* top = handles.h[area_edge_handles::kTop];
    zoom().bind_time_edges(top);
    zoom().bind_code_edges(top);
    top->add_event(get_event_update(), this, &kel_area_zoom_view::on_edges);
    update_view();
    if (XControl* x = get_x_controller()) {
        x->bind_zoom_timebase(this);
        // A new main timebase moves the window back inside the main screen.
        for (int ch = 0; ch < 4; ++ch) {
            x->bind_scale(ch, false, this);
            x->bind_scale_fine(ch, false, this);
        }
    }
    add_event(get_event_update(), this, &kel_area_zoom_view::on_zoom);
    on_zoom_enable();
}

void kel_area_zoom_view::on_delete(kas_event_t* e) {
    handles.close();
    kel_img::on_delete(e);
}

kel_area_zoom_view::~kel_area_zoom_view() {
    auto& v = views();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_area_zoom_view::set_wave_rect(int16_t x0, int16_t y0, int16_t width, int16_t height) {
    wave_x0 = x0;
    wave_y0 = y0;
    wave_w = width;
    wave_h = height;
    update_view();
}

void kel_area_zoom_view::update_view() {
    if (!obj)
        return;
    kel_area_zoom_control& z = zoom();
    const int yt = (int)z.get_top_adc(), yb = (int)z.get_bottom_adc();
    const double xl = std::clamp(z.get_left_pos(), 0.0, 1000.0), xr = std::clamp(z.get_right_pos(), 0.0, 1000.0);
    const float kx = wave_w / 1000.0f, ky = wave_h / 4000.0f;
    const int L = wave_x0 + (int)(xl * kx + 0.5), R = wave_x0 + (int)(xr * kx + 0.5);
    // Measured from the top of the parent: the marker sits in the dock window's content.
    const int T = (int)(-(yt - 2048) * ky + wave_h / 2 + 0.5), B = (int)(-(yb - 2048) * ky + wave_h / 2 + 0.5);
    const int16_t W = (int16_t)(R - L), H = (int16_t)(B - T);
    // Stretched from the picture itself, not from the last stretch: a region once shrunk to a
    // column or two has lost the picture's see-through middle, and widened again it would
    // repeat its border colour over the traces.
    set_src(kWindowPic);
    stretch(std::max<int>(W, 1), std::max<int>(H, 1));
    set_size(W, H);
    set_pos((int16_t)L, (int16_t)T);
    lv_obj_invalidate(obj);
    handles.place(L, T, R, B);
    DEBUG_PRINT("zoomleft_index=%d,right_index=%d\n", (int)xl, (int)xr);
}

void kel_area_zoom_view::on_zoom_enable() {
    XControl* x = get_x_controller();
    const bool hidden = !(x && x->is_zoom_enabled());
    set_hidden(hidden);
    handles.set_hidden(hidden);
    zoom().reset_for_switch(!hidden);
    zoom().follow_main_timebase();
    update_view();
}

int kel_area_zoom_view::columns_of(int pixels) const { return (int)std::trunc(x_pixels_to_points(pixels, wave_w)); }
int kel_area_zoom_view::codes_of(int pixels) const { return (int)std::trunc(y_pixels_to_codes(pixels, wave_h)); }

void kel_area_zoom_view::cb_top_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (vertical_slide(g)) {
        DEBUG_PRINT("-offset=%f\n", (double)-codes_of(g->value));
        zoom().move_top(-codes_of(g->value), true);
    } else if (horizontal_slide(g)) {
        zoom().move_horizontal(columns_of(g->value), true);
    }
}

void kel_area_zoom_view::cb_bott_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (vertical_slide(g)) {
        DEBUG_PRINT("-offset=%f\n", (double)-codes_of(g->value));
        zoom().move_bottom(-codes_of(g->value), true);
    } else if (horizontal_slide(g)) {
        zoom().move_horizontal(columns_of(g->value), true);
    }
}

void kel_area_zoom_view::cb_left_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (vertical_slide(g))
        zoom().move_vertical(-codes_of(g->value), true);
    else if (horizontal_slide(g))
        zoom().move_left(columns_of(g->value), true, true);
}

void kel_area_zoom_view::cb_right_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (vertical_slide(g))
        zoom().move_vertical(-codes_of(g->value), true);
    else if (horizontal_slide(g))
        zoom().move_right(columns_of(g->value), true);
}

void kel_area_zoom_view::cb_area_drag(kas_event_t*) { area_drag(drag_dx, drag_dy); }

void kel_area_zoom_view::area_drag(int dx, int dy) {
    zoom().move_horizontal(columns_of(dx), true);
    zoom().move_vertical(-codes_of(dy), true);
}
