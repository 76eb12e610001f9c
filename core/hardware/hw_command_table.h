#pragma once
// The 44 hardware command slots and the callbacks each one runs, by name, in registration
// order. Slot 39 stands for all of 0..38, slot 43 is the table's own pending flag; neither
// has callbacks.
#include <array>
#include <cstddef>

inline constexpr int kHwSlotCount = 44;
inline constexpr int kHwCmdAll = 39;
inline constexpr int kHwCmdAcqClean = 42;
inline constexpr int kHwCmdPending = 43;
inline constexpr int kHwCmdFrontEnd = 26;

struct HwCommandSlot {
    std::array<const char*, 8> callbacks;
    std::size_t count;
};

inline constexpr HwCommandSlot kHwCommandTable[kHwSlotCount] = {
    /* 0 */ {{"adjust_vertical_gain"}, 1},
    /* 1 */ {{"adjust_vertical_gain"}, 1},
    /* 2 */ {{"adjust_vertical_gain", "set_trigger_voltage_to_hw"}, 2},
    /* 3 */ {{"update_led_status", "set_opened_channel_bits"}, 2},
    /* 4 */ {{"adjust_vertical_gain"}, 1},
    /* 5 */ {{"update_command_to_mso_io", "adjust_vertical_gain", "update_led_status", "set_opened_channel_bits"}, 4},
    /* 6 */ {{"set_trigger_mode_to_hw"}, 1},
    /* 7 */ {{"set_trigger_type_to_hw", "set_trigger_voltage_to_hw"}, 2},
    /* 8 */ {{"set_trigger_source_to_hw", "update_command_to_mso_io", "adjust_vertical_gain",
              "set_trigger_voltage_to_hw", "set_trigger_parameter"}, 5},
    /* 9 */ {{"update_command_to_mso_io", "set_trigger_voltage_to_hw"}, 2},
    /* 10 */ {{"set_trigger_holdoff_to_hw"}, 1},
    /* 11 */ {{"set_trigger_voltage_to_hw", "set_trigger_parameter"}, 2},
    /* 12 */ {{"set_trigger_voltage_to_hw"}, 1},
    /* 13 */ {{"set_trigger_type_to_hw", "set_trigger_mode_to_hw", "set_trigger_source_to_hw",
               "set_trigger_holdoff_to_hw", "update_command_to_mso_io", "adjust_vertical_gain",
               "set_trigger_voltage_to_hw", "set_trigger_parameter"}, 8},
    /* 14 */ {{"set_depth_to_hw"}, 1},
    /* 15 */ {{"adjust_vertical_gain", "set_sample_to_hw", "set_tvn_draw_parameter", "set_depth_to_hw",
               "set_trigger_holdoff_to_hw"}, 5},
    /* 16 */ {{"set_tvn_draw_parameter"}, 1},
    /* 17 */ {{}, 0},
    /* 18 */ {{"set_zoom_mode_to_hw"}, 1},
    /* 19 */ {{"set_display_mode_to_hw"}, 1},
    /* 20 */ {{}, 0},
    /* 21 */ {{}, 0},
    /* 22 */ {{}, 0},
    /* 23 */ {{}, 0},
    /* 24 */ {{"set_persist_time_to_hw"}, 1},
    /* 25 */ {{}, 0},
    /* 26 */ {{"update_command_to_mso_io", "update_led_status", "set_opened_channel_bits"}, 3},
    /* 27 */ {{"set_backlight_to_hw"}, 1},
    /* 28 */ {{"logic_analyzer_hw_sync"}, 1},
    /* 29 */ {{"trigger_area_hw_sync"}, 1},
    /* 30 */ {{}, 0},
    /* 31 */ {{}, 0},
    /* 32 */ {{"set_decode_param_to_hw", "decode_param_hw_sync"}, 2},
    /* 33 */ {{}, 0},
    /* 34 */ {{}, 0},
    /* 35 */ {{"search_param_hw_sync", "search_type_hw_sync"}, 2},
    /* 36 */ {{}, 0},
    /* 37 */ {{"set_aux_output"}, 1},
    /* 38 */ {{}, 0},
    /* 39 */ {{}, 0},
    /* 40 */ {{"adc_auto_calibration"}, 1},
    /* 41 */ {{"record_hw"}, 1},
    /* 42 */ {{"set_acquire_clean"}, 1},
    /* 43 */ {{}, 0},
};

// Every distinct callback name of the table, for the subsystems that bind them.
constexpr bool hw_table_names_callback(const char* name) {
    for (const HwCommandSlot& s : kHwCommandTable) {
        for (std::size_t i = 0; i < s.count; ++i) {
            const char* a = s.callbacks[i];
            const char* b = name;
            while (*a && *a == *b) {
                ++a;
                ++b;
            }
            if (*a == *b)
                return true;
        }
    }
    return false;
}

constexpr bool hw_table_counts_match() {
    for (const HwCommandSlot& s : kHwCommandTable) {
        for (std::size_t i = 0; i < s.callbacks.size(); ++i)
            if ((i < s.count) != (s.callbacks[i] != nullptr))
                return false;
    }
    return true;
}
static_assert(hw_table_counts_match(), "each slot's count must match its callback names");
