#pragma once
// The one model behind the automatic measurements: every measurement setting as a cell, the
// displayed items with their statistics, the action queue the result area turns into tiles,
// the snapshot list, the trend slot, and the interlocks between the measurement display, the
// snapshot display, the statistics, the counter and the voltmeter.
//
// Threads: the UI thread (windows, tiles, keys), the measurement thread (the computing
// operations, with meas_engine_mutex held by the thread) and remote-control threads (setters and
// the two blocking measurements). The item list, action queue, snapshot list and trend record
// are guarded by meas_engine_mutex, which this class never holds while it sets a cell.
#include "core/measure/MeasModel.h"
#include "runtime_utils/Singleton_template.h"
#include "core/measure/meas_control_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class kel_obj;

// Plain cell accessors: get_<cell>, set_<cell>(value, notify), bind_<cell>, unbind_<cell>.
#define MEAS_PLAIN_CELLS(X)                                                                        \
    X(add_src1, std::uint8_t)                                                                      \
    X(add_src2, std::uint8_t)                                                                      \
    X(threshold_type, std::uint8_t)                                                                \
    X(figure_type, std::uint8_t)                                                                   \
    X(ampl_method, std::uint8_t)                                                                   \
    X(top_method, std::uint8_t)                                                                    \
    X(base_method, std::uint8_t)                                                                   \
    X(indicator_switch, bool)                                                                      \
    X(rms_unit, std::uint8_t)                                                                      \
    X(rms_db_ref_val, double)                                                                      \
    X(burst_free_time, double)                                                                     \
    X(burst_free_level, std::uint8_t)                                                              \
    X(setup_hold_clk_edge, std::uint8_t)                                                           \
    X(setup_hold_data_edge, std::uint8_t)                                                          \
    X(meas_count, std::uint64_t)                                                                   \
    X(disp_count, std::uint64_t)
// Cells whose setters carry behaviour: get_<cell>, bind_<cell>, unbind_<cell> only here.
#define MEAS_READ_CELLS(X)                                                                         \
    X(meas_is_on, bool)                                                                            \
    X(snap_is_on, bool)                                                                            \
    X(snap_src, std::uint8_t)                                                                      \
    X(stati_is_on, bool)                                                                           \
    X(stati_max_count, std::uint16_t)                                                              \
    X(stati_unlimit, bool)                                                                         \
    X(meas_area, std::uint8_t)                                                                     \
    X(threshold_src, std::uint8_t)                                                                 \
    X(custom_count, std::uint8_t)                                                                  \
    X(indicator_param_index, std::uint8_t)                                                         \
    X(indicator_src1, std::uint8_t)                                                                \
    X(indicator_src2, std::uint8_t)

class kel_meas_control : public Singleton_template<kel_meas_control> {
public:
    kel_meas_control();
    ~kel_meas_control() override;

    // Creates the cells (once; before the settings load), resets the snapshot list, the
    // statistics and the trend slot.
    void init();
    MeasModel* model() const { return model_.get(); }

#define MEAS_DECLARE_PLAIN(name, T)                                                                \
    T get_##name();                                                                                \
    void set_##name(T value, bool notify);                                                         \
    void bind_##name(kel_obj* o);                                                                  \
    void unbind_##name(kel_obj* o);
#define MEAS_DECLARE_READ(name, T)                                                                 \
    T get_##name();                                                                                \
    void bind_##name(kel_obj* o);                                                                  \
    void unbind_##name(kel_obj* o);
    MEAS_PLAIN_CELLS(MEAS_DECLARE_PLAIN)
    MEAS_READ_CELLS(MEAS_DECLARE_READ)
#undef MEAS_DECLARE_PLAIN
#undef MEAS_DECLARE_READ
    // Ignores a source above 7.
    void set_threshold_src(std::uint8_t src, bool notify);

    // ---- Displayed items -----------------------------------------------------------------
    MeasItemList get_item_list();
    // A copy of one displayed item's record (valid flag, value, statistics) taken under the
    // engine mutex: the windows and tiles read the records only this way, never through the
    // shared references of get_item_list while the measurement thread writes them. False when
    // the item is not displayed.
    bool copy_item(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, stMeasureCustomParam* out);
    // No duplicate check here: callers ask is_item_in_list first.
    void add_item(std::uint8_t item, std::uint8_t src1, std::uint8_t src2);
    void remove_item(std::uint8_t item, std::uint8_t src1, std::uint8_t src2);
    // 2: every item 0..55, 3: every item 56..83.
    void remove_items_of_kind(int kind);
    void clear_items();
    bool is_item_in_list(std::uint8_t item, std::uint8_t src1, std::uint8_t src2);
    // Room for n more tiles beside the displayed items and the readouts switched on; the
    // full-area prompt when there is none.
    bool has_free_tiles(int n);
    bool has_free_tiles_for_counter(int n) { return has_free_tiles(n); }
    bool has_free_tiles_for_dvm(int n) { return has_free_tiles(n); }
    MeasActionList take_actions();
    void clear_actions();
    // Drops only the given entries of an earlier take_actions.
    void clear_actions(const MeasActionList& taken);
    void sync_control_custom_to_model();
    bool sync_model_custom_to_control();
    void check_custom_param();
    // After the channel view was reset: the item cells and the indicator are applied again.
    void reapply_items();

