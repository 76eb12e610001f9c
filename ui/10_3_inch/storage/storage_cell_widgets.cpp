#include "ui/10_3_inch/storage/storage_cell_widgets.h"

#include <string>

#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/save_jobs.h"

namespace {
constexpr unsigned kTextCell = 256;
constexpr int kPathWidth = 300;
kel_storage_control& sc() { return kel_storage_control::instance(); }
} // namespace

std::int16_t sto_below(kel_obj* o) {
    o->update_layout();
    return static_cast<std::int16_t>(o->get_y2() + 20);
}

std::int16_t sto_right_of(kel_obj* o) {
    o->update_layout();
    return static_cast<std::int16_t>(o->get_x2() + 20);
}

kel_btn* sto_button(kel_obj* parent, const char* text, std::int16_t min_width) {
    auto* b = new kel_btn(parent);
    b->set_text(text);
    const std::int16_t w = b->get_text_width();
    b->set_img_width(w > min_width ? w : min_width);
    return b;
}

kel_sto_choice::kel_sto_choice(kel_obj* parent, const char* caption, const std::vector<const char*>& options,
                               const sto_byte_cell& cell, bool notify)
    : kel_one_check_box(parent, caption, static_cast<int>(options.size()), options.data(), 0, 0), cell_(cell),
      notify_(notify) {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_sto_choice::on_changed);
    add_event(get_event_update(), this, &kel_sto_choice::on_update);
    (sc().*cell_.bind)(this);
    show_cell();
}

void kel_sto_choice::show_cell() { set_selected((sc().*cell_.get)()); }

void kel_sto_choice::on_changed(kas_event_t*) {
    (sc().*cell_.set)(static_cast<std::uint8_t>(get_selected()), notify_);
    if (changed)
        changed();
}

kel_sto_switch::kel_sto_switch(kel_obj* parent, const char* caption, const sto_byte_cell& cell)
    : kel_switch(parent, caption, 0), cell_(cell) {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_sto_switch::on_changed);
    add_event(get_event_update(), this, &kel_sto_switch::on_update);
    (sc().*cell_.bind)(this);
    show_cell();
}

void kel_sto_switch::show_cell() { set_checked((sc().*cell_.get)() != 0); }

void kel_sto_switch::on_changed(kas_event_t*) { (sc().*cell_.set)(is_checked() ? 1 : 0, false); }

kel_sto_path_box::kel_sto_path_box(kel_obj* parent, const char* caption, std::uint32_t filter,
                                   const sto_text_cell& cell)
    : kel_path_box(parent, caption, kPathWidth, filter, 0), cell_(cell) {
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_sto_path_box::on_changed);
    add_event(get_event_update(), this, &kel_sto_path_box::on_update);
    (sc().*cell_.bind)(this);
    show_cell();
}

void kel_sto_path_box::show_cell() {
    char text[kTextCell] = "";
    (sc().*cell_.get)(text, sizeof text);
    set_text(text);
}

void kel_sto_path_box::on_changed(kas_event_t*) {
    const std::string shown = get_path();
    (sc().*cell_.set)(shown.c_str(), kTextCell - 1, true);
}

kel_sto_name_box::kel_sto_name_box(kel_obj* parent, const char* caption, const sto_text_cell& cell)
    : kel_label_box(parent, caption, kPathWidth, 0), cell_(cell) {
    add_event(get_event_keyboard(), this, &kel_sto_name_box::on_typed);
    add_event(get_event_update(), this, &kel_sto_name_box::on_update);
    (sc().*cell_.bind)(this);
    show_cell();
}

void kel_sto_name_box::show_cell() {
    char text[kTextCell] = "";
    (sc().*cell_.get)(text, sizeof text);
    set_text(text);
}

void kel_sto_name_box::on_typed(kas_event_t*) {
    const char* typed = get_text();
    const std::string name = typed ? typed : "";
    // The name becomes part of a path when a save runs: refused here, it never reaches the cell.
    if (const int p = check_base_name(name)) {
        show_prompt(p, 2, 6, 5);
        show_cell();
        return;
    }
    (sc().*cell_.set)(name.c_str(), kTextCell - 1, true);
}
