#include "ui/10_3_inch/math/kel_math_filter.h"

#include <cstring>
#include <vector>

#include "usr_lib/Assistant.h"
#include "plugins/math/MathControl.h"
#include "ui/10_3_inch/channel/kel_ch_scale.h"
#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "toolkit/lvgl.h"

namespace {
constexpr std::int16_t kUnitHz = 2;
constexpr int kFreqKeyboard = 1;

int16_t below(kel_obj* o, int gap) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y2() + gap);
}

// The cut-off ranges of the filter's Nyquist frequency N: lower N/100..98N/100, upper
// 2N/100..99N/100; the keyboard's default is the minimum.
void limits_for(int which, keyboard_limits* l) {
    MathControl* mc = get_math_controller();
    double max = 0, min = 0;
    if (mc) {
        if (which == 0)
            mc->get_filter_low_range(&max, &min);
        else
            mc->get_filter_high_range(&max, &min);
    }
    l->type = kFreqKeyboard;
    l->def_value = min;
    l->max_value = max;
    l->min_value = min;
}
} // namespace

kel_math_filter::kel_math_filter(kel_obj* parent, uint8_t ch) : kel_page(parent, "MATH_FILTER"), channel(ch) {
    MathControl* mc = get_math_controller();
    if (parent && parent->obj) {
        lv_obj_update_layout(parent->obj);
        set_width(parent->get_width());
    }
    if (!mc)
        return;
    const int16_t w = get_width();
    const uint32_t upd = get_event_update();
    std::vector<const char*> opts = page_row_options(this, 0);
    filter_type =
        new kel_drop_btn_title(this, page_row_caption(this, 0), static_cast<int>(opts.size()), opts.data(), 0, 160, 0);
    filter_type->set_pos(10, 0);
    filter_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_filter::on_type);
    filter_type->add_event(upd, this, &kel_math_filter::on_type_update);
    mc->bind_filter_type(ch, filter_type);

    opts = page_row_options(this, 1);
    source = new kel_drop_btn_title(this, page_row_caption(this, 1), static_cast<int>(opts.size()), opts.data(), 0, 160, 0);
    source->set_pos(static_cast<int16_t>(w / 2), 0);
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_filter::on_source);
    source->add_event(upd, this, &kel_math_filter::on_source_update);
    mc->bind_src1(ch, source);

    low = new kel_knob_box(this, page_row_caption(this, 2), 0);
    low->set_edit_width(160);
    low->set_pos(10, below(source, 10));
    low->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_filter::on_low_knob);
    low->add_event(get_event_keyboard(), this, &kel_math_filter::on_low_typed);
    low->add_event(upd, this, &kel_math_filter::on_low_update);
    mc->bind_filter_freq_low(ch, low);
    limits_for(0, &low_limits);
    low_limits.title = page_row_caption(this, 2);
    low->enable_keyboard_input(low_limits, text_buf, 30);

    high = new kel_knob_box(this, page_row_caption(this, 3), 0);
    high->set_edit_width(160);
    high->set_pos(static_cast<int16_t>(w / 2), low->get_y());
    high->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_filter::on_high_knob);
    high->add_event(get_event_keyboard(), this, &kel_math_filter::on_high_typed);
    high->add_event(upd, this, &kel_math_filter::on_high_update);
    mc->bind_filter_freq_high(ch, high);
    limits_for(1, &high_limits);
    high_limits.title = page_row_caption(this, 3);
    high->enable_keyboard_input(high_limits, text_buf, 30);

    scale = new kel_ch_scale_math(this, page_row_caption(this, 4), ch, 0);
    scale->set_pos(10, below(low, 10));
    position = new kel_ch_zero_pos_math(this, page_row_caption(this, 5), ch, 0);
    position->set_pos(10, below(scale, 10));

    refresh_type();
    on_source_update(nullptr);
    refresh_low();
    refresh_high();
}

void kel_math_filter::refresh_type() {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    const int t = mc->get_filter_type(channel);
    filter_type->set_selected(t);
    low->set_hidden(t == 0);
    high->set_hidden(t == 1);
}

void kel_math_filter::on_type(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_filter_type(channel, filter_type->get_selected(), true);
}

void kel_math_filter::on_source(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_src1(channel, source->get_selected(), true);
}

void kel_math_filter::on_source_update(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        source->set_selected(mc->get_src1(channel));
}

void kel_math_filter::step(kel_knob_box* box, int which) {
    const uint8_t state = box->get_event_value();
    if (state != kel_knob_box::kStepUp && state != kel_knob_box::kStepDown)
        return;
    if (MathControl* mc = get_math_controller())
        mc->step_filter_coeff(channel, state == kel_knob_box::kStepUp ? 1 : -1, which, true);
}

void kel_math_filter::typed(int which) {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    Assistant a;
    a.set_value(0, kUnitHz, MULTIPLE_UNITY);
    mc->set_filter_freq(channel, which, true, a.parse_value(text_buf, static_cast<int>(std::strlen(text_buf))));
}

namespace {
void show_cut_off(kel_knob_box* box, double hz) {
    char text[20] = {};
    Assistant a;
    a.set_value(hz, kUnitHz, MULTIPLE_UNITY);
    a.LogicValueToStr(text, sizeof text, 3, 4, false);
    box->set_text(text);
}
} // namespace

void kel_math_filter::refresh_low() {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    show_cut_off(low, mc->get_filter_freq_low(channel));
    limits_for(0, &low_limits);
    low_limits.title = nullptr;
    low->set_input_limits(low_limits);
}

void kel_math_filter::refresh_high() {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    show_cut_off(high, mc->get_filter_freq_high(channel));
    limits_for(1, &high_limits);
    high_limits.title = nullptr;
    high->set_input_limits(high_limits);
}
