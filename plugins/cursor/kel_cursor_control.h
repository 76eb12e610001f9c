#pragma once
// The two manual cursors A and B. In YT display each has an X line (a time, or a screen
// column in position mode) and a Y line (a display code) in every waveform window, kept in
// that window's cursor cells; in XY display each has a horizontal and a vertical code of the
// two XY sources, kept here. The controller converts, moves and resets the positions, couples
// the cursor type to the measurement gate and the math advance range, drives the two cursor
// LEDs, ticks the result panels every 500 ms and computes the readout tables.
//
// Arguments: line 0 is cursor A, 1 cursor B; source is a channel id; notify is handed to the
// cell writes. No lock of its own for the settings (the cells serialise themselves); the
// readout tables have one leaf lock, taken only to publish or copy them.
#include "plugins/cursor/kel_cursor_model.h"
#include "core/hardware/kel_interface_hw_sync.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One row of the YT readout.
struct CursorYtRow {
    bool valid = false;
    char label[4] = {};  // channel name and a space; empty for the current channel's time row
    std::uint8_t unit = 0;  // value formatter unit; 1 (seconds) marks a time row
    bool is_time = false;
    double values[4] = {};  // A, B, delta, 1/delta; FLT_MAX where missing
    std::uint32_t colour = 0xFFFFFF;
    char unit_text[16] = {};  // a math channel's expression unit
};

// One of the seven rows of the XY readout.
struct CursorXyRow {
    bool valid = false;
    const char* short_label = "";
    const char* long_label = "";
    std::uint8_t unit = 0;
    double values[3] = {};  // A, B, delta (B - A)
};

class kel_cursor_control : public kel_interface_hw_sync {
public:
    static constexpr int kXyRows = 7;
    // The largest table reply (17 YT rows with their header and block header) fits this.
    static constexpr std::size_t kTableReplyBytes = 2048;

    static kel_cursor_control& instance();
    ~kel_cursor_control() override;

    // Builds the cells (once, before the settings load), registers the cursor task, stores the
    // XY row labels and installs the couplings to the math channels and the knob LED.
    void init();
    kel_cursor_model* model() const { return model_.get(); }

    std::uint8_t get_type();
    void set_type(std::uint8_t type, bool notify);
    std::uint8_t get_cursor_on_off();
    void set_cursor_on_off(std::uint8_t on, bool notify);
    std::uint8_t get_cursor_together();
    void set_cursor_together(std::uint8_t v, bool notify);
    std::uint8_t get_x_mode();
    void set_x_mode(std::uint8_t mode, bool notify);
    std::uint32_t get_channel_sel();
    void set_channel_sel(std::uint32_t mask, bool notify);
    std::uint8_t get_current_line();
    std::uint8_t get_result_change();

    // X cursors (YT).
    std::int16_t get_xa_index(int source);
    std::int16_t get_xb_index(int source);
    bool get_x_time(double* out, int line, int source);
    void set_x_value(int line, int source, double seconds, bool notify);
    void adjust_xa_line(std::int16_t step, int source, bool notify);
    void adjust_xb_line(std::int16_t step, int source, bool notify);
    double clamp_x_time(double seconds);
    void sync_x_index_from_time();
    void sync_x_time_from_index(bool notify);
    void reset_cursor_pos(bool notify);
    void notify_update_pos();

    // Y cursors (YT).
    bool get_y_volt_value(double* out, int line, int source);
    bool get_y_volt_delta(double* out, int source);
    void set_y_volt_value(int line, int source, double volts, bool notify);

    // XY cursors.
    bool get_x_volt_xy(double* out, int line);
    bool get_y_volt_xy(double* out, int line);
    void set_x_volt_xy(int line, double volts, bool notify);
    void set_y_volt_xy(int line, double volts, bool notify);
    std::uint16_t get_xy_code(bool y_axis, int line);
    void adjust_xy_xa_line(std::int16_t step, bool notify);
    void adjust_xy_xb_line(std::int16_t step, bool notify);
    void adjust_xy_ya_line(std::int16_t step, bool notify);
    void adjust_xy_yb_line(std::int16_t step, bool notify);

    // The LEDs of the cursor function as the on/off cell says.
    void sync_to_hw() override;
    // The 500 ms tick of the result panels.
    void cursor_task();

    // Readouts.
    bool get_wave_adc_at_x(float* out, int line, int source);
    // The crossing of cursor line 0 (A) or 1 (B) with a source's trace in the window being
    // drawn: its column and code. The frame composition asks while it holds the window list
    // and that window, so the window is given and none is looked up.
    bool wave_crossing(const class WaveWindow& w, int line, int source, int* column, float* code);
    bool get_wave_volt_at_x(double* out, int line, int source);
    bool get_wave_volt_delta(double* out, int source);
    bool get_x_time_delta(double* out, int source);
    void update_yt_table();
    void update_xy_table();
    double get_xy_value(int row, int column);
    // The tables as last computed, copied under the table lock.
    std::vector<CursorYtRow> get_yt_rows();
    std::array<CursorXyRow, kXyRows> get_xy_rows();
    // CSV replies as definite-length blocks: the byte count written (without the terminating
    // NUL), or -1 with nothing but an empty text written when the whole reply does not fit
    // `size` (rows are never cut or dropped).
    int get_yt_table(char* buf, std::size_t size);
    int get_xy_table(char* buf, std::size_t size);
    // Prefixes a text with "#9", the nine-digit count of its bytes plus one, and a line feed;
    // false (text unchanged) when the result would not fit `size`.
    static bool add_block_header(char* buf, std::size_t size);

    // A fresh start for tests: the cells at their defaults, the tables empty.
    static void reset_for_test();

private:
    kel_cursor_control();
    // What converts a channel's codes to volts: volts per division, position (codes), offset
    // (volts, probe applied) and invert.
    struct Source {
        double v = 0;
        int p = 0;
        double o = 0;
        bool inv = false;
    };
    static bool usable(int source);
    static Source source_of(int source);
    static double code_to_volts(int code, const Source& s);
    static std::int16_t volts_to_code(double volts, const Source& s);
    void set_meas_area_off();
    // Column of X cursor A (b false) or B of a source; without a window 77 for A, 0 for B.
    std::int16_t x_index(bool b, int source);
    std::int16_t x_index_in(const class WaveWindow& w, bool b, int source);
    bool adc_at_x_in(const class WaveWindow& w, float* out, int line, int source);
    void adjust_x_line(bool b, std::int16_t step, int source, bool notify);
    void adjust_xy(DataCellIO<std::uint16_t>* moved, DataCellIO<std::uint16_t>* partner, std::int16_t step,
                   bool notify);
    void for_each_cursor_window(void (*fn)(class WaveWindow* w, int ch, void* ctx), void* ctx);
    void set_leds(bool on);

    // Row builders of the YT readout.
    void add_time_row(std::vector<CursorYtRow>& rows, int source, bool labelled);
    void add_value_row(std::vector<CursorYtRow>& rows, int source, bool wave_value);
    bool listed(int source);
    static int write_table(char* buf, std::size_t size, const std::string& text);

    std::unique_ptr<kel_cursor_model> model_;
    // Held only to publish or copy the two tables (nothing else is taken under it).
    std::mutex tables_mtx_;
    std::vector<CursorYtRow> yt_table_row;
    std::array<CursorXyRow, kXyRows> xy_table{};
};
