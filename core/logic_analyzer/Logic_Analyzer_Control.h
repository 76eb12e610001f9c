#pragma once
// The one entry point for the digital channels' settings: switching the analyzer, channels
// and groups, thresholds and their DAC codes, labels, display order and the two parallel
// buses' membership. A change the hardware must see marks hardware command 28 (and 26 when
// the analyzer is switched); the acquisition thread programs the FPGA later. Exactly one
// analyzer exists, number 0, which every caller passes first.
//
// Indexes out of range (channel above 17, bus above 1, group above 3, analyzer other than 0)
// read 0, are refused by setters (0, nothing changed) and by bind and unbind (-1).
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "runtime_utils/hook_members.h"

#include <functional>
#include <memory>
#include <mutex>

class kel_obj;

// What the controller asks of other parts; an empty member is a part that does not exist
// (no trigger, no prompt, no probe, no calibration, normal timebase, channels off).
struct LaLinks {
    std::function<bool(int id)> push;
    std::function<void(int prompt_id)> prompt;
    std::function<int(int row)> trigger_src;
    std::function<void(int row, int src)> set_trigger_src;
    std::function<void(int row)> select_trigger_row;
    std::function<int()> timebase_mode;
    std::function<bool()> xy_uses_ch3_or_ch4;
    std::function<bool(int ch)> channel_on;
    std::function<void(int ch, bool on)> set_channel_on;
    std::function<bool()> probe_attached;
    std::function<bool()> calibrating;
    std::function<void(bool on)> set_led;
    // Runs a shell command through the command runner; its exit status.
    std::function<int(const char* command)> run_command;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = LaLinks;
        OSC_FILLS(push);
        OSC_FILLS(prompt);
        OSC_FILLS(trigger_src);
        OSC_FILLS(set_trigger_src);
        OSC_FILLS(select_trigger_row);
        OSC_FILLS(timebase_mode);
        OSC_FILLS(xy_uses_ch3_or_ch4);
        OSC_FILLS(channel_on);
        OSC_FILLS(set_channel_on);
        OSC_FILLS(probe_attached);
        OSC_FILLS(calibrating);
        OSC_FILLS(set_led);
        OSC_FILLS(run_command);
    }
};

// The program's parts: the command queue, prompts, the trigger and vertical controllers (and
// through the vertical links the calibration's running state), the timebase, the logic probe's
// hot-plug state, the panel LED and the command runner.
LaLinks la_core_links();

// The links of the process's controller (the one get_logic_analyzer_control creates), filled
// with la_core_links when it is created.
LaLinks& la_links();

constexpr int LA_CMD_HW = 28;
constexpr int LA_CMD_OUTPUTS = 26;
constexpr int LA_PROMPT_CH_DISABLE = 44;
constexpr int LA_PROMPT_NO_PROBE = 48;

class Logic_Analyzer_Control {
public:
    // A controller with links of its own (tests).
    explicit Logic_Analyzer_Control(LaLinks links = LaLinks{});
    // A controller answering through links kept elsewhere (the process's la_links).
    explicit Logic_Analyzer_Control(LaLinks* shared);
    ~Logic_Analyzer_Control();

    static Logic_Analyzer_Control* instance();
    LogicAnalyzerModel& model() { return *model_; }
    void set_links(LaLinks links) { *links_ = std::move(links); }

    // --- channel rows (channel 0..17)
    std::uint8_t get_channel_active(int la, int ch) const;
    bool set_channel_active(int la, int ch, bool on, bool notify);
    std::uint8_t get_channel_position(int la, int ch) const;
    bool set_channel_position(int la, int ch, std::uint8_t pos, bool notify);
    std::uint8_t get_channel_group_id(int la, int ch) const;
    bool set_channel_group_id(int la, int ch, std::uint8_t mask, bool notify);
    std::uint8_t get_channel_bus_id(int la, int ch) const;
    bool set_channel_bus_id(int la, int ch, std::uint8_t mask, bool notify);
    int bind_channel_active(int la, int ch, kel_obj* obj);
    int unbind_channel_active(int la, int ch, kel_obj* obj);
    // Labels: refused for a null text or one of 32 characters or more; 28 in every case.
    bool set_channel_label(int la, int ch, const char* text, bool notify);
    int get_channel_label(int la, int ch, char* dest, int size) const;
    const char* get_channel_name(int la, int ch);

    // --- bus cells (bus 0..1)
#define LA_CTL_BUS(id, name, T, mn, mx)                                                          \
    T get_##id(int la, int bus) const;                                                           \
    bool set_##id(int la, int bus, T value, bool notify);
    LA_BUS_SCALARS(LA_CTL_BUS)
#undef LA_CTL_BUS

