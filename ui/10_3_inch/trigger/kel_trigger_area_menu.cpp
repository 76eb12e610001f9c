#include "ui/10_3_inch/trigger/kel_trigger_area_menu.h"

#include <algorithm>

#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_bodder.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
constexpr int16_t kWidth = 580, kHeight = 380;
constexpr int16_t kRowGap = 10, kColumnGap = 40;
// Both columns fit the 580-pixel window: a caption (100), then two 76-pixel buttons or a
// 150-pixel list.
constexpr int16_t kButtonWidth = 76, kListWidth = 150;
constexpr int kZoneRows = 3; // menu entries per zone: switch, source, mode
constexpr const char* kBoundCaptions[8] = {"Ax0", "Ax1", "Ay0", "Ay1", "Bx0", "Bx1", "By0", "By1"};
kel_trigger_area_menu* g_menu = nullptr;
} // namespace

kel_trigger_area_menu* trig_area_menu() { return g_menu; }

void open_area_menu(kel_obj* parent) {
    if (!g_menu)
        g_menu = new kel_trigger_area_menu(parent);
    g_menu->center();
}

void close_area_menu() {
    if (kel_trigger_area_menu* m = g_menu) {
        g_menu = nullptr;
        m->close();
    }
}

kel_trigger_area_menu::kel_trigger_area_menu(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "TRIGGER_AREA_MENU", true, true, true) {
    set_size(kWidth, kHeight);
    kel_obj* bg = background;
    TriggerControl* t = get_trigger_controller();
    if (!bg || !bg->obj || !t)
        return;
    auto buttons = [this, bg](int row) {
        const int n = fill_options(row);
        auto* b = new kel_one_check_box(bg, row_text(row), n, option_texts, 0, 0);
        b->set_btn_width(kButtonWidth);
        return b;
    };
    auto list = [this, bg](int row) {
        const int n = fill_options(row);
        return new kel_drop_btn_title(bg, row_text(row), n, option_texts, 0, kListWidth, 0);
    };
    switch_a = buttons(0);
    src_a = list(1);
    mode_a = buttons(2);
    switch_b = buttons(kZoneRows);
    src_b = list(kZoneRows + 1);
    mode_b = buttons(kZoneRows + 2);
    for (int i = 0; i < 8; i++)
        bounds[i] = new kel_trigger_area_bodder(bg, kBoundCaptions[i], (uint8_t)(i / 4), (uint8_t)(i % 4));

    // Two columns of seven rows; column B takes column A's rows.
    kel_obj* column_a[7] = {switch_a, src_a, mode_a, bounds[0], bounds[1], bounds[2], bounds[3]};
    kel_obj* column_b[7] = {switch_b, src_b, mode_b, bounds[4], bounds[5], bounds[6], bounds[7]};
    switch_a->set_pos(10, 10);
    switch_a->update_layout();
    const int16_t xb = (int16_t)(switch_a->get_x2() + kColumnGap);
    int16_t y = 10;
    for (int r = 0; r < 7; r++) {
        column_a[r]->set_pos(10, y);
        column_b[r]->set_pos(xb, y);
        y = (int16_t)(column_a[r]->get_y2() + kRowGap);
    }

    const uint32_t upd = get_event_update();
    kel_one_check_box* switches[2] = {switch_a, switch_b};
    kel_drop_btn_title* sources[2] = {src_a, src_b};
    kel_one_check_box* modes[2] = {mode_a, mode_b};
    for (int zone = 0; zone < 2; zone++) {
        t->bind_area_trg_switch(zone, switches[zone]);
        switches[zone]->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_area_menu::cb_switch);
        switches[zone]->add_event(upd, this, &kel_trigger_area_menu::cb_refresh);
        t->bind_area_trg_src(zone, sources[zone]);
        // A channel's unit (a current probe, say) changes how its zone's voltages read.
        if (YControl* yc = get_y_controller())
            for (int ch = 0; ch < 4; ch++)
                if (YModel* m = yc->get_model(ch))
                    m->bind_unit(sources[zone]);
        sources[zone]->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_area_menu::cb_src);
        sources[zone]->add_event(upd, this, &kel_trigger_area_menu::cb_refresh);
        t->bind_area_trg_mode(zone, modes[zone]);
        modes[zone]->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_area_menu::cb_mode);
        modes[zone]->add_event(upd, this, &kel_trigger_area_menu::cb_refresh);
    }
    add_event(LV_EVENT_DELETE, this, &kel_trigger_area_menu::cb_deleted);
    update_all();
    enable_title_drag();
    set_outside_close(true);
    set_exclude(5, false);
}

kel_trigger_area_menu::~kel_trigger_area_menu() { forget(); }

void kel_trigger_area_menu::forget() {
    if (g_menu == this)
        g_menu = nullptr;
}

void kel_trigger_area_menu::cb_deleted(kas_event_t*) { forget(); }

void kel_trigger_area_menu::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("REGION_TR");
}

void kel_trigger_area_menu::update_all() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !switch_a)
        return;
    switch_a->set_selected(t->get_area_trg_switch(0) ? 1 : 0);
    switch_b->set_selected(t->get_area_trg_switch(1) ? 1 : 0);
    src_a->set_selected(t->get_area_trg_src(0));
    src_b->set_selected(t->get_area_trg_src(1));
    mode_a->set_selected(t->get_area_trg_mode(0));
    mode_b->set_selected(t->get_area_trg_mode(1));
    for (int i : {2, 3, 6, 7})
        bounds[i]->refresh_text();
}

void kel_trigger_area_menu::cb_switch(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    const int zone = kas_event_get_current_target(e) == switch_b->obj ? 1 : 0;
    const int s = (zone ? switch_b : switch_a)->get_selected();
    if (s >= 0)
        t->set_area_trg_switch(zone, (uint8_t)s, true);
}

void kel_trigger_area_menu::cb_src(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    const int zone = kas_event_get_current_target(e) == src_b->obj ? 1 : 0;
    const int s = (zone ? src_b : src_a)->get_selected();
    if (s >= 0)
        t->set_area_trg_src(zone, (uint8_t)s, true);
    bounds[4 * zone + 2]->refresh_text();
    bounds[4 * zone + 3]->refresh_text();
}

void kel_trigger_area_menu::cb_mode(kas_event_t* e) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !e)
        return;
    const int zone = kas_event_get_current_target(e) == mode_b->obj ? 1 : 0;
    const int s = (zone ? mode_b : mode_a)->get_selected();
    if (s >= 0)
        t->set_area_trg_mode(zone, (TriggerAreaMode_)s, true);
}

void kel_trigger_area_menu::cb_refresh(kas_event_t*) { update_all(); }
