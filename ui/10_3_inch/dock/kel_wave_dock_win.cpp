#include "ui/10_3_inch/dock/kel_wave_dock_win.h"

#include <cmath>
#include <cstdio>

#include "core/wave_display/wave_window/WaveWindow.h"
#include "base/console_log.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_img.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

uint8_t last_cursor_handle = 255;
double y_drag_accumulator[2] = {0.0, 0.0};

cursor_dock_links& get_cursor_dock_links() {
    static cursor_dock_links l;
    return l;
}

meas_dock_links& get_meas_dock_links() {
    static meas_dock_links l;
    return l;
}

math_dock_links& get_math_dock_links() {
    static math_dock_links l;
    return l;
}

storage_dock_links& get_storage_dock_links() {
    static storage_dock_links l;
    return l;
}

void open_channel_settings(int channel) {
    const math_dock_links& m = get_math_dock_links();
    const auto& open = channel >= 4 && channel <= 7    ? m.open_math_settings
                       : channel >= 8 && channel <= 11 ? get_storage_dock_links().open_ref_settings
                       : channel >= 12 && channel <= 15 ? m.open_fft_settings
                                                        : m.open_math_settings;
    if (channel >= 4 && channel <= 15 && open)
        open(channel);
}

namespace {
int cursor_type() {
    auto& l = get_cursor_dock_links();
    return l.cursor_type ? l.cursor_type() : 0;
}
bool cursor_together() {
    auto& l = get_cursor_dock_links();
    return l.cursor_together && l.cursor_together();
}
// Picture pixels of a window whose LVGL rectangle starts at the root's default corner.
constexpr int kPictureLeft = 7, kPictureTop = 44;
} // namespace

