#include "ui/10_3_inch/power_analysis/kel_current_harmonics_table_win.h"

#include <cstdio>

#include "base/console_log.h"
#include "ui/10_3_inch/power_analysis/harmonics_texts.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "widgets/kel_slider_table.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kPanelPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/table_info_bg.png";
constexpr std::uint8_t kTitleEntry = 4;
constexpr std::uint16_t kMinColumnWidth = 96;
constexpr int kPanelHeight = 60;
constexpr std::uint8_t kClassD = 3;

kel_current_harmonics_table_win* g_window = nullptr;
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

std::string percent_text(float v) {
    if (v >= kHarmonicsNoValue)
        return "---";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

bool has(float v) { return v < kHarmonicsNoValue; }

void set_label(kel_label* l, const std::string& text, std::uint32_t colour = kHarmonicsWhite) {
    if (!l)
        return;
    l->set_text(text.c_str());
    l->set_text_color(colour);
}
} // namespace

kel_current_harmonics_table_win* kel_current_harmonics_table_win::instance() { return g_window; }

void kel_current_harmonics_table_win::close_instance() {
    kel_current_harmonics_table_win* w = g_window;
    g_window = nullptr;
    if (w)
        w->close();
}

kel_current_harmonics_table_win::kel_current_harmonics_table_win()
    : kel_power_analysis_table_base("CURRENT_HARMONIC_TABLE", kTitleEntry, kMinColumnWidth) {
    g_window = this;
    panel = new kel_img(content, kPanelPic);
    panel->set_pos(0, 0);
    panel->stretch(get_visible_width(), kPanelHeight);
    set_table_pos(panel->get_x(), static_cast<int16_t>(panel->get_y() + kPanelHeight + 5));
    std_label = new kel_label(panel, 16, "");
    std_label->set_pos(4, 6);
    result_label = new kel_label(panel, 16, "");
    thd_label = new kel_label(panel, 16, "");
    thd_label->set_pos(4, static_cast<int16_t>(std_label->get_y2() + 10));
    freq_label = new kel_label(panel, 16, "");

    kel_power_analysis_control& c = control();
    const uint32_t upd = get_event_update();
    c.bind_cell("analysis_set_info_update", std_label);
    std_label->add_event(upd, this, &kel_current_harmonics_table_win::on_info_update);
    c.bind_cell("analysis_meas_count", result_label);
    result_label->add_event(upd, this, &kel_current_harmonics_table_win::on_meas_update);
    if (info_label) {
        c.bind_cell("cur_harmonics_freq", info_label);
        c.bind_cell("cur_harmonics_std", info_label);
        c.bind_cell("analysis_set_info_update", info_label);
        info_label->add_event(upd, this, &kel_current_harmonics_table_win::on_notice_update);
    }
    add_event(LV_EVENT_DELETE, this, &kel_current_harmonics_table_win::on_deleted);

    update_columns();
    reload_headers();
    fill_rows(first_row, last_row);
    update_notice();
}

// Closing the window by hand turns its cell off (the page's switch and export button follow).
void kel_current_harmonics_table_win::on_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
    kel_power_analysis_control& c = control();
    if (c.has_model() && c.get_cur_harmonics_table())
        c.set_cur_harmonics_table(false, true);
}

kel_current_harmonics_table_win::~kel_current_harmonics_table_win() {
    rows_step_.cancel();
    columns_step_.cancel();
    notice_step_.cancel();
    if (g_window == this)
        g_window = nullptr;
}

void kel_current_harmonics_table_win::on_setting() { kel_power_analysis_set::toggle(gScreen()); }

void kel_current_harmonics_table_win::relayout() {
    kel_power_analysis_table_base::relayout();
    if (!panel)
        return;
    const int w = get_visible_width();
    panel->stretch(w, kPanelHeight);
    if (result_label && std_label)
        result_label->set_pos(static_cast<int16_t>(w / 2), std_label->get_y());
    if (freq_label && thd_label)
        freq_label->set_pos(static_cast<int16_t>(w / 2), thd_label->get_y());
}

void kel_current_harmonics_table_win::update_columns() {
    const bool class_d = control().get_analysis_info().harmonics_std == kClassD;
    // The three relative columns go together: one layout for all of them.
    for (int c = 4; c <= 6 && c < column_count; ++c)
        hidden[c] = class_d ? 0 : 1;
    relayout();
}

void kel_current_harmonics_table_win::update_notice() {
    kel_power_analysis_control& c = control();
    const power_analysis_info info = c.get_analysis_info();
    const bool pending = c.get_cur_harmonics_freq() != info.harmonics_freq || c.get_cur_harmonics_std() != info.harmonics_std;
    if (info_picture)
        info_picture->set_hidden(!pending);
    if (info_label)
        info_label->set_hidden(!pending);
}

