#pragma once
// The 44 hardware command slots and the callbacks each one runs, by name, in registration
// order. Slot 39 stands for all of 0..38, slot 43 is the table's own pending flag; neither
// has callbacks.
#include <array>
#include <cstddef>

inline constexpr int kHwSlotCount = 44;

// The slot ids, by what pushing one brings to the FPGA. Every push names its slot from here.
inline constexpr int kHwCmdGain0 = 0;               // vertical gain; only through kHwCmdAll
inline constexpr int kHwCmdGain1 = 1;               // vertical gain; only through kHwCmdAll
inline constexpr int kHwCmdGainAndLevel = 2;        // invert, bandwidth: gain and trigger level
inline constexpr int kHwCmdChannelShown = 3;        // channel hidden or shown: LEDs, opened bits
inline constexpr int kHwCmdGain4 = 4;               // vertical gain; only through kHwCmdAll
inline constexpr int kHwCmdChannel = 5;             // vertical settings of the analog channels
inline constexpr int kHwCmdTriggerMode = 6;         // trigger sweep mode
inline constexpr int kHwCmdTriggerType = 7;         // trigger type
inline constexpr int kHwCmdTriggerSource = 8;       // trigger source
inline constexpr int kHwCmdTriggerCoupling = 9;     // trigger coupling, noise rejection
inline constexpr int kHwCmdTriggerHoldoff = 10;     // trigger holdoff
inline constexpr int kHwCmdTriggerParameter = 11;   // the per-type trigger parameters
inline constexpr int kHwCmdTriggerLevel = 12;       // trigger levels, also after a scale change
inline constexpr int kHwCmdTriggerSensitivity = 13; // trigger sensitivity: the whole trigger
inline constexpr int kHwCmdDepth = 14;              // depth: timebase scale, position, FFT points
inline constexpr int kHwCmdAcquire = 15;            // acquisition mode, sampling, draw set-up, depth
inline constexpr int kHwCmdZoomWindow = 16;         // zoom window: draw parameters
inline constexpr int kHwCmdZoomMode = 18;           // zoom mode; only through kHwCmdAll
inline constexpr int kHwCmdDisplayMode = 19;        // waveform display type
inline constexpr int kHwCmdPersist = 24;            // display persistence
inline constexpr int kHwCmdIoAndLeds = 26;          // MSO IO, panel LEDs, opened bits (every pass)
inline constexpr int kHwCmdBacklight = 27;          // backlight; only through kHwCmdAll
inline constexpr int kHwCmdLogicAnalyzer = 28;      // logic analyzer settings
inline constexpr int kHwCmdTriggerArea = 29;        // area (zone) trigger
inline constexpr int kHwCmdDecodeType = 31;         // decoder type: no callbacks, only a pass
inline constexpr int kHwCmdDecode = 32;             // decoder settings
inline constexpr int kHwCmdSearch = 35;             // search engine settings
inline constexpr int kHwCmdAuxOutput = 37;          // auxiliary output; only through kHwCmdAll
inline constexpr int kHwCmdPassOnly = 38;           // no callbacks, only a pass (for kHwCmdGainAndLevel)
inline constexpr int kHwCmdAll = 39;                // every slot 0..38
inline constexpr int kHwCmdAdcCalibration = 40;     // ADC calibration: scale change, channel on/off
inline constexpr int kHwCmdRecord = 41;             // waveform record and playback
inline constexpr int kHwCmdAcqClean = 42;           // clears the acquisition
inline constexpr int kHwCmdPending = 43;            // the table's own pending flag

// The callback names, which a pass prints when it runs them and by which each subsystem
// binds its target (HwCallbackRegistry::bind). The texts are fixed; the constants say what
// is bound to them, which is not always what the text says. Bound targets, by owner:
// YSystem::adjust_vertical_gain, set_opened_channel_bits_hw, adc_auto_calibration.
inline constexpr const char* kHwCbVerticalGain = "adjust_vertical_gain";
inline constexpr const char* kHwCbOpenedChannelBits = "set_opened_channel_bits";
inline constexpr const char* kHwCbAdcCalibration = "adc_auto_calibration";
// XSystem::depth_hw_sync, sample_hw_sync, zoom_mode_hw_sync.
inline constexpr const char* kHwCbDepth = "set_depth_to_hw";
inline constexpr const char* kHwCbSample = "set_sample_to_hw";
inline constexpr const char* kHwCbZoomMode = "set_zoom_mode_to_hw";
// TriggerSystem's methods of the same names (the level is set_trigger_voltage_to_hw).
inline constexpr const char* kHwCbTriggerMode = "set_trigger_mode_to_hw";
inline constexpr const char* kHwCbTriggerType = "set_trigger_type_to_hw";
inline constexpr const char* kHwCbTriggerSource = "set_trigger_source_to_hw";
inline constexpr const char* kHwCbTriggerHoldoff = "set_trigger_holdoff_to_hw";
inline constexpr const char* kHwCbTriggerParameter = "set_trigger_parameter";
inline constexpr const char* kHwCbTriggerLevel = "set_trigger_voltage_to_hw";
inline constexpr const char* kHwCbTriggerArea = "trigger_area_hw_sync";
// AcquireSystem::set_tvn_draw_parameter; AcqDisplaySettings::set_backlight_to_hw.
inline constexpr const char* kHwCbDrawParameter = "set_tvn_draw_parameter";
inline constexpr const char* kHwCbBacklight = "set_backlight_to_hw";
// kel_display_control::set_wave_type_to_hw (the display mode is the waveform type),
// set_persist_time_to_hw.
inline constexpr const char* kHwCbDisplayMode = "set_display_mode_to_hw";
inline constexpr const char* kHwCbPersist = "set_persist_time_to_hw";
// Logic_Analyzer_System::logic_analyzer_hw_sync.
inline constexpr const char* kHwCbLogicAnalyzer = "logic_analyzer_hw_sync";
// Slot 32, DecodeSystem: the first name writes only the comparator thresholds of the bus
// being edited (write_edited_bus_thresholds), no other decoder parameter; the second writes
// nothing and reads the decoder records of buses 0..3 back from the FPGA (read_all_buses).
inline constexpr const char* kHwCbDecodeEditedBusThresholds = "set_decode_param_to_hw";
inline constexpr const char* kHwCbDecodeReadAllBuses = "decode_param_hw_sync";
// kel_search_system's methods of the same names; RecordControl::record_hw.
inline constexpr const char* kHwCbSearchParameters = "search_param_hw_sync";
inline constexpr const char* kHwCbSearchType = "search_type_hw_sync";
inline constexpr const char* kHwCbRecord = "record_hw";
// Register-only callbacks, bound by bind_register_callbacks to the pass's hardware view:
// acq_clean, update_aux_output, update_command_to_mso_io, update_led_command.
inline constexpr const char* kHwCbAcqClean = "set_acquire_clean";
inline constexpr const char* kHwCbAuxOutput = "set_aux_output";
inline constexpr const char* kHwCbMsoIo = "update_command_to_mso_io";
inline constexpr const char* kHwCbLeds = "update_led_status";

