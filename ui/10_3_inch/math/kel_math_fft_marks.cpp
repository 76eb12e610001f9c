// The traces-and-markers tab of the FFT page.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "usr_lib/Assistant.h"
#include "plugins/math/FFTControl.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/math/kel_math_fft.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_tabview.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/math/math_page_texts.h"

namespace {
constexpr std::int16_t kUnitV = 3, kUnitDb = 4;
constexpr int kNumberKeyboard = 7, kDbKeyboard = 10, kVoltKeyboard = 2;
constexpr int kPromptLimit = 49, kPromptSourceOff = 53;
constexpr int kAverageMin = 2, kAverageMax = 8192, kMarksMax = 10, kMarksMin = 1;
constexpr float kDbMin = -60, kDbMax = 100, kVoltMin = 0.001f, kVoltMax = 100000;

void limit_prompt() { show_prompt(kPromptLimit, 2, PROMPT_LEVEL_AUTO, 5); }

keyboard_limits record(int type, const char* title, double def, double max, double min) {
    keyboard_limits l;
    l.type = type;
    l.title = title;
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    return l;
}

int16_t below(kel_obj* o) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y2() + 13);
}

kel_drop_btn_title* trace_selector(kel_page* page, kel_obj* tab, int entry, uint32_t rgb) {
    const std::vector<const char*> opts = page_row_options(page, entry);
    auto* d = new kel_drop_btn_title(tab, page_row_caption(page, entry), static_cast<int>(opts.size()), opts.data(), 0,
                                     140, 0);
    if (kel_label* caption = d->get_title_label())
        caption->set_text_color(0xFF000000u | rgb);
    return d;
}
} // namespace

