#include "ui/10_3_inch/bode/kel_bode_display_set.h"

#include <algorithm>
#include <cmath>

#include "plugins/bode/bode_control.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
kel_bode_display_set* g_instance = nullptr;
constexpr int16_t kWidth = 840, kHeight = 220;

bode_model& model() { return bode_control::instance()->model(); }

// The six scale and span boxes: menu item, spin-box look, keyboard limits and cell.
struct box_row {
    int item;
    uint8_t digits;
    int8_t max_bit, min_bit;
    uint8_t unit_kind;
    int kb_kind;
    double def, max, min;
    int (bode_model::*get)() const;
    bool (bode_model::*set)(int, bool);
    uint8_t input_size;
};
constexpr box_row kBoxes[6] = {
    {1, 6, 3, 0, 19, 10, 1, 500, 1, &bode_model::get_amplitude_base, &bode_model::set_amplitude_base, 10},
    {2, 6, 3, 0, 19, 10, -250, 250, -250, &bode_model::get_amplitude_offset, &bode_model::set_amplitude_offset, 10},
    {4, 6, 3, 0, 11, 4, 1, 180, 1, &bode_model::get_phase_base, &bode_model::set_phase_base, 10},
    {5, 6, 3, 0, 11, 4, -180, 180, -180, &bode_model::get_phase_offset, &bode_model::set_phase_offset, 10},
    {6, 6, 8, 0, 0, 1, 50, 50000000, 50, &bode_model::get_start_rate_disp_hz, &bode_model::set_start_rate_disp_hz, 50},
    // The keyboard's default lies below its minimum, as the span's end has always had it.
    {7, 6, 8, 0, 0, 1, 50, 50000000, 60, &bode_model::get_end_rate_disp_hz, &bode_model::set_end_rate_disp_hz, 50},
};
} // namespace

kel_bode_display_set* kel_bode_display_set::get_instance() { return g_instance; }

kel_bode_display_set* kel_bode_display_set::new_del_instance(kel_obj*) {
    if (g_instance) {
        kel_bode_display_set* w = g_instance;
        g_instance = nullptr;
        w->close();
        return nullptr;
    }
    g_instance = new kel_bode_display_set();
    g_instance->center();
    g_instance->add_event(LV_EVENT_DELETE, g_instance, &kel_bode_display_set::cb_deleted);
    return g_instance;
}

void kel_bode_display_set::cb_deleted(kas_event_t*) {
    if (g_instance == this)
        g_instance = nullptr;
}

kel_bode_display_set::~kel_bode_display_set() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_bode_display_set::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("BODE");
}

kel_spinbox_copy_title* kel_bode_display_set::make_box(int k, int16_t x, int16_t y) {
    const box_row& r = kBoxes[k];
    auto* b = new kel_spinbox_copy_title(get_background(), row_text(r.item), 150, r.digits, r.max_bit, r.min_bit,
                                         r.unit_kind, 1);
    b->set_pos(x, y);
    limits_[k] = keyboard_limits{r.kb_kind, row_text(r.item), r.def, r.max, r.min};
    b->enable_keyboard_input(limits_[k], input_[k], r.input_size);
    b->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_display_set::cb_box);
    b->add_event(get_event_keyboard(), this, &kel_bode_display_set::cb_box);
    b->add_event(get_event_update(), this, &kel_bode_display_set::up_any);
    return b;
}

