#include "ui/10_3_inch/bode/kel_bode_basic_set.h"

#include <algorithm>
#include <cmath>

#include "plugins/bode/bode_control.h"
#include "ui/10_3_inch/bode/kel_bode_amp_box.h"
#include "ui/10_3_inch/bode/kel_bode_diagram.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kFreqKeyboard = 1, kVoltKeyboard = 2, kCountKeyboard = 7;
// The points box shows the sweep's points without the two end points the cell counts.
constexpr int kPointsShift = 2;

bode_control& ctl() { return *bode_control::instance(); }
bode_model& model() { return ctl().model(); }

bool typed(kas_event_t* e) { return lv_event_get_code(e) == static_cast<lv_event_code_t>(get_event_keyboard()); }

double entered(kas_event_t* e, kel_spinbox_copy_title* b) { return typed(e) ? b->get_input_value() : b->get_value(); }

kel_spinbox_copy_title* freq_box(kel_obj* parent, const char* caption) {
    return new kel_spinbox_copy_title(parent, caption, 150, 6, 8, 0, 0, 1);
}
kel_spinbox_copy_title* volt_box(kel_obj* parent, const char* caption) {
    return new kel_spinbox_copy_title(parent, caption, 150, 3, 1, -3, 4, 1);
}
kel_one_check_box* choice(kel_page* page, kel_obj* parent, int item) {
    const std::vector<const char*> o = page_row_options(page, item);
    return new kel_one_check_box(parent, page_row_caption(page, item), static_cast<int>(o.size()), o.data(), 1, 0);
}
kel_drop_btn_title* drop(kel_page* page, kel_obj* parent, int item) {
    const std::vector<const char*> o = page_row_options(page, item);
    return new kel_drop_btn_title(parent, page_row_caption(page, item), static_cast<int>(o.size()), o.data(), 1, 150, 0);
}
int16_t below(kel_obj* o) { return static_cast<int16_t>(o->get_y2() + 10); }
} // namespace

