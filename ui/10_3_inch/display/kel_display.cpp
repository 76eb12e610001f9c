#include "ui/10_3_inch/display/kel_display.h"

#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "plugins/display/kel_display_control.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_slider.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cstdio>

namespace {

kel_display_control& control() { return kel_display_control::instance(); }

int16_t bottom_of(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y() + o->get_height());
}

} // namespace

std::vector<kel_display*>& display_windows() {
    static std::vector<kel_display*> v;
    return v;
}

kel_display* kel_display::new_del_instance(kel_obj* parent) {
    auto& v = display_windows();
    if (!v.empty()) {
        v.front()->close();
        return nullptr;
    }
    std::printf("new kel_display\r\n");
    return new kel_display(parent);
}

kel_display::kel_display(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "DISPLAY", true, true, true) {
    set_size(480, 420);
    create_widgets();
}

kel_display::~kel_display() {
    std::printf("delete kel_display\r\n");
    auto& v = display_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_display::create_widgets() {
    set_exclude(5, false);
    enable_title_drag();
    set_pos(270, 80);
    set_outside_close(true);
    kel_obj* bg = background;
    int n = fill_options(0);
    wave_type = new kel_one_check_box(bg, row_text(0), n, option_texts, 0, 0);
    wave_type->set_pos(10, 10);
    n = fill_options(1);
    afterglow = new kel_drop_btn_title(bg, row_text(1), n, option_texts, 0, 160, 0);
    afterglow->set_pos(10, static_cast<int16_t>(bottom_of(wave_type) + 10));
    stop_afterglow = new kel_checkbox(bg, row_text(2));
    afterglow->update_layout();
    stop_afterglow->set_pos(static_cast<int16_t>(afterglow->get_x() + afterglow->get_width() + 10), afterglow->get_y());
    n = fill_options(3);
    grid_type = new kel_one_check_box(bg, row_text(3), n, option_texts, 0, 0);
    grid_type->set_btn_gap(4);
    grid_type->set_btn_width(88);
    grid_type->set_pos(10, static_cast<int16_t>(bottom_of(afterglow) + 10));
    kel_obj* above = grid_type;
    kel_slider** sliders[4] = {&grid_birght, &wave_birght, &bg_birght, &win_opa};
    for (int i = 0; i < 4; ++i) {
        *sliders[i] = new kel_slider(bg, row_text(4 + i), 300, 3, 0, "%", 0, 100, 0);
        (*sliders[i])->set_pos(10, static_cast<int16_t>(bottom_of(above) + 10));
        above = *sliders[i];
    }
    color_temper = new kel_switch(bg, row_text(8), 0);
    color_temper->set_pos(10, static_cast<int16_t>(bottom_of(above) + 10));

    wave_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_wave_type);
    afterglow->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_afterglow);
    stop_afterglow->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_stop_afterglow);
    grid_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_grid_type);
    grid_birght->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_grid_birght);
    wave_birght->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_wave_birght);
    bg_birght->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_bg_birght);
    win_opa->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_win_opa);
    color_temper->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_display::cb_win_color_temp);

    update_all();
    kel_display_control& c = control();
    c.bind_wave_type(this);
    c.bind_afterglow(this);
    c.bind_grid_type(this);
    c.bind_grid_birght(this);
    c.bind_wave_birght(this);
    c.bind_bg_birght(this);
    c.bind_win_opa(this);
    c.bind_color_temper(this);
    c.bind_stop_afterglow(this);
    add_event(get_event_update(), this, &kel_display::cb_update);
    display_windows().push_back(this);
}

void kel_display::on_delete(kas_event_t* e) {
    auto& v = display_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    kel_window::on_delete(e);
}

void kel_display::update_all() {
    kel_display_control& c = control();
    wave_type->set_selected(c.get_wave_type());
    afterglow->set_selected(c.get_afterglow());
    grid_type->set_selected(c.get_grid_type());
    grid_birght->set_value(c.get_grid_birght());
    wave_birght->set_value(c.get_wave_birght());
    bg_birght->set_value(c.get_bg_birght());
    win_opa->set_value(c.get_win_opa());
    color_temper->set_checked(c.get_color_temper() != 0);
    stop_afterglow->set_checked(c.get_stop_afterglow() != 0);
    std::printf("update_all\r\n");
    std::printf("control.get_color_temper()%d\r\n", c.get_color_temper());
}

void kel_display::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("DISPLAY");
}

void kel_display::cb_wave_type(kas_event_t*) { control().set_wave_type(static_cast<std::uint8_t>(wave_type->get_selected()), true); }
void kel_display::cb_afterglow(kas_event_t*) { control().set_afterglow(static_cast<std::uint8_t>(afterglow->get_selected()), true); }
void kel_display::cb_stop_afterglow(kas_event_t*) { control().set_stop_afterglow(stop_afterglow->is_checked() ? 1 : 0, true); }
void kel_display::cb_grid_type(kas_event_t*) { control().set_grid_type(static_cast<std::uint8_t>(grid_type->get_selected()), true); }
void kel_display::cb_grid_birght(kas_event_t*) { control().set_grid_birght(static_cast<std::uint8_t>(grid_birght->get_value()), true); }
void kel_display::cb_wave_birght(kas_event_t*) { control().set_wave_birght(static_cast<std::uint8_t>(wave_birght->get_value()), true); }
void kel_display::cb_bg_birght(kas_event_t*) { control().set_bg_birght(static_cast<std::uint8_t>(bg_birght->get_value()), true); }
void kel_display::cb_win_opa(kas_event_t*) { control().set_win_opa(static_cast<std::uint8_t>(win_opa->get_value()), true); }

void kel_display::cb_win_color_temp(kas_event_t*) {
    std::printf("get_switch_state%d\r\n", color_temper->is_checked() ? 1 : 0);
    control().set_color_temper(color_temper->is_checked() ? 1 : 0, true);
}