void kel_math_fft::build_marks_tab() {
    kel_obj* tab = tabview->get_tab(1);
    tab->update_layout();
    const int16_t w1 = tab->get_width();
    const uint32_t upd = get_event_update();

    trace_normal = trace_selector(this, tab, 16, 0xC70000);
    trace_normal->set_pos(10, 10);
    fft->bind_fft_trace_normal(channel, trace_normal);
    trace_normal->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_trace_normal);
    trace_normal->add_event(upd, this, &kel_math_fft::cb_trace_normal_update);

    trace_average = trace_selector(this, tab, 17, 0x0066CC);
    trace_average->set_pos(10, below(trace_normal));
    fft->bind_fft_trace_average(channel, trace_average);
    trace_average->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_trace_average);
    trace_average->add_event(upd, this, &kel_math_fft::cb_trace_average_update);

    trace_maxhold = trace_selector(this, tab, 18, 0xFFF200);
    trace_maxhold->set_pos(10, below(trace_average));
    fft->bind_fft_trace_maxhold(channel, trace_maxhold);
    trace_maxhold->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_trace_maxhold);
    trace_maxhold->add_event(upd, this, &kel_math_fft::cb_trace_maxhold_update);

    trace_minhold = trace_selector(this, tab, 19, 0x01F801);
    trace_minhold->set_pos(10, below(trace_maxhold));
    fft->bind_fft_trace_minhold(channel, trace_minhold);
    trace_minhold->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_trace_minhold);
    trace_minhold->add_event(upd, this, &kel_math_fft::cb_trace_minhold_update);

    average_count = new kel_knob_box(tab, page_row_caption(this, 20), 0);
    average_count->set_pos(10, below(trace_minhold));
    fft->bind_fft_trace_average_num(channel, average_count);
    average_count->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_average_knob);
    average_count->add_event(get_event_keyboard(), this, &kel_math_fft::cb_average_input);
    average_count->add_event(upd, this, &kel_math_fft::cb_average_update);
    average_count->enable_keyboard_input(
        record(kNumberKeyboard, page_row_caption(this, 20), kAverageMin, kAverageMax, kAverageMin), text_buf, 20);

    std::vector<const char*> opts = page_row_options(this, 21);
    mark_trace = new kel_drop_btn_title(tab, page_row_caption(this, 21), static_cast<int>(opts.size()), opts.data(), 0,
                                        140, 0);
    mark_trace->set_pos(static_cast<int16_t>(w1 / 2), 10);
    fft->bind_fft_mark_trace_sel(channel, mark_trace);
    fft->bind_fft_trace_average(channel, mark_trace);
    fft->bind_fft_trace_maxhold(channel, mark_trace);
    fft->bind_fft_trace_minhold(channel, mark_trace);
    mark_trace->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_mark_trace);
    mark_trace->add_event(upd, this, &kel_math_fft::cb_mark_trace_update);

    opts = page_row_options(this, 22);
    mark_type = new kel_drop_btn_title(tab, page_row_caption(this, 22), static_cast<int>(opts.size()), opts.data(), 0,
                                       140, 0);
    mark_type->set_pos(static_cast<int16_t>(w1 / 2), below(mark_trace));
    fft->bind_fft_mark_trace_type(channel, mark_type);
    mark_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_mark_type);
    mark_type->add_event(upd, this, &kel_math_fft::cb_mark_type_update);

    refresh_btn = new kel_btn(tab);
    refresh_btn->set_text(page_row_caption(this, 23));
    refresh_btn->set_img_width(static_cast<int16_t>(refresh_btn->get_text_width() + 20));
    mark_type->update_layout();
    refresh_btn->set_pos(static_cast<int16_t>(mark_type->get_x() + 260), mark_type->get_y());
    refresh_btn->add_event(LV_EVENT_CLICKED, this, &kel_math_fft::cb_refresh);

    mark_count = new kel_knob_box(tab, page_row_caption(this, 24), 0);
    mark_count->set_pos(static_cast<int16_t>(w1 / 2), below(mark_type));
    fft->bind_fft_mark_count(channel, mark_count);
    mark_count->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_mark_count_knob);
    mark_count->add_event(get_event_keyboard(), this, &kel_math_fft::cb_mark_count_input);
    mark_count->add_event(upd, this, &kel_math_fft::cb_mark_count_update);
    mark_count->enable_keyboard_input(record(kNumberKeyboard, page_row_caption(this, 24), 5, kMarksMax, kMarksMin),
                                      text_buf, 20);

    threshold = new kel_knob_box(tab, page_row_caption(this, 25), 0);
    threshold->set_pos(static_cast<int16_t>(w1 / 2), below(mark_count));
    fft->bind_fft_mark_threshold(channel, threshold);
    fft->bind_fft_unit(channel, threshold);
    threshold->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_threshold_knob);
    threshold->add_event(get_event_keyboard(), this, &kel_math_fft::cb_threshold_input);
    threshold->add_event(upd, this, &kel_math_fft::cb_threshold_update);
    threshold->enable_keyboard_input(record(kDbKeyboard, page_row_caption(this, 25), 0, kDbMax, kDbMin), text_buf, 20);

    mark_list = new kel_switch(tab, page_row_caption(this, 26), 0);
    mark_list->set_pos(static_cast<int16_t>(w1 / 2), below(threshold));
    fft->bind_fft_mark_list(channel, mark_list);
    mark_list->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_fft::cb_fft_mark_trace_list);
    mark_list->add_event(upd, this, &kel_math_fft::fft_mark_trace_list_cb);

    // Initial states.
    trace_normal->set_selected(fft->get_fft_trace_normal(channel));
    trace_average->set_selected(fft->get_fft_trace_average(channel));
    trace_maxhold->set_selected(fft->get_fft_trace_maxhold(channel));
    trace_minhold->set_selected(fft->get_fft_trace_minhold(channel));
    mark_trace->set_selected(fft->get_fft_mark_trace_sel(channel));
    mark_type->set_selected(fft->get_fft_mark_trace_type(channel));
    std::snprintf(text_buf, 50, "%d", fft->get_fft_trace_average_num(channel));
    average_count->set_text(text_buf);
    average_count->set_hidden(fft->get_fft_trace_average(channel) == 0);
    update_mark_trace_items();
    const int type = fft->get_fft_mark_trace_type(channel);
    refresh_btn->set_hidden(type != 2);
    std::snprintf(text_buf, 50, "%d", fft->get_fft_mark_count(channel));
    mark_count->set_text(text_buf);
    threshold->set_hidden(type != 1);
    set_threshold_text(50);
    update_threshold_limits();
    mark_list->set_checked(fft->get_fft_mark_list(channel) != 0);
}

// ---- traces ----------------------------------------------------------------------------------