struct HwCommandSlot {
    std::array<const char*, 8> callbacks;
    std::size_t count;
};

inline constexpr HwCommandSlot kHwCommandTable[kHwSlotCount] = {
    /* 0 */ {{kHwCbVerticalGain}, 1},
    /* 1 */ {{kHwCbVerticalGain}, 1},
    /* 2 */ {{kHwCbVerticalGain, kHwCbTriggerLevel}, 2},
    /* 3 */ {{kHwCbLeds, kHwCbOpenedChannelBits}, 2},
    /* 4 */ {{kHwCbVerticalGain}, 1},
    /* 5 */ {{kHwCbMsoIo, kHwCbVerticalGain, kHwCbLeds, kHwCbOpenedChannelBits}, 4},
    /* 6 */ {{kHwCbTriggerMode}, 1},
    /* 7 */ {{kHwCbTriggerType, kHwCbTriggerLevel}, 2},
    /* 8 */ {{kHwCbTriggerSource, kHwCbMsoIo, kHwCbVerticalGain,
              kHwCbTriggerLevel, kHwCbTriggerParameter}, 5},
    /* 9 */ {{kHwCbMsoIo, kHwCbTriggerLevel}, 2},
    /* 10 */ {{kHwCbTriggerHoldoff}, 1},
    /* 11 */ {{kHwCbTriggerLevel, kHwCbTriggerParameter}, 2},
    /* 12 */ {{kHwCbTriggerLevel}, 1},
    /* 13 */ {{kHwCbTriggerType, kHwCbTriggerMode, kHwCbTriggerSource,
               kHwCbTriggerHoldoff, kHwCbMsoIo, kHwCbVerticalGain,
               kHwCbTriggerLevel, kHwCbTriggerParameter}, 8},
    /* 14 */ {{kHwCbDepth}, 1},
    /* 15 */ {{kHwCbVerticalGain, kHwCbSample, kHwCbDrawParameter, kHwCbDepth,
               kHwCbTriggerHoldoff}, 5},
    /* 16 */ {{kHwCbDrawParameter}, 1},
    /* 17 */ {{}, 0},
    /* 18 */ {{kHwCbZoomMode}, 1},
    /* 19 */ {{kHwCbDisplayMode}, 1},
    /* 20 */ {{}, 0},
    /* 21 */ {{}, 0},
    /* 22 */ {{}, 0},
    /* 23 */ {{}, 0},
    /* 24 */ {{kHwCbPersist}, 1},
    /* 25 */ {{}, 0},
    /* 26 */ {{kHwCbMsoIo, kHwCbLeds, kHwCbOpenedChannelBits}, 3},
    /* 27 */ {{kHwCbBacklight}, 1},
    /* 28 */ {{kHwCbLogicAnalyzer}, 1},
    /* 29 */ {{kHwCbTriggerArea}, 1},
    /* 30 */ {{}, 0},
    /* 31 */ {{}, 0},
    /* 32 */ {{kHwCbDecodeEditedBusThresholds, kHwCbDecodeReadAllBuses}, 2},
    /* 33 */ {{}, 0},
    /* 34 */ {{}, 0},
    /* 35 */ {{kHwCbSearchParameters, kHwCbSearchType}, 2},
    /* 36 */ {{}, 0},
    /* 37 */ {{kHwCbAuxOutput}, 1},
    /* 38 */ {{}, 0},
    /* 39 */ {{}, 0},
    /* 40 */ {{kHwCbAdcCalibration}, 1},
    /* 41 */ {{kHwCbRecord}, 1},
    /* 42 */ {{kHwCbAcqClean}, 1},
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
