#include "ui/10_3_inch/pass_fail/kel_passfail_monitor.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_result.h"

kel_passfail_monitor::kel_passfail_monitor(kel_obj* parent) : kel_widget(parent) {
    set_size(0, 0);
    add_event(get_event_update(), this, &kel_passfail_monitor::on_update);
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
    if (PassFailControl* c = PassFailControl::instance()) {
        c->bind(PfCell::onoff, this);
        c->bind(PfCell::operation, this);
    }
}

kel_passfail_monitor::~kel_passfail_monitor() = default;

void kel_passfail_monitor::on_update(kas_event_t*) {
    AcquireControl* a = get_acquire_controller();
    PassFailControl* c = PassFailControl::instance();
    if (!a || !c)
        return;
    if (c->get_onoff() == 0)
        close_passfail_results();
    if (c->get_operation() == 1)
        open_passfail_result();
    if (a->get_acq_status() == ACQ_STATUS_SCAN && c->get_onoff() > 0)
        c->set_operation(0, false);
}