kel_cursor_line* new_cursor_handle(kel_obj* parent, uint8_t kind) {
    auto* h = new kel_cursor_line(parent, 0, kind);
    if (h->obj) {
        lv_obj_add_flag(h->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        lv_obj_add_flag(h->obj, LV_OBJ_FLAG_CLICKABLE);
    }
    return h;
}

kel_wave_dock_win::kel_wave_dock_win() : kel_dock_window(wave_tag{}) {
    knob_a_count = knob_b_count = 0;
    focus_a = focus_b = 0;
    wave_win = new WaveWindow(0, 0, 100, 100);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    cursor_xa = new_cursor_handle(bg, 0);
    cursor_xb = new_cursor_handle(bg, 1);
    cursor_ya = new_cursor_handle(bg, 2);
    cursor_yb = new_cursor_handle(bg, 3);
    const uint32_t gesture = get_event_gesture();
    cursor_xa->add_event(gesture, this, &kel_wave_dock_win::on_xa_gesture);
    cursor_xb->add_event(gesture, this, &kel_wave_dock_win::on_xb_gesture);
    cursor_ya->add_event(gesture, this, &kel_wave_dock_win::on_ya_gesture);
    cursor_yb->add_event(gesture, this, &kel_wave_dock_win::on_yb_gesture);
    for (kel_obj* h : {static_cast<kel_obj*>(cursor_xa), static_cast<kel_obj*>(cursor_xb),
                       static_cast<kel_obj*>(cursor_ya), static_cast<kel_obj*>(cursor_yb)})
        h->add_event(LV_EVENT_CLICKED, this, &kel_wave_dock_win::on_handle_clicked);
    // The cursor model's cells bind these handles once the cursor side exists; their update
    // events already lead to the right refresh.
    const uint32_t upd = get_event_update();
    cursor_xa->add_event(upd, this, &kel_wave_dock_win::on_xa_update);
    cursor_ya->add_event(upd, this, &kel_wave_dock_win::on_ya_update);
    update_cursor_handle();
    cursor_xb->add_event(upd, this, &kel_wave_dock_win::on_xb_update);
    if (auto& l = get_cursor_dock_links(); l.bind_cursor_handles)
        l.bind_cursor_handles(cursor_xa, cursor_ya, cursor_xb);
    x_off = 3;
    y_off = 0;
    kel_wave_dock_win::update_cursor_visible();
    kel_wave_dock_win::update_handle_focus();
    x_labels = new kel_even_label(bg);
    y_labels = new kel_even_label(bg);
    for (kel_even_label* l : {x_labels, y_labels})
        if (l->obj)
            lv_obj_add_flag(l->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
    x_labels->add_event(upd, this, &kel_wave_dock_win::on_x_labels_update);
    y_labels->add_event(upd, this, &kel_wave_dock_win::on_y_labels_update);
    add_event(LV_EVENT_DELETE, this, &kel_wave_dock_win::on_wave_delete);
    update_focus();
}

kel_wave_dock_win::~kel_wave_dock_win() {
    // Normally gone with the window's DELETE event; a wrapper destroyed without one still
    // takes its renderer window off the list.
    delete wave_win;
    wave_win = nullptr;
}

void kel_wave_dock_win::on_wave_delete(kas_event_t*) {
    delete wave_win;
    wave_win = nullptr;
}

void kel_wave_dock_win::add_source(int16_t id) {
    source_id = id;
    if (wave_win)
        wave_win->add_source(id);
    sources.push_back((uint16_t)id);
    on_source_added();
}

int kel_wave_dock_win::view_height() const {
    if (wave_win)
        if (const WaveLayer l = wave_win->layer(0); l.active)
            return l.height;
    return wave_h;
}

// The conversions run in floating point and give the centre while the drawing area has no
// size yet (before the first layout), instead of dividing by zero.
int kel_wave_dock_win::screen_to_wave_x(int16_t x) {
    const int16_t d = (int16_t)(x - x_off);
    if (wave_w < 1)
        return 500;
    const float r = d / (wave_w / 1000.0f);
    ERROR_PRINT("x0=%d,x0_real=%f\n", (int)x, (double)r);
    return (int)((double)r + 0.5);
}

int kel_wave_dock_win::screen_to_wave_y(int16_t y) {
    const int16_t d = (int16_t)(y - y_off);
    if (wave_h < 1)
        return 2048;
    const float q = wave_h / 4000.0f;
    const float r = (float)((wave_h * 0.5 - d) / (double)q);
    ERROR_PRINT("y0=%d,y0_real=%f\n", (int)y, (double)r);
    return (int)(r + 2048.0f);
}

int kel_wave_dock_win::wave_to_screen_x(int x) { return (int)(wave_w / 1000.0f * x + 0.5f) + x_off; }

int kel_wave_dock_win::wave_to_screen_y(int code, bool zoomed) {
    int h = wave_h, base = y_off;
    const WaveLayer l0 = wave_win ? wave_win->layer(0) : WaveLayer{};
    const WaveLayer l1 = wave_win ? wave_win->layer(1) : WaveLayer{};
    if (!zoomed) {
        if (l0.active)
            h = l0.height;
        else
            DEBUG_PRINT("sub_info0 is null\n");
    } else if (l0.active && l1.active) {
        h = l0.height;
        base = l1.y - l0.y;
    }
    return base + (int)(h / 2 - (code - 2048) * (double)h / 4000.0);
}

void kel_wave_dock_win::on_layout() {
    if (!obj)
        return;
    int16_t a[4];
    get_coords_raw(a);
    wave_w = (int16_t)(get_width() - 6);
    wave_h = (int16_t)(get_height() - 39);
    if (wave_win)
        wave_win->set_window_info(WaveRect{(int16_t)(a[0] - kPictureLeft), (int16_t)(a[1] - kPictureTop), wave_w, wave_h});
    update_cursor_pos();
    const WaveLayer l0 = wave_win ? wave_win->layer(0) : WaveLayer{};
    if (l0.active && x_labels && y_labels && x_labels->obj && y_labels->obj) {
        x_labels->set_width(l0.width);
        lv_obj_align(x_labels->obj, LV_ALIGN_TOP_MID, 0, (lv_coord_t)(l0.height - x_labels->get_height()));
        y_labels->set_height(l0.height);
        lv_obj_align(y_labels->obj, LV_ALIGN_TOP_RIGHT, -3, 0);
        x_labels->layout(1);
        y_labels->layout(0);
    }
}

void kel_wave_dock_win::show_focus(bool focused) {
    if (is_pending_destroy())
        return;
    if (title_bar)
        title_bar->set_src(focused ? kSplitTitleFocusPic : kSplitTitlePic);
    if (background)
        background->set_src(focused ? kSplitBgFocusPic : kSplitBgPic);
    if (focused)
        update_handle_focus();
    kel_window::set_size(width, height);
}

void kel_wave_dock_win::update_cursor_handle() {
    const int t = cursor_type();
    knob_a_count = 0;
    knob_b_count = 1;
    if (t == 0 || t == 2) {
        focus_a = 0;
        focus_b = 1;
    } else if (t == 1) {
        focus_a = 2;
        focus_b = 3;
    }
    update_handle_focus();
    DEBUG_PRINT("focus_id=%d\n", focus_a);
    update_cursor_visible();
}

void kel_wave_dock_win::update_cursor_visible() {
    auto& l = get_cursor_dock_links();
    for (kel_cursor_line* h : {cursor_xa, cursor_xb, cursor_ya, cursor_yb})
        if (h)
            h->set_hidden(true);
    const auto& meas_area_on = get_meas_dock_links().meas_area_on;
    const auto& math_range_on = get_math_dock_links().math_range_on;
    bool range = meas_area_on && meas_area_on();
    for (uint16_t s : sources)
        if (s >= 4 && s <= 7 && math_range_on && math_range_on(s))
            range = true;
    if (range) {
        cursor_xa->set_hidden(false);
        cursor_xb->set_hidden(false);
    }
    if (!l.cursor_on_off || l.cursor_on_off() != 1)
        return;
    const int t = cursor_type();
    if (t == 0) {
        cursor_xa->set_hidden(false);
        cursor_xb->set_hidden(false);
    } else if (t == 1) {
        cursor_ya->set_hidden(false);
        cursor_yb->set_hidden(false);
    } else if (t == 2 && !(l.timebase_mode && l.timebase_mode() == 1)) {
        for (kel_cursor_line* h : {cursor_xa, cursor_xb, cursor_ya, cursor_yb})
            h->set_hidden(false);
    }
}

void kel_wave_dock_win::update_handle_focus() {
    if (!cursor_xa)
        return;
    cursor_xa->set_select(false);
    cursor_ya->set_select(false);
    (focus_a == 2 ? cursor_ya : cursor_xa)->set_select(true);
    cursor_xb->set_select(false);
    cursor_yb->set_select(false);
    (focus_b == 3 ? cursor_yb : cursor_xb)->set_select(true);
    last_cursor_handle = focus_b;
}

void kel_wave_dock_win::update_cursor_pos_base() {
    auto& l = get_cursor_dock_links();
    const int src = sources.empty() ? 0 : sources[0];
    const int xa = l.xa_index ? l.xa_index(src) : 300;
    const int xb = l.xb_index ? l.xb_index(src) : 700;
    cursor_xa->set_pos((int16_t)(wave_to_screen_x(xa) - cursor_xa->get_width() / 2), y_off);
    cursor_xb->set_pos((int16_t)(wave_to_screen_x(xb) - cursor_xb->get_width() / 2), y_off);
    if (const WaveLayer l0 = wave_win ? wave_win->layer(0) : WaveLayer{}; l0.active) {
        cursor_xa->set_height(l0.height);
        cursor_xb->set_height(l0.height);
    } else {
        DEBUG_PRINT("sub_info0 is null\n");
    }
    const int y0 = wave_win ? wave_win->get_cursor_y0() : 1048;
    const int y1 = wave_win ? wave_win->get_cursor_y1() : 3048;
    cursor_ya->set_pos(x_off, (int16_t)(wave_to_screen_y(y0, false) - cursor_ya->get_height() / 2));
    cursor_yb->set_pos(x_off, (int16_t)(wave_to_screen_y(y1, false) - cursor_yb->get_height() / 2));
    cursor_ya->set_width(wave_w);
    cursor_yb->set_width(wave_w);
}

// ---- handle gestures ----

namespace {
const GestureEvent* gesture_of(kas_event_t* e) { return static_cast<const GestureEvent*>(lv_event_get_param(e)); }
} // namespace

void kel_wave_dock_win::on_xa_gesture(kas_event_t* e) {
    if (focus_a != 0) {
        focus_a = 0;
        update_handle_focus();
    }
    cb_xa_pressing_handle(gesture_of(e));
}
void kel_wave_dock_win::on_xb_gesture(kas_event_t* e) {
    if (focus_b != 1) {
        focus_b = 1;
        update_handle_focus();
    }
    cb_xb_pressing_handle(gesture_of(e));
}
void kel_wave_dock_win::on_ya_gesture(kas_event_t* e) {
    if (focus_a != 2) {
        focus_a = 2;
        update_handle_focus();
    }
    cb_ya_pressing_handle(gesture_of(e));
}
void kel_wave_dock_win::on_yb_gesture(kas_event_t* e) {
    if (focus_b != 3) {
        focus_b = 3;
        update_handle_focus();
    }
    cb_yb_pressing_handle(gesture_of(e));
}

void kel_wave_dock_win::on_handle_clicked(kas_event_t*) {
    if (background)
        background->send_event(LV_EVENT_CLICKED, nullptr);
}

void kel_wave_dock_win::cb_xa_pressing_handle(const GestureEvent* g) {
    if (g && (g->type == 5 || g->type == 6))
        move_cursor_xa(g->value);
}

void kel_wave_dock_win::cb_xb_pressing_handle(const GestureEvent* g) {
    if (g && (g->type == 5 || g->type == 6)) {
        DEBUG_PRINT("ret->step=%d\r\n", g->value);
        move_cursor_xb(g->value);
    }
}

void kel_wave_dock_win::move_y_drag(const GestureEvent* g, double* acc, bool a) {
    if (!g || (g->type != 7 && g->type != 8))
        return;
    const int h = view_height();
    if (h < 1) // no drawing area yet: nothing to scale the drag by
        return;
    const double e = g->value * 4000.0 / h + *acc;
    if (std::fabs(e) > 1) {
        const int codes = (int)e;
        *acc = e - codes;
        if (a)
            move_cursor_ya(codes);
        else
            move_cursor_yb(codes);
    } else {
        *acc = e;
    }
}

void kel_wave_dock_win::cb_ya_pressing_handle(const GestureEvent* g) { move_y_drag(g, &y_drag_accumulator[0], true); }
void kel_wave_dock_win::cb_yb_pressing_handle(const GestureEvent* g) { move_y_drag(g, &y_drag_accumulator[1], false); }

// ---- cursor moves ----

void kel_wave_dock_win::move_cursor_xa(int pixels) {
    auto& l = get_cursor_dock_links();
    if (wave_w < 1 || !l.move_xa)
        return;
    l.move_xa((int)(pixels * 1000.0 / wave_w), sources.empty() ? 0 : sources[0]);
}

void kel_wave_dock_win::move_cursor_xb(int pixels) {
    auto& l = get_cursor_dock_links();
    if (wave_w < 1 || !l.move_xb)
        return;
    l.move_xb((int)(pixels * 1000.0 / wave_w), sources.empty() ? 0 : sources[0]);
}

void kel_wave_dock_win::move_cursor_ya(int codes) {
    if (!wave_win)
        return;
    wave_win->set_cursor_y0((int16_t)(wave_win->get_cursor_y0() - codes), true);
    if (cursor_together())
        wave_win->set_cursor_y1((int16_t)(wave_win->get_cursor_y1() - codes), true);
    if (auto& l = get_cursor_dock_links(); l.notify_update_pos)
        l.notify_update_pos();
}

void kel_wave_dock_win::move_cursor_yb(int codes) {
    if (!wave_win)
        return;
    wave_win->set_cursor_y1((int16_t)(wave_win->get_cursor_y1() - codes), true);
    if (cursor_together())
        wave_win->set_cursor_y0((int16_t)(wave_win->get_cursor_y0() - codes), true);
    if (auto& l = get_cursor_dock_links(); l.notify_update_pos)
        l.notify_update_pos();
}

void kel_wave_dock_win::move_cursor_ya_pixels(int pixels) { move_cursor_ya(pixels * 500 / 53); }
void kel_wave_dock_win::move_cursor_yb_pixels(int pixels) { move_cursor_yb(pixels * 500 / 53); }

void kel_wave_dock_win::handle_key(uint32_t key_value) {
    const int code = (int)(key_value & 0xFFFF);
    const int steps = (int)((key_value >> 16) & 0xFF);
    const int t = cursor_type();
    if (code == KAE_KEY_KNOB_A_PRESS || code == KAE_KEY_KNOB_B_PRESS) {
        if (code == KAE_KEY_KNOB_A_PRESS)
            knob_a_count = (uint8_t)(knob_a_count + 2);
        else
            knob_b_count = (uint8_t)(knob_b_count + 2);
        static const uint8_t table0[2] = {0, 1}, table1[2] = {2, 3}, table2[4] = {0, 1, 2, 3};
        if (t == 0 || t == 1) {
            const uint8_t* tb = t == 0 ? table0 : table1;
            knob_a_count &= 1;
            knob_b_count &= 1;
            focus_a = tb[knob_a_count];
            focus_b = tb[knob_b_count];
        } else if (t == 2) {
            knob_a_count &= 3;
            knob_b_count &= 3;
            focus_a = table2[knob_a_count];
            focus_b = table2[knob_b_count];
        }
        update_handle_focus();
        return;
    }
    switch (code) {
    case KAE_KEY_KNOB_A_LEFT:
        if (focus_a == 0)
            move_cursor_xa(-steps);
        else if (focus_a == 2)
            move_cursor_ya_pixels(steps);
        break;
    case KAE_KEY_KNOB_A_RIGHT:
        if (focus_a == 0)
            move_cursor_xa(steps);
        else if (focus_a == 2)
            move_cursor_ya_pixels(-steps);
        break;
    case KAE_KEY_KNOB_B_LEFT:
        if (focus_b == 1)
            move_cursor_xb(-steps);
        else if (focus_b == 3)
            move_cursor_yb_pixels(steps);
        break;
    case KAE_KEY_KNOB_B_RIGHT:
        if (focus_b == 1)
            move_cursor_xb(steps);
        else if (focus_b == 3)
            move_cursor_yb_pixels(-steps);
        break;
    default:
        break;
    }
}
