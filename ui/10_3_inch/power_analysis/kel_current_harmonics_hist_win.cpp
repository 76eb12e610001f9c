#include "ui/10_3_inch/power_analysis/kel_current_harmonics_hist_win.h"

#include <algorithm>
#include <cstdio>

#include "base/console_log.h"
#include "ui/10_3_inch/power_analysis/harmonics_texts.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
#define HARMONICS_DIR "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/"
constexpr const char* kCoordPic = HARMONICS_DIR "hist_coord.png";
constexpr const char* kCarrierPic = HARMONICS_DIR "hist_status_pass.png";
constexpr const char* kCursorPic = HARMONICS_DIR "curr_index.png";
const char* const kButtonSets[4] = {HARMONICS_DIR "previous_one/", HARMONICS_DIR "next_one/",
                                    HARMONICS_DIR "previous_page/", HARMONICS_DIR "next_page/"};
#undef HARMONICS_DIR
constexpr int kAreaW = 1000, kAreaH = 460;
constexpr int kBarPitch = 35, kBarLeft = 9, kBarRight = 34, kBarCentre = 22;

kel_current_harmonics_hist_win* g_window = nullptr;
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

void layout(kel_obj* o) {
    if (o && o->obj)
        lv_obj_update_layout(o->obj);
}

// Places a label with its horizontal centre at x and its top at y.
void centre_at(kel_label* l, int x, int y) {
    layout(l);
    l->set_pos(static_cast<int16_t>(x - l->get_width() / 2), static_cast<int16_t>(y));
}

// Places a label with its right edge at x and its vertical centre at y.
void right_mid_at(kel_label* l, int x, int y) {
    layout(l);
    l->set_pos(static_cast<int16_t>(x - l->get_width()), static_cast<int16_t>(y - l->get_height() / 2));
}

std::uint32_t bar_colour(std::int32_t status) {
    const int e = harmonics_status_entry_of(status);
    return e < 0 ? kel_current_harmonics_hist_win::kChartBg : harmonics_status_table()[e].colour;
}
} // namespace

kel_current_harmonics_hist_win* kel_current_harmonics_hist_win::instance() { return g_window; }

void kel_current_harmonics_hist_win::close_instance() {
    kel_current_harmonics_hist_win* w = g_window;
    g_window = nullptr;
    if (w)
        w->close();
}

kel_current_harmonics_hist_win::kel_current_harmonics_hist_win()
    : kel_dock_window("CURRENT_HARMONIC_HISTOGRAM", true, true, false, false) {
    g_window = this;
    set_title(texts && texts->table && texts->table->title ? texts->table->title : "without menu");
    chart_data = kel_img_data::fill(kChartW, kChartH, kChartBg);
    build();
    // Docked in the waveform area like the tables, under the floating windows (the settings
    // window it is switched on from stays over it).
    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();
    reload_texts();
    update_opacity();
}

kel_current_harmonics_hist_win::~kel_current_harmonics_hist_win() {
    refresh_step_.cancel();
    opa_step_.cancel();
    if (g_window == this)
        g_window = nullptr;
    delete chart_data;
}

// Closing the window by hand turns its cell off (the page's switch follows).
void kel_current_harmonics_hist_win::on_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
    kel_power_analysis_control& c = control();
    if (c.has_model() && c.get_cur_harmonics_hist())
        c.set_cur_harmonics_hist(false, true);
}

