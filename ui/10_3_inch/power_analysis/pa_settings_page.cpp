#include "ui/10_3_inch/power_analysis/pa_settings_page.h"

#include <cmath>

#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_input_src.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kLinePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/decorate_line.png";
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

// The keyboard kind (unit of the typed value) of a spin-box kind.
int keyboard_kind(uint8_t spin_kind) {
    switch (spin_kind) {
    case 2: return 0;    // s
    case 4: return 2;    // V
    case 5: return 15;   // W
    case 17: return 17;  // ohm
    case 18: return 16;  // A
    default: return 7;   // plain number
    }
}
} // namespace

pa_settings_page::pa_settings_page(kel_obj* parent, const char* menu, int type) : kel_page(parent, menu), type_(type) {
    set_width(parent ? parent->get_width() : 0);
}

pa_settings_page::~pa_settings_page() = default;

int16_t pa_settings_page::below(kel_obj* o, int16_t gap) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y2() + gap);
}

void pa_settings_page::add_sources(bool in_v, bool in_i, bool out_v) {
    sources = new kel_power_analysis_input_src(this, in_v, in_i, out_v, false);
    sources->set_pos(0, 0);
}

int16_t pa_settings_page::first_row_y() { return static_cast<int16_t>(sources->get_y2() + kRowGap); }

int16_t pa_settings_page::add_line(int16_t y) {
    line = new kel_img(this, kLinePic);
    line->set_pos(10, y);
    line->stretch_width(get_width() - 20);
    return static_cast<int16_t>(line->get_y2() + 20);
}

kel_btn* pa_settings_page::add_button(int row, int16_t x, int16_t y) {
    kel_btn* b = pa_text_button(this, page_row_caption(this, row), kButtonWidth);
    b->set_pos(x, y);
    return b;
}

void pa_settings_page::add_auto_btn(int row, int16_t x, int16_t y) {
    auto_btn = add_button(row, x, y);
    auto_btn->add_event(LV_EVENT_CLICKED, this, &pa_settings_page::on_auto);
}

void pa_settings_page::add_apply_wiring(int apply_row, int wiring_row, int16_t y) {
    apply_btn = add_button(apply_row, 20, y);
    apply_btn->add_event(LV_EVENT_CLICKED, this, &pa_settings_page::on_apply);
    wiring_btn = add_button(wiring_row, half(), y);
    wiring_btn->add_event(LV_EVENT_CLICKED, this, &pa_settings_page::on_wiring);
    set_height(static_cast<int16_t>(apply_btn->get_y2() + 10));
}

pa_settings_page::binding& pa_settings_page::add_binding(kel_widget_title* w, int kind, const char* cell, get_fn get,
                                                         set_fn set) {
    bindings.push_back(std::make_unique<binding>());
    binding& b = *bindings.back();
    b.widget = w;
    b.kind = kind;
    b.cell = cell;
    b.get = get;
    b.set = set;
    w->add_event(LV_EVENT_VALUE_CHANGED, this, &pa_settings_page::on_changed);
    w->add_event(get_event_update(), this, &pa_settings_page::on_update);
    control().bind_cell(cell, w);
    return b;
}

kel_spinbox_copy_title* pa_settings_page::add_value_box(int row, int16_t x, int16_t y, const char* cell, get_fn get,
                                                        set_fn set, uint8_t kind, int16_t width, double def,
                                                        double max, double min) {
    auto* box = new kel_spinbox_copy_title(this, page_row_caption(this, row), width, 7, 4, -3, kind, 0);
    box->set_pos(x, y);
    binding& b = add_binding(box, 0, cell, get, set);
    b.limits.type = keyboard_kind(kind);
    b.limits.title = page_row_caption(this, row);
    b.limits.def_value = def;
    b.limits.max_value = max;
    b.limits.min_value = min;
    box->enable_keyboard_input(b.limits, b.text, sizeof b.text);
    box->add_event(get_event_keyboard(), this, &pa_settings_page::on_typed);
    box->update_layout();
    return box;
}

