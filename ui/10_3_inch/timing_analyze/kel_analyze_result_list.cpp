#include "ui/10_3_inch/timing_analyze/kel_analyze_result_list.h"

#include "widgets/kel_table.h"
#include "widgets/kel_table_title.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "core/horizontal/XControl.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_slider_table.h"
#include "ui/10_3_inch/timing_analyze/kel_timing_analyze.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "data/language/utility_basic_control.h"
#include "core/horizontal/x_scale_table.h"

namespace {
constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF;
constexpr int kHeaderHeight = 34;

AnalyzeControl* control() { return AnalyzeControl::instance(); }

// The table shows the limits and values maximum first.
const std::string& field(const stAnalyzeResultItem& r, int column) {
    switch (column) {
    case 0: return r.Index;
    case 1: return r.Name;
    case 2: return r.ParamMax;
    case 3: return r.ParamMin;
    case 4: return r.ValueMax;
    case 5: return r.ValueMin;
    case 6: return r.Value;
    default: return r.Status;
    }
}

// Cursors go on analog channels only: an unused line's source (4) would name a math channel.
bool analog(int src) { return src >= 0 && src <= 3; }
} // namespace

int analyze_rows_per_page(int table_height) { return (table_height - kHeaderHeight) / kel_analyze_result_list::kRowHeight; }

kel_analyze_result_list::kel_analyze_result_list(const char* section, const uint16_t* w, bool standard_label)
    : kel_dock_window(section), has_standard(standard_label) {
    for (int i = 0; i < kColumns; ++i) {
        weights[i] = w[i];
        weight_sum = (uint16_t)(weight_sum + w[i]);
        col_widths[i] = w[i];
    }
    kel_obj* content = background ? static_cast<kel_obj*>(background) : this;
    AnalyzeControl* c = control();

    total_caption = new kel_label(content, 16, row_text(0));
    total_value = new kel_label(content, 16, "---");
    pass_caption = new kel_label(content, 18, row_text(1));
    pass_value = new kel_label(content, 16, "---");
    pass_value->set_text_color(kGreen);
    fail_caption = new kel_label(content, 18, row_text(2));
    fail_value = new kel_label(content, 16, "---");
    fail_value->set_text_color(kRed);
    if (c) {
        c->bind_analyze_list(total_caption);
        c->bind_total_count(total_caption);
    }
    total_caption->add_event(get_event_update(), this, &kel_analyze_result_list::cb_counts);
    if (has_standard) {
        standard = new kel_label(content, 18, row_text(3));
        IIC_Analyzer::instance()->bind_speed(standard);
        if (SPI_Analyzer* s = SPI_Analyzer::instance())
            s->bind_edge(standard);
        IIS_Analyzer::instance()->bind_sender(standard);
        standard->add_event(get_event_update(), this, &kel_analyze_result_list::cb_standard);
    }
    result_caption = new kel_label(content, 18, row_text(result_entry()));
    verdict = new kel_label(content, 18, "---");
    verdict->update_layout();

    container = new kel_widget(content);
    container->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    container->set_pos(0, verdict->get_y2());
    fill_titles();
    table = new kel_slider_table(container, titles_.data(), col_widths, kColumns, row_count, kRowHeight, false);
    table->set_pos(10, 5);
    table->enable_selection();
    if (c)
        c->bind_analyze_list(table);
    table->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_result_list::cb_table_moved);
    table->add_event(get_event_update(), this, &kel_analyze_result_list::cb_table_update);
    table->add_event(get_event_selected(), this, &kel_analyze_result_list::cb_selected);
    add_event(get_event_update(), this, &kel_analyze_result_list::cb_language);

    add_setting_btn();
    move_background();
    utility_basic_control::instance().bind_language(this);
    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();

    layout_changed_handle();
    update_result_list();
    update_standard();
    update_verdict();
    update_counts();
    kel_window::update_language();
}

void kel_analyze_result_list::fill_titles() {
    const int n = fill_options(title_entry());
    titles_.assign(kColumns, "");
    for (int i = 0; i < kColumns && i < n; ++i)
        titles_[i] = option_texts[i];
}

void kel_analyze_result_list::on_close() {
    if (AnalyzeControl* c = control())
        c->set_result_switch(ANALYZE_OFF, true);
}

void kel_analyze_result_list::on_setting() { kel_timing_analyze::new_del_instance(gScreen()); }

