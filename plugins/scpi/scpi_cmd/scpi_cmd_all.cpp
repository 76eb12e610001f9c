#include "plugins/scpi/scpi_cmd/scpi_cmd_all.h"

#include "plugins/scpi/scpi_cmd/scpi_cmd_acquire.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_ai.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_area_hist.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_channel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_counter.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_cursor.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_display.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_dvm.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_factory.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_fft.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_function.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_key.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_la.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_manufacture.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_marker.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_math.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_measure.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_navigation.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_pf.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_power.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_search.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_self.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_storage.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_system.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_tanalysis.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_timebase.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"

void scpi_cmd_register_all_groups() {
    scpi_cmd_special_register();
    scpi_cmd_acquire_register();
    scpi_cmd_timebase_register();
    scpi_cmd_channel_register();
    scpi_cmd_bus_register();
    scpi_cmd_la_register();
    scpi_cmd_search_register();
    scpi_cmd_trigger_register();
    scpi_cmd_system_register();
    scpi_cmd_navigation_register();
    scpi_cmd_record_register();
    scpi_cmd_marker_register();
    scpi_cmd_pf_register();
    scpi_cmd_power_register();
    scpi_cmd_measure_register();
    scpi_cmd_counter_register();
    scpi_cmd_dvm_register();
    scpi_cmd_cursor_register();
    scpi_cmd_area_hist_register();
    scpi_cmd_tanalysis_register();
    scpi_cmd_display_register();
    scpi_cmd_waveform_register();
    scpi_cmd_ai_register();
    scpi_cmd_fft_register();
    scpi_cmd_function_register();
    scpi_cmd_math_register();
    scpi_cmd_storage_register();
    scpi_cmd_key_register();
    scpi_cmd_manufacture_register();
    scpi_cmd_factory_register();
    scpi_cmd_self_register();
}
