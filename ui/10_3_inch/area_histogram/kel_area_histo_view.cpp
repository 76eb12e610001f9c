#include "ui/10_3_inch/area_histogram/kel_area_histo_view.h"

#include <algorithm>
#include <cmath>

#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "board/api/input_records.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "core/area_zoom/kel_area_trans.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "usr_lib/draw/kel_drawing_board.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kRegionPic = "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/area_histo_bg.png";
constexpr const char* kYHandlePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AY_off.png";
constexpr const char* kXHandlePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AX_off.png";

std::vector<kel_area_histo_view*>& views() {
    static std::vector<kel_area_histo_view*> v;
    return v;
}
kel_area_histo_control& histo() { return kel_area_histo_control::instance(); }


bool source_shown(int ch) {
    if (ch >= 16)
        return false;
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(ch) : nullptr;
    return m && m->get_active();
}
} // namespace

double kel_area_histo_view::hor_carry = 0.0;
double kel_area_histo_view::ver_carry = 0.0;

const std::vector<kel_area_histo_view*>& kel_area_histo_view::open_views() { return views(); }

kel_area_histo_view* kel_area_histo_view::get_instance(kel_obj* parent) {
    auto& v = views();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_area_histo_view* w) { return !w->obj; }), v.end());
    if (!v.empty())
        return v.front();
    return new kel_area_histo_view(parent);
}

kel_area_histo_view::kel_area_histo_view(kel_obj* parent) : kel_img(parent, kRegionPic) {
    views().push_back(this);
    create_children();
}

