#include "ui/10_3_inch/math/kel_math_advance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plugins/math/MathControl.h"
#include "plugins/math/MathModel.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/channel/kel_ch_scale.h"
#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/channel/kel_exp_unit.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_line_edit.h"
#include "widgets/kel_line_edit_box.h"
#include "ui/10_3_inch/math/kel_math_adv_edit.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kTap = 2;
}

kel_math_advance::kel_math_advance(kel_obj* parent, uint8_t ch) : kel_page(parent, "MATH_ADVANCE"), channel(ch) {
    DEBUG_PRINT("_ch_id = %d..\r\n", ch);
    if (parent && parent->obj) {
        lv_obj_update_layout(parent->obj);
        set_width(parent->get_width());
    }
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    const uint32_t upd = get_event_update();
    expression = new kel_line_edit_box(this, page_row_caption(this, 0), 520, 0);
    expression->set_pos(10, 10);
    expression->set_led_enable(false);
    if (expression->edit)
        expression->edit->add_event(get_event_gesture(), this, &kel_math_advance::cb_exp_gesture);
    expression->add_event(get_event_keyboard(), this, &kel_math_advance::cb_edit_end);
    expression->add_event(upd, this, &kel_math_advance::update_exp);
    // The settings window replaces this page on a type or channel change, whoever makes it,
    // while an editor opened here may still be up: it goes with the box it writes to.
    expression->add_event(LV_EVENT_DELETE, this, &kel_math_advance::cb_expression_deleted);
    if (MathModel* m = mc->model(ch))
        m->bind(MathCell::expression, expression);

    edit_btn = new kel_btn(this);
    edit_btn->set_text(page_row_caption(this, 1));
    edit_btn->set_img_width(static_cast<int16_t>(edit_btn->get_text_width() + 20));
    expression->update_layout();
    edit_btn->set_pos(static_cast<int16_t>(expression->get_x2() + 20), 10);
    edit_btn->add_event(LV_EVENT_CLICKED, this, &kel_math_advance::cb_edit_click);

    edit_btn->update_layout();
    scale = new kel_ch_scale_math(this, page_row_caption(this, 2), ch, 0);
    scale->set_pos(10, static_cast<int16_t>(std::max(edit_btn->get_y2(), expression->get_y2()) + 10));
    scale->update_layout();
    offset = new kel_ch_zero_pos_math(this, page_row_caption(this, 3), ch, 0);
    offset->set_pos(10, static_cast<int16_t>(scale->get_y2() + 10));
    offset->update_layout();
    unit = new kel_exp_unit(this, page_row_caption(this, 4), 160, 0, ch);
    unit->set_pos(10, static_cast<int16_t>(offset->get_y2() + 10));
    unit->update_layout();

    const std::vector<const char*> opts = page_row_options(this, 5);
    range = new kel_one_check_box(this, page_row_caption(this, 5), static_cast<int>(opts.size()), opts.data(), 0, 0);
    range->set_pos(10, static_cast<int16_t>(unit->get_y2() + 10));
    range->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_advance::cb_range_changed);
    range->add_event(upd, this, &kel_math_advance::cb_range_update);
    mc->bind_advance_range(ch, range);
    update_exp();
    update_range();
}

void kel_math_advance::open_editor() {
    std::memset(edit_buf, 0, sizeof edit_buf);
    auto* editor = new kel_math_adv_edit(gScreen(), channel, edit_buf);
    editor->set_target(expression);
}

void kel_math_advance::cb_edit_end(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_expression(channel, edit_buf, sizeof edit_buf, true);
    DEBUG_PRINT("The expression editing is complete and the syntax is correct. Add your code here\r\n");
}

void kel_math_advance::cb_expression_deleted(kas_event_t*) { kel_math_adv_edit::close_for_target(expression); }

void kel_math_advance::update_exp(kas_event_t*) {
    char text[101] = {};
    if (MathControl* mc = get_math_controller())
        mc->get_expression(channel, text, 100);
    DEBUG_PRINT("exp = %s\r\n", text);
    expression->set_text(text);
}

void kel_math_advance::cb_exp_gesture(kas_event_t* e) {
    if (gesture_kind(e) == kTap)
        open_editor();
}

void kel_math_advance::cb_range_changed(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_advance_range(channel, range->get_selected(), true);
}

void kel_math_advance::update_range() {
    if (MathControl* mc = get_math_controller())
        range->set_selected(mc->get_advance_range(channel));
}
