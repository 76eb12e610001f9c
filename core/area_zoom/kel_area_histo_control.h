#pragma once
// The area histogram: over successive acquisitions, how one channel's waveform passes through
// a rectangular region of the waveform area. Horizontal type (0): one bin per screen column,
// scored when the column's displayed value lies in the voltage band (statistics in seconds).
// Vertical type (1): one bin per display code of the band, scored by every record sample
// inside the time span (statistics in the channel's unit).
//
// The bins, sums and statistics are shared by the acquisition thread's 100 ms pass and by the
// UI and remote setters: one leaf lock guards them, held only around plain arithmetic (every
// conversion and cell access happens outside it). The views copy the bins through the getters.
#include "data/sys_param/DataCellIO.h"

class kel_obj;

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

struct histo_statistics {
    std::uint64_t sample = 0;
    std::uint64_t peaks = 0;
    double max = 0;
    double min = 0;
    double pk_pk = 0;
    double mean = 0;
    double median = 0;
    double mode = 0;
    double bin_width = 0;
    double sigma = 0;
};

class kel_area_histo_control {
public:
    static constexpr int kColumns = 1000;
    static constexpr int kCodes = 4096;
    using HorBins = std::array<std::uint64_t, kColumns>;
    using VerBins = std::array<std::uint64_t, kCodes>;

    static kel_area_histo_control& instance();

    // Cells, the 100 ms task "update_snap", empty data; once, before the settings load.
    void init();

    std::uint8_t get_is_on();
    std::uint8_t get_type();
    std::uint8_t get_ch_id();
    std::uint8_t get_is_statistics();
    std::uint8_t get_draw_count();
    double get_left_time();
    double get_right_time();
    double get_top_voltage();
    double get_bottom_voltage();
    int get_left_x();
    int get_right_x();
    int get_top_adc();
    int get_bottom_adc();

    // Observers of the cells (their "update" event follows every notified change).
    enum BindCell : std::uint16_t {
        kBindIsOn = 1, kBindType = 2, kBindChId = 4, kBindStatistics = 8, kBindDrawCount = 16,
        kBindLeft = 32, kBindRight = 64, kBindTop = 128, kBindBottom = 256,
    };
    // Binds obj to every cell named in the mask of BindCell bits.
    void bind(kel_obj* obj, std::uint16_t cells);
    void bind_on_and_statistics(kel_obj* obj) { bind(obj, kBindIsOn | kBindStatistics); }
    // These clear the data first.
    void set_is_on(std::uint8_t v, bool notify);
    void set_type(std::uint8_t v, bool notify);
    void set_ch_id(std::uint8_t v, bool notify);
    // Keeps the data.
    void set_is_statistics(std::uint8_t v, bool notify);
    // Region edges: limited to the source's screen and to the opposite edge; then clear.
    void set_left_time(double t, bool notify);
    void set_right_time(double t, bool notify);
    void set_top_voltage(double v, bool notify);
    void set_bottom_voltage(double v, bool notify);
    void move_left(int points, bool notify);
    void move_right(int points, bool notify);
    void move_horizontal(int points, bool notify);
    void move_top(int codes, bool notify);
    void move_bottom(int codes, bool notify);
    void move_vertical(int codes, bool notify);
    // Four divisions around the trigger time and 0 V, limited to the screen.
    void default_win();
    void clear_data();

    // The statistics of the current type; none for a type other than 0 and 1.
    std::optional<histo_statistics> get_statistics();
    HorBins get_hor_bins();
    VerBins get_ver_bins();
    std::uint64_t get_total();
    // The remote statistics reply (a definite-length block); its length, or -1 with an empty
    // text when it does not fit `size`.
    int format_result_block(char* buf, std::size_t size);

    // One pass of the periodic task (acquisition thread).
    void update_snap();

    // Cells at their defaults and the data cleared (tests).
    static void reset_for_test();

private:
    kel_area_histo_control();
    struct Cells;
    struct Region;
    struct Linear {  // value = a + b * index
        double a = 0, b = 0;
        double at(double i) const { return a + b * i; }
    };
    Region region();
    void collect_hor(const Region& r);
    void collect_ver(const Region& r);
    void bump_draw_count();
    void clear_locked();

    std::unique_ptr<Cells> cells_;

    std::mutex mtx_;  // leaf: bins, sums, total, statistics
    HorBins hor_pass_{}, hor_{};
    VerBins ver_pass_{}, ver_{};
    histo_statistics stats_hor_{}, stats_ver_{};
    std::uint64_t total_ = 0;
    double hor_sum_ = 0, hor_sumsq_ = 0, ver_sum_ = 0, ver_sumsq_ = 0;
};
