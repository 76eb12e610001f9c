#pragma once
// The one object through which the rest of the instrument reads and changes trigger
// settings (trigger views, keys and knobs, remote commands, autoset, the acquisition core).
// It owns the trigger model and the two sensitivity cells. A setter writes its cell (range,
// hook, persistence and the refresh of bound views belong to the cell) and then marks the
// cell's hardware command slots, whether or not the value changed; the acquisition thread
// later programs the FPGA from the cells.
//
// Accessors of the per-trigger cells take the trigger set first. Only the source-row and
// level selections honour it (values 4 and above mean set 0); every other one addresses
// set 0, the only set the hardware uses. No lock of its own: a sequence of calls is atomic
// only for a caller holding "mtxMainThread".
#include "core/trigger/TriggerAreaInfo.h"
#include "core/trigger/TriggerLevelLinks.h"
#include "core/trigger/TriggerModel.h"
#include "core/trigger/trigger_rule_setters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class AcquireSystem;
class kel_obj;
struct LogicValue;

// Trigger types (set 0's "[%d]trigger_type").
enum TriggerTypeCode : std::uint8_t {
    TRIG_TYPE_EDGE = 0,
    TRIG_TYPE_PULSE = 1,
    TRIG_TYPE_VIDEO = 2,
    TRIG_TYPE_SLOPE = 3,
    TRIG_TYPE_RUNT = 4,
    TRIG_TYPE_WINDOW = 5,
    TRIG_TYPE_DELAY = 6,
    TRIG_TYPE_TIMEOUT = 7,
    TRIG_TYPE_DURATION = 8,
    TRIG_TYPE_SETUPHOLD = 9,
    TRIG_TYPE_NTH_EDGE = 10,
    TRIG_TYPE_PATTERN = 11,
    TRIG_TYPE_UART = 12,
    TRIG_TYPE_I2C = 13,
    TRIG_TYPE_SPI = 14,
    TRIG_TYPE_CAN = 15,
    TRIG_TYPE_CAN_FD = 16,
    TRIG_TYPE_LIN = 17,
    TRIG_TYPE_FLEXRAY = 18,
    TRIG_TYPE_I2S = 19,
    TRIG_TYPE_MIL1553 = 20,
    TRIG_TYPE_MANCHESTER = 21,
    TRIG_TYPE_SENT = 22,
    TRIG_TYPE_ARINC429 = 23,
    TRIG_TYPE_1WIRE = 24,
    TRIG_TYPE_I3C = 25,
    TRIG_TYPE_CAN_XL = 26,
    TRIG_TYPE_EXTREMUM = 27,
};
constexpr int TRIG_TYPE_COUNT = 28;

class TriggerControl {
public:
    // Marks one hardware command slot; the program's queue unless a test gives its own.
    using PushFn = std::function<bool(int id)>;

    explicit TriggerControl(PushFn push = nullptr);
    TriggerControl(const TriggerControl&) = delete;
    TriggerControl& operator=(const TriggerControl&) = delete;

    void set_acquire_system(AcquireSystem* system) { acquire_ = system; }
    AcquireSystem* acquire_system() const { return acquire_; }
    TriggerModel& model() { return *model_; }
    const TriggerModel& model() const { return *model_; }
    // UART baud index -> bit rate (0 -> 2400 ... 6 -> 115200).
    const std::map<std::uint8_t, std::uint32_t>& baud_map() const { return baud_map_; }

    // ---------------------------------------------------------------- per-trigger cells
#define TRIG_CTL_SET_DECL(id, name, T, mn, mx, def, push)                                     \
    T get_##id(int set) const;                                                                 \
    bool set_##id(int set, T value, bool notify);                                              \
    int bind_##id(int set, kel_obj* view);                                                     \
    int unbind_##id(int set, kel_obj* view);
    TRIG_SET_SCALARS(TRIG_CTL_SET_DECL)
#undef TRIG_CTL_SET_DECL
    // The row selection of set 0 addressed directly; marks command 11.
    bool set_trigger_src_select(std::uint8_t row, bool notify);
    // The edge count as "%ld" text; false (nothing written) without a buffer.
    bool get_trigger_edge_num_str(int set, char* buffer, int length) const;
    // The holdoff (counts x 3.2 ns) as a time text; false (nothing written) without a buffer.
    bool get_trigger_hold_count_str(int set, char* buffer, int length) const;
    bool get_trigger_hold_time_str(char* buffer, int length) const {
        return get_trigger_hold_count_str(0, buffer, length);
    }

