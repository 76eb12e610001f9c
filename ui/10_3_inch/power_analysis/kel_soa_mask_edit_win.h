#pragma once
// The editor of the custom SOA mask: the points of the current mask in a table, single
// coordinates changed through the numeric keyboard, points inserted and deleted, and the list
// stored only when the control accepts it as a closed, non-overlapping polygon. The edited
// list is private until a save is accepted; closing without saving discards it.
#include <cstdint>
#include <vector>

#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "widgets/kel_window.h"
#include "widgets/keyboard_limits.h"

class kel_btn;
class kel_slider_table;
class kel_soft_keyboard_unit;

class kel_soa_mask_edit_win : public kel_window {
public:
    static constexpr std::size_t kMaxPoints = 100;
    static constexpr int kVisibleRows = 9;
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int kPromptSaved = 12;
    static constexpr int kPromptInvalidMask = 95;

    explicit kel_soa_mask_edit_win(kel_obj* parent);
    ~kel_soa_mask_edit_win() override;

    // Opens an editor on parent when none is open, else closes every open one.
    static void toggle(kel_obj* parent);
    static const std::vector<kel_soa_mask_edit_win*>& open_windows();

    void on_help() override;
    void refresh_table();

    const std::vector<soa_mask_point>& get_points() const { return points; }
    kel_slider_table* get_table() { return table; }
    kel_btn* get_insert_btn() { return insert_btn; }
    kel_btn* get_delete_btn() { return delete_btn; }
    kel_btn* get_save_btn() { return save_btn; }
    kel_soft_keyboard_unit* get_keyboard() { return keyboard; }
    char* get_input_text() { return input_text; }
    uint16_t get_sel_row() const { return sel_row; }
    uint16_t get_sel_col() const { return sel_col; }

    void update_clicked_cb(kas_event_t*);
    void key_cb(kas_event_t*);
    void cb_insert_point(kas_event_t*);
    void cb_delete_point(kas_event_t*);
    void cb_save(kas_event_t*);

private:
    void cb_keyboard_del(kas_event_t*);
    void on_deleted(kas_event_t*);
    void close_keyboard();
    bool row_is_point() const { return sel_row != kNone && sel_row < points.size(); }

    std::vector<soa_mask_point> points;
    kel_slider_table* table = nullptr;
    kel_btn* insert_btn = nullptr;
    kel_btn* delete_btn = nullptr;
    kel_btn* save_btn = nullptr;
    kel_soft_keyboard_unit* keyboard = nullptr;
    int16_t keyboard_unit = 23;
    keyboard_limits limits;
    char caption[32] = {};
    char input_text[31] = {};
    uint16_t sel_row = kNone;
    uint16_t sel_col = kNone;
};

// A mask coordinate as the editor shows it: volts (unit 3) or amperes (12), 3 decimals,
// 4 significant digits, trailing zeros trimmed.
void format_soa_mask_value(char* buf, int size, double value, short unit);
