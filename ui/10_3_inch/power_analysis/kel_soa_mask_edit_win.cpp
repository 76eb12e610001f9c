#include "ui/10_3_inch/power_analysis/kel_soa_mask_edit_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/console_log.h"
#include "usr_lib/Assistant.h"
#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality.h"
#include "widgets/kel_slider_table.h"
#include "widgets/kel_soft_keyboard_unit.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
constexpr int16_t kWidth = 600, kHeight = 400, kButtonWidth = 120;
constexpr uint8_t kExcludeLevel = 4;
constexpr short kUnitVolt = 3, kUnitAmp = 12;
constexpr uint16_t kColumnWidths[3] = {80, 120, 120};

std::vector<kel_soa_mask_edit_win*>& windows() {
    static std::vector<kel_soa_mask_edit_win*> v;
    return v;
}
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }
void forget(kel_soa_mask_edit_win* w) {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}
} // namespace

void format_soa_mask_value(char* buf, int size, double value, short unit) {
    Assistant a;
    a.set_value(value, unit, MULTIPLE_UNITY);
    a.auto_multiple(4);
    a.LogicValueToStr(buf, size, 3, 4, true);
}

const std::vector<kel_soa_mask_edit_win*>& kel_soa_mask_edit_win::open_windows() { return windows(); }

void kel_soa_mask_edit_win::toggle(kel_obj* parent) {
    if (windows().empty()) {
        auto* w = new kel_soa_mask_edit_win(parent);
        w->center();
        return;
    }
    auto& v = windows();
    while (!v.empty()) {
        kel_soa_mask_edit_win* w = v.back();
        v.pop_back();
        w->close_keyboard();
        w->close();
    }
}

kel_soa_mask_edit_win::kel_soa_mask_edit_win(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "SOA_MASK_EDIT_WIN", true, true, true),
      points(control().get_soa_mask_points(false)) {
    set_size(kWidth, kHeight);
    center();
    enable_title_drag();
    set_exclude(kExcludeLevel, false);
    windows().push_back(this);
    add_event(LV_EVENT_DELETE, this, &kel_soa_mask_edit_win::on_deleted);

    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    const int captions = fill_options(0);
    const char* titles[3] = {option_texts[0], option_texts[1], captions > 2 ? option_texts[2] : "menu error"};
    DEBUG_PRINT("size = %d\xEF\xBC\x8C col_cnt = %d\n", captions, 3);
    table = new kel_slider_table(bg, titles, kColumnWidths, 3, 0, true);
    table->set_pos(10, 10);
    table->enable_selection();
    table->add_event(get_event_selected(), this, &kel_soa_mask_edit_win::update_clicked_cb);
    table->update_layout();
    const int16_t x = static_cast<int16_t>(table->get_x2() + 30);
    insert_btn = pa_text_button(bg, row_text(1), kButtonWidth);
    insert_btn->set_pos(x, 30);
    insert_btn->update_layout();
    delete_btn = pa_text_button(bg, row_text(2), kButtonWidth);
    delete_btn->set_pos(x, static_cast<int16_t>(insert_btn->get_y2() + 30));
    delete_btn->update_layout();
    save_btn = pa_text_button(bg, row_text(3), kButtonWidth);
    save_btn->set_pos(x, static_cast<int16_t>(delete_btn->get_y2() + 30));
    insert_btn->add_event(LV_EVENT_CLICKED, this, &kel_soa_mask_edit_win::cb_insert_point);
    delete_btn->add_event(LV_EVENT_CLICKED, this, &kel_soa_mask_edit_win::cb_delete_point);
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_soa_mask_edit_win::cb_save);
    refresh_table();
}

kel_soa_mask_edit_win::~kel_soa_mask_edit_win() {
    forget(this);
    close_keyboard();
}

void kel_soa_mask_edit_win::on_deleted(kas_event_t*) {
    forget(this);
    close_keyboard();
}

void kel_soa_mask_edit_win::on_help() {
    if (const auto& open = get_help_services().open_help)
        open("POWERANALYSIS");
}

void kel_soa_mask_edit_win::close_keyboard() {
    if (!keyboard)
        return;
    kel_soft_keyboard_unit* k = keyboard;
    keyboard = nullptr;
    k->close();
}

void kel_soa_mask_edit_win::refresh_table() {
    const int n = static_cast<int>(points.size());
    table->set_visible_rows(std::min(n, kVisibleRows));
    table->set_row_total(n);
    char text[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, "%d", i + 1);
        table->set_cell_text(i, 0, text);
        format_soa_mask_value(text, sizeof text, points[static_cast<std::size_t>(i)].voltage, kUnitVolt);
        table->set_cell_text(i, 1, text);
        format_soa_mask_value(text, sizeof text, points[static_cast<std::size_t>(i)].current, kUnitAmp);
        table->set_cell_text(i, 2, text);
    }
}