void kel_current_harmonics_hist_win::build() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    // The chart keeps its size: a docked window smaller than it scrolls it.
    area = new kel_widget(bg);
    area->set_pos(0, 0);
    area->set_size(kAreaW, kAreaH);
    if (lv_obj_t* o = area->obj) {
        lv_obj_set_style_bg_opa(o, LV_OPA_TRANSP, 0);
        lv_obj_set_style_border_width(o, 0, 0);
        lv_obj_set_style_pad_all(o, 0, 0);
        lv_obj_add_flag(o, LV_OBJ_FLAG_SCROLL_CHAIN);
    }
    const int W = kAreaW;

    title_line = new kel_label(area, 16, "---");
    centre_at(title_line, W / 2, 20);
    const int y0 = title_line->get_y2();

    coord = new kel_img(area, kCoordPic);
    coord->set_pos(160, static_cast<int16_t>(y0 + 40));
    chart_x = 171;
    chart_y = y0 + 40;
    chart = new kel_img(area, kCarrierPic);
    chart->set_pos(static_cast<int16_t>(chart_x), static_cast<int16_t>(chart_y));
    chart->stretch(kChartW, kChartH);
    chart->clear_flag(LV_OBJ_FLAG_CLICKABLE);

    scale_top = new kel_label(area, 16, "---");
    right_mid_at(scale_top, 155, y0 + 40);
    scale_mid = new kel_label(area, 16, "---");
    right_mid_at(scale_mid, 155, y0 + 165);
    scale_bottom = new kel_label(area, 16, "0.0");
    right_mid_at(scale_bottom, 155, y0 + 290);

    for (int i = 0; i < kShown; ++i) {
        orders[i] = new kel_label(area, 16, std::to_string(i + 1).c_str());
        centre_at(orders[i], chart_x + kBarCentre + kBarPitch * i, y0 + 295);
    }

    cursor = new kel_img(area, kCursorPic);
    cursor->clear_flag(LV_OBJ_FLAG_CLICKABLE);

    y_label = new kel_label(area, 16, "");
    x_label = new kel_label(area, 16, "");

    for (int i = 0; i < 4; ++i) {
        const std::string dir = kButtonSets[i];
        buttons[i] = new kel_btn(area, kel_img_set{dir + "off.png", dir + "hold.png", dir + "hov.png"});
    }
    buttons[0]->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics_hist_win::on_previous);
    buttons[1]->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics_hist_win::on_next);
    buttons[2]->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics_hist_win::on_page_previous);
    buttons[3]->add_event(LV_EVENT_CLICKED, this, &kel_current_harmonics_hist_win::on_page_next);

    value_line = new kel_label(area, 16, "[1: ---]");

    for (int i = 0; i < 4; ++i) {
        legend_pics[i] = new kel_img(area, harmonics_status_table()[i].picture);
        legend_names[i] = new kel_label(area, 16, "");
    }

    result_line = new kel_label(area, 16, "");
    thd_line = new kel_label(area, 16, "");
    freq_line = new kel_label(area, 16, "");

    kel_power_analysis_control& c = control();
    const uint32_t upd = get_event_update();
    c.bind_cell("analysis_meas_count", result_line);
    result_line->add_event(upd, this, &kel_current_harmonics_hist_win::on_meas_update);
    const display_window_services& ws = get_display_window_services();
    if (ws.bind_win_opa) {
        ws.bind_win_opa(chart);
        chart->add_event(upd, this, &kel_current_harmonics_hist_win::on_opa_update);
    }
    add_event(LV_EVENT_DELETE, this, &kel_current_harmonics_hist_win::on_deleted);
    on_layout();
}