kel_drop_btn_title* pa_settings_page::add_drop(int row, int16_t x, int16_t y, const char* cell, get_fn get,
                                               set_fn set) {
    std::vector<const char*> items = page_row_options(this, row);
    auto* d = new kel_drop_btn_title(this, page_row_caption(this, row), static_cast<int>(items.size()), items.data(), 1,
                                     kBoxWidth, 0);
    d->set_pos(x, y);
    d->update_layout();
    add_binding(d, 1, cell, get, set);
    return d;
}

kel_one_check_box* pa_settings_page::add_check(int row, int16_t x, int16_t y, const char* cell, get_fn get,
                                               set_fn set) {
    std::vector<const char*> items = page_row_options(this, row);
    auto* c = new kel_one_check_box(this, page_row_caption(this, row), static_cast<int>(items.size()), items.data(), 1, 0);
    c->set_pos(x, y);
    c->update_layout();
    add_binding(c, 2, cell, get, set);
    return c;
}

kel_switch* pa_settings_page::add_switch(int row, int16_t x, int16_t y, const char* cell, get_fn get, set_fn set) {
    auto* s = new kel_switch(this, page_row_caption(this, row), 1);
    s->set_pos(x, y);
    s->update_layout();
    add_binding(s, 3, cell, get, set);
    return s;
}

pa_settings_page::binding* pa_settings_page::find(kas_event_t* e) {
    lv_obj_t* target = e ? kas_event_get_current_target(e) : nullptr;
    for (auto& b : bindings)
        if (b->widget->obj == target)
            return b.get();
    return nullptr;
}

void pa_settings_page::show(binding& b) {
    const double v = b.get();
    switch (b.kind) {
    case 0: static_cast<kel_spinbox_copy_title*>(b.widget)->set_value_quiet(v); break;
    case 1: static_cast<kel_drop_btn_title*>(b.widget)->set_selected(static_cast<int>(v)); break;
    case 2: static_cast<kel_one_check_box*>(b.widget)->set_selected(static_cast<int>(v)); break;
    default: static_cast<kel_switch*>(b.widget)->set_checked(v != 0); break;
    }
    on_shown(b.widget);
}

void pa_settings_page::refresh() {
    for (auto& b : bindings)
        show(*b);
}

void pa_settings_page::on_changed(kas_event_t* e) {
    binding* b = find(e);
    if (!b)
        return;
    switch (b->kind) {
    case 0: b->set(static_cast<kel_spinbox_copy_title*>(b->widget)->get_value()); break;
    case 1: b->set(static_cast<kel_drop_btn_title*>(b->widget)->get_selected()); break;
    case 2: b->set(static_cast<kel_one_check_box*>(b->widget)->get_selected()); break;
    default: b->set(static_cast<kel_switch*>(b->widget)->is_checked() ? 1 : 0); break;
    }
    // The cell may have clamped or refused the value: the widget shows what it stored.
    show(*b);
}

void pa_settings_page::on_typed(kas_event_t* e) {
    binding* b = find(e);
    if (!b || b->kind != 0)
        return;
    const double v = static_cast<kel_spinbox_copy_title*>(b->widget)->get_input_value();
    if (std::isfinite(v))
        b->set(v);
    show(*b);
}

void pa_settings_page::on_update(kas_event_t* e) {
    if (binding* b = find(e))
        show(*b);
}

void pa_settings_page::on_auto(kas_event_t*) { control().request_auto_setup(type_); }
void pa_settings_page::on_apply(kas_event_t*) { control().apply_analysis_setup(type_); }

void pa_settings_page::on_wiring(kas_event_t*) {
    kel_power_analysis_control& c = control();
    if (!c.get_analysis_wiring_diagram())
        c.set_analysis_wiring_diagram(true, true);
}
