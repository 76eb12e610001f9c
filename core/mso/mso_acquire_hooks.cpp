#include "core/mso/mso_acquire_hooks.h"

#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/acquire/acquire_modes.h"
#include "core/acquire/acquire_run_control.h"
#include "board/api/fpga_irq_state.h"

namespace loop_acquisition {

bool need_process() {
    AcquireControl* c = get_acquire_controller();
    return c ? c->need_process() : get_acq_changed();
}

void clear_acq_changed() {
    if (AcquireControl* c = get_acquire_controller())
        c->set_acq_changed(false);
    else
        ::clear_acq_changed();
}

int acq_status() {
    AcquireControl* c = get_acquire_controller();
    return c ? int(c->get_acq_status()) : 0;
}

void update_acq_status_code() {
    if (AcquireSystem* s = get_acquire_system())
        s->update_acq_status_code();
}

void read(bool stopped) {
    if (AcquireSystem* s = get_acquire_system())
        s->read(stopped);
}

void set_draw_image_param(bool stopped) {
    if (AcquireSystem* s = get_acquire_system())
        s->set_draw_image_param(stopped);
}

void update_math_channels() {
    if (AcquireSystem* s = get_acquire_system(); s && !AcquireSystem::is_scan_running())
        s->post_process();
}

void force_trigger_reset(bool reset, int value) { force_trigger_restart(reset, value != 0); }

bool scan_running() { return AcquireSystem::is_scan_running(); }

bool scan_or_roll() { return ::is_scan_or_roll(); }

} // namespace loop_acquisition
