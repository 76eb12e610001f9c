#include "core/acquire/AcqTriggerLinks.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/api/ChannelSet.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystem.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/horizontal/x_scale_table.h"
#include "core/vertical/y_scale_table.h"

#include <cmath>

namespace {

// Process-wide, never destroyed: other threads may ask them until the very end.
AcqTriggerLinks& core_trigger_links() {
    static auto* l = new AcqTriggerLinks();
    return *l;
}

} // namespace

TriggerHwChannel AcqTriggerLinks::channel(int c) {
    TriggerHwChannel ch;
    YModel* m = analog_channel_model(c);
    if (!m)
        return TriggerSystemLinks::channel(c);
    ch.on = m->get_active();
    ch.inverted = m->get_invert();
    ch.zero = m->get_position();
    ch.scale_index = m->get_scale();
    ch.mv_per_div = get_yscale_volt(ch.scale_index < 0 ? 0 : ch.scale_index);
    ch.probe = m->get_probe();
    return ch;
}

void AcqTriggerLinks::set_external_trigger(int source, int coupling, int position) {
    ChannelSet* set = get_channel_set();
    YControl* y = get_y_controller();
    if (!set || !y)
        return;
    // The external path rides on CH1's front-end record.
    CHANNEL_HW_INFO info;
    y->get_channel_hw_info(&info, 0);
    set->set_external_trigger(source, &info, static_cast<float>(coupling), static_cast<float>(position));
}

int AcqTriggerLinks::acq_status() {
    AcquireControl* a = get_acquire_controller();
    return a ? a->get_acq_status() : TriggerSystemLinks::acq_status();
}

double AcqTriggerLinks::time_per_div_ps(int c) {
    XControl* x = get_x_controller();
    return x ? get_scale_table_time(x->get_scale_index(c, false)) : TriggerSystemLinks::time_per_div_ps(c);
}

std::int64_t AcqTriggerLinks::depth(int c) {
    XControl* x = get_x_controller();
    return x ? x->get_depth(c, false) : 0;
}

bool AcqTriggerLinks::get_data_info(int c, bool stopped, std::int64_t left, std::int64_t right,
                                    TriggerAreaMapping* out) {
    AcquireSystem* s = get_acquire_system();
    if (!s || !out)
        return false;
    double align = 0;
    if (!s->get_data_info(c, &out->first, &out->second, &align, stopped, false, left, right))
        return false;
    out->alignment = static_cast<int>(std::trunc(align));
    return true;
}

void AcqTriggerLinks::prompt(int id) {
    show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5);
}

TriggerAcquireLinks acquire_trigger_links() {
    return {
        // A sweep change restarts the acquisition with its run request.
        .run = [](int request) {
            if (AcquireControl* a = get_acquire_controller())
                a->run(request);
        },
    };
}

bool link_trigger_system(AcquireSystem* system) {
    if (!system || !create_trigger_system())
        return false;
    TriggerSystem* t = get_trigger_system();
    if (!t || !t->control())
        return false;
    t->link_acquire_system(system);
    t->control()->set_level_links(trigger_core_links());
    t->control()->set_acquire_links(acquire_trigger_links());
    set_trigger_system_links(&core_trigger_links());
    return true;
}