    // Time-width pair of set 0 in FPGA counts (k 0 lower, 1 upper).
    std::uint64_t get_time_width(int set, int k) const;
    bool set_time_width(int set, int k, std::uint64_t counts, bool notify);
    int bind_time_width(int set, kel_obj* view);
    int unbind_time_width(int set, kel_obj* view);
    // The name the pulse-width boxes of the trigger views use.
    int bind_trigger_timewidth(int set, kel_obj* view) { return bind_time_width(set, view); }

    // Source rows of set 0.
    std::uint8_t get_trigger_src(int set, int row) const;
    bool set_trigger_src(int set, int row, std::uint8_t src, bool notify);
    int bind_trigger_src(int set, kel_obj* view);
    int unbind_trigger_src(int set, kel_obj* view);

    // Source list, by the row's source of set 0.
    std::uint8_t get_polarity(int set, int row) const;
    bool set_polarity(int set, int row, std::uint8_t polarity, bool notify);
    std::int32_t get_position0(int set, int row) const;
    std::int32_t get_position1(int set, int row) const;
    std::int32_t get_position(int src, int level) const;
    float get_voltage0(int src, int row) const;
    float get_voltage1(int set, int row) const;
    bool set_voltage0(int set, int row, float volts, bool notify);
    bool set_voltage1(int set, int row, float volts, bool notify);
    // Observers of the whole source list; the (view) forms observe it as well.
#define TRIG_CTL_LIST_OBS(what)                                                                \
    int bind_##what(int set, int row, kel_obj* view);                                          \
    int unbind_##what(int set, int row, kel_obj* view);                                        \
    int bind_##what(kel_obj* view) { return bind_##what(0, 0, view); }                         \
    int unbind_##what(kel_obj* view) { return unbind_##what(0, 0, view); }
    TRIG_CTL_LIST_OBS(polarity)
    TRIG_CTL_LIST_OBS(position0)
    TRIG_CTL_LIST_OBS(position1)
    TRIG_CTL_LIST_OBS(voltage0)
    TRIG_CTL_LIST_OBS(voltage1)
#undef TRIG_CTL_LIST_OBS

    // ---------------------------------------------------------------- levels and positions
    // Positions are 500 units per division from the source's zero line; voltages are at the
    // input before the probe factor. Prompt 49 reports a level clamped to its source's range.
    void set_level_links(const TriggerLevelLinks& links) { links_ = links; }
    TriggerLevelLinks& level_links() { return links_; }
    void set_acquire_links(const TriggerAcquireLinks& links) { acquire_links_ = links; }
    TriggerAcquireLinks& acquire_links() { return acquire_links_; }
    void set_feature_links(const TriggerFeatureLinks& links) { feature_links_ = links; }
    TriggerFeatureLinks& feature_links() { return feature_links_; }
    // Volts per 500 position units; also as a value with unit V when out is given.
    double get_level_unit(int src, LogicValue* out = nullptr) const;
    int get_level_pos_max(int src) const;
    int get_level_pos_min(int src) const;
    void get_level_range(int src, double* min_volts, double* max_volts) const;
    int clamp_level_position(int src, int position) const;
    bool set_position(int src, int row, int level, int position, bool notify);
    bool set_position0(int src, int row, int position, bool notify) {
        return set_position(src, row, 0, position, notify);
    }
    bool set_position1(int src, int row, int position, bool notify) {
        return set_position(src, row, 1, position, notify);
    }
    void update_trigger_voltage_by_position(int row);
    void adjust_position(int src, int row, int delta);
    void adjust_position1(int src, int row, int delta);
    void adjust_position_pixels(int src, int row, int pixels) {
        adjust_position(src, row, pixels * 500 / 53);
    }
    void adjust_position1_pixels(int src, int row, int pixels) {
        adjust_position1(src, row, pixels * 500 / 53);
    }
    // After a change of volts per division: positions again from the stored voltages.
    void update_trigger_position(int channel, int row);
    // Voltages with unit V (false without out); texts with the channel's probe factor, sign
    // and unit (false without a buffer); format_* return 0 without a buffer.
    bool get_trigger_voltage(int set, int row, LogicValue* out) const;
    bool get_trigger_voltage1(int set, int row, LogicValue* out) const;
    bool get_voltage0_str(int src, int row, char* buffer, int length) const;
    bool get_voltage1_str(int src, int row, char* buffer, int length) const;
    int format_voltage0(int src, int row, char* buffer, int length) const;
    int format_voltage1(int src, int row, char* buffer, int length) const;
    // Queues the voltage of level 0 or 1 as a tip.
    void show_level_tip(int src, int row, int level) const;
    // The 50 % key: level 0 to the middle of the measured signal.
    void read_channel_average_min_max();
    void force_trigger();

