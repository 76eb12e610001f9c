#include "ui/10_3_inch/power_analysis/kel_turn_on_off_op_win.h"

#include <algorithm>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kWidth = 450, kHeight = 200, kButtonWidth = 100;
constexpr uint8_t kExcludeLevel = 5;

std::vector<kel_turn_on_off_op_win*>& windows() {
    static std::vector<kel_turn_on_off_op_win*> v;
    return v;
}
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

void forget(kel_turn_on_off_op_win* w) {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}
} // namespace

const std::vector<kel_turn_on_off_op_win*>& kel_turn_on_off_op_win::open_windows() { return windows(); }

// The cell is a signed byte: the end step reads -2 (the 254 of the unsigned view).
void kel_turn_on_off_op_win::sync_with_step() {
    const std::int8_t step = control().get_turn_onoff_op_steps();
    if (step == 0 || step == 1) {
        if (windows().empty())
            new kel_turn_on_off_op_win(gScreen());
        return;
    }
    if (step != kStepEnd)
        return;
    auto& v = windows();
    while (!v.empty()) {
        kel_turn_on_off_op_win* w = v.back();
        v.pop_back();
        w->close();
    }
}

kel_turn_on_off_op_win::kel_turn_on_off_op_win(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "TURNONOFF_OP_WIN", true, false, false) {
    set_size(kWidth, kHeight);
    center();
    enable_title_drag();
    set_exclude(kExcludeLevel, false);
    windows().push_back(this);
    add_event(LV_EVENT_DELETE, this, &kel_turn_on_off_op_win::on_deleted);

    const int n = fill_options(0);
    for (int i = 0; i < 2; ++i)
        messages[i] = i < n && option_texts[i] ? option_texts[i] : "menu error";

    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    label = new kel_label(bg, 20, "");
    if (lv_obj_t* o = label->obj) {
        lv_label_set_long_mode(o, LV_LABEL_LONG_WRAP);
        lv_obj_set_style_text_align(o, LV_TEXT_ALIGN_CENTER, 0);
        lv_obj_align(o, LV_ALIGN_TOP_MID, 0, 40);
    }
    next_btn = pa_text_button(bg, row_text(1), kButtonWidth);
    cancel_btn = pa_text_button(bg, row_text(2), kButtonWidth);
    if (next_btn->obj)
        lv_obj_align(next_btn->obj, LV_ALIGN_BOTTOM_LEFT, 50, -20);
    if (cancel_btn->obj)
        lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -50, -20);
    next_btn->add_event(LV_EVENT_CLICKED, this, &kel_turn_on_off_op_win::on_next);
    cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_turn_on_off_op_win::on_cancel);

    label->add_event(get_event_update(), this, &kel_turn_on_off_op_win::on_update);
    control().bind_cell("turn_onoff_op_steps", label);
    show_step();
}

kel_turn_on_off_op_win::~kel_turn_on_off_op_win() { forget(this); }

void kel_turn_on_off_op_win::on_deleted(kas_event_t*) { forget(this); }
void kel_turn_on_off_op_win::forget_self() { forget(this); }

void kel_turn_on_off_op_win::on_update(kas_event_t*) {
    if (control().get_turn_onoff_op_steps() == kStepEnd) {
        close_step_.request();
        return;
    }
    show_step();
}

void kel_turn_on_off_op_win::show_step() {
    const std::int8_t step = control().get_turn_onoff_op_steps();
    if (step != 0 && step != 1)
        return;
    label->set_width(static_cast<int16_t>(kWidth - 40));
    label->set_text(messages[step]);
    if (label->obj)
        lv_obj_align(label->obj, LV_ALIGN_TOP_MID, 0, 40);
}

void kel_turn_on_off_op_win::on_next(kas_event_t*) { control().set_turn_onoff_op_steps(kStepNext, true); }
void kel_turn_on_off_op_win::on_cancel(kas_event_t*) { control().set_turn_onoff_op_steps(kStepEnd, true); }