kel_bode_basic_set::kel_bode_basic_set(kel_obj* parent) : kel_page(parent, "BODE") {
    bode_model& m = model();
    content = new kel_widget(this);
    content->set_pos(10, 0);

    on_switch = new kel_switch(this, page_row_caption(this, 1), 1);
    on_switch->set_pos(10, 20);
    on_switch->update_layout();
    m.bind_apply(on_switch);
    on_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_switch);
    on_switch->add_event(get_event_update(), this, &kel_bode_basic_set::up_switch);

    mode_box = choice(this, content, 2);
    mode_box->set_pos(260, on_switch->get_y());
    mode_box->update_layout();
    const int16_t col_a = 0, col_b = mode_box->get_x();
    scan_mode_box = choice(this, content, 3);
    scan_mode_box->set_pos(static_cast<int16_t>(mode_box->get_x2() + 20), on_switch->get_y());
    scan_mode_box->update_layout();
    const int16_t col_c = scan_mode_box->get_x();
    m.bind_mode(mode_box);
    mode_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_mode);
    mode_box->add_event(get_event_update(), this, &kel_bode_basic_set::up_mode);
    m.bind_scan_mode(scan_mode_box);
    scan_mode_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_scan_mode);
    scan_mode_box->add_event(get_event_update(), this, &kel_bode_basic_set::up_scan_mode);

    dut_in = drop(this, content, 4);
    dut_in->set_pos(col_a, below(on_switch));
    dut_in->update_layout();
    m.bind_dut_in(dut_in);
    dut_in->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_dut_in);
    dut_in->add_event(get_event_update(), this, &kel_bode_basic_set::up_dut_in);
    dut_out = drop(this, content, 5);
    dut_out->set_pos(col_b, dut_in->get_y());
    dut_out->update_layout();
    m.bind_dut_out(dut_out);
    dut_out->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_dut_out);
    dut_out->add_event(get_event_update(), this, &kel_bode_basic_set::up_dut_out);

    start_freq = freq_box(content, page_row_caption(this, 6));
    start_freq->set_pos(col_c, dut_in->get_y());
    start_freq->update_layout();
    start_limits = {kFreqKeyboard, page_row_caption(this, 6), 50, 50000000, 50};
    start_freq->enable_keyboard_input(start_limits, start_input_, sizeof start_input_);
    m.bind_start_rate_hz(start_freq);
    start_freq->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_start);
    start_freq->add_event(get_event_keyboard(), this, &kel_bode_basic_set::cb_start);
    start_freq->add_event(get_event_update(), this, &kel_bode_basic_set::up_start);

    end_freq = freq_box(content, page_row_caption(this, 7));
    end_freq->set_pos(col_a, below(dut_in));
    end_freq->update_layout();
    end_limits = {kFreqKeyboard, page_row_caption(this, 7), 60, 50000000, 60};
    end_freq->enable_keyboard_input(end_limits, end_input_, sizeof end_input_);
    m.bind_end_rate_hz(end_freq);
    end_freq->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_end);
    end_freq->add_event(get_event_keyboard(), this, &kel_bode_basic_set::cb_end);
    end_freq->add_event(get_event_update(), this, &kel_bode_basic_set::up_end);

    points_limits = {kCountKeyboard, page_row_caption(this, 8), 1, 1000, 1};
    points = new kel_knob_box_num(content, page_row_caption(this, 8), &points_limits, 1, true);
    points->set_pos(col_b, end_freq->get_y());
    points->update_layout();
    m.bind_scan_point(points);
    points->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_points);
    points->add_event(get_event_keyboard(), this, &kel_bode_basic_set::cb_points);
    points->add_event(get_event_update(), this, &kel_bode_basic_set::up_points);

    load_box = choice(this, content, 9);
    load_box->set_pos(col_c, end_freq->get_y());
    load_box->update_layout();
    m.bind_src_lode(load_box);
    load_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_load);
    load_box->add_event(get_event_update(), this, &kel_bode_basic_set::up_load);

    amp_mode_box = choice(this, content, 10);
    amp_mode_box->set_pos(col_a, below(end_freq));
    amp_mode_box->update_layout();
    m.bind_amplitude_mode(amp_mode_box);
    amp_mode_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_amp_mode);
    amp_mode_box->add_event(get_event_update(), this, &kel_bode_basic_set::up_amp_mode);

    offset = volt_box(content, page_row_caption(this, 11));
    offset->set_pos(col_b, amp_mode_box->get_y());
    offset->update_layout();
    offset_limits = {kVoltKeyboard, page_row_caption(this, 11), -1, 1, -1};
    offset->enable_keyboard_input(offset_limits, offset_input_, sizeof offset_input_);
    m.bind_src_offset(offset);
    offset->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_offset);
    offset->add_event(get_event_keyboard(), this, &kel_bode_basic_set::cb_offset);
    offset->add_event(get_event_update(), this, &kel_bode_basic_set::up_offset);

    fixed_amp = volt_box(content, page_row_caption(this, 12));
    fixed_amp->set_pos(col_c, amp_mode_box->get_y());
    fixed_amp->update_layout();
    fixed_limits = {kVoltKeyboard, page_row_caption(this, 12), 0.01, 3.0, 0.01};
    fixed_amp->enable_keyboard_input(fixed_limits, fixed_input_, sizeof fixed_input_);
    m.bind_amplitude_fixed(fixed_amp);
    fixed_amp->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_basic_set::cb_fixed);
    fixed_amp->add_event(get_event_keyboard(), this, &kel_bode_basic_set::cb_fixed);
    fixed_amp->add_event(get_event_update(), this, &kel_bode_basic_set::up_fixed);

    amp_panel = new kel_widget(content);
    amp_panel->set_pos(col_a, amp_mode_box->get_y());
    // Rows: [box 0 in column C beside the amplitude mode], [1, 2, 3], [4, 5, 6], [7].
    kel_bode_amp_box* prev = nullptr;
    int16_t row_y = 0;
    for (int i = 0; i < 8; ++i) {
        auto* b = new kel_bode_amp_box(amp_panel, page_row_caption(this, 13 + i), static_cast<uint8_t>(i));
        if (i == 0) {
            b->set_pos(col_c, 0);
        } else {
            if (i % 3 == 1)
                row_y = below(prev);
            b->set_pos(i % 3 == 1 ? col_a : i % 3 == 2 ? col_b : col_c, row_y);
        }
        b->update_layout();
        amp_boxes[i] = b;
        prev = b;
    }
    amp_panel->update_layout();
    int16_t panel_w = 0, panel_h = 0;
    for (kel_bode_amp_box* b : amp_boxes) {
        panel_w = std::max(panel_w, b->get_x2());
        panel_h = std::max(panel_h, b->get_y2());
    }
    amp_panel->set_size(static_cast<int16_t>(panel_w + 1), static_cast<int16_t>(panel_h + 1));

    diagram_btn = new kel_btn(content);
    diagram_btn->set_text(page_row_caption(this, 21));
    diagram_btn->set_img_width(static_cast<int16_t>(diagram_btn->get_text_width() + 20));
    diagram_btn->set_pos(col_c, static_cast<int16_t>(amp_panel->get_y() + amp_boxes[7]->get_y()));
    diagram_btn->add_event(LV_EVENT_CLICKED, this, &kel_bode_basic_set::cb_diagram);

    update_layout();
    int16_t content_w = 0;
    for (kel_obj* o : {static_cast<kel_obj*>(load_box), static_cast<kel_obj*>(start_freq),
                       static_cast<kel_obj*>(fixed_amp), static_cast<kel_obj*>(scan_mode_box)})
        content_w = std::max(content_w, o->get_x2());
    content->set_size(static_cast<int16_t>(content_w + 10), std::max<int16_t>(get_height(), diagram_btn->get_y2()));

    up_switch(nullptr);
    up_mode(nullptr);
    up_scan_mode(nullptr);
    up_dut_in(nullptr);
    up_dut_out(nullptr);
    up_start(nullptr);
    up_end(nullptr);
    up_points(nullptr);
    up_amp_mode(nullptr);
    up_offset(nullptr);
    up_fixed(nullptr);
    for (kel_bode_amp_box* b : amp_boxes)
        b->update_amp();
    load_update();
    amp_visibility();
}