    // ---------------------------------------------------------------- type, source, sweep rules
    // Rows 0..3 := CH1..CH4.
    void reset_trigger_sources();
    // Limit k from a time value; and limit k as a time value (ns) or its text.
    bool set_time_width_value(int set, int k, const LogicValue& value, bool notify);
    bool get_time_width_value(int set, int k, LogicValue* out) const;
    bool get_time_width_str(int set, int k, char* buffer, int length) const;
    // Time-width counts of set 0's type: 1.6 ns for pulse width and slope, else 6.4 ns.
    double counts_to_ns(std::uint64_t counts) const;
    std::uint64_t ns_to_counts(double ns) const;

    // ---------------------------------------------------------------- sensitivity
    std::int16_t get_trigger_sensitive() const;
    bool set_trigger_sensitive(std::int16_t value, bool notify);
    int bind_trigger_sensitive(kel_obj* view);
    int unbind_trigger_sensitive(kel_obj* view);
    bool get_sensitive_en() const;
    bool set_sensitive_en(bool on, bool notify);
    int bind_sensitive_en(kel_obj* view);
    int unbind_sensitive_en(kel_obj* view);

    // ---------------------------------------------------------------- area-trigger cells
#define TRIG_CTL_AREA_DECL(id, name, T, mn, mx, def)                                           \
    T get_##id(int zone) const;                                                                \
    bool set_##id(int zone, T value, bool notify);                                             \
    int bind_##id(int zone, kel_obj* view);                                                    \
    int unbind_##id(int zone, kel_obj* view);
    TRIG_AREA_CELLS(TRIG_CTL_AREA_DECL)
#undef TRIG_CTL_AREA_DECL

    // Zones: rectangles in ns and probe-tip volts; edge 0 left, 1 right, 2 upper, 3 lower.
    void close_area_trigger();
    bool get_trigger_area(int area, TriggerAreaInfo* out) const;
    bool set_trigger_area(int area, bool notify, double t_x0, double v_y0, double t_x1,
                          double v_y1);
    bool move_trigger_area_edge(int area, int edge, int steps, bool notify);
    bool screen_to_trigger_area(const TriggerAreaScreen& screen, TriggerAreaInfo* out,
                                int channel, bool zoom) const;
    bool trigger_area_to_screen(TriggerAreaScreen* screen, int channel, bool zoom, double t_x0,
                                double v_y0, double t_x1, double v_y1) const;
    // After a timebase (channel -1) or channel scale or position change: the zones' stored
    // sample positions and codes are stale, so the area command is marked while one is on.
    void update_trigger_area(int channel);

