#include "ui/10_3_inch/main_ui/default_setup_wiring.h"

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "core/acquire/AcquireControl.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/math/FFTControl.h"
#include "plugins/navigation/MarkControl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "core/channel_board/ProbeControl.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "base/global_mutexes.h"
#include "core/counter/kel_counter_control.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "core/hardware/kel_interface_hw_sync.h"
#include "core/measure/kel_meas_control.h"
#include "core/utils/power_control.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "plugins/utility/kel_utility_control.h"
#include "board/api/utility_network_control.h"

#include <mutex>

namespace {
constexpr int kAnalogChannels = 4;
constexpr float kProbeTen = 10.0f;
constexpr int kPowerOnAlways = 1;
} // namespace

default_setup_main_steps main_ui_default_steps() {
    return {
        // *RST runs this on a remote-command thread: the bottom bar is touched under "mtx_lvgl"
        // (recursive, so the Default key's window already holding it passes). The bars are the
        // bottom bar family's, which answers through its part of the main screen.
        .reset_bottom_bar_scroll = [] {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            if (auto& reset = get_main_screen_parts().bott_bar.reset_scroll)
                reset();
        },
        .open_channel1 = [] {
            if (YControl* y = get_y_controller())
                y->set_channel_active(0, true);
        },
        .clear_meas_items = [] { kel_meas_control::instance().clear_items(); },
        .update_counter_precision = [] { kel_counter_control::instance().update_precision(); },
        .place_cursors = [] { kel_cursor_control::instance().reset_cursor_pos(false); },
        .reset_fft_channels = [] {
            if (FFTControl* f = get_fft_controller())
                f->load_default();
        },
        .reset_pass_fail = [] {
            if (PassFailControl* p = PassFailControl::instance())
                p->restore_defaults();
        },
        .power_on_mode_always = [] { PowerControl::instance().set_power_on_mode(kPowerOnAlways); },
        .set_frp_update = [] { utility_network_control::instance().set_frp_update(1, true); },
        .clear_marks = [] { clear_marks(); },
        .clock_sync_mode_0 = [] { kel_utility_control::instance().set_clk_sync_mode(0, true); },
        .reset_timing_analysis = [] {
            if (AnalyzeControl* a = AnalyzeControl::instance())
                a->reset();
        },
        .probe_ratio_10 = [] {
            YControl* y = get_y_controller();
            for (int ch = 0; y && ch < kAnalogChannels; ++ch)
                if (ProbeControl::instance().get_probe_state(ch))
                    if (YModel* m = y->get_model(ch))
                        m->set_probe(kProbeTen, true);
        },
        .trigger_sources = [] {
            if (TriggerControl* t = get_trigger_controller())
                for (int i = 0; i < kAnalogChannels; ++i)
                    t->set_trigger_src(0, i, static_cast<std::uint8_t>(i), true);
        },
        .decode_sources = [] {
            if (DecodeControl* d = DecodeControl::instance())
                for (int i = 0; i < kAnalogChannels; ++i)
                    d->set_decode_src(i, i, static_cast<std::uint8_t>(i), true);
        },
        // The defaults put the run state back to running, but as a cell: the record held before
        // stayed the acquisition's, its memory uncleared, and a stop that came before the
        // reset's first record (the switch to RAW) served it as a record of the reset's
        // settings. The reset runs as the Run key starts a run: the memory cleared and the
        // records forgotten, so that a read finds the reset's first record or says there is none.
        .run_acquisition = [] {
            if (AcquireControl* a = get_acquire_controller())
                a->run(ACQ_STATUS_RESET);
        },
        .hw_sync_all = [] { sync_all_hw_objects(); },
    };
}

void connect_default_setup() {
    get_default_setup_main_steps() = main_ui_default_steps();

    get_scpi_default_setup_services() = scpi_default_setup_program_services();
}

scpi_default_setup_services scpi_default_setup_program_services() {
    return {
        // A remote reset stays in factory mode and never ends the program.
        .restore_default_settings = [] {
            default_setup(false, false, false);
            return true;
        },
    };
}