void kel_area_histo_view::create_children() {
    kel_obj* parent = get_parent_obj();
    // The region follows its edges' values over the view: shrunk to a sliver at the trigger
    // column it stands on the time label there. A marker, not a cover of it.
    if (obj)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
    ver_board = new kel_drawing_board(parent, 10, 10);
    hor_board = new kel_drawing_board(parent, 10, 10);
    // The bars show the counts over the view as a trace shows its samples: the horizontal ones
    // stand on the view's foot, under the time labels there (lay_under).
    for (kel_drawing_board* b : {ver_board, hor_board}) {
        b->clear_flag(LV_OBJ_FLAG_CLICKABLE);
        b->add_flag(LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
    }
    handles.create(parent, kYHandlePic, kXHandlePic);
    handles.bind_gestures(this, &kel_area_histo_view::cb_top_drag, &kel_area_histo_view::cb_bott_drag,
                          &kel_area_histo_view::cb_left_drag, &kel_area_histo_view::cb_right_drag);
    set_drag_track();
    add_event(LV_EVENT_PRESSING, this, &kel_area_histo_view::cb_area_drag);
    histo().bind(this, kel_area_histo_control::kBindLeft | kel_area_histo_control::kBindRight |
                           kel_area_histo_control::kBindTop | kel_area_histo_control::kBindBottom |
                           kel_area_histo_control::kBindDrawCount);
    add_event(get_event_update(), this, &kel_area_histo_view::on_update);
    update_view();
}

void kel_area_histo_view::on_delete(kas_event_t* e) {
    handles.close();
    for (kel_obj* o : {static_cast<kel_obj*>(ver_board), static_cast<kel_obj*>(hor_board)})
        if (o)
            o->close();
    kel_img::on_delete(e);
}

kel_area_histo_view::~kel_area_histo_view() {
    auto& v = views();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_area_histo_view::set_wave_rect(int16_t x0, int16_t y0, int16_t width, int16_t height) {
    wave_x0 = x0;
    wave_y0 = y0;
    wave_w = width;
    wave_h = height;
    update_view();
}

void kel_area_histo_view::lay_under(kel_obj* above) {
    if (!obj || !above || !above->obj || lv_obj_get_parent(above->obj) != lv_obj_get_parent(obj))
        return;
    for (kel_obj* o : {static_cast<kel_obj*>(this), static_cast<kel_obj*>(ver_board), static_cast<kel_obj*>(hor_board)})
        if (o && o->obj && lv_obj_get_index(o->obj) > lv_obj_get_index(above->obj))
            lv_obj_move_to_index(o->obj, (int32_t)lv_obj_get_index(above->obj));
}

void kel_area_histo_view::update_view() {
    if (!obj)
        return;
    kel_area_histo_control& c = histo();
    const int xl = c.get_left_x(), xr = c.get_right_x(), yt = c.get_top_adc(), yb = c.get_bottom_adc();
    const float kx = wave_w / 1000.0f, ky = wave_h / 4000.0f;
    auto px = [&](int k) { return (int)(k * kx + wave_x0); };
    auto py = [&](int code) { return (int)(-(code - 2048) * ky + wave_h / 2 + wave_y0); };
    const int L = px(xl), R = px(xr), T = py(yt), B = py(yb);
    const int16_t W = (int16_t)(R - L), H = (int16_t)(B - T);
    DEBUG_PRINT("left_index=%d,right_index=%d\n", xl, xr);
    DEBUG_PRINT("bott_adc_value=%f,top_adc_value=%f\n", (double)yb, (double)yt);
    DEBUG_PRINT("x0=%d,x1=%d,y0=%d,y1=%d\n", L, R, T, B);
    DEBUG_PRINT("wave_x0=%d,wave_y0=%d,wave_width=%d,wave_height=%d\n", wave_x0, wave_y0, wave_w, wave_h);
    DEBUG_PRINT("width=%d,heigth=%d\r\n", W, H);

    // Stretched from the picture itself, not from the last stretch: a region once shrunk to a
    // column or two has lost the picture's see-through middle, and widened again it would
    // repeat its border colour over the traces.
    set_src(kRegionPic);
    stretch(std::max<int>(W, 1), std::max<int>(H, 1));
    set_size(W, H);
    set_pos((int16_t)L, (int16_t)T);
    lv_obj_invalidate(obj);
    ver_board->clear();
    hor_board->clear();

    handles.place(L, T, R, B);

    if (!source_shown(c.get_ch_id()))
        return;
    if (c.get_type() == 1)
        draw_ver_bars(yt, yb, T, H);
    else
        draw_hor_bars(xl, xr, L, W);
}

void kel_area_histo_view::draw_ver_bars(int yt, int yb, int T, int H) {
    ver_board->stretch(kVerBarMax + 1, std::max(H + 1, 1));
    ver_board->clear();
    ver_board->set_pos(wave_x0, (int16_t)T);
    const kel_area_histo_control::VerBins bins = histo().get_ver_bins();
    const std::uint64_t g = *std::max_element(bins.begin(), bins.end());
    const int span = yt - yb;
    if (g == 0 || span <= 0)
        return;
    const double s = (double)g / kVerBarMax, per_code = (double)H / span;
    for (int i = 0; i < span; ++i) {
        const int code = yt - i;
        if (code < 0 || code >= kel_area_histo_control::kCodes)
            continue;
        const double length = bins[code] / s;
        if (length >= 1)
            ver_board->fill_rect(0, (int)(i * per_code), (int)length, (int)((i + 1) * per_code + 1), kBarColour);
    }
}

void kel_area_histo_view::draw_hor_bars(int xl, int xr, int L, int W) {
    hor_board->stretch(std::max(W + 1, 1), kHorBarMax);
    hor_board->clear();
    const int bh = hor_board->data ? hor_board->data->height() : kHorBarMax;
    hor_board->set_pos((int16_t)L, (int16_t)(wave_h + wave_y0 - bh));
    if (xr == xl)
        return;
    const kel_area_histo_control::HorBins bins = histo().get_hor_bins();
    const int lo = std::clamp(xl, 0, kel_area_histo_control::kColumns);
    const int hi = std::clamp(xr, 0, kel_area_histo_control::kColumns);
    if (hi <= lo)
        return;
    const std::uint64_t g = *std::max_element(bins.begin() + lo, bins.begin() + hi);
    if (g == 0)
        return;
    const double s = (double)g / kHorBarMax, per_column = wave_w / 1000.0;
    for (int j = 0; j < hi - lo; ++j) {
        const double length = bins[lo + j] / s;
        if (length >= 1)
            hor_board->fill_rect((int)(j * per_column), (int)(bh - length), (int)((j + 1) * per_column), bh - 1,
                                 kBarColour);
    }
}

void kel_area_histo_view::cb_top_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (!vertical_slide(g))
        return;
    const double codes = y_pixels_to_codes(g->value, wave_h);
    DEBUG_PRINT("-offset=%f\n", -codes);
    histo().move_top(-(int)std::trunc(codes), true);
}

void kel_area_histo_view::cb_bott_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (!vertical_slide(g))
        return;
    const double codes = y_pixels_to_codes(g->value, wave_h);
    DEBUG_PRINT("-offset=%f\n", -codes);
    histo().move_bottom(-(int)std::trunc(codes), true);
}

void kel_area_histo_view::cb_left_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (horizontal_slide(g))
        histo().move_left((int)std::trunc(x_pixels_to_points(g->value, wave_w)), true);
}

void kel_area_histo_view::cb_right_drag(kas_event_t* e) {
    const GestureEvent* g = gesture_of(e);
    if (horizontal_slide(g))
        histo().move_right((int)std::trunc(x_pixels_to_points(g->value, wave_w)), true);
}

void kel_area_histo_view::cb_area_drag(kas_event_t*) { area_drag(drag_dx, drag_dy); }

void kel_area_histo_view::area_drag(int dx, int dy) {
    const double g = x_pixels_to_points(dx, wave_w) + hor_carry;
    int n = 0;
    if (std::fabs(g) > 1) {
        n = (int)std::trunc(g);
        hor_carry = g - n;
    } else {
        hor_carry = g;
    }
    histo().move_horizontal(n, true);
    const double r = y_pixels_to_codes(dy, wave_h) + ver_carry;
    if (std::fabs(r) > 1) {
        const int m = (int)std::trunc(r);
        ver_carry = r - m;
        histo().move_vertical(-m, true);
    } else {
        ver_carry = r;
        histo().move_vertical(0, true);
    }
}