kel_bode_display_set::kel_bode_display_set()
    : kel_window(gScreen(), kWindowTitleHeight, "BODE_DISP_SET", true, true, true) {
    set_size(kWidth, kHeight);
    bode_model& m = model();
    const int16_t w = kWidth;
    kel_obj* bg = get_background();

    gain_switch = new kel_switch(bg, row_text(0), 1);
    gain_switch->set_pos(20, 20);
    gain_switch->update_layout();
    gain_scale = make_box(0, static_cast<int16_t>(w / 3), gain_switch->get_y());
    gain_offset = make_box(1, static_cast<int16_t>(2 * w / 3), gain_switch->get_y());
    phase_switch = new kel_switch(bg, row_text(3), 1);
    phase_switch->set_pos(gain_switch->get_x(), static_cast<int16_t>(gain_switch->get_y2() + 20));
    phase_switch->update_layout();
    phase_scale = make_box(2, gain_scale->get_x(), phase_switch->get_y());
    phase_offset = make_box(3, gain_offset->get_x(), phase_switch->get_y());
    disp_start = make_box(4, phase_switch->get_x(), static_cast<int16_t>(phase_switch->get_y2() + 20));
    disp_end = make_box(5, gain_scale->get_x(), disp_start->get_y());
    auto_btn = new kel_btn(bg);
    auto_btn->set_text(row_text(8));
    auto_btn->set_img_width(static_cast<int16_t>(auto_btn->get_text_width() + 20));
    auto_btn->set_pos(gain_offset->get_x(), disp_start->get_y());

    gain_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_display_set::cb_gain_switch);
    gain_switch->add_event(get_event_update(), this, &kel_bode_display_set::up_any);
    phase_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_display_set::cb_phase_switch);
    phase_switch->add_event(get_event_update(), this, &kel_bode_display_set::up_any);
    auto_btn->add_event(LV_EVENT_CLICKED, this, &kel_bode_display_set::cb_auto);
    m.bind_amp_disp_switch(gain_switch);
    m.bind_phase_disp_switch(phase_switch);
    m.bind_amplitude_base(gain_scale);
    m.bind_amplitude_offset(gain_offset);
    m.bind_phase_base(phase_scale);
    m.bind_phase_offset(phase_offset);
    m.bind_start_rate_disp_hz(disp_start);
    m.bind_end_rate_disp_hz(disp_end);

    enable_title_drag();
    set_outside_close(true);
    refresh();
    // The rows follow the mode as it is now; a later change of mode reaches the window only
    // when it is opened again.
    if (m.get_mode() != 0) {
        for (kel_obj* o : {static_cast<kel_obj*>(phase_switch), static_cast<kel_obj*>(phase_scale),
                           static_cast<kel_obj*>(phase_offset)})
            o->set_hidden(true);
        disp_start->set_pos(gain_switch->get_x(), static_cast<int16_t>(gain_switch->get_y2() + 20));
        disp_end->set_pos(gain_scale->get_x(), disp_start->get_y());
        auto_btn->set_pos(gain_offset->get_x(), disp_start->get_y());
    }
    // Three rows of boxes with their captions need more than the window's first height: the window
    // grows to hold its lowest row with the margin of its first, so the frequency row and the
    // Automatic button are never cut by its foot.
    disp_start->update_layout();
    auto_btn->update_layout();
    const int lowest = std::max<int>(disp_start->get_y2(), auto_btn->get_y2());
    const int need = kWindowTitleHeight + lowest + 1 + 20;
    if (need > kHeight)
        set_size(kWidth, static_cast<int16_t>(need));
}

void kel_bode_display_set::refresh() {
    bode_model& m = model();
    gain_switch->set_checked(m.get_amp_disp_switch());
    phase_switch->set_checked(m.get_phase_disp_switch());
    kel_spinbox_copy_title* boxes[6] = {gain_scale, gain_offset, phase_scale, phase_offset, disp_start, disp_end};
    for (int k = 0; k < 6; ++k)
        boxes[k]->set_value_quiet((m.*kBoxes[k].get)());
}

void kel_bode_display_set::cb_gain_switch(kas_event_t*) { model().set_amp_disp_switch(gain_switch->is_checked(), true); }
void kel_bode_display_set::cb_phase_switch(kas_event_t*) {
    model().set_phase_disp_switch(phase_switch->is_checked(), true);
}

void kel_bode_display_set::cb_box(kas_event_t* e) {
    kel_spinbox_copy_title* boxes[6] = {gain_scale, gain_offset, phase_scale, phase_offset, disp_start, disp_end};
    auto* target = static_cast<lv_obj_t*>(lv_event_get_current_target(e));
    const bool typed = lv_event_get_code(e) == static_cast<lv_event_code_t>(get_event_keyboard());
    for (int k = 0; k < 6; ++k) {
        if (boxes[k]->obj != target)
            continue;
        const double v = typed ? boxes[k]->get_input_value() : boxes[k]->get_value();
        (model().*kBoxes[k].set)(static_cast<int>(std::lround(v)), true);
    }
}

void kel_bode_display_set::cb_auto(kas_event_t*) { bode_control::instance()->apply_auto_scale(); }
