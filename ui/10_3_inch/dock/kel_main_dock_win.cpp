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

double zoom_drag_accumulator[2] = {0.0, 0.0};
float zoom_x_handle_accumulator[2] = {0.0f, 0.0f};
double zoom_y_handle_accumulator[2] = {0.0, 0.0};

area_dock_links& get_area_dock_links() {
    static area_dock_links l;
    return l;
}

decode_dock_links& get_decode_dock_links() {
    static decode_dock_links l;
    return l;
}

search_dock_links& get_search_dock_links() {
    static search_dock_links l;
    return l;
}

main_ui_dock_links& get_main_ui_dock_links() {
    static main_ui_dock_links l;
    return l;
}

trigger_dock_links& get_trigger_dock_links() {
    static trigger_dock_links l;
    return l;
}

bott_bar_dock_links& get_bott_bar_dock_links() {
    static bott_bar_dock_links l;
    return l;
}

timing_analyze_dock_links& get_timing_analyze_dock_links() {
    static timing_analyze_dock_links l;
    return l;
}

digital_dock_links& get_digital_dock_links() {
    static digital_dock_links l;
    return l;
}

namespace {
constexpr const char* kZoomTitlePic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/window/window_title100.png";
constexpr int kDispColumns = 1000;
constexpr int kTapReach = 14, kTapSide = 15;

std::string dialog(const char* key) {
    return LanguageDialogContent::instance().get_text(key);
}

template <typename T> T link_or(const std::function<T()>& f, T fallback) {
    return f ? f() : fallback;
}

// Calls f with the links of each family that puts an overlay on the window, in the order the
// overlays are made and fitted: each is drawn over the ones before it.
template <class F> void for_each_overlay_family(F&& f) {
    f(get_area_dock_links());
    f(get_decode_dock_links());
    f(get_search_dock_links());
    f(get_main_ui_dock_links());
    f(get_trigger_dock_links());
    f(get_bott_bar_dock_links());
    f(get_timing_analyze_dock_links());
}

int current_channel() {
    return ChannelOrder::instance().get_current_channel();
}

YModel* model_of(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}

bool gesture_aim_on() {
    GestureAimModel* g = GestureAimModel::instance();
    return g && GestureAimModel::get_gesture_aim(g) == GESTURE_AIM_ON;
}

// The value formatter as the label rows use it.
std::string format_value(double v, short unit, short multiple, int decimals, int sig) {
    Assistant a;
    a.set_value(v, unit, multiple);
    char buf[64] = {};
    a.LogicValueToStr(buf, sizeof buf, decimals, sig, true);
    return buf;
}

// The window whose object a DELETE event reports. Closing a window lets go of its object
// before deleting it, so the object pointer no longer names the window: its owner does.
const kel_obj* closed_window(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_target(e);
    const auto* ref = target ? static_cast<const kel_obj_backref*>(lv_obj_get_user_data(target)) : nullptr;
    return ref ? ref->owner : nullptr;
}

void hide(kel_obj* o, bool h) {
    if (o)
        o->set_hidden(h);
}
} // namespace