    // ---------------------------------------------------------------- shared cells
    // Scalars: get_X(), set_X(value, notify). Pairs: get_X(k), set_X(k, counts, notify).
    // Byte arrays: get_X() returns a copy of the bytes (never a buffer shared between
    // threads), get_X(buffer, size) copies them into the caller's buffer; set_X(bytes,
    // length, notify) takes at most the cell's size, the rest becomes zero.
#define TRIG_CS_S(id, name, T, mn, mx, def, st, push)                                          \
    TRIG_UNLESS_OWN_GETTER(id, T get_##id() const;)                                            \
    bool set_##id(T value, bool notify);
#define TRIG_CS_P(id, name, st, push)                                                          \
    std::uint64_t get_##id(int k) const;                                                       \
    bool set_##id(int k, std::uint64_t counts, bool notify);
#define TRIG_CS_B(id, name, n, st, push)                                                       \
    std::array<unsigned char, n> get_##id() const;                                             \
    bool get_##id(unsigned char* buffer, std::uint32_t size) const;                            \
    bool set_##id(const unsigned char* bytes, std::uint32_t length, bool notify);
#define TRIG_CS_C(id, name, st, push) TRIG_CS_B(id, name, TRIG_CODE_COUNT, st, push)
#define TRIG_CS_L(id, name, st)
#define TRIG_CS_OBS(id, ...)                                                                   \
    int bind_##id(kel_obj* view);                                                              \
    int unbind_##id(kel_obj* view);
    TRIG_SHARED_CELLS(TRIG_CS_S, TRIG_CS_P, TRIG_CS_B, TRIG_CS_C, TRIG_CS_L)
    TRIG_SHARED_CELLS(TRIG_CS_OBS, TRIG_CS_OBS, TRIG_CS_OBS, TRIG_CS_OBS, TRIG_CS_OBS)
#undef TRIG_CS_S
#undef TRIG_CS_P
#undef TRIG_CS_B
#undef TRIG_CS_C
#undef TRIG_CS_L
#undef TRIG_CS_OBS

    // Names the trigger views use for two of the cells above.
    std::array<unsigned char, TRIG_BYTES_spi_mosi_data_mask> get_spi_mosi_mask() const {
        return get_spi_mosi_data_mask();
    }
    bool set_spi_mosi_mask(const unsigned char* bytes, std::uint32_t length, bool notify) {
        return set_spi_mosi_data_mask(bytes, length, notify);
    }
    // The getter of "flexray_frame_id", the error kind of the FlexRay error condition.
    std::uint8_t get_flexray_error_type() const;
    // Second getters of the bit rates, as the bus synchronisations read them.
    std::uint32_t get_can_bit_rate_value() const { return get_can_bit_rate(); }
    std::uint32_t get_can_fd_bit_rate_value() const { return get_can_fd_bit_rate(); }
    std::uint32_t get_can_fd_fd_bit_rate_value() const { return get_can_fd_fd_bit_rate(); }
    std::uint32_t get_lin_bit_rate_value() const { return get_lin_bit_rate(); }
    std::uint32_t get_flexray_bit_rate_value() const { return get_flexray_bit_rate(); }
    // The ARINC 429 half-bit rate: twice the bit rate.
    std::uint32_t get_arinc429_frequency() const { return 2 * get_arinc429_speed(); }
    // The I3C byte count, marking the parameter command only when push_command is set.
    bool set_i3c_bytes_num(std::uint16_t value, bool notify, bool push_command);

    // ---------------------------------------------------------------- rules of the type cells
    // (TriggerTypeRules.cpp; the pair and extremum setters above are written there too.)
    // Slew rate of the slope trigger over time bound k (0 lower, 1 upper), from the two
    // level voltages of the row-0 source, as "V/us" text. An empty text and false for a k
    // other than 0 and 1 or a bound of 0 counts; false (nothing written) without a buffer.
    bool get_slew_rate_str(char* buffer, int length, int k) const;
    // UART: the index of the current bit rate in the baud map, 7 for a rate outside it.
    std::uint8_t get_uart_baud_index() const;
    // Sets the bit rate of a baud-map index (notifying, command 11); false and nothing
    // changed for an index outside the map.
    bool set_uart_baud_index(int index);
    // The video cells with the trigger-set argument the views pass (it has no effect).
    std::uint8_t get_video_std(int) const { return get_video_std(); }
    std::uint8_t get_video_sync(int) const { return get_video_sync(); }
    std::int16_t get_video_line(int) const { return get_video_line(); }
    bool set_video_std(int, std::uint8_t value, bool notify) { return set_video_std(value, notify); }
    bool set_video_sync(int, std::uint8_t value, bool notify) { return set_video_sync(value, notify); }
    bool set_video_line(int, std::int16_t value, bool notify) { return set_video_line(value, notify); }

    // ---------------------------------------------------------------- queries of set 0's type
    // Slope, runt, window, MIL-STD-1553B and ARINC 429 have two levels.
    bool is_dual_level_type() const;
    // Delay, I2C, SPI, I2S and I3C use several sources.
    bool is_multi_source_type() const;
    // Source rows the type uses (1, 2 or 3).
    int get_source_count() const;
    // Edge and slope: the row-0 polarity; pulse: 1 for polarity 0, else 0; others -1.
    int get_edge_direction() const;
    // Pattern type: the first source whose symbol is an edge (0 without one, and for other
    // types). The row-0 polarity is brought in line with that edge's direction (4 falling,
    // 3 rising); it is written, with command 11, only when it differs.
    int get_pattern_edge_source();

private:
    static int any_set(int set) { return set >= 0 && set < TRIG_SET_COUNT ? set : 0; }
    void push(const TrigPushSet& ids) const;
    // A selection read that the edge type forces back to 0.
    std::uint8_t edge_forced_select(DataCellIO<std::uint8_t>* cell) const;

    std::map<std::uint8_t, std::uint32_t> baud_map_;
    std::unique_ptr<TriggerModel> model_;
    AcquireSystem* acquire_ = nullptr;
    std::int16_t sensitive_ = 50;
    bool sensitive_en_ = false;
    std::unique_ptr<DataCellIO<std::int16_t>> sensitive_cell_;
    std::unique_ptr<DataCellIO<bool>> sensitive_en_cell_;
    PushFn push_;
    TriggerLevelLinks links_;
    TriggerAcquireLinks acquire_links_;
    TriggerFeatureLinks feature_links_;

    TriggerChannelState channel_state(int src) const;
    TriggerChannelState area_channel(int ch) const;
    void prompt(int id) const;
    bool place_level(int src, int row, int level, int position, bool linked);
    bool format_level(int src, int row, int level, char* buffer, int length) const;
    double count_ns() const;
};

// Creates the program's instance (once, at start-up); true.
bool create_trigger_control();
TriggerControl* get_trigger_controller();
