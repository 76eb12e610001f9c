// The window sync of each watched cell, in the monitor's order.
#include "ui/10_3_inch/power_analysis/kel_current_harmonics.h"
#include "ui/10_3_inch/power_analysis/kel_inrush_current_operation_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_window_monitor.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_wire_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality_table_win.h"
#include "ui/10_3_inch/power_analysis/kel_soa_wave_win.h"
#include "ui/10_3_inch/power_analysis/kel_turn_on_off_op_win.h"

void register_pa_window_syncs() {
    set_pa_window_sync(kSyncWiringWindow, [] { kel_power_analysis_wire_win::sync(); });
    set_pa_window_sync(kSyncPowerQualityTable, [] { sync_power_quality_table_window(); });
    set_pa_window_sync(kSyncHarmonicsTable, [] { sync_harmonics_table_window(); });
    set_pa_window_sync(kSyncHarmonicsHistogram, [] { sync_harmonics_hist_window(); });
    set_pa_window_sync(kSyncInrushOperation, [] { sync_inrush_op_window(); });
    set_pa_window_sync(kSyncSoaWave, [] { kel_soa_wave_win::toggle_by_setting(); });
    set_pa_window_sync(kSyncTurnOnOffOperation, [] { kel_turn_on_off_op_win::sync_with_step(); });
}