// The parts whose place follows their texts.
void kel_current_harmonics_hist_win::on_layout() {
    if (!area || !coord)
        return;
    const int W = kAreaW;
    layout(area);
    centre_at(title_line, W / 2, 20);
    right_mid_at(y_label, coord->get_x() - 5, coord->get_y() - 30);
    layout(x_label);
    const int orders_bottom = orders[0]->get_y2();
    x_label->set_pos(static_cast<int16_t>(coord->get_x2() - x_label->get_width()), static_cast<int16_t>(orders_bottom + 5));
    const int by = x_label->get_y2() + 5;
    layout(buttons[0]);
    const int bw = buttons[0]->get_width();
    buttons[0]->set_pos(static_cast<int16_t>(W / 2 - bw - 100), static_cast<int16_t>(by));
    buttons[1]->set_pos(static_cast<int16_t>(W / 2 + 100), static_cast<int16_t>(by));
    layout(buttons[2]);
    buttons[2]->set_pos(static_cast<int16_t>(buttons[0]->get_x() - 20 - buttons[2]->get_width()), static_cast<int16_t>(by));
    buttons[3]->set_pos(static_cast<int16_t>(buttons[1]->get_x() + bw + 20), static_cast<int16_t>(by));
    layout(buttons[0]);
    layout(value_line);
    value_line->set_pos(static_cast<int16_t>(W / 2 - value_line->get_width() / 2),
                        static_cast<int16_t>(by + buttons[0]->get_height() / 2 - value_line->get_height() / 2));
    const int legend_x = coord->get_x2() + 10;
    const int legend_y = y_label->get_y();
    for (int i = 0; i < 4; ++i) {
        layout(legend_pics[i]);
        const int cy = legend_y + 25 * i + legend_pics[i]->get_height() / 2;
        legend_pics[i]->set_pos(static_cast<int16_t>(legend_x), static_cast<int16_t>(legend_y + 25 * i));
        layout(legend_names[i]);
        legend_names[i]->set_pos(static_cast<int16_t>(legend_pics[i]->get_x2() + 10),
                                 static_cast<int16_t>(cy - legend_names[i]->get_height() / 2));
    }
    layout(result_line);
    const int bottom_y = kAreaH - 20 - result_line->get_height();
    result_line->set_pos(20, static_cast<int16_t>(bottom_y));
    thd_line->set_pos(static_cast<int16_t>(W / 3), static_cast<int16_t>(bottom_y));
    freq_line->set_pos(static_cast<int16_t>(2 * (W / 3)), static_cast<int16_t>(bottom_y));
}

void kel_current_harmonics_hist_win::update_language() {
    kel_dock_window::update_language();
    reload_texts();
}

void kel_current_harmonics_hist_win::reload_texts() {
    y_title = row_text(0);
    x_title = row_text(1);
    if (y_label)
        y_label->set_text(y_title.c_str());
    if (x_label)
        x_label->set_text(x_title.c_str());
    do {
        if (fill_options(2) < 4)
            break;
        for (int i = 0; i < 4; ++i) {
            harmonics_status_table()[i].name = option_texts[i] ? option_texts[i] : "";
            if (legend_names[i])
                legend_names[i]->set_text(harmonics_status_table()[i].name.c_str());
        }
        result_head = row_text(3);
        if (fill_options(3) < 2)
            break;
        pass_word = option_texts[0] ? option_texts[0] : "";
        fail_word = option_texts[1] ? option_texts[1] : "";
        thd_head = row_text(4);
        freq_head = row_text(5);
    } while (false);
    on_layout();
    refresh();
}

void kel_current_harmonics_hist_win::update_opacity() {
    const display_window_services& ws = get_display_window_services();
    const std::uint8_t opa = ws.get_win_opa ? ws.get_win_opa() : 0;
    alpha_ = static_cast<std::uint8_t>(255 - opa);
    refresh();
}

void kel_current_harmonics_hist_win::place_cursor(int column, int h) {
    if (!cursor)
        return;
    layout(cursor);
    cursor->set_pos(static_cast<int16_t>(chart_x + kBarPitch * column + kBarCentre - cursor->get_width() / 2),
                    static_cast<int16_t>(chart_y + kChartH - h - cursor->get_height()));
}

void kel_current_harmonics_hist_win::refresh() { show(control().get_harmonics_result()); }