void kel_math_fft::cb_trace_normal(kas_event_t*) {
    fft->set_fft_trace_normal(channel, trace_normal->get_selected(), true);
}
void kel_math_fft::cb_trace_normal_update(kas_event_t*) { trace_normal->set_selected(fft->get_fft_trace_normal(channel)); }
void kel_math_fft::cb_trace_average(kas_event_t*) {
    fft->set_fft_trace_average(channel, trace_average->get_selected(), true);
}
void kel_math_fft::cb_trace_average_update(kas_event_t*) {
    const int v = fft->get_fft_trace_average(channel);
    trace_average->set_selected(v);
    average_count->set_hidden(v == 0);
}
void kel_math_fft::cb_trace_maxhold(kas_event_t*) {
    fft->set_fft_trace_maxhold(channel, trace_maxhold->get_selected(), true);
}
void kel_math_fft::cb_trace_maxhold_update(kas_event_t*) {
    trace_maxhold->set_selected(fft->get_fft_trace_maxhold(channel));
}
void kel_math_fft::cb_trace_minhold(kas_event_t*) {
    fft->set_fft_trace_minhold(channel, trace_minhold->get_selected(), true);
}
void kel_math_fft::cb_trace_minhold_update(kas_event_t*) {
    trace_minhold->set_selected(fft->get_fft_trace_minhold(channel));
}

void kel_math_fft::cb_average_knob(kas_event_t*) {
    int n = fft->get_fft_trace_average_num(channel) + knob_step(average_count);
    if (n <= kAverageMin) {
        limit_prompt();
        n = kAverageMin;
    } else if (n > kAverageMax - 1) {
        limit_prompt();
        n = kAverageMax;
    }
    fft->set_fft_trace_average_num(channel, n, false);
    std::snprintf(text_buf, 50, "%d", n);
    average_count->set_text(text_buf);
}

void kel_math_fft::cb_average_input(kas_event_t*) {
    int n = static_cast<int>(typed_value(UNIT_NONE));
    if (n <= 1) {
        limit_prompt();
        n = kAverageMin;
    } else if (n > kAverageMax) {
        limit_prompt();
        n = kAverageMax;
    }
    std::snprintf(text_buf, 50, "%d", n);
    average_count->set_text(text_buf);
    fft->set_fft_trace_average_num(channel, n, true);
}

void kel_math_fft::cb_average_update(kas_event_t*) {
    std::snprintf(text_buf, 50, "%d", fft->get_fft_trace_average_num(channel));
    average_count->set_text(text_buf);
}

// ---- marks -----------------------------------------------------------------------------------

void kel_math_fft::cb_mark_trace(kas_event_t*) {
    fft->set_fft_mark_trace_sel(channel, mark_trace->get_selected(), true);
}

void kel_math_fft::cb_mark_trace_update(kas_event_t*) {
    mark_trace->set_selected(fft->get_fft_mark_trace_sel(channel));
    update_mark_trace_items();
}

void kel_math_fft::update_mark_trace_items() {
    const bool off[4] = {false, fft->get_fft_trace_average(channel) == 0, fft->get_fft_trace_maxhold(channel) == 0,
                         fft->get_fft_trace_minhold(channel) == 0};
    for (int i = 0; i < 4 && i < mark_trace->get_count(); ++i)
        mark_trace->set_list_disabled(i, off[i]);
    const int sel = mark_trace->get_selected();
    if (sel >= 0 && sel < 4 && off[sel]) {
        mark_trace->set_selected(0);
        fft->set_fft_mark_trace_sel(channel, 0, false);
    }
}

void kel_math_fft::apply_mark_type() {
    if (!mark_type)
        return;
    const int t = mark_type->get_selected();
    fft->set_fft_mark_trace_type(channel, t, true);
    if (t == 2)
        fft->refresh_fft(channel);
}

void kel_math_fft::cb_mark_type_update(kas_event_t*) {
    if (!threshold)
        return;
    const int m = fft->get_fft_mark_trace_type(channel);
    if (m == 2) {
        fft->set_fft_mark_list(channel, 0, true);
        mark_list->set_checked(false);
        close_list.request();
        threshold->set_hidden(true);
        refresh_btn->set_hidden(false);
    } else {
        threshold->set_hidden(m != 1);
        refresh_btn->set_hidden(true);
    }
    mark_type->set_selected(m);
}

void kel_math_fft::cb_refresh(kas_event_t*) { fft->refresh_fft(channel); }

