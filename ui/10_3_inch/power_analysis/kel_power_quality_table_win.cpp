#include "ui/10_3_inch/power_analysis/kel_power_quality_table_win.h"

#include "usr_lib/Assistant.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"
#include "meas_lib/meas_lib.h"

#include <algorithm>

namespace {
constexpr const char* kBarPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/table_info_bg.png";
constexpr std::uint8_t kTitleEntry = 2;
constexpr std::uint16_t kMinColumnWidth = 88;
constexpr int kBarHeight = 30;
constexpr int kFirstQualityItem = 56, kLastQualityItem = 66, kFreqItem = 24;
const char* const kChannelNames[4] = {"C1", "C2", "C3", "C4"};

kel_power_quality_table_win* g_window = nullptr;
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

const char* channel_name(unsigned src) { return src < 4 ? kChannelNames[src] : ""; }

std::string format_value(float v, const osc::MeasStatistics& s, const std::string& unit) {
    Assistant a;
    a.set_value(static_cast<double>(v), UNIT_NONE, MULTIPLE_UNITY);
    char text[32] = {};
    a.LogicValueToStr(text, sizeof text, s.digits, s.digits2, s.flag);
    return std::string(text) + unit;
}

} // namespace

std::vector<std::string> stPowerQulityDisplayInfo::texts() const {
    return {name, value, stat[0], stat[1], stat[2], stat[3], count};
}

kel_power_quality_table_win* kel_power_quality_table_win::instance() { return g_window; }

void sync_power_quality_table_window() {
    kel_power_analysis_control& c = control();
    const bool on = c.get_pwr_quality_result_table();
    if (on && !g_window) {
        g_window = new kel_power_quality_table_win();
    } else if (!on && g_window) {
        kel_power_quality_table_win* w = g_window;
        g_window = nullptr;
        w->close();
    }
}

kel_power_quality_table_win::kel_power_quality_table_win()
    : kel_power_analysis_table_base("POWER_QUALITY_TABLE", kTitleEntry, kMinColumnWidth) {
    bar = new kel_img(content, kBarPic);
    bar->set_pos(0, 0);
    bar->stretch(get_visible_width(), kBarHeight);
    set_table_pos(bar->get_x(), static_cast<int16_t>(bar->get_y() + kBarHeight + 5));
    kel_meas_control& m = kel_meas_control::instance();
    if (m.model()) {
        m.bind_custom_count(bar);
        m.bind_disp_count(bar);
        m.bind_meas_is_on(bar);
        m.bind_stati_is_on(bar);
    }
    bar->add_event(get_event_update(), this, &kel_power_quality_table_win::on_meas_update);

    voltage_caption = row_text(0);
    current_caption = row_text(1);
    voltage_label = new kel_label(bar, 16, voltage_caption.c_str());
    if (voltage_label->obj)
        lv_obj_align(voltage_label->obj, LV_ALIGN_LEFT_MID, static_cast<lv_coord_t>(bar->get_x() + 2), 0);
    control().bind_cell("analysis_set_info_update", voltage_label);
    voltage_label->add_event(get_event_update(), this, &kel_power_quality_table_win::on_info_update);
    current_label = new kel_label(bar, 16, current_caption.c_str());
    add_event(LV_EVENT_DELETE, this, &kel_power_quality_table_win::on_deleted);
    relayout();
    rebuild_rows();
    update_labels();
    reload_headers();
}

// Closing the window by hand turns its cell off (the page's switch and export button follow).
void kel_power_quality_table_win::on_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
    kel_power_analysis_control& c = control();
    if (c.has_model() && c.get_pwr_quality_result_table())
        c.set_pwr_quality_result_table(false, true);
}

kel_power_quality_table_win::~kel_power_quality_table_win() {
    rows_step_.cancel();
    labels_step_.cancel();
    if (g_window == this)
        g_window = nullptr;
}

void kel_power_quality_table_win::on_setting() { kel_power_analysis_set::toggle(gScreen()); }

void kel_power_quality_table_win::relayout() {
    kel_power_analysis_table_base::relayout();
    if (bar) {
        bar->stretch(get_visible_width(), kBarHeight);
        if (current_label && voltage_label)
            current_label->set_pos(static_cast<int16_t>(get_visible_width() / 2), voltage_label->get_y());
    }
}

void kel_power_quality_table_win::update_labels() {
    const power_analysis_info info = control().get_analysis_info();
    if (voltage_label)
        voltage_label->set_text((voltage_caption + channel_name(info.input_vol_src)).c_str());
    if (current_label) {
        current_label->set_text((current_caption + channel_name(info.input_cur_src)).c_str());
        if (voltage_label)
            current_label->set_pos(static_cast<int16_t>(get_visible_width() / 2), voltage_label->get_y());
    }
}

void kel_power_quality_table_win::reload_headers() {
    voltage_caption = row_text(0);
    current_caption = row_text(1);
    update_labels();
    kel_power_analysis_table_base::reload_headers();
}

void kel_power_quality_table_win::rebuild_rows() {
    rows_.clear();
    kel_meas_control& m = kel_meas_control::instance();
    if (m.model() && m.get_meas_is_on()) {
        const std::uint8_t vsrc = control().get_analysis_info().input_vol_src;
        for (const auto& entry : m.get_item_list()) {
            if (!entry)
                continue;
            const int id = entry->item;
            const bool quality = id >= kFirstQualityItem && id <= kLastQualityItem;
            if (!quality && !(id == kFreqItem && entry->src1 == vsrc))
                continue;
            stMeasureCustomParam copy(entry->item, entry->src1, entry->src2, false, 1);
            if (!m.copy_item(entry->item, entry->src1, entry->src2, &copy))
                continue;
            auto row = std::make_shared<stPowerQulityDisplayInfo>();
            row->name = get_measure_name(meas_item_table[id].name);
            const std::string unit = m.get_item_unit_text(entry->item, entry->src1);
            const osc::MeasStatistics& s = copy.statistics;
            if (s.count != 0) {
                if (copy.valid)
                    row->value = format_value(copy.value, s, unit);
                row->stat[0] = format_value(s.max, s, unit);
                row->stat[1] = format_value(s.min, s, unit);
                row->stat[2] = format_value(s.mean, s, unit);
                row->stat[3] = format_value(s.deviation, s, unit);
                row->count = std::to_string(s.count);
            }
            rows_.push_back(std::move(row));
        }
    }
    // The console shows each row whose value changed (what the user reads in the table).
    std::vector<std::string> shown;
    for (const auto& r : rows_)
        shown.push_back(r->name + ": " + r->value);
    for (const std::string& line : shown)
        if (std::find(shown_.begin(), shown_.end(), line) == shown_.end())
            DEBUG_PRINT("power quality row %s\n", line.c_str());
    shown_ = std::move(shown);
    fill_rows(first_row, last_row);
}

void kel_power_quality_table_win::fill_rows(std::uint16_t first, std::uint16_t last) {
    set_row_count(static_cast<std::uint16_t>(rows_.size()));
    for (std::uint16_t r = first; r < last && r < rows_.size(); ++r)
        set_row(r, rows_[r]->texts());
}

void kel_power_quality_table_win::fill_export(std::vector<std::vector<std::string>>& grid, std::uint16_t rows,
                                              std::uint16_t cols) {
    for (std::uint16_t r = 0; r < rows && r < rows_.size(); ++r) {
        const std::vector<std::string> t = rows_[r]->texts();
        for (std::uint16_t c = 0; c < cols && c < t.size(); ++c)
            grid[r][c] = t[c];
    }
}
