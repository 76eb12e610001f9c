#pragma once
// The power-quality result table ("POWER_QUALITY_TABLE"): for every power-quality item in the
// measurement list (and FREQ of the input voltage source) its value, four statistics and the
// count of results, under a bar naming the voltage and current sources. Opened and closed by
// the window monitor following "pwr_quality_result_table"; closing it by hand turns the cell
// off.
#include <memory>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_table_base.h"

struct stPowerQulityDisplayInfo {
    static constexpr int kFields = 7;
    std::string name;
    std::string value = "---";
    std::string stat[4] = {"---", "---", "---", "---"};
    std::string count = "---";
    std::vector<std::string> texts() const;
};

class kel_power_quality_table_win : public kel_power_analysis_table_base {
public:
    kel_power_quality_table_win();
    ~kel_power_quality_table_win() override;

    static kel_power_quality_table_win* instance();

    void on_setting() override;
    void relayout() override;
    void fill_rows(std::uint16_t first, std::uint16_t last) override;
    void reload_headers() override;
    void fill_export(std::vector<std::vector<std::string>>& grid, std::uint16_t rows, std::uint16_t cols) override;

    // The rows again from the measurement list.
    void rebuild_rows();
    void update_labels();

    const std::vector<std::shared_ptr<stPowerQulityDisplayInfo>>& rows() const { return rows_; }
    kel_img* get_bar() { return bar; }
    kel_label* get_voltage_label() { return voltage_label; }
    kel_label* get_current_label() { return current_label; }

private:
    void on_meas_update(kas_event_t*) { rows_step_.request(); }
    void on_deleted(kas_event_t*);
    void on_info_update(kas_event_t*) { labels_step_.request(); }

    kel_img* bar = nullptr;
    kel_label* voltage_label = nullptr;
    kel_label* current_label = nullptr;
    std::string voltage_caption;
    std::string current_caption;
    std::vector<std::shared_ptr<stPowerQulityDisplayInfo>> rows_;
    std::vector<std::string> shown_;  // "name: value" of each row as last logged
    // Updates arrive with the cells' lock held, which ranks above the measurement engine's and
    // the analysis data's locks that these steps take: they run on the timer pass.
    kel_deferred rows_step_{this, [this] { rebuild_rows(); }};
    kel_deferred labels_step_{this, [this] { update_labels(); }};
};

// Opens the table window while "pwr_quality_result_table" is on, closes it when off.
void sync_power_quality_table_window();