    // ---- Display switches and snapshot list -----------------------------------------------
    void set_meas_is_on(bool on, bool notify);
    void set_snap_is_on(bool on, bool notify);
    // The snapshot window's own close button: the snapshot off, and the result area back when
    // the snapshot had taken its place (switching the snapshot off otherwise leaves it off).
    void close_snapshot(bool notify);
    void set_snap_src(std::uint8_t src, bool notify);
    void reset_snapshot_list();
    std::vector<MeasSnapshotEntry> get_snapshot_list();

    // ---- Statistics ---------------------------------------------------------------------
    void set_stati_is_on(bool on, bool notify);
    void set_stati_max_count(std::uint16_t count, bool notify);
    void set_stati_unlimit(bool on, bool notify);
    void reapply_stati_unlimit();
    void clear_statistics();
    void clear_item_statistics(std::uint8_t item, std::uint8_t src1, std::uint8_t src2);
    void apply_statistics_limit(int limit);

    // ---- Gate and indicator --------------------------------------------------------------
    void set_meas_area(std::uint8_t area, bool notify);
    void set_indicator(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, bool notify);
    void update_indicator();

    // ---- Item and source facts -----------------------------------------------------------
    static bool is_digital_source(std::uint8_t src);
    static bool is_digital_capable_item(std::uint8_t item);
    static std::uint8_t get_power_item_group(std::uint8_t item);
    MeasSourceState get_source_state(std::uint8_t src);

    // ---- Computation (measurement thread, remote control) -----------------------------------
    bool calc_item_value(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, float* out);
    std::string get_item_unit_text(std::uint8_t item, std::uint8_t src);
    // Remote control only: wait for the next snapshot (at most kFreshSnapshotWaitMs).
    bool measure_snapshot_items(std::uint8_t src, MeasSnapshotEntry* out, int count);
    bool measure_item_now(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, float* out);
    static constexpr long kFreshSnapshotWaitMs = 2000;
    // Measurement thread, meas_engine_mutex held.
    bool prepare_source(std::uint8_t src);
    bool update_snapshot(bool new_acquisition);
    bool update_items(bool new_acquisition);
    bool update_trend(bool new_acquisition);

    // ---- Trend slot (only slot 21 is served) --------------------------------------------
    bool get_trend_is_on(int slot);
    void set_trend_is_on(int slot, bool on, bool notify);
    void set_trend_item(int slot, std::uint8_t item, std::uint8_t src1, std::uint8_t src2);
    MeasTrend get_trend(int slot);
    void clear_trend();
    std::uint8_t get_trend_param_index(int slot);
    void set_trend_param_index(int slot, std::uint8_t item, bool notify);
    std::uint8_t get_trend_src1_index(int slot);
    void set_trend_src1_index(int slot, std::uint8_t src, bool notify);
    std::uint8_t get_trend_src2_index(int slot);
    void set_trend_src2_index(int slot, std::uint8_t src, bool notify);

    // ---- Thresholds (sources 0..7; others are ignored) ----------------------------------
    std::uint8_t get_threshold_percent_high(std::uint8_t src);
    std::uint8_t get_threshold_percent_mid(std::uint8_t src);
    std::uint8_t get_threshold_percent_low(std::uint8_t src);
    double get_threshold_value_high(std::uint8_t src);
    double get_threshold_value_mid(std::uint8_t src);
    double get_threshold_value_low(std::uint8_t src);
    void set_threshold_percent_high(std::uint8_t src, std::uint8_t percent, bool notify);
    void set_threshold_percent_mid(std::uint8_t src, std::uint8_t percent, bool notify);
    void set_threshold_percent_low(std::uint8_t src, std::uint8_t percent, bool notify);
    void set_threshold_value_high(std::uint8_t src, double value, bool notify);
    void set_threshold_value_mid(std::uint8_t src, double value, bool notify);
    void set_threshold_value_low(std::uint8_t src, double value, bool notify);
    void reset_thresholds(std::uint8_t src, int type, bool notify);
    // The value as the settings windows show it (4 decimals, 5 significant digits).
    static double normalize_threshold_value(double value);
    // Smallest gap kept between two absolute levels (level 0 high, 1 mid, 2 low).
    double threshold_step(std::uint8_t src, int level);

private:
    int statistics_limit();
    // The displayed items, the voltmeter and the counter take one statistics limit.
    void apply_limit_to_all(int limit);
    std::shared_ptr<stMeasureCustomParam> new_item(std::uint8_t item, std::uint8_t src1, std::uint8_t src2);
    bool power_item_sources(std::uint8_t item, std::uint8_t* src1, std::uint8_t* src2);
    void set_disp_count_zero();
    int find_item_locked(std::uint8_t item, std::uint8_t src1, std::uint8_t src2) const;

    std::unique_ptr<MeasModel> model_;
    MeasSnapshotEntry snapshots_[MEAS_SNAPSHOT_COUNT];
    MeasItemList items_;
    MeasActionList actions_;
    MeasTrend trend_;
    // The snapshot was switched on while the result area was on, which it switched off.
    std::atomic<bool> snap_replaced_area_{false};
};
