#include "ui/10_3_inch/cursor/kel_cursor_set.h"

#include <algorithm>

#include "core/horizontal/XControl.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "ui/10_3_inch/cursor/kel_cursor_set_xy.h"
#include "ui/10_3_inch/cursor/kel_cursor_set_yt.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
std::vector<kel_cursor_set*>& windows() {
    static std::vector<kel_cursor_set*> v;
    return v;
}
kel_cursor_control& cursors() { return kel_cursor_control::instance(); }
constexpr int16_t kWidth = 540, kYtHeight = 330, kXyHeight = 200;
} // namespace

const std::vector<kel_cursor_set*>& kel_cursor_set::open_windows() { return windows(); }

void kel_cursor_set::toggle(kel_obj* parent) {
    auto& v = windows();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_cursor_set* w) { return !w->obj; }), v.end());
    if (!v.empty()) {
        kel_cursor_set* w = v.front();
        w->forget();
        w->close();
        return;
    }
    new kel_cursor_set(parent);
}

kel_cursor_set::kel_cursor_set(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "CURSOR_SET", true, true, true) {
    build();
    windows().push_back(this);
}

kel_cursor_set::~kel_cursor_set() {
    if (on_off && cursors().model())
        cursors().model()->current_on_off->unbind(on_off);
    forget();
}

void kel_cursor_set::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_cursor_set::build() {
    set_size(kWidth, kYtHeight);
    enable_title_drag();
    set_exclude(5, false);
    set_pos(240, 128);
    set_outside_close(true);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    kel_cursor_model* m = cursors().model();

    on_off = new kel_switch(bg, row_text(0), 1);
    on_off->set_pos(10, 10);
    on_off->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_cursor_set::on_on_off_changed);
    on_off->add_event(get_event_update(), this, &kel_cursor_set::on_on_off_update);

    track = new kel_switch(bg, row_text(1), 1);
    track->set_pos((int16_t)(kWidth / 2 + 10), 10);
    track->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_cursor_set::on_track_changed);
    track->add_event(get_event_update(), this, &kel_cursor_set::on_track_update);

    const int n = fill_options(2);
    x_mode = new kel_one_check_box(bg, row_text(2), n, option_texts, 0, 0);
    on_off->update_layout();
    x_mode->set_pos(10, (int16_t)(on_off->get_y2() + 16));
    x_mode->set_btn_width(160);
    x_mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_cursor_set::on_x_mode_changed);
    x_mode->add_event(get_event_update(), this, &kel_cursor_set::on_x_mode_update);
    if (m) {
        m->current_on_off->bind(on_off);
        m->cursor_together->bind(track);
        m->cursor_horiz_fix->bind(x_mode);
    }
    on_on_off_update(nullptr);
    on_track_update(nullptr);
    on_x_mode_update(nullptr);
    rebuild_page();
    if (XControl* x = get_x_controller())
        x->bind_timebase_mode(this);
    add_event(get_event_update(), this, &kel_cursor_set::on_mode);
}

void kel_cursor_set::rebuild_page() {
    if (page) {
        page->close();
        page = nullptr;
    }
    XControl* x = get_x_controller();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    int16_t h = kYtHeight;
    if (x && x->get_timebase_mode() == 1) {
        page = new kel_cursor_set_xy(bg, "CURSOR_SET_XY");
        h = kXyHeight;
    } else {
        page = new kel_cursor_set_yt(bg, "CURSOR_SET_YT");
    }
    set_size(kWidth, h);
    x_mode->update_layout();
    page->set_pos(0, (int16_t)(x_mode->get_y2() + 16));
}

void kel_cursor_set::on_help() {
    if (const auto& open_help = get_help_services().open_help)
        open_help("CURSORS");
}

void kel_cursor_set::on_on_off_changed(kas_event_t*) { cursors().set_cursor_on_off(on_off->is_checked() ? 1 : 0, true); }
void kel_cursor_set::on_on_off_update(kas_event_t*) { on_off->set_checked(cursors().get_cursor_on_off() != 0); }
void kel_cursor_set::on_track_changed(kas_event_t*) { cursors().set_cursor_together(track->is_checked() ? 1 : 0, true); }
void kel_cursor_set::on_track_update(kas_event_t*) { track->set_checked(cursors().get_cursor_together() != 0); }
void kel_cursor_set::on_x_mode_changed(kas_event_t*) {
    cursors().set_x_mode(static_cast<std::uint8_t>(x_mode->get_selected()), true);
}
void kel_cursor_set::on_x_mode_update(kas_event_t*) { x_mode->set_selected(cursors().get_x_mode()); }
