#pragma once
// An invisible object on the main screen that keeps the power-analysis windows in step with
// the cells saying whether each is shown. Every change of one of those cells, from any thread,
// reaches it as an update; the syncs then run in their fixed order on the next UI timer pass
// (updates arrive with the cells' lock held, and a sync creates and closes windows).
//
// Each window registers its sync in register_pa_window_syncs, in its slot; an empty slot does
// nothing.
#include <functional>

#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_obj.h"

enum pa_window_sync_slot : int {
    kSyncWiringWindow = 0,     // "analysis_wiring_diagram"
    kSyncPowerQualityTable,    // "pwr_quality_result_table"
    kSyncHarmonicsTable,       // "cur_harmonics_table"
    kSyncHarmonicsHistogram,   // "cur_harmonics_hist"
    kSyncInrushOperation,      // "inrush_op_steps"
    kSyncSoaWave,              // "soa_wave"
    kSyncTurnOnOffOperation,   // "turn_onoff_op_steps"
    kPaWindowSyncCount
};

// The cells the monitor watches, in slot order.
extern const char* const kPaWindowCells[kPaWindowSyncCount];

// Replaces the sync of one slot (an empty function clears it).
void set_pa_window_sync(int slot, std::function<void()> sync);
// Every window's sync, as the program has them. Run once by the first monitor.
void register_pa_window_syncs();

class kel_power_analysis_window_monitor : public kel_obj {
public:
    kel_power_analysis_window_monitor();
    ~kel_power_analysis_window_monitor() override;

    // The syncs of every slot, in slot order.
    static void sync_windows();

private:
    void on_update(kas_event_t*) { sync_step_.request(); }
    kel_deferred sync_step_{[] { sync_windows(); }};
};
