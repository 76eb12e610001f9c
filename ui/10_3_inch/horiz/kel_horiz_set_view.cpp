#include "ui/10_3_inch/horiz/kel_horiz_set_view.h"

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "widgets/kel_add_sub_box.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/horiz/kel_horiz_delay.h"
#include "widgets/kel_knob_box.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/channel/kel_timebase_fine.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
constexpr const char* kAddSubDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/add_sub_box/";
constexpr int16_t kWidth = 580, kHeight = 360;
constexpr int kStatusStopped = 0, kStatusScan = 5;
constexpr uint8_t kCursorTypeXy = 2;
constexpr double kPsPerSecond = 1e12;

int channel() { return ChannelOrder::instance().selected(); }

int16_t bottom_of(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y() + o->get_height());
}
int16_t right_of(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_x() + o->get_width());
}

kel_img_set pictures(const char* name) {
    const std::string d = std::string(kAddSubDir) + name;
    return {d + ".png", d + "_hold.png", d + "_hov.png"};
}
} // namespace

std::vector<kel_horiz_set_view*>& horiz_windows() {
    static std::vector<kel_horiz_set_view*> v;
    return v;
}

kel_horiz_set_view* kel_horiz_set_view::new_del_instance(kel_obj* parent) {
    auto& v = horiz_windows();
    if (!v.empty()) {
        v.front()->close();
        return nullptr;
    }
    return new kel_horiz_set_view(parent);
}

kel_horiz_set_view::kel_horiz_set_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "HORIZON", true, true, true) {
    set_size(kWidth, kHeight);
    create_widgets();
    set_exclude(5, false);
    set_pos(200, 90);
    set_outside_close(true);
    horiz_windows().push_back(this);
}

kel_horiz_set_view::~kel_horiz_set_view() {
    auto& v = horiz_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_horiz_set_view::on_delete(kas_event_t* e) {
    auto& v = horiz_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    kel_window::on_delete(e);
}

void kel_horiz_set_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("HORIZON");
}

void kel_horiz_set_view::create_widgets() {
    kel_obj* bg = background;
    XControl* x = get_x_controller();
    AcquireControl* a = get_acquire_controller();

    scale_box = new kel_add_sub_box(bg, row_text(0), 120, 0);
    scale_box->set_plus_images(pictures("hor_add_off"));
    scale_box->set_minus_images(pictures("hor_sub_off"));
    scale_box->set_pos(10, 10);
    scale_limits.title = row_text(0);
    scale_box->enable_keyboard_input(scale_limits, scale_input, sizeof scale_input);
    if (x)
        for (int ch = 0; ch < 4; ++ch)
            x->bind_scale(ch, false, scale_box);
    if (a)
        a->bind_acq_status(scale_box);
    if (x)
        x->bind_roll_en(scale_box);
    scale_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_horiz_set_view::cb_horiz_scale);
    scale_box->add_event(get_event_keyboard(), this, &kel_horiz_set_view::cb_scale_input);
    scale_box->add_event(get_event_update(), this, &kel_horiz_set_view::on_scale_update);

    int n = fill_options(1);
    timebase_mode = new kel_one_check_box(bg, row_text(1), n, option_texts, 1, 0);
    scale_box->update_layout();
    timebase_mode->set_pos(kWidth / 2 + 100, scale_box->get_y());
    if (x) {
        x->bind_timebase_mode(timebase_mode);
        x->bind_xy_source_x(timebase_mode);
        x->bind_xy_source_y(timebase_mode);
    }
    timebase_mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_horiz_set_view::cb_timebase_mode);
    timebase_mode->add_event(get_event_update(), this, &kel_horiz_set_view::on_mode_update);

    n = fill_options(2);
    // The last reference of the row is not offered.
    extend_mode = new kel_drop_btn_title(bg, row_text(2), std::max(n - 1, 1), option_texts, 1, 160, 0);
    extend_mode->set_pos(10, static_cast<int16_t>(bottom_of(scale_box) + 20));
    if (x)
        x->bind_extend_mode(extend_mode);
    extend_mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_horiz_set_view::cb_extend_mode);
    extend_mode->add_event(get_event_update(), this, &kel_horiz_set_view::on_extend_update);

    n = fill_options(3);
    xy_pair = new kel_drop_btn_title(bg, row_text(3), n, option_texts, 1, 140, 0);
    xy_pair->set_pos(kWidth / 2, static_cast<int16_t>(bottom_of(scale_box) + 20));
    xy_pair->set_disabled(true);
    xy_pair->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_horiz_set_view::cb_xy_source);

    n = fill_options(4);
    roll = new kel_one_check_box(bg, row_text(4), n, option_texts, 0, 0);
    roll->set_pos(10, static_cast<int16_t>(bottom_of(xy_pair) + 20));
    if (x)
        x->bind_roll_en(roll);
    roll->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_horiz_set_view::cb_roll);
    roll->add_event(get_event_update(), this, &kel_horiz_set_view::on_roll_update);

    roll_threshold = new kel_knob_box(bg, row_text(5), 0);
    roll_threshold->set_text("100ms");
    roll_threshold->set_disabled(true);
    roll->update_layout();
    roll_threshold->set_pos(kWidth / 2, roll->get_y());

    delay = new kel_horiz_delay(bg, row_text(6), 1);
    delay->set_pos(kWidth / 2, static_cast<int16_t>(bottom_of(roll) + 20));

    zoom = new kel_switch(bg, row_text(7), 0);
    zoom->set_pos(10, static_cast<int16_t>(bottom_of(roll) + 20));
    if (x)
        x->bind_zoom_timebase(zoom);
    zoom->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_horiz_set_view::cb_zoom);
    zoom->add_event(get_event_update(), this, &kel_horiz_set_view::on_zoom_update);

    // Caption above and close to the timebase box: beside the mode buttons, which start at the
    // middle of the window + 100, there is no room for a caption on the left.
    fine = new kel_timebase_fine(bg, row_text(9), 1);
    fine->set_pos(static_cast<int16_t>(right_of(scale_box) + 10), scale_box->get_y());

    update_scale_box();
    update_zoom();
    update_timebase_mode();
    update_extend_mode();
    update_roll();
}

