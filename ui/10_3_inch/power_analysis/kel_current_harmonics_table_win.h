#pragma once
// The current-harmonics result table ("CURRENT_HARMONIC_TABLE"): for each of the 40 orders the
// current, the limit and the margin, for class D the same against the power-related limit, and
// the verdict, under a panel with the standard, the run tally, THD and the fundamental. Opened
// and closed by the window monitor following "cur_harmonics_table"; closing it by hand turns
// the cell off.
#include <cstdint>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_table_base.h"

class kel_current_harmonics_table_win : public kel_power_analysis_table_base {
public:
    static constexpr int kOrders = 40;
    static constexpr int kColumns = 8;

    kel_current_harmonics_table_win();
    ~kel_current_harmonics_table_win() override;

    static kel_current_harmonics_table_win* instance();
    // Forgets and closes the open window, if any.
    static void close_instance();

    void on_setting() override;
    void relayout() override;
    // Takes the control's latest record, then shows it.
    void fill_rows(std::uint16_t first, std::uint16_t last) override;
    // Shows one record (header panel and the visible rows); the export writes it too.
    void show(const harmonics_record& r);
    void reload_headers() override;
    void fill_export(std::vector<std::vector<std::string>>& grid, std::uint16_t rows, std::uint16_t cols) override;

    // Columns 4..6 shown for class D only (the applied standard).
    void update_columns();
    // The info label while the page's fundamental or standard differs from the applied one.
    void update_notice();

    // The eight texts and colours of one order of a record.
    static void order_texts(const harmonics_record& r, int v, std::string text[kColumns], std::uint32_t colour[kColumns]);

    kel_img* get_panel() { return panel; }
    kel_label* get_std_label() { return std_label; }
    kel_label* get_result_label() { return result_label; }
    kel_label* get_thd_label() { return thd_label; }
    kel_label* get_freq_label() { return freq_label; }

private:
    void on_deleted(kas_event_t*);
    void on_meas_update(kas_event_t*) { rows_step_.request(); }
    void on_info_update(kas_event_t*) { columns_step_.request(); }
    void on_notice_update(kas_event_t*) { notice_step_.request(); }

    void draw_rows(std::uint16_t first, std::uint16_t last);

    harmonics_record shown_{};
    std::string logged_[kOrders];  // current of each order as last logged
    kel_img* panel = nullptr;
    kel_label* std_label = nullptr;
    kel_label* result_label = nullptr;
    kel_label* thd_label = nullptr;
    kel_label* freq_label = nullptr;
    std::string std_head, result_head, pass_word, fail_word, thd_head, freq_head;
    // Updates arrive with the cells' lock held, which ranks above the measurement engine's lock
    // the record copy takes: these steps run on the timer pass.
    kel_deferred rows_step_{this, [this] { fill_rows(first_row, last_row); }};
    kel_deferred columns_step_{this, [this] { update_columns(); }};
    kel_deferred notice_step_{this, [this] { update_notice(); }};
};
