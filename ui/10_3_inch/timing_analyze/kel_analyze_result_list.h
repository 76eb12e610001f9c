#pragma once
// The timing-analysis result list: a dock window with the run, pass and fail counts, the
// verdict, the analyzer's standard (speed, edge or sender) and the table of its result rows.
// A row tapped while the analysis works on a held record puts the time base and the cursors
// on the spot where its parameter was measured.
#include <cstdint>
#include <vector>

#include "plugins/timing_analyze/TimingAnalyzer.h"
#include "widgets/kel_dock_window.h"

class kel_label;
class kel_slider_table;
class kel_widget;

// Rows of the table that fit a table area of the given height (45-pixel rows under a
// 34-pixel header).
int analyze_rows_per_page(int table_height);

class kel_analyze_result_list : public kel_dock_window {
public:
    static constexpr int kColumns = 8;
    static constexpr uint16_t kRowHeight = 45;

    kel_analyze_result_list(const char* section, const uint16_t* weights, bool has_standard);

    void update_result_list();
    void show_result_list();
    void update_counts();
    void update_verdict();
    void update_standard();
    void update_texts();
    void layout_changed_handle();
    void on_row_selected();
    void get_param_center_time(int64_t first, int64_t second, int src_a, int src_b, double t_a, double t_b);
    void show_level_cursors(int src_a, int src_b, double level_a, double level_b);
    // Colour of a table cell (row * 8 + column) as last set; white when never set.
    uint32_t cell_color(int cell) const;

    void on_layout() override { layout_changed_handle(); }
    void on_close() override;
    void on_setting() override;

    std::vector<stAnalyzeResultItem> rows;
    std::vector<stAnalyzeParamPosition> positions;
    int row_count = 26;
    uint16_t weights[kColumns] = {};
    uint16_t weight_sum = 0;
    uint16_t col_widths[kColumns] = {};
    int rows_per_page = 0;
    int first_row = 0;
    int last_row = 0;
    bool has_standard = false;
    kel_label* total_caption = nullptr;
    kel_label* total_value = nullptr;
    kel_label* pass_caption = nullptr;
    kel_label* pass_value = nullptr;
    kel_label* fail_caption = nullptr;
    kel_label* fail_value = nullptr;
    kel_label* standard = nullptr;
    kel_label* result_caption = nullptr;
    kel_label* verdict = nullptr;
    kel_widget* container = nullptr;
    kel_slider_table* table = nullptr;

private:
    void fill_titles();
    int title_entry() const { return has_standard ? 5 : 4; }
    int result_entry() const { return has_standard ? 4 : 3; }
    void set_cell_color(int cell, uint32_t colour);
    void cb_counts(kas_event_t*) { update_counts(); }
    void cb_table_update(kas_event_t*);
    void cb_table_moved(kas_event_t*);
    void cb_selected(kas_event_t*) { on_row_selected(); }
    void cb_standard(kas_event_t*) { update_standard(); }
    void cb_language(kas_event_t*) { update_texts(); }
    std::vector<uint32_t> colors_;
    std::vector<const char*> titles_;
};
