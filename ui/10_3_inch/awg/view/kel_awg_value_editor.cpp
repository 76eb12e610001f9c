#include "ui/10_3_inch/awg/view/kel_awg_value_editor.h"

#include "data/sys_param/DataCellBase.h"
#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_spinbox_copy.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

kel_awg_value_editor::kel_awg_value_editor(kel_obj* parent, uint8_t ch, const awg_value_spec& s)
    : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    set_size(330, 40);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    caption = awg_caption_button(this, s.caption, 0, 0);
    spin = new kel_spinbox_copy(this, 216, s.digits, s.highest, s.lowest, s.unit_group);
    spin->set_pos(114, 0);
    keyboard_limits l;
    l.type = s.keyboard_kind;
    l.title = get_awg_text(s.caption);
    l.def_value = s.def;
    l.max_value = s.max;
    l.min_value = s.min;
    spin->enable_keyboard_input(l, text, sizeof text);
    spin->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_value_editor::cb_value_change);
    spin->add_event(get_event_keyboard(), this, &kel_awg_value_editor::cb_keyboard);
    spin->add_event(get_event_update(), this, &kel_awg_value_editor::cb_update);
}

void kel_awg_value_editor::set_caption(const char* t) {
    if (caption)
        caption->set_text(t);
}

void kel_awg_value_editor::watch(DataCellBase* cell) {
    if (cell && spin)
        cell->bind(spin);
}

void kel_awg_value_editor::refresh() {
    const double v = cell_value();
    if (v != spin->get_value())
        spin->set_value_quiet(v);
}

void kel_awg_value_editor::cb_value_change(kas_event_t*) { apply(spin->get_value()); }
void kel_awg_value_editor::cb_keyboard(kas_event_t*) { apply(spin->get_input_value()); }
void kel_awg_value_editor::cb_update(kas_event_t*) { refresh(); }
