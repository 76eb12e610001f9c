#include "ui/10_3_inch/meas/kel_meas_unit_base.h"

#include <cmath>
#include <cstdio>

#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

namespace {

constexpr uint16_t kFont = 13;
constexpr int16_t kLabelX = 4;
constexpr int16_t kHeaderY = 6;
constexpr int16_t kNameWidth = 68;
constexpr int16_t kSrcX = 74;
constexpr int16_t kNameGap = 6;
constexpr int16_t kRowWidth = 110;
constexpr int16_t kRowY[] = {30, 54, 78, 102, 126, 150};  // value, max, min, mean, sigma, count
constexpr int16_t kMiniatureY = 174;
constexpr int16_t kMiniatureW = 100;
constexpr int16_t kMiniatureH = 40;
constexpr int16_t kDeleteWidth = 20;
constexpr int16_t kSourceMinX = 40;
constexpr uint32_t kScrollSpeed = 10;
constexpr const char* kNone = "---";

kel_label* scrolling_label(kel_obj* parent, int16_t x, int16_t y, int16_t width, const char* text) {
    auto* l = new kel_label(parent, kFont, text);
    if (l->obj) {
        l->set_pos(x, y);
        l->set_width(width);
        lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_set_style_anim_speed(l->obj, kScrollSpeed, 0);
    }
    return l;
}

} // namespace

kel_meas_unit_base::kel_meas_unit_base(kel_obj* parent)
    : kel_img(parent, kMeasUnitBgPicture), statistics(std::make_unique<osc::MeasStatistics>(4, 5, false)) {
    build();
}

kel_meas_unit_base::~kel_meas_unit_base() = default;

void kel_meas_unit_base::fit_to_picture() {
    // The tile is as large as its background: children near the edge must not widen it.
    if (data && data->valid())
        kel_obj::set_size(static_cast<int16_t>(data->width()), static_cast<int16_t>(data->height()));
}

void kel_meas_unit_base::build() {
    if (!obj)
        return;
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    fit_to_picture();
    lv_obj_set_style_pad_all(obj, 1, 0);
    name_label = scrolling_label(this, kLabelX, kHeaderY, kNameWidth, "");
    // The name scrolls up to the source labels: its text stops a gap short of them, so a name
    // cut mid-letter does not read as one word with the source ("FrequeC1").
    if (name_label->obj)
        lv_obj_set_style_pad_right(name_label->obj, kNameGap, 0);
    src1_label = new kel_label(this, kFont, "");
    src1_label->set_pos(kSrcX, kHeaderY);
    delete_btn = new kel_img(this, kMeasDeletePicture);
    delete_btn->set_img_width(kDeleteWidth);
    if (delete_btn->obj)
        lv_obj_align(delete_btn->obj, LV_ALIGN_TOP_RIGHT, -2, -1);
    delete_btn->add_event(LV_EVENT_CLICKED, this, &kel_meas_unit_base::cb_delete);
    src2_label = new kel_label(this, kFont, "");
    update_layout();
    src2_label->set_pos(static_cast<int16_t>(get_width() - 2), kHeaderY);

    value_label = scrolling_label(this, kLabelX, kRowY[0], kRowWidth, kNone);
    max_label = scrolling_label(this, kLabelX, kRowY[1], kRowWidth, kNone);
    min_label = scrolling_label(this, kLabelX, kRowY[2], kRowWidth, kNone);
    mean_label = scrolling_label(this, kLabelX, kRowY[3], kRowWidth, kNone);
    sigma_label = scrolling_label(this, kLabelX, kRowY[4], kRowWidth, kNone);
    count_label = new kel_label(this, kFont, kNone);
    count_label->set_pos(kLabelX, kRowY[5]);

    kel_meas_control& m = kel_meas_control::instance();
    if (m.model()) {
        m.bind_stati_max_count(count_label);
        m.bind_stati_unlimit(count_label);
        m.bind_stati_is_on(count_label);
    }
    count_label->add_event(get_event_update(), this, &kel_meas_unit_base::cb_count_update);

    histogram = new kel_stati_histogram(this, kMiniatureW, kMiniatureH);
    histogram->set_pos(kLabelX, kMiniatureY);
    trend = new kel_stati_trend(this, kMiniatureW, kMiniatureH);
    trend->set_pos(kLabelX, kMiniatureY);

    if (m.model()) {
        m.model()->figure_type->bind(this);
        m.bind_stati_is_on(this);
    }
    add_event(LV_EVENT_CLICKED, this, &kel_meas_unit_base::cb_click);
    add_event(get_event_update(), this, &kel_meas_unit_base::cb_update);
    apply_statistics_mode();
}