    // --- analyzer cells
    bool get_la_active(int la = 0) const;
    bool set_active(int la, bool on, bool notify);
    int bind_la_active(int la, kel_obj* obj);
    std::uint8_t get_group_active(int la, int group) const;
    bool set_group_active(int la, int group, bool on, bool notify);
    bool is_l8_on(int la) const;
    bool is_h8_on(int la) const;
    bool set_l8_channel_active(int la, bool on, bool notify);
    bool set_h8_channel_active(int la, bool on, bool notify);
    bool set_l8_active_flag(int la, bool on, bool notify);
    bool set_h8_active_flag(int la, bool on, bool notify);
    std::int16_t get_l8_channel_threshold(int la) const;
    std::int16_t get_h8_channel_threshold(int la) const;
    bool set_l8_channel_threshold(int la, int millivolts, bool notify);
    bool set_h8_channel_threshold(int la, int millivolts, bool notify);
    int get_l8_threshold_code(int la) const;
    int get_h8_threshold_code(int la) const;
    std::uint8_t get_wave_size(int la) const;
    bool set_wave_size(int la, std::uint8_t size, bool notify);
    std::uint8_t get_sort_mode(int la) const;
    bool set_sort_mode(int la, std::uint8_t mode, bool notify);
    std::uint8_t get_select_channel(int la) const;
    bool set_select_channel(int la, std::uint8_t ch, bool notify);
    // Stored settings with no hardware side: (id, type, largest value a set accepts; a larger
    // one is refused). Below that the cells clamp to their ranges.
#define LA_STORED_ANALYZER_CELLS(X)                                                              \
    X(threshold_l8_is_custom, std::uint8_t, 0xFF)                                                \
    X(threshold_h8_is_custom, std::uint8_t, 0xFF)                                                \
    X(event_list, std::uint8_t, 0xFF)                                                            \
    X(cur_bus, std::uint8_t, 1)                                                                  \
    X(decode_clk, std::uint8_t, 17)                                                              \
    X(decode_clk_edge, std::uint8_t, 0xFF)                                                       \
    X(delay_cal, std::int16_t, 0x7FFF)
#define LA_STORED_DECL(id, T, limit)                                                             \
    T get_##id(int la) const;                                                                    \
    bool set_##id(int la, T value, bool notify);                                                 \
    int bind_##id(int la, kel_obj* obj);
    LA_STORED_ANALYZER_CELLS(LA_STORED_DECL)
#undef LA_STORED_DECL
    bool set_add_label(int la, const char* text, bool notify);
    int get_add_label(int la, char* dest, int size) const;

    void sort_channel_position(int la, bool descending);
    // Members of a parallel bus: the span first..last (count, 0 without members) and the
    // mask of members relative to first (mirrored with bit order 1).
    int get_bus_channel_span(int la, int bus, int* first, int* last) const;
    std::uint32_t get_bus_channel_mask(int la, int bus) const;
    // Both group flags from the channels' states at start-up.
    void sync_group_flags(int la);

    int set_threshold_zero_codes(int la, int l8, int h8);
    // The comparator zero codes in use; false for another analyzer.
    bool get_threshold_zero_codes(int la, int* l8, int* h8) const;
    // Writes the calibration file safely: the bytes go to a temporary file that replaces the
    // old one only when complete, with the partition writable just for that. True on success.
    bool write_hw_param(int la);
    int refresh_hw() { push(LA_CMD_HW); return 1; }
    // Trigger rows 3..0 of set 0 on a digital source go to CH1 (each selected in turn).
    void move_trigger_rows_off_digital();

private:
    static bool la_ok(int la) { return la == 0; }
    static bool ch_ok(int ch) { return ch >= 0 && ch < LA_CHANNEL_ROWS; }
    static bool bus_ok(int b) { return b >= 0 && b < LA_BUS_COUNT; }
    void push(int id) const;
    void prompt(int id) const;
    void resort();
    void limit_wave_size();
    bool set_group(int first, int count, DataCellIO<std::uint8_t>* flag, bool on, bool notify);

    std::unique_ptr<LogicAnalyzerModel> model_;
    LaLinks own_links_;
    LaLinks* links_;
    std::string names_[LA_CHANNEL_ROWS];
};

// Creates the process's controller on first use (and moves trigger rows off digital
// sources while the analyzer is off); returns it.
Logic_Analyzer_Control* get_logic_analyzer_control();