void kel_current_harmonics_table_win::order_texts(const harmonics_record& r, int v, std::string text[kColumns],
                                                  std::uint32_t colour[kColumns]) {
    text[0] = std::to_string(v + 1);
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0)
            text[c] = "---";
        colour[c] = kHarmonicsWhite;
    }
    if (!r.valid || r.runs == 0 || v < 0 || v >= kOrders)
        return;
    const pa_harmonics_block& b = r.block;
    text[1] = harmonics_value_text(b.amplitude[v]);
    if (!has(b.amplitude[v]))
        colour[1] = kHarmonicsRed;
    text[2] = harmonics_value_text(b.limit[v]);
    if (has(b.limit[v])) {
        text[3] = percent_text(b.margin[v]);
        if (!has(b.margin[v]))
            colour[3] = kHarmonicsRed;
    }
    text[4] = harmonics_value_text(b.relative[v]);
    if (!has(b.relative[v]))
        colour[4] = kHarmonicsRed;
    text[5] = harmonics_value_text(b.relative_limit[v]);
    if (has(b.relative_limit[v])) {
        text[6] = percent_text(b.relative_margin[v]);
        if (!has(b.relative_margin[v]))
            colour[6] = kHarmonicsRed;
    }
    switch (b.status[v]) {
    case 0: text[7] = "NON SPEC"; break;
    case 1: text[7] = "FAIL", colour[7] = kHarmonicsRed; break;
    case 2:
    case 3: text[7] = "PASS", colour[7] = kHarmonicsGreen; break;
    case 4: text[7] = "ERROR", colour[7] = kHarmonicsRed; break;
    default: text[7] = "---"; break;
    }
}

void kel_current_harmonics_table_win::fill_rows(std::uint16_t first, std::uint16_t last) {
    shown_ = control().get_harmonics_result();
    draw_rows(first, last);
}

void kel_current_harmonics_table_win::show(const harmonics_record& r) {
    shown_ = r;
    draw_rows(first_row, last_row);
}

void kel_current_harmonics_table_win::draw_rows(std::uint16_t first, std::uint16_t last) {
    const harmonics_record& r = shown_;
    set_label(std_label, std_head + harmonics_standard_name(r.standard));
    const harmonics_line result = harmonics_result_line(r, result_head, pass_word, fail_word);
    set_label(result_label, result.text, result.colour);
    set_label(thd_label, harmonics_thd_line(r, thd_head));
    set_label(freq_label, harmonics_freq_line(r, freq_head));
    set_row_count(kOrders);
    const int cols = column_count;
    for (int v = first; v < kOrders && v < last; ++v) {
        std::string text[kColumns];
        std::uint32_t colour[kColumns];
        order_texts(r, v, text, colour);
        set_row(static_cast<std::uint16_t>(v), std::vector<std::string>(text, text + kColumns));
        // The console shows each order whose current changed (what the user reads in the table).
        if (logged_[v] != text[1]) {
            logged_[v] = text[1];
            DEBUG_PRINT("harmonics row %d: %s %s\n", v + 1, text[1].c_str(), text[7].c_str());
        }
        // A title entry with fewer columns must not colour cells of the next row.
        if (table)
            for (int c = 1; c < kColumns && c < cols; ++c)
                table->set_cell_text_color(v * cols + c, colour[c]);
    }
}

void kel_current_harmonics_table_win::fill_export(std::vector<std::vector<std::string>>& grid, std::uint16_t rows,
                                                  std::uint16_t cols) {
    const harmonics_record& r = shown_;
    for (std::uint16_t v = 0; v < rows && v < kOrders && v < grid.size(); ++v) {
        std::string text[kColumns];
        std::uint32_t colour[kColumns];
        order_texts(r, v, text, colour);
        if (!has(r.block.amplitude[v]))
            for (int c = 1; c < kColumns; ++c)
                text[c] = "---";
        for (std::uint16_t c = 0; c < cols && c < kColumns && c < grid[v].size(); ++c)
            grid[v][c] = text[c];
    }
}

void kel_current_harmonics_table_win::reload_headers() {
    std_head = row_text(0);
    thd_head = row_text(2);
    freq_head = row_text(3);
    result_head = row_text(1);
    if (fill_options(1) >= 2) {
        pass_word = option_texts[0] ? option_texts[0] : "";
        fail_word = option_texts[1] ? option_texts[1] : "";
    }
    kel_power_analysis_table_base::reload_headers();
    fill_rows(first_row, last_row);
}