void kel_soa_mask_edit_win::update_clicked_cb(kas_event_t*) {
    uint16_t row = kNone, col = kNone;
    table->get_selected_cell(&row, &col);
    DEBUG_PRINT("update_clicked_cb.......\n");
    if (row != kNone && col != kNone) {
        const char* text = table->get_cell_text(row, col);
        DEBUG_PRINT("sel_row = %d, col = %d, str = %s\n", row, col, text ? text : "");
    }
    if (row == kNone || row >= points.size() || col > 2) {
        sel_row = sel_col = kNone;
        return;
    }
    sel_row = row;
    sel_col = col;
    if (col == 0)
        return;
    const char* cell = table->get_cell_text(row, col);
    kel_power_analysis_control& c = control();
    const bool volts = col == 1;
    std::snprintf(caption, sizeof caption, "%u: %s", static_cast<unsigned>(row) + 1, volts ? "X" : "Y");
    keyboard_unit = volts ? kUnitVolt : kUnitAmp;
    limits.type = keyboard_unit;
    limits.title = caption;
    limits.def_value = volts ? c.get_soa_x_max() : c.get_soa_y_max();
    limits.max_value = limits.def_value;
    limits.min_value = volts ? c.get_soa_x_min() : c.get_soa_y_min();
    std::snprintf(input_text, sizeof input_text, "%s", cell ? cell : "");
    close_keyboard();
    keyboard = new kel_soft_keyboard_unit(gScreen(), limits, input_text, sizeof input_text, keyboard_unit);
    keyboard->center();
    keyboard->add_event(get_event_keyboard(), this, &kel_soa_mask_edit_win::key_cb);
    keyboard->add_event(LV_EVENT_DELETE, this, &kel_soa_mask_edit_win::cb_keyboard_del);
}

void kel_soa_mask_edit_win::cb_keyboard_del(kas_event_t*) {
    DEBUG_PRINT("cb_keyboard_del.......\n");
    keyboard = nullptr;
}

void kel_soa_mask_edit_win::key_cb(kas_event_t*) {
    DEBUG_PRINT("key_cb.......\n");
    if (row_is_point() && (sel_col == 1 || sel_col == 2)) {
        const short unit = sel_col == 1 ? kUnitVolt : kUnitAmp;
        Assistant a;
        a.set_value(0, unit, MULTIPLE_UNITY);
        const double value = a.parse_value(input_text, static_cast<int>(std::strlen(input_text)));
        // The point keeps the value the table shows, not more digits than the user can see.
        char shown[32];
        format_soa_mask_value(shown, sizeof shown, value, unit);
        Assistant b;
        b.set_value(0, unit, MULTIPLE_UNITY);
        const float stored = static_cast<float>(b.parse_value(shown, static_cast<int>(std::strlen(shown))));
        DEBUG_PRINT("value = %f\n", value);
        DEBUG_PRINT("conver_val = %f\n", static_cast<double>(stored));
        soa_mask_point& p = points[sel_row];
        (sel_col == 1 ? p.voltage : p.current) = stored;
        refresh_table();
    }
    close_keyboard();
}

void kel_soa_mask_edit_win::cb_insert_point(kas_event_t*) {
    DEBUG_PRINT("sel_row = %d, size = %d\n", sel_row, static_cast<int>(points.size()));
    if (points.size() >= kMaxPoints)
        return;
    if (points.empty()) {
        kel_power_analysis_control& c = control();
        points.push_back({static_cast<float>(c.get_soa_x_min()), static_cast<float>(c.get_soa_y_min())});
    } else if (row_is_point()) {
        const soa_mask_point copy = points[sel_row];
        points.insert(points.begin() + sel_row + 1, copy);
    }
    refresh_table();
}

void kel_soa_mask_edit_win::cb_delete_point(kas_event_t*) {
    DEBUG_PRINT("sel_row = %d, size = %d\n", sel_row, static_cast<int>(points.size()));
    if (points.empty() || !row_is_point())
        return;
    const std::size_t removed = sel_row;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(removed));
    if (removed + 1 >= points.size()) {
        sel_row = points.empty() ? kNone : static_cast<uint16_t>(points.size() - 1);
        if (sel_row != kNone)
            table->set_selected_row(sel_row);
    }
    refresh_table();
    DEBUG_PRINT("sel_row = %d, size = %d\n", sel_row, static_cast<int>(points.size()));
}

void kel_soa_mask_edit_win::cb_save(kas_event_t*) {
    kel_power_analysis_control& c = control();
    const bool ok = c.check_soa_mask(points);
    std::printf("[");
    for (const soa_mask_point& p : points)
        std::printf("%f, %f; ", p.voltage, p.current);
    std::printf("]\n");
    if (!ok) {
        DEBUG_PRINT("Error: soa_mask is not closed and non-overlapping\n");
        show_prompt(kPromptInvalidMask, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    c.save_soa_mask(points);
    refresh_table();
    DEBUG_PRINT("save ok!\n");
    show_prompt(kPromptSaved, 2, PROMPT_LEVEL_AUTO, 5);
    forget(this);
    close_keyboard();
    close();
}
