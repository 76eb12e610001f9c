#include "ui/10_3_inch/timing_analyze/kel_analyze_limit_page.h"

#include <algorithm>
#include <cmath>

#include "ui/10_3_inch/timing_analyze/analyze_box_value.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_level.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_time.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
constexpr double kMilli = 0.001;
constexpr int kHertzKeyboard = 1, kPercentKeyboard = 3;
constexpr uint16_t kPercentUnit = 10, kUnity = 4;
constexpr uint8_t kFrequencyFamily = 0, kCaptionAbove = 1;
constexpr int16_t kBoxWidth = 150;
} // namespace

kel_analyze_limit_page::kel_analyze_limit_page(kel_obj* parent, const char* menu_name, const analyze_limit_row* rows,
                                               int count)
    : kel_analyze_param_page(parent, menu_name), rows_(rows), boxes((size_t)count), limits((size_t)count),
      results((size_t)count) {
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    for (int i = 0; i < count; i++) {
        const analyze_limit_row& r = rows[i];
        const char* caption = page_row_caption(this, i);
        keyboard_limits& l = limits[(size_t)i];
        kel_widget_title* b = nullptr;
        switch (r.kind) {
        case analyze_limit_row::Level: b = new kel_analyze_level(this, caption, 0, r.def, r.min, r.max); break;
        case analyze_limit_row::Time: b = new kel_analyze_time(this, caption, 0, r.def, r.min, r.max); break;
        case analyze_limit_row::Frequency: {
            auto* f = new kel_spinbox_copy_title(this, caption, kBoxWidth, r.digits, r.max_bit, -3, kFrequencyFamily,
                                                 kCaptionAbove);
            l = keyboard_limits{kHertzKeyboard, caption, r.def, r.max, r.min};
            f->enable_keyboard_input(l, results[(size_t)i].data(), (uint8_t)results[(size_t)i].size());
            b = f;
            break;
        }
        case analyze_limit_row::Percent: {
            l = keyboard_limits{kPercentKeyboard, caption, r.def, r.max, r.min};
            auto* k = new kel_knob_box_unit(this, caption, &l, kPercentUnit, kUnity, kCaptionAbove);
            if (!r.own_width)
                k->set_edit_width(kBoxWidth);
            b = k;
            break;
        }
        case analyze_limit_row::Switch: b = new kel_switch(this, caption, 1); break;
        }
        boxes[(size_t)i] = b;
        r.bind(b);
        b->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_limit_page::cb_changed);
        if (r.kind != analyze_limit_row::Switch)
            b->add_event(get_event_keyboard(), this, &kel_analyze_limit_page::cb_changed);
        b->add_event(get_event_update(), this, &kel_analyze_limit_page::cb_update);
    }
}

int16_t kel_analyze_limit_page::place_row(std::initializer_list<int> items, int16_t x, int16_t y) {
    int16_t bottom = y;
    for (int i : items) {
        box(i)->set_pos(x, y);
        box(i)->update_layout();
        x = (int16_t)(box(i)->get_x2() + 10);
        bottom = std::max(bottom, box(i)->get_y2());
    }
    return bottom;
}

void kel_analyze_limit_page::fit_height() {
    int16_t bottom = 0;
    for (kel_widget_title* b : boxes) {
        b->update_layout();
        bottom = std::max(bottom, b->get_y2());
    }
    kel_obj* p = get_parent_obj();
    set_size(p ? (int16_t)(p->get_width() - 10) : 830, (int16_t)(bottom + 10));
}

int kel_analyze_limit_page::item_of(kas_event_t* e) const {
    lv_obj_t* t = lv_event_get_current_target(e);
    for (size_t i = 0; i < boxes.size(); i++)
        if (boxes[i] && boxes[i]->obj == t)
            return (int)i;
    return -1;
}

void kel_analyze_limit_page::cb_changed(kas_event_t* e) {
    const int i = item_of(e);
    if (i < 0)
        return;
    double v;
    switch (rows_[i].kind) {
    case analyze_limit_row::Switch: v = static_cast<kel_switch*>(box(i))->is_checked() ? 1 : 0; break;
    case analyze_limit_row::Percent: v = analyze_box_value(static_cast<kel_knob_box_unit*>(box(i)), e); break;
    default: v = analyze_box_value(static_cast<kel_spinbox_copy_title*>(box(i)), e);
    }
    apply(i, v);
}

void kel_analyze_limit_page::apply(int item, double v) {
    if (item >= 0 && item < item_count())
        rows_[item].set(rule(item, v));
}

void kel_analyze_limit_page::cb_update(kas_event_t* e) {
    const int i = item_of(e);
    if (i >= 0)
        on_update(i);
}

void kel_analyze_limit_page::show(int item) {
    const double v = value(item);
    switch (rows_[item].kind) {
    case analyze_limit_row::Switch: static_cast<kel_switch*>(box(item))->set_checked(v != 0); break;
    case analyze_limit_row::Percent: static_cast<kel_knob_box_unit*>(box(item))->set_value(v); break;
    default: static_cast<kel_spinbox_copy_title*>(box(item))->set_value(v);
    }
}

void kel_analyze_limit_page::update_all() {
    for (int i : {lv.level, lv.vih_max, lv.vih_min})
        if (i >= 0)
            on_update(i);
    for (int i = 0; i < item_count(); i++)
        if (i != lv.level && i != lv.vih_max && i != lv.vih_min)
            on_update(i);
}

double kel_analyze_limit_page::half_level() const { return std::round(value(lv.level) * 0.5 * 1000) / 1000; }

void kel_analyze_limit_page::set_box_range(int item, double max, double min) {
    switch (rows_[item].kind) {
    case analyze_limit_row::Level: static_cast<kel_analyze_level*>(box(item))->set_range(max, min); break;
    case analyze_limit_row::Time: static_cast<kel_analyze_time*>(box(item))->set_range(max, min); break;
    default: break;
    }
}

double kel_analyze_limit_page::level_rule(int item, double v) {
    if (lv.level < 0)
        return v;
    if (item == lv.level) {
        if (v > value(lv.vih_max) - kMilli)
            v = value(lv.vih_max) - kMilli;
        if (v < value(lv.vih_min) + kMilli) // crossed bounds: the lower one wins
            v = value(lv.vih_min) + kMilli;
    } else if (item == lv.vih_max) {
        v = std::max(v, value(lv.level) + kMilli);
    } else if (item == lv.vih_min) {
        v = std::max(std::min(v, value(lv.level) - kMilli), half_level());
    } else if (item == lv.vil_max) {
        v = std::min(v, half_level() - kMilli);
    }
    return v;
}

void kel_analyze_limit_page::level_update(int item) {
    if (lv.level >= 0 && item == lv.level) {
        const double level = value(lv.level), half = half_level();
        set_box_range(lv.vih_max, 1010, level + lv.vih_max_above);
        if (value(lv.vih_min) > level - kMilli)
            rows_[lv.vih_min].set(level - kMilli);
        if (value(lv.vih_min) < half)
            rows_[lv.vih_min].set(half);
        set_box_range(lv.vih_min, level - kMilli, half);
        if (value(lv.vil_max) > half - kMilli)
            rows_[lv.vil_max].set(half - kMilli);
        set_box_range(lv.vil_max, half - kMilli, 0.01);
    } else if (lv.level >= 0 && (item == lv.vih_max || item == lv.vih_min)) {
        set_box_range(lv.level, value(lv.vih_max) - kMilli, value(lv.vih_min) + kMilli);
    }
    show(item);
}
