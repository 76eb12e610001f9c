#include "widgets/kel_roller.h"

#include <cstdio>
#include <string>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

namespace {

constexpr uint8_t kHours = 24, kMinutes = 60, kRollerRows = 8;

// Only the first hour carries two digits.
const char* const* hour_options() {
    static std::string texts[kHours];
    static const char* ptrs[kHours];
    for (int i = 0; i < kHours; i++) {
        texts[i] = i == 0 ? "00" : std::to_string(i);
        ptrs[i] = texts[i].c_str();
    }
    return ptrs;
}

const char* const* minute_options() {
    static char texts[kMinutes][3];
    static const char* ptrs[kMinutes];
    for (int i = 0; i < kMinutes; i++) {
        std::snprintf(texts[i], sizeof texts[i], "%02d", i);
        ptrs[i] = texts[i];
    }
    return ptrs;
}

} // namespace

kel_roller::kel_roller(kel_obj* parent, uint8_t count, const char* const* options, uint8_t rows)
    : option_count(count), visible_rows(rows) {
    set_lv_obj(lv_roller_create(parent->obj), true, true);
    std::string joined;
    for (uint8_t i = 0; i < count && options; i++) {
        if (i)
            joined += '\n';
        joined += options[i] ? options[i] : "";
    }
    lv_roller_set_options(obj, joined.c_str(), LV_ROLLER_MODE_INFINITE);
    lv_roller_set_visible_row_count(obj, rows);
    kel_style s(this, LV_PART_MAIN);
    s.set_prop_num(LV_STYLE_RADIUS, 0);
    s.set_prop_color(LV_STYLE_BG_COLOR, 0xFF1F1F24);
    s.set_prop_color(LV_STYLE_BORDER_COLOR, 0xFF323741);
    s.set_prop_num(LV_STYLE_BORDER_WIDTH, 1);
    s.set_prop_color(LV_STYLE_TEXT_COLOR, 0xFFFFFFFF);
    if (lv_font_t* f = kasv_font_manager::instance().get_font(kSystemFontFile, 14, 0))
        s.set_prop_ptr(LV_STYLE_TEXT_FONT, f);
}

void kel_roller::set_selected(uint16_t index) { lv_roller_set_selected(obj, index, LV_ANIM_OFF); }
uint16_t kel_roller::get_selected() { return lv_roller_get_selected(obj); }
void kel_roller::get_selected_text(char* buf, uint32_t size) { lv_roller_get_selected_str(obj, buf, size); }

kel_time_roller::kel_time_roller(kel_obj* parent) : kel_widget(parent) {
    hour_roller = new kel_roller(this, kHours, hour_options(), kRollerRows);
    minute_roller = new kel_roller(this, kMinutes, minute_options(), kRollerRows);
    update_layout();
    minute_roller->set_pos((int16_t)(hour_roller->get_x() + hour_roller->get_width()), hour_roller->get_y());
    hour_roller->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_time_roller::on_roller_changed);
    minute_roller->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_time_roller::on_roller_changed);
}

void kel_time_roller::on_roller_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
void kel_time_roller::set_hour(uint16_t h) { hour_roller->set_selected(h); }
void kel_time_roller::set_minute(uint16_t m) { minute_roller->set_selected(m); }
uint16_t kel_time_roller::get_hour() { return hour_roller->get_selected(); }
uint16_t kel_time_roller::get_minute() { return minute_roller->get_selected(); }
void kel_time_roller::get_hour_text(char* buf, uint32_t size) { hour_roller->get_selected_text(buf, size); }
void kel_time_roller::get_minute_text(char* buf, uint32_t size) { minute_roller->get_selected_text(buf, size); }