void kel_current_harmonics_hist_win::show(const harmonics_record& r) {
    const pa_harmonics_block& b = r.block;
    title_line->set_text(harmonics_standard_name(r.standard));
    centre_at(title_line, kAreaW / 2, 20);
    const harmonics_line result = harmonics_result_line(r, result_head, pass_word, fail_word);
    result_line->set_text(result.text.c_str());
    result_line->set_text_color(result.colour);
    thd_line->set_text(harmonics_thd_line(r, thd_head).c_str());
    freq_line->set_text(harmonics_freq_line(r, freq_head).c_str());
    for (int i = 0; i < kShown; ++i) {
        orders[i]->set_text(std::to_string(first_ + i + 1).c_str());
        centre_at(orders[i], chart_x + kBarCentre + kBarPitch * i, orders[i]->get_y());
    }
    const std::string v = harmonics_value_text(b.amplitude[selected_]);
    value_line->set_text(("[" + std::to_string(selected_ + 1) + ": " + v + "]").c_str());

    float largest = -kHarmonicsNoValue;
    for (int j = 0; j < kOrders; ++j)
        if (b.amplitude[j] < kHarmonicsNoValue)
            largest = std::max(largest, b.amplitude[j]);

    chart_data->fill_rect(0, 0, kChartW - 1, kChartH - 1, kChartBg);
    chart_data->set_alpha(alpha_);
    if (r.valid && r.runs != 0 && largest > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(largest));
        scale_top->set_text(text);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(largest * 0.5f));
        scale_mid->set_text(text);
        right_mid_at(scale_top, 155, chart_y);
        right_mid_at(scale_mid, 155, chart_y + 125);
        const float unit = largest / kChartH;
        for (int j = first_; j <= last_; ++j) {
            int h = 0;
            if (b.amplitude[j] < kHarmonicsNoValue)
                h = std::clamp(static_cast<int>(b.amplitude[j] / unit), 1, kChartH - 1);
            const int col = j - first_;
            chart_data->fill_rect(kBarPitch * col + kBarLeft, kChartH - 1 - h, kBarPitch * col + kBarRight, kChartH - 1,
                                  bar_colour(b.status[j]));
            if (j == selected_)
                place_cursor(col, h);
            // The console shows each bar whose height changed (what the user sees drawn).
            if (logged_[j] != h) {
                logged_[j] = h;
                DEBUG_PRINT("harmonics bar %d: %d %s\n", j + 1, h, harmonics_value_text(b.amplitude[j]).c_str());
            }
        }
    } else {
        place_cursor(selected_ - first_, 0);
    }
    chart->set_src_data(chart_data);
    chart->stretch(kChartW, kChartH);
}

void kel_current_harmonics_hist_win::select_previous() {
    if (selected_ == 0)
        return;
    --selected_;
    if (selected_ < first_) {
        first_ = selected_;
        last_ = static_cast<std::uint8_t>(selected_ + kShown - 1);
    }
}

void kel_current_harmonics_hist_win::select_next() {
    if (selected_ > kOrders - 2)
        return;
    ++selected_;
    if (selected_ > last_) {
        first_ = static_cast<std::uint8_t>(selected_ - (kShown - 1));
        last_ = selected_;
    }
}

void kel_current_harmonics_hist_win::page_previous() {
    if (first_ == 0) {
        selected_ = 0;
        return;
    }
    if (first_ >= kShown + 1) {
        last_ = static_cast<std::uint8_t>(first_ - 1);
        first_ = static_cast<std::uint8_t>(first_ - kShown);
    } else {
        first_ = 0;
        last_ = kShown - 1;
    }
    selected_ = std::min(selected_, last_);
}

void kel_current_harmonics_hist_win::page_next() {
    if (last_ > kOrders - 2) {
        selected_ = last_;
        return;
    }
    if (last_ + kShown > kOrders - 2) {
        first_ = kShown;
        last_ = kOrders - 1;
    } else {
        first_ = static_cast<std::uint8_t>(last_ + 1);
        last_ = static_cast<std::uint8_t>(last_ + kShown);
    }
    selected_ = std::max(selected_, first_);
}