// ---------------------------------------------------------------------------- updates

void kel_horiz_set_view::update_scale_box() {
    XControl* x = get_x_controller();
    AcquireControl* a = get_acquire_controller();
    if (!x || !a)
        return;
    const int ch = channel();
    char buf[64] = {};
    x->format_scale(ch, false, buf, sizeof buf);
    scale_box->set_text(buf);
    const int status = static_cast<int>(a->get_acq_status());
    delay->set_disabled(status == kStatusScan && x->get_roll_en() != 0);
    scale_limits.min_value = status == kStatusStopped ? x->get_stop_min_scale_time(ch) : 2e-9;
    scale_box->set_input_limits(scale_limits);
}

void kel_horiz_set_view::update_timebase_mode() {
    if (XControl* x = get_x_controller())
        timebase_mode->set_selected(x->get_timebase_mode() != 0 ? 1 : 0);
    update_xy_source();
}

void kel_horiz_set_view::update_xy_source() {
    XControl* x = get_x_controller();
    if (!x)
        return;
    xy_pair->set_disabled(x->get_timebase_mode() != 1);
    const int sx = x->get_xy_source_x(), sy = x->get_xy_source_y();
    for (int i = 0; i < 6; ++i)
        if (kXyPairs[i].x == sx && kXyPairs[i].y == sy) {
            xy_pair->set_selected(i);
            return;
        }
}

void kel_horiz_set_view::update_extend_mode() {
    if (XControl* x = get_x_controller())
        extend_mode->set_selected(x->get_extend_mode());
}

void kel_horiz_set_view::update_roll() {
    if (XControl* x = get_x_controller())
        roll->set_selected(x->get_roll_en() == 0 ? 1 : 0);
}

void kel_horiz_set_view::update_zoom() {
    if (XControl* x = get_x_controller())
        zoom->set_checked(x->is_zoom_enabled());
}

// ---------------------------------------------------------------------------- changes

void kel_horiz_set_view::cb_horiz_scale(kas_event_t*) { cb_horiz_scale_dir(scale_box->get_event_value()); }

void kel_horiz_set_view::cb_horiz_scale_dir(int direction) {
    std::printf("cb_horiz_scale\r\n");
    XControl* x = get_x_controller();
    if (!x)
        return;
    // The add button asks for the next smaller time per division, like the timebase keys.
    if (direction == kel_add_sub_box::kMinus)
        x->update_scale(channel(), 1);
    else if (direction == kel_add_sub_box::kPlus)
        x->update_scale(channel(), -1);
}

void kel_horiz_set_view::cb_scale_input(kas_event_t*) { cb_scale_input_value(scale_box->get_input_value()); }

void kel_horiz_set_view::cb_scale_input_value(double seconds) {
    if (XControl* x = get_x_controller())
        x->set_scale_time(channel(), false, true, seconds * kPsPerSecond);
}

void kel_horiz_set_view::cb_timebase_mode(kas_event_t*) { cb_timebase_mode_index(timebase_mode->get_selected()); }

void kel_horiz_set_view::cb_timebase_mode_index(int index) {
    XControl* x = get_x_controller();
    if (!x)
        return;
    x->set_timebase_mode(static_cast<uint8_t>(index), true);
    int pair = xy_pair->get_selected();
    if (pair < 0 || pair > 5)
        pair = 0;
    x->set_xy_source_x(static_cast<uint8_t>(kXyPairs[pair].x), true);
    x->set_xy_source_y(static_cast<uint8_t>(kXyPairs[pair].y), true);
    kel_cursor_control::instance().set_type(kCursorTypeXy, true);
}

void kel_horiz_set_view::cb_extend_mode(kas_event_t*) { cb_extend_mode_index(extend_mode->get_selected()); }

void kel_horiz_set_view::cb_extend_mode_index(int index) {
    if (XControl* x = get_x_controller())
        x->set_extend_mode(static_cast<uint8_t>(index), true);
}

void kel_horiz_set_view::cb_xy_source(kas_event_t*) { cb_xy_source_index(xy_pair->get_selected()); }

void kel_horiz_set_view::cb_xy_source_index(int index) {
    XControl* x = get_x_controller();
    if (!x || index < 0 || index > 5)
        return;
    x->set_xy_sources(static_cast<uint8_t>(kXyPairs[index].x), static_cast<uint8_t>(kXyPairs[index].y), true);
}

void kel_horiz_set_view::cb_roll(kas_event_t*) { cb_roll_index(roll->get_selected()); }

void kel_horiz_set_view::cb_roll_index(int index) {
    if (XControl* x = get_x_controller())
        x->set_roll_en(index == 0 ? 1 : 0, true);
}

void kel_horiz_set_view::cb_zoom(kas_event_t*) { cb_zoom_state(zoom->is_checked()); }

void kel_horiz_set_view::cb_zoom_state(bool on) {
    XControl* x = get_x_controller();
    if (!x)
        return;
    x->set_zoom_enable(on, true);
    x->update_scale(0, 0);
}
