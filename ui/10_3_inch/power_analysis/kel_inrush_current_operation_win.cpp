#include "ui/10_3_inch/power_analysis/kel_inrush_current_operation_win.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kStepButtonWidth = 100;
kel_inrush_current_operation_win* g_window = nullptr;
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }
} // namespace

kel_inrush_current_operation_win* kel_inrush_current_operation_win::instance() { return g_window; }

void kel_inrush_current_operation_win::close_instance() {
    kel_inrush_current_operation_win* w = g_window;
    g_window = nullptr;
    if (w)
        w->close();
}

kel_inrush_current_operation_win::kel_inrush_current_operation_win()
    : kel_window(gScreen(), 36, "INRUSH_CURRENT_OP_WIN", true, true, false) {
    g_window = this;
    enable_title_drag();
    set_size(kWidth, kHeight);
    center();
    set_exclude(5, false);
    build();
}

kel_inrush_current_operation_win::~kel_inrush_current_operation_win() {
    close_step_.cancel();
    if (g_window == this)
        g_window = nullptr;
}

void kel_inrush_current_operation_win::build() {
    const int n = fill_options(0);
    steps[0] = n >= 1 && option_texts[0] ? option_texts[0] : "";
    steps[1] = n >= 2 && option_texts[1] ? option_texts[1] : "";
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    step_label = new kel_label(bg, 20, "");
    if (step_label->obj) {
        lv_label_set_long_mode(step_label->obj, LV_LABEL_LONG_CLIP);
        lv_obj_align(step_label->obj, LV_ALIGN_TOP_MID, 0, 40);
    }
    next_btn = pa_text_button(bg, row_text(1), kStepButtonWidth);
    next_btn->set_img_width(kStepButtonWidth);
    if (next_btn->obj)
        lv_obj_align(next_btn->obj, LV_ALIGN_BOTTOM_LEFT, 50, -20);
    next_btn->add_event(LV_EVENT_CLICKED, this, &kel_inrush_current_operation_win::on_next);
    cancel_btn = pa_text_button(bg, row_text(2), kStepButtonWidth);
    cancel_btn->set_img_width(kStepButtonWidth);
    if (cancel_btn->obj)
        lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -50, -20);
    cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_inrush_current_operation_win::on_cancel);
    control().bind_cell("inrush_op_steps", this);
    add_event(get_event_update(), this, &kel_inrush_current_operation_win::on_update);
    add_event(LV_EVENT_DELETE, this, &kel_inrush_current_operation_win::on_deleted);
    update_step();
}

// Closed by hand, the window only forgets itself: the step stays, so at step 0 the monitor
// opens it again at its next pass.
void kel_inrush_current_operation_win::on_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
}

void kel_inrush_current_operation_win::update_step() {
    const std::int8_t step = control().get_inrush_op_steps();
    if (step == 0 || step == 1) {
        step_label->set_text(steps[step].c_str());
        kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
        const int limit = bg->get_width() - 40;
        const int tw = step_label->get_text_width();
        step_label->set_width(static_cast<int16_t>(tw < limit ? tw : limit));
        if (step_label->obj)
            lv_obj_align(step_label->obj, LV_ALIGN_TOP_MID, 0, 40);
    } else if (step == -2) {
        close_step_.request();
    }
}

void kel_inrush_current_operation_win::on_next(kas_event_t*) { control().set_inrush_op_steps(-1, true); }

void kel_inrush_current_operation_win::on_cancel(kas_event_t*) { control().set_inrush_op_steps(-2, true); }

void sync_inrush_op_window() {
    const std::int8_t step = control().get_inrush_op_steps();
    if (step == 0 && !g_window)
        new kel_inrush_current_operation_win();
    else if (step == -2 && g_window)
        kel_inrush_current_operation_win::close_instance();
}