kel_bode_basic_set::~kel_bode_basic_set() {
    if (kel_bode_diagram::get_instance())
        kel_bode_diagram::new_del_instance(gScreen());
}

void kel_bode_basic_set::cb_switch(kas_event_t*) { ctl().start_stop(on_switch->is_checked(), true); }
void kel_bode_basic_set::up_switch(kas_event_t*) {
    const bool on = model().get_bode_apply_raw();
    on_switch->set_checked(on);
    content->set_disabled(on);
}

void kel_bode_basic_set::cb_mode(kas_event_t*) {
    model().set_mode(static_cast<unsigned char>(mode_box->get_selected()), true);
}
void kel_bode_basic_set::up_mode(kas_event_t*) { mode_box->set_selected(model().get_mode()); }

void kel_bode_basic_set::cb_scan_mode(kas_event_t*) { model().set_scan_mode(scan_mode_box->get_selected() != 0, true); }
void kel_bode_basic_set::up_scan_mode(kas_event_t*) { scan_mode_box->set_selected(model().get_scan_mode() ? 1 : 0); }

void kel_bode_basic_set::cb_dut_in(kas_event_t*) {
    ctl().set_dut_in(static_cast<unsigned>(dut_in->get_selected()), true);
}
void kel_bode_basic_set::up_dut_in(kas_event_t*) { dut_in->set_selected(static_cast<int>(model().get_dut_in())); }

void kel_bode_basic_set::cb_dut_out(kas_event_t*) {
    ctl().set_dut_out(static_cast<unsigned>(dut_out->get_selected()), true);
}
void kel_bode_basic_set::up_dut_out(kas_event_t*) { dut_out->set_selected(static_cast<int>(model().get_dut_out())); }

void kel_bode_basic_set::cb_start(kas_event_t* e) {
    model().set_start_rate_hz(static_cast<int>(std::lround(entered(e, start_freq))), true);
}
void kel_bode_basic_set::up_start(kas_event_t*) { start_freq->set_value_quiet(model().get_start_rate_hz()); }

void kel_bode_basic_set::cb_end(kas_event_t* e) {
    model().set_end_rate_hz(static_cast<int>(std::lround(entered(e, end_freq))), true);
}
void kel_bode_basic_set::up_end(kas_event_t*) { end_freq->set_value_quiet(model().get_end_rate_hz()); }

void kel_bode_basic_set::cb_points(kas_event_t*) { model().set_scan_point(points->get_value() + kPointsShift, true); }
void kel_bode_basic_set::up_points(kas_event_t*) { points->set_value(model().get_scan_point() - kPointsShift); }

void kel_bode_basic_set::cb_load(kas_event_t*) {
    bode_model& m = model();
    const bool hi = load_box->get_selected() != 0;
    m.set_src_lode(hi, true);
    m.set_amplitude_fixed(bode_clamp_by_load(fixed_amp->get_value(), hi), true);
    for (int d = 0; d < bode_model::kDecades; ++d)
        m.set_amplitude(d, bode_clamp_by_load(m.get_amplitude(d), hi), true);
}

void kel_bode_basic_set::load_update() {
    const bool hi = model().get_src_lode();
    load_box->set_selected(hi ? 1 : 0);
    fixed_limits = {kVoltKeyboard, page_row_caption(this, 12), bode_amp_min(hi), bode_amp_max(hi), bode_amp_min(hi)};
    fixed_amp->set_input_limits(fixed_limits);
}

void kel_bode_basic_set::cb_amp_mode(kas_event_t*) {
    model().set_amplitude_mode(amp_mode_box->get_selected() != 0, true);
}
void kel_bode_basic_set::up_amp_mode(kas_event_t*) {
    amp_mode_box->set_selected(model().get_amplitude_mode() ? 1 : 0);
    amp_visibility();
}

void kel_bode_basic_set::amp_visibility() {
    const bool per_decade = model().get_amplitude_mode();
    fixed_amp->set_hidden(per_decade);
    amp_panel->set_hidden(!per_decade);
}

void kel_bode_basic_set::cb_offset(kas_event_t* e) { model().set_src_offset(entered(e, offset), true); }
void kel_bode_basic_set::up_offset(kas_event_t*) { offset->set_value_quiet(model().get_src_offset()); }

void kel_bode_basic_set::cb_fixed(kas_event_t* e) {
    bode_model& m = model();
    m.set_amplitude_fixed(bode_clamp_by_load(entered(e, fixed_amp), m.get_src_lode()), true);
}
void kel_bode_basic_set::up_fixed(kas_event_t*) { fixed_amp->set_value_quiet(model().get_amplitude_fixed()); }

void kel_bode_basic_set::cb_diagram(kas_event_t*) { kel_bode_diagram::new_del_instance(gScreen()); }
