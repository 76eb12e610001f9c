#pragma once
// The dock window that lists one decode bus's traffic as a paged table: a title, a column
// selector and search field, and the table. It follows the bus's records (every read-out
// notifies "[%d]decode_list"; a display-format change "[%d]dis_format"), filters rows by a
// text in one column, centres the waveform on a chosen row's frame and saves what it shows
// as CSV, HTML or PDF. How records become rows is each protocol's list (the four pure
// operations); the event-list monitor creates and closes these windows. UI thread only.
#include "ui/10_3_inch/decode/decode_event_export.h"
#include "ui/10_3_inch/decode/decode_event_rows.h"
#include "widgets/kel_dock_window.h"

#include <cstdint>
#include <string>
#include <vector>

class kel_btn;
class kel_drop_btn;
class kel_label;
class kel_page_table;
class kel_text_edit;

class kel_event_list_decode : public kel_dock_window {
public:
    kel_event_list_decode(const char* window_id, const std::uint16_t* ratios, std::uint16_t column_count,
                          std::uint8_t bus);
    ~kel_event_list_decode() override;

    void on_setting() override;
    void on_help() override;
    void on_layout() override { layout_changed_handle(); }
    virtual void layout_changed_handle();

    // Start and end sample of a row (-1 when it does not exist).
    virtual std::int32_t get_row_start(std::int32_t row) = 0;
    virtual std::int32_t get_row_end(std::int32_t row) = 0;
    // A cell of a real row ("LOUT" beyond the rows, "EF" beyond the columns).
    virtual kas_color_data_str_t get_cell(std::uint32_t row, std::uint16_t column) = 0;
    // Rows anew from the bus's records; sets row_total and shown_rows.
    virtual void rebuild_rows() = 0;

    // Time of a sample relative to the trigger of the current channel's record.
    std::string get_time_text(std::uint32_t sample) const;
    std::string get_value_text(int code, std::uint32_t data) const;
    // A formatter for one rebuild: the display format taken once, bit widths per code.
    event_value_fn value_formatter() const;

    // The table's cell callback: a shown row (mapped through the filter when it is active).
    kas_color_data_str_t get_cell_data(std::uint32_t shown_row, std::uint16_t column);
    std::string get_cell_text(std::uint32_t shown_row, std::uint16_t column);

    void refresh();
    void update_title();
    void apply_filter();
    // The search and clear buttons.
    void search();
    void clear_search();
    // The row whose column 0 reads text (the row number) centres the display on its frame;
    // returns that row (-1: none, nothing moves).
    std::int32_t select_row(const char* text);

    // The table as the writers see it (shown rows, column titles, list title).
    event_table_view table_view();
    int save_file_csv(const std::string& dir, const std::string& name);
    int save_file_html(const std::string& dir, const std::string& name);
    int save_file_pdf(const std::string& dir, const std::string& name);

    const std::string& get_window_id() const { return window_id; }
    std::uint8_t get_bus() const { return bus; }
    std::vector<std::string> column_titles() const;
    std::string list_title() const;
    kel_page_table* get_table() { return table; }
    kel_text_edit* get_search_field() { return search_field; }
    kel_drop_btn* get_column_selector() { return column_selector; }
    kel_label* get_title_text() { return title_text; }
    const std::vector<std::uint16_t>& get_printed_widths() const { return printed_widths; }

    std::uint32_t row_total = 0;
    std::uint32_t shown_rows = 0;
    std::uint8_t filter_active = 0;
    std::vector<std::uint32_t> filter_list;

protected:
    std::uint8_t bus = 0;

private:
    void create_widgets();
    void apply_column_titles();
    void set_widget_titles();
    void cb_update(kas_event_t*) { refresh(); }
    void cb_update_language(kas_event_t*);
    void cb_search(kas_event_t*) { search(); }
    void cb_clear(kas_event_t*) { clear_search(); }
    void cb_page_size(kas_event_t*);
    void cb_selected(kas_event_t*);

    std::string window_id;
    std::vector<std::uint16_t> ratios;
    std::vector<std::uint16_t> printed_widths;
    std::uint16_t column_count = 0;
    std::vector<std::string> titles; // the column titles the widgets were given
    std::vector<const char*> title_ptrs;
    kel_label* title_text = nullptr;
    kel_drop_btn* column_selector = nullptr;
    kel_text_edit* search_field = nullptr;
    kel_btn* clear_btn = nullptr;
    kel_btn* search_btn = nullptr;
    kel_page_table* table = nullptr;
};

// The help topic of a decode type ("RS232_DE" .. "ARINC429_DE"); null for the types without one.
const char* decode_help_topic(int type);
// The instrument path of the screen picture the reports carry.
inline constexpr const char* kEventListPicture = "/home/root/decode_set_view.png";
