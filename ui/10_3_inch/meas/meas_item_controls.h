#pragma once
// The controls of the per-item settings (RMS unit and dB reference, burst idle time and level,
// setup/hold edges), built the same way by the per-item window and by the second tab of the
// advanced settings window. Each control binds itself to its cell; captions and options come
// from the window's "MEAS_ADVAN_SET" texts (entries 15..22).
#include "ui/10_3_inch/meas/kel_meas_cell_check_box.h"
#include "ui/10_3_inch/meas/kel_meas_cell_spinbox.h"

class kel_window;

// Menu.txt entries of "MEAS_ADVAN_SET" used by the item controls.
enum meas_set_entry : int {
    kEntryTabs = 0,
    kEntryThresholdType = 1,
    kEntryReset = 2,
    kEntryThresholdSrc = 3,
    kEntryHigh = 4,
    kEntryMid = 5,
    kEntryLow = 6,
    kEntryArea = 7,
    kEntryStatiCount = 8,
    kEntryUnlimited = 9,
    kEntryAmplMethod = 10,
    kEntryTopMethod = 11,
    kEntryBaseMethod = 12,
    kEntryIndicator = 13,
    kEntryRmsHeading = 14,
    kEntryRmsUnit = 15,
    kEntryDbRef = 16,
    kEntryBurstHeading = 17,
    kEntryBurstTime = 18,
    kEntryBurstLevel = 19,
    kEntrySetupHoldHeading = 20,
    kEntryClkEdge = 21,
    kEntryDataEdge = 22,
};

inline constexpr std::uint8_t kRmsUnitDbm = 1;
inline constexpr std::uint8_t kRmsUnitDb = 2;
inline constexpr int16_t kItemCheckWidth = 88;

// A check row of entry `entry` of the window's texts bound to `ops`.
kel_meas_cell_check_box* make_meas_check_box(kel_window* w, kel_obj* parent, int entry, const meas_u8_cell_ops& ops);

// The RMS unit row: dBm asks through the confirmation dialog, the cell keeps its value until
// it is confirmed; every refresh enables the dB reference box only for the dB unit.
kel_meas_cell_check_box* make_rms_unit_box(kel_window* w, kel_obj* parent, kel_meas_cell_spinbox** db_ref_box);
kel_meas_cell_spinbox* make_db_ref_box(kel_window* w, kel_obj* parent);
kel_meas_cell_spinbox* make_burst_time_box(kel_window* w, kel_obj* parent);
kel_meas_cell_check_box* make_burst_level_box(kel_window* w, kel_obj* parent);
kel_meas_cell_check_box* make_clk_edge_box(kel_window* w, kel_obj* parent);
kel_meas_cell_check_box* make_data_edge_box(kel_window* w, kel_obj* parent);

// Puts `below` 20 pixels under `above`, at the same x.
void place_below(kel_obj* above, kel_obj* below, int16_t gap = 20);