void kel_math_fft::cb_mark_count_knob(kas_event_t*) {
    int n = fft->get_fft_mark_count(channel) + knob_step(mark_count);
    if (n > kMarksMax - 1) {
        limit_prompt();
        n = kMarksMax;
    } else if (n <= kMarksMin) {
        limit_prompt();
        n = kMarksMin;
    }
    fft->set_fft_mark_count(channel, n, false);
    std::snprintf(text_buf, 50, "%d", n);
    mark_count->set_text(text_buf);
}

void kel_math_fft::cb_mark_count_input(kas_event_t*) {
    int n = static_cast<int>(typed_value(UNIT_NONE));
    if (n > kMarksMax - 1) {
        limit_prompt();
        n = kMarksMax;
    } else if (n <= kMarksMin) {
        limit_prompt();
        n = kMarksMin;
    }
    std::snprintf(text_buf, 50, "%d", n);
    mark_count->set_text(text_buf);
    fft->set_fft_mark_count(channel, n, false);
}

void kel_math_fft::cb_mark_count_update(kas_event_t*) {
    std::snprintf(text_buf, 50, "%d", fft->get_fft_mark_count(channel));
    mark_count->set_text(text_buf);
}

void kel_math_fft::set_threshold_text(int size) {
    const bool db = fft->get_fft_unit(channel) == 0;
    format_value_text(text_buf, size, fft->get_fft_mark_threshold(channel), db ? kUnitDb : kUnitV, 0, true);
    threshold->set_text(text_buf);
}

void kel_math_fft::update_threshold_limits() {
    if (fft->get_fft_unit(channel) == 0)
        threshold->set_input_limits(record(kDbKeyboard, nullptr, 0, kDbMax, kDbMin));
    else
        threshold->set_input_limits(record(kVoltKeyboard, nullptr, 0, kVoltMax, kVoltMin));
}

void kel_math_fft::cb_threshold_knob(kas_event_t*) {
    float step = fft->get_fft_scale_step(channel);
    const float t = fft->get_fft_mark_threshold(channel);
    if (t > 1000)
        step = 1 + step / 2;
    float n = t + static_cast<float>(knob_step(threshold)) * step;
    const bool db = fft->get_fft_unit(channel) == 0;
    const float lo = db ? kDbMin : kVoltMin, hi = db ? kDbMax : kVoltMax;
    if (n < lo || n > hi) {
        limit_prompt();
        n = std::clamp(n, lo, hi);
    }
    fft->set_fft_mark_threshold(channel, true, n);
    set_threshold_text(50);
}

void kel_math_fft::cb_threshold_input(kas_event_t*) {
    const bool db = fft->get_fft_unit(channel) == 0;
    const float n = static_cast<float>(typed_value(db ? kUnitDb : kUnitV));
    fft->set_fft_mark_threshold(channel, false, n);
    set_threshold_text(50);
}

void kel_math_fft::cb_threshold_update(kas_event_t*) {
    float t = fft->get_fft_mark_threshold(channel);
    if (fft->get_fft_unit(channel) != 0)
        t = std::clamp(t, kVoltMin, kVoltMax);
    else
        t = std::clamp(t, kDbMin, kDbMax);
    fft->set_fft_mark_threshold(channel, false, t);
    set_threshold_text(20);
    update_threshold_limits();
}

void kel_math_fft::cb_fft_mark_trace_list(kas_event_t*) {
    YControl* y = get_y_controller();
    auto active = [y](int id) {
        YModel* m = y ? y->get_model(id) : nullptr;
        return m && m->get_active();
    };
    bool request = mark_list->is_checked();
    if (request && !active(channel)) {
        show_prompt(kPromptSourceOff, 2, PROMPT_LEVEL_AUTO, 5);
        request = false;
    }
    const int src = fft->get_fft_src(channel);
    if (src <= 15 && active(src)) {
        fft->set_fft_mark_list(channel, request ? 1 : 0, true);
        if (request && fft->get_fft_mark_trace_type(channel) == 2) {
            fft->set_fft_mark_trace_type(channel, 0, true);
            mark_type->set_selected(0);
        }
    } else {
        show_prompt(kPromptSourceOff, 2, PROMPT_LEVEL_AUTO, 5);
        fft->set_fft_mark_list(channel, 0, true);
    }
    mark_list->set_checked(fft->get_fft_mark_list(channel) != 0);
}

void kel_math_fft::fft_mark_trace_list_cb(kas_event_t*) {
    const int m = fft->get_fft_mark_list(channel);
    mark_list->set_checked(m != 0);
    if (m == 0)
        close_list.request();
}
