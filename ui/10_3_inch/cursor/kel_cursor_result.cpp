#include "ui/10_3_inch/cursor/kel_cursor_result.h"

#include <algorithm>

#include "core/horizontal/XControl.h"
#include "ui/10_3_inch/cursor/kel_cursor_result_xy.h"
#include "ui/10_3_inch/cursor/kel_cursor_result_yt.h"
#include "ui/10_3_inch/cursor/kel_cursor_set.h"
#include "ui/10_3_inch/dock/kel_cursor_line.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
std::vector<kel_cursor_result*>& windows() {
    static std::vector<kel_cursor_result*> v;
    return v;
}
constexpr int16_t kEmptyW = 161, kEmptyH = 84, kEmptyHolderH = 48, kMaxH = 600;
// The title's left margin, its gap to the buttons, and the two title buttons (setting, help).
constexpr int kTitleLeft = 10, kTitleGap = 8, kTitleButtonsW = 88;
// Where the window opens, and how far right of a Y cursor's caption it keeps.
constexpr int kOpenX = 40, kOpenY = 136, kCaptionGap = 6;

void each_wave_window(kel_dock_cont* c, std::vector<kel_wave_dock_win*>* out) {
    if (!c)
        return;
    if (auto* w = dynamic_cast<kel_wave_dock_win*>(c->window))
        out->push_back(w);
    for (kel_dock_cont* k : c->child_cont)
        each_wave_window(k, out);
}

// The column the window opens at: the Y cursors' captions stand at the left edge of each
// waveform window ("AY", "BY"); a window opened over them hides which line is which.
int open_x() {
    int x = kOpenX;
    std::vector<kel_wave_dock_win*> views;
    each_wave_window(root_dock_cont, &views);
    for (kel_wave_dock_win* v : views)
        for (kel_cursor_line* l : {v->cursor_ya, v->cursor_yb}) {
            kel_label* cap = l ? l->get_caption() : nullptr;
            if (!cap || !cap->obj)
                continue;
            lv_obj_update_layout(cap->obj);
            lv_area_t a;
            lv_obj_get_coords(cap->obj, &a);
            if (a.x1 <= x && a.x2 >= 0)
                x = std::max<int>(x, a.x2 + 1 + kCaptionGap);
        }
    return x;
}
} // namespace

const std::vector<kel_cursor_result*>& kel_cursor_result::open_windows() { return windows(); }

void kel_cursor_result::open(kel_obj* parent) {
    // A window closed some other way (exclusion, outside press) waits for its destruction.
    auto& v = windows();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_cursor_result* w) { return !w->obj; }), v.end());
    if (v.empty())
        new kel_cursor_result(parent);
}

void kel_cursor_result::close_all() {
    while (!windows().empty()) {
        kel_cursor_result* w = windows().back();
        w->forget();
        w->close();
    }
}

kel_cursor_result::kel_cursor_result(kel_obj* parent)
    : kel_full_window(parent, kWindowTitleHeight, "CURSOR_RES", true, false, true) {
    panel = nullptr; // the full window already drags by its title
    set_pos((int16_t)open_x(), kOpenY);
    add_setting_btn();
    if (XControl* x = get_x_controller())
        x->bind_timebase_mode(this);
    add_event(get_event_update(), this, &kel_cursor_result::on_mode);
    holder = new kel_widget(background ? static_cast<kel_obj*>(background) : this);
    if (holder->obj) {
        lv_obj_set_style_bg_opa(holder->obj, LV_OPA_TRANSP, 0);
        lv_obj_set_style_radius(holder->obj, 0, 0);
        lv_obj_set_style_border_width(holder->obj, 0, 0);
        lv_obj_set_style_pad_all(holder->obj, 0, 0);
        lv_obj_add_flag(holder->obj, LV_OBJ_FLAG_SCROLLABLE);
        // Readouts taller than the window (capped, or docked beside a shortened waveform area)
        // scroll up and down in it.
        lv_obj_set_scroll_dir(holder->obj, LV_DIR_VER);
    }
    holder->bind_scroll();
    rebuild_content();
    windows().push_back(this);
    update_size();
}

kel_cursor_result::~kel_cursor_result() { forget(); }

void kel_cursor_result::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_cursor_result::change_mode() {
    if (dock_state == 1) {
        // Undock first: the other panel has another size.
        dock_state = 0;
        refresh_dock(true);
    }
    rebuild_content();
}

void kel_cursor_result::rebuild_content() {
    XControl* x = get_x_controller();
    const int mode = x ? x->get_timebase_mode() : 0;
    if (panel) {
        panel->close();
        panel = nullptr;
    }
    if (mode == 0)
        panel = new kel_cursor_result_yt(holder);
    else if (mode == 1)
        panel = new kel_cursor_result_xy(holder);
    if (panel)
        panel->add_event(LV_EVENT_SIZE_CHANGED, this, &kel_cursor_result::on_panel_size);
    update_size();
}

void kel_cursor_result::update_size() {
    if (dock_state == 1 || !holder)
        return;
    int h = 56, w = 0;
    if (panel && panel->obj) {
        panel->update_layout();
        h = panel->get_height() + 56;
        w = panel->get_width();
    }
    // The title bar holds the title and, right of it, the setting and help buttons: the window
    // is at least that wide, whatever the readouts' width.
    int title_w = kEmptyW;
    if (kel_label* t = get_title_label(); t && t->obj) {
        lv_obj_update_layout(t->obj);
        title_w = std::max<int>(title_w, kTitleLeft + lv_obj_get_width(t->obj) + kTitleGap + kTitleButtonsW);
    }
    if (h != 56 && w != 0) {
        h = std::min<int>(h, kMaxH);
        w = std::max(w + 20, title_w);
        set_size((int16_t)w, (int16_t)h);
        holder->set_size((int16_t)w, (int16_t)(h - 36));
    } else {
        set_size((int16_t)title_w, kEmptyH);
        holder->set_size((int16_t)title_w, kEmptyHolderH);
    }
    // The readouts grow where the window stands (the other display mode's table, more rows): a
    // window dragged low or to the right moves up or left so that the whole of it stays shown.
    keep_on_screen();
}

void kel_cursor_result::update_docked_size() {
    if (holder)
        holder->set_height((int16_t)(get_height() - 40));
}

void kel_cursor_result::on_setting() { new kel_cursor_set(gScreen()); }

void kel_cursor_result::on_help() {
    if (const auto& open_help = get_help_services().open_help)
        open_help("CURSORS");
}