void kel_analyze_result_list::layout_changed_handle() {
    update_layout();
    const int16_t content_w = background ? background->get_width() : get_width();
    const int16_t content_h = background ? background->get_height() : get_height();
    const int w = content_w - 18;
    for (int i = 0; i < kColumns; ++i)
        col_widths[i] = (uint16_t)(weight_sum ? w * weights[i] / weight_sum : 0);
    total_caption->update_layout();
    verdict->update_layout();
    const int h = content_h - 5 - (total_caption->get_y2() + verdict->get_height()) - table->get_y();
    rows_per_page = std::max(0, analyze_rows_per_page(h));
    first_row = 0;
    last_row = rows_per_page;

    total_caption->set_pos(10, 5);
    total_caption->update_layout();
    total_value->set_pos(total_caption->get_x2(), 5);
    pass_caption->set_pos((int16_t)(w / 3), 5);
    pass_caption->update_layout();
    pass_value->set_pos(pass_caption->get_x2(), 5);
    fail_caption->set_pos((int16_t)(2 * (w / 3)), 5);
    fail_caption->update_layout();
    fail_value->set_pos(fail_caption->get_x2(), 5);
    const int16_t row2 = (int16_t)(total_caption->get_y2() + 5);
    if (standard)
        standard->set_pos(10, row2);
    result_caption->set_pos(fail_caption->get_x(), row2);
    result_caption->update_layout();
    verdict->set_pos((int16_t)(result_caption->get_x2() + 10), row2);
    verdict->update_layout();

    container->set_pos(0, verdict->get_y2());
    container->set_size(content_w, (int16_t)std::max(0, content_h - total_caption->get_y2() - verdict->get_height() - 5));
    table->set_visible_rows(rows_per_page);
    table->set_col_widths(col_widths, kColumns);
    table->set_window(first_row, last_row);
    // A pane docked lower than the table's header row (stacked beside others over a shortened
    // waveform area) shows its counts and verdict only: a header cut at the pane's foot reads
    // as nothing.
    container->set_hidden(false);
    lv_obj_update_layout(container->obj);
    lv_area_t room, header;
    lv_obj_get_coords(container->obj, &room);
    lv_obj_get_coords(table->get_table()->get_header()->obj, &header);
    container->set_hidden(header.y2 > room.y2);
}

void kel_analyze_result_list::update_result_list() {
    table->set_row_total(rows_per_page);
    for (int r = 0; r < row_count && r < (int)rows.size(); ++r)
        for (int col = 0; col < kColumns; ++col)
            table->set_cell_text(r, col, "");
    AnalyzeControl* c = control();
    switch (c ? c->get_analyze_type() : 0) {
    case ANALYZE_SPI:
        if (SPI_Analyzer* s = SPI_Analyzer::instance()) {
            s->build_report_rows();
            rows = s->get_report_rows();
            positions = s->get_shown_positions();
        }
        break;
    case ANALYZE_CAN:
        rows = CAN_Analyzer::instance()->get_result_rows();
        positions = CAN_Analyzer::instance()->get_positions();
        break;
    case ANALYZE_IIS:
        rows = IIS_Analyzer::instance()->get_result_rows();
        positions = IIS_Analyzer::instance()->get_positions();
        break;
    case ANALYZE_RESET:
        rows = Reset_Analyzer::instance()->get_result_rows();
        positions = Reset_Analyzer::instance()->get_positions();
        break;
    default:
        rows = IIC_Analyzer::instance()->get_result_rows();
        positions = IIC_Analyzer::instance()->get_positions();
        break;
    }
    row_count = (int)rows.size();
    table->set_row_total(std::max(row_count, rows_per_page));
    show_result_list();
}

void kel_analyze_result_list::set_cell_color(int cell, uint32_t colour) {
    if (cell >= (int)colors_.size())
        colors_.resize((std::size_t)cell + 1, kWhite);
    colors_[(std::size_t)cell] = colour;
    table->set_cell_text_color(cell, colour);
}

uint32_t kel_analyze_result_list::cell_color(int cell) const {
    return cell >= 0 && cell < (int)colors_.size() ? colors_[(std::size_t)cell] : kWhite;
}

void kel_analyze_result_list::show_result_list() {
    for (int r = 0; r < (int)rows.size(); ++r)
        for (int col = 0; col < kColumns; ++col) {
            const std::string& t = field(rows[(std::size_t)r], col);
            if (t.empty())
                continue;
            const int cell = r * kColumns + col;
            if (t == "Pass")
                set_cell_color(cell, kGreen);
            else if (t == "Fail")
                set_cell_color(cell, kRed);
            else if (t == "---")
                set_cell_color(cell, kWhite);
            table->set_cell_text(r, col, t.c_str());
        }
}

void kel_analyze_result_list::update_counts() {
    AnalyzeControl* c = control();
    if (!c)
        return;
    total_value->set_text(std::to_string(c->get_total_count()).c_str());
    pass_value->set_text(std::to_string(c->get_pass_count()).c_str());
    fail_value->set_text(std::to_string(c->get_fail_count()).c_str());
}

void kel_analyze_result_list::update_verdict() {
    AnalyzeControl* c = control();
    const int v = c ? c->get_verdict() : 0;
    if (v == 1) {
        verdict->set_text("Pass");
        verdict->set_text_color(kGreen);
    } else if (v == 2) {
        verdict->set_text("Fail");
        verdict->set_text_color(kRed);
    }
}