void kel_meas_unit_base::cb_delete(kas_event_t*) { delete_handle(); }
void kel_meas_unit_base::cb_click(kas_event_t*) { click_handle(); }
void kel_meas_unit_base::cb_count_update(kas_event_t*) { value_update_handle(); }
void kel_meas_unit_base::cb_update(kas_event_t*) { apply_statistics_mode(); }

void kel_meas_unit_base::set_statistics(const osc::MeasStatistics& record) {
    statistics = std::make_unique<osc::MeasStatistics>(record);
    decimals = record.digits;
    digits = record.digits2;
    integer_values = record.flag;
}

void kel_meas_unit_base::hide_statistics(bool hidden) {
    for (kel_obj* o : {static_cast<kel_obj*>(max_label), static_cast<kel_obj*>(min_label),
                       static_cast<kel_obj*>(mean_label), static_cast<kel_obj*>(sigma_label),
                       static_cast<kel_obj*>(count_label), static_cast<kel_obj*>(histogram),
                       static_cast<kel_obj*>(trend)})
        if (o)
            o->set_hidden(hidden);
}

void kel_meas_unit_base::apply_statistics_mode() {
    kel_meas_control& m = kel_meas_control::instance();
    const bool on = m.model() && m.get_stati_is_on();
    if (!on) {
        hide_statistics(true);
        set_src(kMeasUnitBgPicture);
        fit_to_picture();
        return;
    }
    hide_statistics(false);
    set_src(kStatiUnitBgPicture);
    fit_to_picture();
    trend_mode = m.get_figure_type() != 0;
    if (trend_mode) {
        if (histogram)
            histogram->set_hidden(true);
        if (trend)
            trend->draw();
    } else {
        if (trend)
            trend->set_hidden(true);
        if (histogram)
            histogram->draw();
    }
}

std::string kel_meas_unit_base::format_value(double v, const std::string& unit) const {
    return value_text_with_unit(v, unit, decimals, digits, integer_values);
}

bool kel_meas_unit_base::show_statistics(const std::string& unit) {
    kel_meas_control& m = kel_meas_control::instance();
    if (!m.model() || !m.get_stati_is_on())
        return false;
    const osc::MeasStatistics& s = *statistics;
    if (s.count == 0) {
        for (kel_label* l : {max_label, min_label, mean_label, sigma_label, count_label})
            l->set_text(kNone);
    } else {
        double mean = s.mean, sigma = s.deviation;
        if (integer_values) {
            // Halves away from zero: 2.5 -> 3, -2.5 -> -3.
            mean = std::round(mean);
            sigma = std::round(sigma);
        }
        max_label->set_text(format_value(s.max, unit).c_str());
        min_label->set_text(format_value(s.min, unit).c_str());
        mean_label->set_text(format_value(mean, unit).c_str());
        sigma_label->set_text(format_value(sigma, unit).c_str());
        char count[16];
        std::snprintf(count, sizeof count, "%d", (int)s.count);
        count_label->set_text(count);
    }
    if (trend_mode) {
        if (trend)
            trend->draw();
    } else if (histogram) {
        histogram->draw();
    }
    return true;
}

void kel_meas_unit_base::layout_labels() {
    if (!name_label || !src1_label || !src2_label || !delete_btn)
        return;
    update_layout();
    // The texts' own widths: a label standing near the right edge may be laid out narrower
    // than its text until it moves.
    const int w1 = src1_label->get_text_width(), w2 = src2_label->get_text_width();
    int x = delete_btn->get_x() - 2 - w1 - w2;
    if (x < kSourceMinX)
        x = kSourceMinX;
    src1_label->set_pos(static_cast<int16_t>(x), kHeaderY);
    src2_label->set_pos(static_cast<int16_t>(x + w1), kHeaderY);
    name_label->set_width(static_cast<int16_t>(x - 6));
}
