#include "core/mso/mso_acquire_hooks.h"

#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/mso/MsoLoopHooks.h"
#include "core/acquire/acquire_modes.h"
#include "core/acquire/acquire_run_control.h"
#include "board/api/fpga_irq_state.h"

void connect_acquisition_to_mso_loop() {
    MsoLoopHooks& h = mso_loop_hooks();
    // The settings model reads the interrupt handler's flag; before it exists, the flag itself.
    h.need_process = [] {
        AcquireControl* c = get_acquire_controller();
        return c ? c->need_process() : get_acq_changed();
    };
    h.clear_acq_changed = [] {
        if (AcquireControl* c = get_acquire_controller())
            c->set_acq_changed(false);
        else
            clear_acq_changed();
    };
    h.get_acq_status = [] {
        AcquireControl* c = get_acquire_controller();
        return c ? int(c->get_acq_status()) : 0;
    };
    h.update_acq_status_code = [] {
        if (AcquireSystem* s = get_acquire_system())
            s->update_acq_status_code();
    };
    h.read = [](bool stopped) {
        if (AcquireSystem* s = get_acquire_system())
            s->read(stopped);
    };
    h.set_draw_image_param = [](bool stopped) {
        if (AcquireSystem* s = get_acquire_system())
            s->set_draw_image_param(stopped);
    };
    // The scan read post-processes a completed sweep itself: once per iteration.
    h.update_math_channels = [] {
        if (AcquireSystem* s = get_acquire_system(); s && !AcquireSystem::is_scan_running())
            s->post_process();
    };
    h.force_trigger_reset = [](bool reset, int value) { force_trigger_restart(reset, value != 0); };
    h.is_scan_running = [] { return AcquireSystem::is_scan_running(); };
    h.is_scan_or_roll = [] { return is_scan_or_roll(); };
}