kel_main_dock_win::kel_main_dock_win() {
    constructed = 0;
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    if (kel_obj* title = get_title_bar()) {
        miniature = new kel_scr_pos_miniature(title);
        if (miniature->obj)
            lv_obj_add_flag(miniature->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        miniature->center();
    }
    trig_depth_pos = new kel_trigger_depth_pos(bg);
    set_title(dialog("DIALOG_CONTENT_WAVE_WIN").c_str());
    for (int16_t ch : {0, 1, 2, 3, 8, 9, 10, 11})
        add_source(ch);
    root_dock_cont = new kel_dock_cont(this);
    root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
    root_dock_cont->execute_def_pos_size();
    // The main screen makes this window once and keeps it for the whole run: the dock layout
    // hangs on its root container, so its title bar offers no way to close it.
    hide_help_btn();
    hide_close_btn();
    area_line = new kel_line(bg);
    if (area_line->obj) {
        lv_obj_add_flag(area_line->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        kel_style(area_line, 0).set_prop_num(LV_STYLE_LINE_WIDTH, 1); // lines draw nothing at width 0
    }
    area_line->set_hidden(true);
    const uint32_t upd = get_event_update();
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    for (int id : {4, 5, 6, 7, 12, 13, 14, 15})
        if (YModel* m = model_of(id))
            m->bind_active(this);
    if (x) {
        x->bind_zoom_timebase(this);
        x->bind_depth(0, true, this);
        x->bind_scale(0, true, this);
        x->bind_depth(0, false, this);
        x->bind_scale(0, false, this);
    }
    for (int ch = 0; ch < 12; ch++)
        pos_labels[ch] = new kel_ch_pos_label(bg, ch);
    update_layout();
    static const int kTrig[5][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 2}, {0, 3}};
    for (int i = 0; i < 5; i++)
        trig_lines[i] = new kel_trigger_line(bg, kTrig[i][0], kTrig[i][1]);
    static const int kDecode[5][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}};
    for (int i = 0; i < 5; i++)
        decode_lines[i] = new kel_decode_line(bg, kDecode[i][0], kDecode[i][1]);
    add_event(upd, this, &kel_main_dock_win::cb_refresh);
    if (background) {
        background->add_event(LV_EVENT_PRESSING, this, &kel_main_dock_win::cb_content_pressing);
        background->add_event(LV_EVENT_PRESSED, this, &kel_main_dock_win::cb_content_pressed);
        background->add_event(LV_EVENT_CLICKED, this, &kel_main_dock_win::cb_content_clicked);
    }
    constructed = 1;
    zoom_cursor_xa = new_cursor_handle(bg, 0);
    zoom_cursor_xb = new_cursor_handle(bg, 1);
    zoom_cursor_ya = new_cursor_handle(bg, 2);
    zoom_cursor_yb = new_cursor_handle(bg, 3);
    const uint32_t gesture = get_event_gesture();
    zoom_cursor_xa->add_event(gesture, this, &kel_main_dock_win::cb_zoom_xa_pressing);
    zoom_cursor_xb->add_event(gesture, this, &kel_main_dock_win::cb_zoom_xb_pressing);
    zoom_cursor_ya->add_event(gesture, this, &kel_main_dock_win::cb_zoom_ya_pressing);
    zoom_cursor_yb->add_event(gesture, this, &kel_main_dock_win::cb_zoom_yb_pressing);
    if (auto& l = get_timing_analyze_dock_links(); l.bind_analyze_state)
        l.bind_analyze_state(this);
    if (auto& l = get_math_dock_links(); l.bind_math_indep_win)
        l.bind_math_indep_win(this);
    for (int ch = 0; ch < 4; ch++) {
        if (YModel* m = model_of(ch)) {
            m->bind_position(y_labels);
            m->bind_scale(y_labels);
            m->bind_active(y_labels);
        }
        if (x) {
            x->bind_depth(ch, false, y_labels);
            x->bind_scale(ch, false, x_labels);
            x->bind_depth(ch, false, x_labels);
        }
    }
    if (x) {
        x->bind_time(0, false, y_labels);
        x->bind_time(0, false, x_labels);
    }
    (void)y;
    for (kel_even_label** l : {&x_labels, &y_labels})
        (*l)->create_labels(7);
    zoom_x_labels = new kel_even_label(bg);
    zoom_y_labels = new kel_even_label(bg);
    for (kel_even_label* l : {zoom_x_labels, zoom_y_labels}) {
        if (l->obj)
            lv_obj_add_flag(l->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        l->create_labels(7);
    }
    zoom_x_labels->add_event(upd, this, &kel_main_dock_win::cb_zoom_x_labels);
    zoom_y_labels->add_event(upd, this, &kel_main_dock_win::cb_zoom_y_labels);
    if (x)
        x->bind_time(0, false, zoom_y_labels);
    update_y_labels();
    update_x_labels();
    update_zoom_y_labels();
    update_zoom_x_labels();
    if (title_label && title_label->obj)
        lv_label_set_long_mode(title_label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    zoom_title = new kel_img(bg, kZoomTitlePic);
    if (zoom_title->obj)
        lv_obj_add_flag(zoom_title->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
    // The zoom factor boxes lie over the bar between the two views, so they come after it.
    hor_mul = new kel_zoom_hor_mul(bg, dialog("DIALOG_CONTENT_HORIZ_ZOOM").c_str());
    ver_mul = new kel_zoom_ver_mul(bg, dialog("DIALOG_CONTENT_VERT_ZOOM").c_str());
    for (kel_obj* o : {static_cast<kel_obj*>(hor_mul), static_cast<kel_obj*>(ver_mul)})
        if (o->obj)
            lv_obj_add_flag(o->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
    if (kel_obj* title = get_title_bar()) {
        zoom_switch = new kel_zoom_switch(title);
        if (zoom_switch->obj) {
            lv_obj_add_flag(zoom_switch->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
            lv_obj_align(zoom_switch->obj, LV_ALIGN_RIGHT_MID, -4, 0);
        }
    }
    for_each_overlay_family([this](const auto& l) {
        if (l.create_overlay)
            l.create_overlay(this);
    });
    refresh();
}

kel_main_dock_win::~kel_main_dock_win() = default;

void kel_main_dock_win::update_language() {
    set_title(dialog("DIALOG_CONTENT_WAVE_WIN").c_str());
    if (hor_mul)
        hor_mul->set_title(dialog("DIALOG_CONTENT_HORIZ_ZOOM").c_str());
    if (ver_mul)
        ver_mul->set_title(dialog("DIALOG_CONTENT_VERT_ZOOM").c_str());
}

bool kel_main_dock_win::zoom_layers(WaveLayer* l0, WaveLayer* l1) const {
    *l0 = wave_win ? wave_win->layer(0) : WaveLayer{};
    *l1 = wave_win ? wave_win->layer(1) : WaveLayer{};
    return l0->active && l1->active;
}

void kel_main_dock_win::cb_refresh(kas_event_t*) { refresh_step.request(); }

void kel_main_dock_win::refresh() {
    update_math();
    update_fft();
    on_layout();
    if (zoom_cursor_xa)
        update_zoom_cursor_pos();
    if (zoom_title)
        update_zoom_title();
    update_zoom_x_labels();
    update_zoom_y_labels();
}

void kel_main_dock_win::update_math() {
    YControl* y = get_y_controller();
    if (!y)
        return;
    const int indep = link_or<int>(get_math_dock_links().math_indep_win, 0);
    // A math channel drawn elsewhere (or not at all) keeps its marker here hidden, whatever
    // its cells tell the marker later.
    for (int id = 4; id <= 7; id++) {
        remove_source((int16_t)id);
        if (pos_labels[id])
            pos_labels[id]->set_hidden_all(true);
    }
    if (indep != 1) {
        for (int id = 4; id <= 7; id++) {
            YModel* m = y->get_model(id);
            if (m && m->get_active()) {
                add_source((int16_t)id);
                if (pos_labels[id]) {
                    pos_labels[id]->set_hidden_all(false);
                    pos_labels[id]->update();
                }
            }
        }
    }
    // Math windows of their own: one per math channel that is on.
    for (int id = 4; id <= 7; id++) {
        YModel* m = y->get_model(id);
        kel_math_dock_win*& w = math_win[id - 4];
        if (indep == 1 && m && m->get_active()) {
            if (!w) {
                w = new kel_math_dock_win(id);
                w->add_event(LV_EVENT_DELETE, this, &kel_main_dock_win::on_math_win_delete);
                auto* cont = new kel_dock_cont(w);
                cont->append_to_root_cont();
            }
        } else if (w) {
            kel_math_dock_win* closing = w;
            w = nullptr;  // closed here: no request to switch the channel off
            closing->close();
        }
    }
    update_cursor_visible();
}

// The user closed a math window: its channel goes off while math has windows of its own.
void kel_main_dock_win::on_math_win_delete(kas_event_t* e) {
    const kel_obj* closed = closed_window(e);
    for (int i = 0; i < 4; i++) {
        if (!math_win[i] || math_win[i] != closed)
            continue;
        math_win[i] = nullptr;
        YControl* y = get_y_controller();
        if (y && link_or<int>(get_math_dock_links().math_indep_win, 0) == 1) {
            y->set_channel_active_checked(i + 4, false, true);
            y->set_channel_active(i + 4, false);
        }
    }
}

void kel_main_dock_win::update_fft() {
    YControl* y = get_y_controller();
    if (!y || !fft_controller_exists())
        return;
    for (int id = 12; id <= 15; id++) {
        YModel* m = y->get_model(id);
        kel_fft_dock_win*& w = fft_win[id - 12];
        if (m && m->get_active()) {
            if (!w) {
                w = new kel_fft_dock_win(id);
                w->add_event(LV_EVENT_DELETE, this, &kel_main_dock_win::on_fft_win_delete);
                w->add_source((int16_t)id);
                auto* cont = new kel_dock_cont(w);
                cont->append_to_root_cont();
            }
        } else if (w) {
            kel_fft_dock_win* closing = w;
            w = nullptr;  // closed here: the channel is off already
            closing->close();
        }
    }
}

// The user closed an FFT window: its channel goes off.
void kel_main_dock_win::on_fft_win_delete(kas_event_t* e) {
    const kel_obj* closed = closed_window(e);
    for (int i = 0; i < 4; i++) {
        if (!fft_win[i] || fft_win[i] != closed)
            continue;
        fft_win[i] = nullptr;
        if (YControl* y = get_y_controller()) {
            y->set_channel_active_checked(i + 12, false, true);
            y->set_channel_active(i + 12, false);
        }
    }
}

void kel_main_dock_win::remove_source(int16_t id) {
    if (wave_win)
        wave_win->remove_source(id);
    for (auto it = sources.begin(); it != sources.end(); ++it)
        if (*it == (uint16_t)id) {
            sources.erase(it);
            break;
        }
}

// The trigger markers run down the view's right edge with the level: the level labels stand
// left of them, or a level near a label's value puts its marker over that label's text (the
// middle "0V" at every level near zero).
lv_coord_t kel_main_dock_win::level_labels_x() const {
    lv_coord_t widest = 0;
    for (kel_trigger_line* t : trig_lines)
        if (t && t->marker && t->marker->obj)
            widest = std::max(widest, (lv_coord_t)t->marker->get_width());
    return (lv_coord_t)(-3 - widest);
}

void kel_main_dock_win::on_layout() {
    kel_wave_dock_win::on_layout();
    XControl* x = get_x_controller();
    const bool zoom = x && x->is_zoom_enabled();
    if (constructed) {
        if (y_labels && y_labels->obj && wave_win && wave_win->layer(0).active) {
            lv_obj_align(y_labels->obj, LV_ALIGN_TOP_RIGHT, level_labels_x(), 0);
            y_labels->layout(0);
        }
        WaveLayer l0, l1;
        const bool both = zoom_layers(&l0, &l1);
        auto fit = [&](int h, int w) {
            for (kel_ch_pos_label* p : pos_labels)
                if (p)
                    p->set_geometry((uint16_t)h, (uint16_t)(h / 2));
            for (kel_trigger_line* t : trig_lines)
                if (t)
                    t->set_geometry((uint16_t)h, (uint16_t)(h / 2), (uint16_t)w);
            for (kel_decode_line* d : decode_lines)
                if (d)
                    d->set_geometry((uint16_t)h, (uint16_t)(h / 2), (uint16_t)w);
            if (trig_depth_pos)
                trig_depth_pos->set_range((uint16_t)w, 3);
        };
        if (zoom && both) {
            fit(l0.height, l0.width);
            overlay_rect[0] = x_off;
            overlay_rect[1] = l0.y;
            overlay_rect[2] = l0.width;
            overlay_rect[3] = l0.height;
            hide(zoom_x_labels, false);
            hide(zoom_y_labels, false);
            if (zoom_x_labels->obj && zoom_y_labels->obj) {
                zoom_x_labels->set_width(l1.width);
                lv_obj_align(zoom_x_labels->obj, LV_ALIGN_BOTTOM_MID, 0, -3);
                zoom_y_labels->set_height(l1.height);
                lv_obj_align(zoom_y_labels->obj, LV_ALIGN_TOP_RIGHT, level_labels_x(), (lv_coord_t)(l1.y - l0.y));
                zoom_x_labels->layout(1);
                zoom_y_labels->layout(0);
            }
        } else if (!zoom) {
            hide(zoom_x_labels, true);
            hide(zoom_y_labels, true);
            if (l0.active)
                fit(l0.height, l0.width);
            overlay_rect[0] = x_off < 0 ? 0 : x_off;
            overlay_rect[1] = y_off < 0 ? 0 : y_off;
            overlay_rect[2] = wave_w < 1 ? 1 : wave_w;
            overlay_rect[3] = wave_h < 0 ? 1 : wave_h;
        }
        // The factor boxes take their places first: an overlay that must keep clear of them
        // reads where they are.
        if (zoom && both && zoom_title)
            update_zoom_title();
        if (!zoom || both)
            for_each_overlay_family([this](const auto& l) {
                if (l.layout_overlay)
                    l.layout_overlay(this);
            });
    }
    if (kel_obj* title = get_title_bar(); title && miniature) {
        const int w = title->get_width();
        const int mw = (int)(w / 2.5);
        if (mw > 0)
            miniature->stretch_width(mw);
        miniature->center();
        miniature->update();
        // The title (at x 10 in the bar) ends where the centred miniature begins: a box of
        // w * 3 / 10 from there reached ten pixels into the bar, and a title that scrolls
        // (a long one, or any in a window docked narrow) ran over the bar's left end.
        if (title_label && title_label->obj) {
            const int room = (w - miniature->get_width()) / 2 - lv_obj_get_x(title_label->obj);
            title_label->set_width((int16_t)std::max(room, 0));
        }
    }
    if (zoom_title)
        update_zoom_title();
}

// The two factor boxes side by side at the zoom view's top, 20 apart. A window too narrow for
// that (docked beside another) cuts each caption to its text and draws the boxes 8 apart, so
// that the vertical box's buttons stay inside the window rather than under its neighbour.
void kel_main_dock_win::place_zoom_factor_boxes(int16_t box_y) {
    static constexpr int16_t kCaption = 100, kGap = 20, kTightGap = 8, kCaptionPad = 8;
    hor_mul->set_caption_width(kCaption);
    hor_mul->set_pos(10, box_y);
    if (!ver_mul)
        return;
    ver_mul->set_caption_width(kCaption);
    const int16_t room = (int16_t)(get_width() - 6);
    int16_t gap = kGap;
    if (hor_mul->get_x2() + kGap + ver_mul->get_width() > room) {
        for (kel_zoom_mul_box* b : {static_cast<kel_zoom_mul_box*>(hor_mul), static_cast<kel_zoom_mul_box*>(ver_mul)})
            b->set_caption_width((int16_t)std::min<int>(kCaption, b->get_title_width() + kCaptionPad));
        gap = kTightGap;
    }
    ver_mul->set_pos((int16_t)(hor_mul->get_x2() + gap), box_y);
}

bool kel_main_dock_win::zoom_boxes_rect(int16_t r[4]) {
    bool any = false;
    for (kel_obj* b : {static_cast<kel_obj*>(hor_mul), static_cast<kel_obj*>(ver_mul)}) {
        if (!b || !b->obj || b->has_flag(LV_OBJ_FLAG_HIDDEN))
            continue;
        const int16_t x1 = b->get_x(), y1 = b->get_y();
        const int16_t x2 = (int16_t)(x1 + b->get_width() - 1), y2 = (int16_t)(y1 + b->get_height() - 1);
        if (!any) {
            r[0] = x1, r[1] = y1, r[2] = x2, r[3] = y2;
            any = true;
        } else {
            r[0] = std::min(r[0], x1), r[1] = std::min(r[1], y1);
            r[2] = std::max(r[2], x2), r[3] = std::max(r[3], y2);
        }
    }
    return any;
}

void kel_main_dock_win::update_zoom_title() {
    XControl* x = get_x_controller();
    const bool zoom = x && x->is_zoom_enabled();
    if (!zoom) {
        hide(zoom_title, true);
        for (kel_zoom_mul_box* b : {static_cast<kel_zoom_mul_box*>(hor_mul), static_cast<kel_zoom_mul_box*>(ver_mul)})
            if (b) {
                b->set_hidden(true);
                b->close_keyboard();
            }
        return;
    }
    hide(hor_mul, false);
    hide(ver_mul, false);
    WaveLayer l0, l1;
    if (zoom_layers(&l0, &l1)) {
        const int16_t box_y = (int16_t)(l0.height - 2);
        if (hor_mul) {
            place_zoom_factor_boxes(box_y);
        }
        zoom_title->set_hidden(false);
        zoom_title->set_pos(2, (int16_t)(l0.height + 1));
        const int h = l1.y - l0.height - l0.y - 1;
        zoom_title->resize(l0.width, h > 0 ? h : 1);
    } else {
        zoom_title->set_hidden(true);
    }
}

// ------------------------------------------------------------------------------- labels

void kel_main_dock_win::update_x_labels() {
    XControl* x = get_x_controller();
    if (!x || !x_labels)
        return;
    const int c = current_channel();
    const double s = x->get_scale_time(c, false);
    const double t = x->get_time(c, false);
    for (int i = 0; i < 7; i++) {
        const double v = (i - 3) * s + t;
        const std::string txt = is_equal_double(v, 0.0) ? std::string("0s") : format_value(v, 1, 0, 12, 15);
        x_labels->set_text(i, txt.c_str());
    }
    x_labels->overlap_check(1);
}

void kel_main_dock_win::update_y_labels() {
    YControl* y = get_y_controller();
    if (!y || !y_labels)
        return;
    const int c = current_channel();
    y_labels->set_text_rgb(channel_display_rgb(c));
    const float s = (float)y->get_scale_value(c);
    const float o = y->get_offset(c);
    const short unit = (short)y->get_unit(c, false);
    for (int i = 0; i < 7; i++) {
        const double v = (3 - i) * (double)s - o;
        y_labels->set_text(i, format_value(v, unit, 4, 3, 5).c_str());
    }
    update_zoom_y_labels();
}

void kel_main_dock_win::update_zoom_x_labels() {
    if (!zoom_x_labels)
        return;
    auto& l = get_area_dock_links();
    const double a = link_or<double>(l.zoom_left_time, 0.0);
    const double b = link_or<double>(l.zoom_right_time, 0.0);
    for (int i = 0; i < 7; i++) {
        const double v = a + (i + 1) * (b - a) / 8;
        const std::string txt = is_equal_double(v, 0.0) ? std::string("0s") : format_value(v, 1, 4, 3, 5);
        zoom_x_labels->set_text(i, txt.c_str());
    }
    // New texts change the labels' widths but not their places: thin them again, as the main
    // row does, or a zoom change that moves the span leaves the last layout's choice showing.
    zoom_x_labels->overlap_check(1);
}

void kel_main_dock_win::update_zoom_y_labels() {
    if (!zoom_y_labels)
        return;
    YControl* y = get_y_controller();
    const int c = current_channel();
    YModel* m = y ? y->get_model(c) : nullptr;
    if (m)
        zoom_y_labels->set_text_rgb(channel_display_rgb(c));
    auto& l = get_area_dock_links();
    const double top = link_or<double>(l.zoom_top_voltage, 0.0);
    const double bottom = link_or<double>(l.zoom_bottom_voltage, 0.0);
    const short unit = y ? (short)y->get_unit(c, false) : 0;
    for (int i = 0; i < 7; i++) {
        const double v = top - (i + 1) * (top - bottom) / 8;
        zoom_y_labels->set_text(i, format_value(v, unit, 4, 3, 5).c_str());
    }
}

// ------------------------------------------------------------------------------- touch

void kel_main_dock_win::gesture_handle(kas_event_t* e) {
    if (const auto* g = static_cast<const GestureEvent*>(lv_event_get_param(e)))
        handle_gesture(*g);
}

void kel_main_dock_win::handle_gesture(const GestureEvent& g) {
    if (gesture_aim_on())
        return;
    const int c = current_channel();
    WaveLayer l0, l1;
    const bool both = zoom_layers(&l0, &l1);
    XControl* x = get_x_controller();
    YControl* y = get_y_controller();
    const bool zoom = both && x && x->is_zoom_enabled();
    // Record coordinates are screen pixels; relative to the window they decide the view.
    const int top = get_y();
    const bool in_zoom = zoom && (g.y0 - top) > l0.height && (g.y1 - top) > l0.height;
    auto& l = get_area_dock_links();
    switch (g.type) {
    case 7:
    case 8: {
        const int bg_h = background ? background->get_height() : 0;
        float e = 0;
        // The scale from pixels to codes is undefined while the background has no height.
        if (!drag_units(g.value, bg_h - 3, kLevelUnitsPerArea, &e))
            return;
        if (!in_zoom) {
            if (y) {
                y->move_position(c, -(int)e);
                y->show_offset_tip();
            }
        } else {
            const double mul = link_or<double>(l.ver_mul, 1.0);
            if (mul == 0.0)
                return;
            double f = e / mul + zoom_drag_accumulator[1];
            if (std::fabs(f) > 1) {
                if (l.move_ver)
                    l.move_ver((int)f);
                f -= (int)f;
            }
            zoom_drag_accumulator[1] = f;
        }
        break;
    }
    case 5:
    case 6: {
        DEBUG_PRINT("gesture_handle\n");
        DEBUG_PRINT("get_mian_zoom_x_gain()=%f\r\n", get_mian_zoom_x_gain());
        if (!in_zoom) {
            if (x) {
                x->move_position(c, g.value);
                x->show_position_tip();
            }
        } else {
            const int w = get_width() - 6;
            const double mul = link_or<double>(l.hor_mul, 1.0);
            if (w <= 0 || mul == 0.0)
                return;
            double f = zoom_drag_accumulator[0] - (1000.0 / w * g.value) / mul;
            if (std::fabs(f) > 1) {
                if (l.move_hor)
                    l.move_hor((int)f);
                f -= (int)f;
            }
            zoom_drag_accumulator[0] = f;
        }
        break;
    }
    case 14:
    case 16:
        if (x) {
            x->update_scale(c, g.type == 14 ? -1 : 1);
            x->show_scale_tip();
        }
        break;
    case 13:
    case 15: {
        YModel* m = y ? y->get_model(c) : nullptr;
        if (!m)
            return;
        if (m->get_coarse_en() == 0 && m->set_coarse_en(1, true))
            show_prompt(18, 2, PROMPT_LEVEL_AUTO, 5);
        const double d = std::abs(g.y0 - g.y1);
        const double v = y->get_scale_div_volt(c);
        // Fingers on one line, or a step as large as their distance, give no usable ratio.
        if (d <= 0)
            return;
        const double nv = g.type == 13 ? v * (d - 2.0 * g.value) / d : v * (d + 2.0 * g.value) / d;
        if (!(nv > 0))
            return;
        y->set_scale_value(c, true, nv);
        y->show_scale_tip();
        break;
    }
    default:
        break;
    }
}

bool kel_main_dock_win::pointer_in_background(int16_t* px, int16_t* py) {
    lv_point_t p{0, 0};
    if (lv_indev_t* in = lv_indev_get_act())
        lv_indev_get_point(in, &p);
    int16_t a[4] = {};
    if (background)
        background->get_coords_raw(a);
    *px = (int16_t)((p.x < a[2] ? p.x : a[2]) - a[0]);
    *py = (int16_t)((p.y < a[3] ? p.y : a[3]) - a[1]);
    return true;
}

void kel_main_dock_win::cb_content_clicked(kas_event_t*) {
    if (gesture_aim_on()) {
        DEBUG_PRINT("eGestureAim_Move\r");
        area_release();
        return;
    }
    int16_t x, y;
    pointer_in_background(&x, &y);
    tap_at(x, y);
}

bool kel_main_dock_win::tap_at(int16_t px, int16_t py) {
    DEBUG_PRINT("p.y=%d\r\n", (int)py);
    const int x = screen_to_wave_x(px);
    AcquireControl* a = get_acquire_controller();
    YControl* y = get_y_controller();
    if (!a || !y)
        return false;
    for (int ch = 0; ch < 4; ch++) {
        YModel* m = y->get_model(ch);
        if (!m || !m->get_active())
            continue;
        const float* buf = a->get_main_disp_buffer(ch);
        if (!buf)
            continue;
        for (int col : {x, x - kTapSide, x + kTapSide}) {
            // The buffer holds columns 0..999 (lowest at i, highest at i + 1000).
            if (col < 0)
                col = 0;
            if (col > kDispColumns - 1)
                col = kDispColumns - 1;
            if (buf[col] == FLT_MAX || buf[col + kDispColumns] == FLT_MAX)
                continue;  // no trace in this column
            const float mid = (buf[col] + buf[col + kDispColumns]) / 2;
            const int wy = wave_to_screen_y((int)mid, false);
            if (col == x)
                DEBUG_PRINT("wave_y=%d\r\n", wy);
            if (std::abs(wy - py) <= kTapReach) {
                DEBUG_PRINT("you can add your code here when click channel %d\r\n", ch);
                y->set_channel_active(ch, true);
                return true;
            }
        }
    }
    return false;
}

void kel_main_dock_win::cb_content_pressed(kas_event_t*) {
    if (!gesture_aim_on())
        return;
    int16_t x, y;
    pointer_in_background(&x, &y);
    area_press(x, y);
}

void kel_main_dock_win::area_press(int16_t x, int16_t y) {
    WaveLayer l0, l1;
    zoom_layers(&l0, &l1);
    area_drawing = !(l0.active && y > l0.height);
    if (!area_drawing)
        return;
    area_line->set_hidden(false);
    for (int i = 0; i < 5; i++) {
        area_pts[i][0] = x;
        area_pts[i][1] = y;
    }
}

void kel_main_dock_win::cb_content_pressing(kas_event_t*) {
    if (!gesture_aim_on())
        return;
    ERROR_PRINT("cb_content_pressing\r\n");
    int16_t x, y;
    pointer_in_background(&x, &y);
    area_drag(x, y);
}

void kel_main_dock_win::area_drag(int16_t qx, int16_t qy) {
    if (!area_drawing)
        return;
    WaveLayer l0, l1;
    zoom_layers(&l0, &l1);
    const int w = l0.active ? l0.width : wave_w, h = l0.active ? l0.height : wave_h;
    const int16_t x = (int16_t)((qx < w ? qx : w) + 3);
    const int16_t y = (int16_t)(qy < h ? qy : h);
    area_pts[1][0] = area_pts[2][0] = x;
    area_pts[2][1] = area_pts[3][1] = y;
    lv_point_t pts[5];
    for (int i = 0; i < 5; i++)
        pts[i] = {area_pts[i][0], area_pts[i][1]};
    area_line->set_points(pts, 5);
}

void kel_main_dock_win::area_release() {
    // The corners belong to one press and its release: a press below the main view starts no
    // rectangle, and the corners an earlier one left are no rectangle of this gesture.
    const bool drawn = area_drawing;
    area_drawing = false;
    if (drawn && area_pts[0][0] != area_pts[2][0] && area_pts[0][1] != area_pts[2][1]) {
        DEBUG_PRINT("draw area end please add your code here\r");
        if (auto& l = get_trigger_dock_links(); l.set_trigger_area)
            l.set_trigger_area(area_pts[0][0], area_pts[0][1], area_pts[2][0], area_pts[2][1]);
    }
    area_line->set_hidden(true);
}

// ------------------------------------------------------------------------------- keys

void kel_main_dock_win::handle_key(uint32_t key_value) {
    auto& l = get_digital_dock_links();
    if (l.digital_set_open && l.digital_set_open()) {
        if (l.digital_handle_knob)
            l.digital_handle_knob(key_value);
        return;
    }
    kel_wave_dock_win::handle_key(key_value);
}