void kel_analyze_result_list::update_standard() {
    if (!has_standard || !standard)
        return;
    const int n = fill_options(3);
    AnalyzeControl* c = control();
    int option = -1;
    switch (c ? c->get_analyze_type() : 0) {
    case ANALYZE_SPI: option = SPI_Analyzer::instance() ? SPI_Analyzer::instance()->get_edge() : -1; break;
    case ANALYZE_IIS: option = IIS_Analyzer::instance()->get_sender(); break;
    case ANALYZE_RESET: break;
    default: option = IIC_Analyzer::instance()->get_speed(); break;
    }
    std::string t = row_text(3);
    if (option >= 0 && option < n)
        t += option_texts[option];
    standard->set_text(t.c_str());
}

void kel_analyze_result_list::update_texts() {
    kel_window::update_language();
    total_caption->set_text(row_text(0));
    pass_caption->set_text(row_text(1));
    fail_caption->set_text(row_text(2));
    result_caption->set_text(row_text(result_entry()));
    result_caption->update_layout();
    verdict->update_layout();
    result_caption->set_pos((int16_t)(verdict->get_x() - 10 - result_caption->get_width()), verdict->get_y());
    fill_titles();
    table->set_titles(titles_.data(), kColumns);
    update_standard();
}

void kel_analyze_result_list::cb_table_update(kas_event_t*) {
    update_result_list();
    update_verdict();
}

void kel_analyze_result_list::cb_table_moved(kas_event_t*) {
    first_row = table->get_table_start();
    last_row = table->get_table_end();
}

void kel_analyze_result_list::on_row_selected() {
    AnalyzeControl* c = control();
    if (!c || !c->is_data_held())
        return;
    const int row = table->get_selected_row();
    if (row < 0)
        return;
    const char* text = table->get_cell_text(row, 0);
    if (!text || !*text)
        return;
    const int n = std::atoi(text);
    if (n < 1 || n > (int)positions.size())
        return;
    const stAnalyzeParamPosition& p = positions[(std::size_t)n - 1];
    if (!p.found)
        return;
    if (p.kind == 1)
        show_level_cursors(p.source_a, p.source_b, p.first, p.second);
    else
        get_param_center_time((int64_t)p.first, (int64_t)p.second, p.source_a, p.source_b, p.first_time,
                              p.second_time);
    table->set_selected_row(row);
}

void kel_analyze_result_list::get_param_center_time(int64_t i0, int64_t i1, int a, int b, double t0, double t1) {
    if (!analog(a))
        return;
    // A row whose second line is unused (source 4) puts both cursors on its first line.
    if (!analog(b)) {
        b = a;
        t1 = t0;
    }
    double T = 0, L = 0, G = 0;
    AcquireControl* acq = get_acquire_controller();
    AcquireSystem* sys = get_acquire_system();
    XControl* x = get_x_controller();
    if (acq && sys && x) {
        const int64_t mid = (i0 + i1) / 2;
        const int64_t span = std::llabs(i1 - i0);
        ChannelOrder& order = ChannelOrder::instance();
        const int cur = order.get_current_channel();
        const double sample_ps = acq->published_source_info(cur).SampleTime;
        const int sel = order.selected() >= 0 && order.selected() <= 3 ? order.selected() : cur;
        DATA_ZOOM_INFO main_info{}, zoom_info{};
        double align = 0;
        sys->get_data_info(sel, &main_info, &zoom_info, &align, acq->get_acq_status() == 0, false, -1, -1);
        T = main_info.SampleTime;
        L = (double)main_info.FromLeft;
        G = (double)zoom_info.FromTrigger;
        const double raw = ((double)mid - G) * T;
        const double offset = raw < 0 ? std::floor(raw) : std::ceil(raw);
        const int point = x->time_to_point(x->get_scale_time(sel, false), offset);
        x->set_depth(sel, point, false, true);
        x->move_position(cur, 0);
        x->set_scale_index(sel, find_scale_index((double)span * sample_ps * 3.0 / 8.0), false, true);
    }
    kel_cursor_control& cc = kel_cursor_control::instance();
    cc.set_cursor_on_off(1, true);
    cc.set_type(0, true);
    cc.set_x_mode(0, true);
    cc.set_channel_sel(1u << a, true);
    cc.set_channel_sel((1u << a) | (1u << b), true);
    cc.set_x_value(0, a, (t0 + (L - G) * T) / 1e12, true);
    cc.set_x_value(1, b, (t1 + (L - G) * T) / 1e12, true);
}

void kel_analyze_result_list::show_level_cursors(int a, int b, double la, double lb) {
    if (!analog(a))
        return;
    if (!analog(b)) {
        b = a;
        lb = la;
    }
    kel_cursor_control& cc = kel_cursor_control::instance();
    cc.set_type(1, true);
    cc.set_channel_sel(cc.get_channel_sel() | (1u << a), true);
    cc.set_channel_sel(cc.get_channel_sel() | (1u << b), true);
    cc.set_cursor_on_off(1, true);
    cc.set_y_volt_value(0, a, la, true);
    cc.set_y_volt_value(1, b, lb, true);
}
