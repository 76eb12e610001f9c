#include "core/mso/AcqCoreWiring.h"

#include "core/acquire/AcqTriggerLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireCoreProvider.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/FrontEndCoreProvider.h"
#include "core/hardware/HwPassHooks.h"
#include "core/measure/MeasCoreProvider.h"
#include "core/trigger/TriggerAxisLinks.h"
#include "core/vertical/YCoreProvider.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YXLinks.h"
#include "core/counter/CounterXLinks.h"
#include "core/acquire/acquire_modes.h"

namespace {

using CoreProvider = WithMeasureCore<WithAcquireCore<WithVerticalCore<FrontEndCoreProvider>>>;
// A timebase reset sets the frequency counters' gate.
using CoreXLinks = WithCounterXLinks<WithAcquireXLinks<WithTriggerXLinks<WithVerticalXLinks<XLinks>>>>;
using CoreYLinks = WithTriggerYLinks<YLinks>;

// Process-wide, never destroyed: other threads may ask them until the very end.
CoreProvider& core_provider() {
    static auto* p = new CoreProvider();
    return *p;
}
CoreXLinks& core_x_links() {
    static auto* l = new CoreXLinks();
    return *l;
}
CoreYLinks& core_y_links() {
    static auto* l = new CoreYLinks();
    return *l;
}

} // namespace

HwPassAcquisitionLinks acquire_hw_pass_links() {
    return {
        .acq_running = [] {
            AcquireControl* a = get_acquire_controller();
            return a && a->get_acq_status() != 0;
        },
        .channel_active = [](int ch) {
            YModel* m = analog_channel_model(ch);
            return m && m->get_active();
        },
        // The settings in force when the pass re-arms are the ones the next data is taken with.
        .update_phy_channel_exe_status = [](int ch) {
            if (AcquireSystem* s = get_acquire_system())
                s->update_phy_channel_exe_status(ch);
        },
        .update_digital_exe_layout = [] {
            if (AcquireSystem* s = get_acquire_system())
                s->update_digital_exe_layout();
        },
        .is_scan_or_roll = [] { return ::is_scan_or_roll(); },
        .set_draw_image_param = [](bool recorded) {
            if (AcquireSystem* s = get_acquire_system())
                s->set_draw_image_param(recorded);
        },
        .memory_cleared = [] {
            if (AcquireSystem* s = get_acquire_system())
                s->forget_records();
        },
    };
}

void connect_hw_pass_hooks() { hw_pass_hooks().acquisition = acquire_hw_pass_links(); }

bool connect_acquire_core(AcquireSystem* system) {
    if (!system)
        system = create_acquire_system();
    set_acq_core_provider(&core_provider());
    set_x_links(&core_x_links());
    set_y_links(&core_y_links());
    connect_hw_pass_hooks();
    return link_trigger_system(system);
}
