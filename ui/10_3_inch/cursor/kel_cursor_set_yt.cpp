#include "ui/10_3_inch/cursor/kel_cursor_set_yt.h"

#include "core/vertical/YControl.h"
#include "ui/10_3_inch/cursor/cursor_type_group.h"
#include "widgets/kel_checkbox.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

namespace {
const char* const kBoxCaptions[kel_cursor_set_yt::kBoxes] = {"C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4"};

YModel* channel_model(int id) {
    YControl* y = get_y_controller();
    return y ? y->get_model(id) : nullptr;
}
} // namespace

kel_cursor_set_yt::kel_cursor_set_yt(kel_obj* parent, const char* page_name) : kel_page(parent, page_name) {
    kel_cursor_control& c = kel_cursor_control::instance();
    type = new_cursor_type_group(this, 132);
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_cursor_set_yt::on_type_changed);
    if (c.model())
        c.model()->cursor_type->bind(type);
    type->add_event(get_event_update(), this, &kel_cursor_set_yt::on_type_update);
    type->update_layout();
    const int top = type->get_y2() + 20;
    for (int i = 0; i < kBoxes; ++i) {
        boxes[i] = new kel_checkbox(this, kBoxCaptions[i]);
        boxes[i]->set_pos((int16_t)((i % 4) * 120 + 20), (int16_t)(top + (i / 4) * 60));
        boxes[i]->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_cursor_set_yt::on_box_changed);
        if (YModel* m = channel_model(i))
            m->bind_active(boxes[i]);
        if (i == 0) {
            if (c.model())
                c.model()->cursor_channel_sel->bind(boxes[0]);
            boxes[0]->add_event(get_event_update(), this, &kel_cursor_set_yt::on_sel_update);
        } else {
            boxes[i]->add_event(get_event_update(), this, &kel_cursor_set_yt::on_active_update);
        }
    }
    on_type_update(nullptr);
    refresh_channels();
    refresh_channel_colors();
}

void kel_cursor_set_yt::on_type_changed(kas_event_t*) {
    kel_cursor_control::instance().set_type(static_cast<std::uint8_t>(type->get_selected()), true);
}

void kel_cursor_set_yt::on_type_update(kas_event_t*) { type->set_selected(kel_cursor_control::instance().get_type()); }

void kel_cursor_set_yt::on_box_changed(kas_event_t* e) {
    kel_obj* target = nullptr;
    lv_obj_t* t = lv_event_get_current_target(e);
    for (kel_checkbox* b : boxes)
        if (b && b->obj == t)
            target = b;
    for (int i = 0; i < kBoxes; ++i) {
        if (boxes[i] != target)
            continue;
        kel_cursor_control& c = kel_cursor_control::instance();
        std::uint32_t mask = c.get_channel_sel();
        if (boxes[i]->is_checked())
            mask |= 1u << i;
        else
            mask &= ~(1u << i);
        c.set_channel_sel(mask, true);
    }
}

void kel_cursor_set_yt::on_sel_update(kas_event_t*) {
    refresh_channels();
    refresh_channel_colors();
}

void kel_cursor_set_yt::refresh_channels() {
    const std::uint32_t mask = kel_cursor_control::instance().get_channel_sel();
    for (int i = 0; i < kBoxes; ++i)
        boxes[i]->set_checked((mask >> i) & 1u);
}

void kel_cursor_set_yt::refresh_channel_colors() {
    for (int i = 0; i < kBoxes; ++i) {
        YModel* m = channel_model(i);
        boxes[i]->set_text_color(m && m->get_active() ? kOnColour : kOffColour);
    }
}
