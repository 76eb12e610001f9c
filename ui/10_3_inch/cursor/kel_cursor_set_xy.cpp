#include "ui/10_3_inch/cursor/kel_cursor_set_xy.h"

#include "ui/10_3_inch/cursor/cursor_type_group.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

kel_cursor_set_xy::kel_cursor_set_xy(kel_obj* parent, const char* page_name) : kel_page(parent, page_name) {
    type = new_cursor_type_group(this, 160);
    type->set_btn_hidden(1);
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_cursor_set_xy::on_type_changed);
    if (kel_cursor_model* m = kel_cursor_control::instance().model())
        m->cursor_type->bind(type);
    type->add_event(get_event_update(), this, &kel_cursor_set_xy::on_type_update);
    on_type_update(nullptr);
}

void kel_cursor_set_xy::on_type_changed(kas_event_t*) {
    kel_cursor_control::instance().set_type(static_cast<std::uint8_t>(type->get_selected()), true);
}

void kel_cursor_set_xy::on_type_update(kas_event_t*) { type->set_selected(kel_cursor_control::instance().get_type()); }
