#pragma once
// The trigger's hardware side joined to the acquisition pipeline: the trigger system is made
// and linked to the pipeline, its links (AcqTriggerLinks) answered by the channel models, the
// timebase, the acquisition status, the pipeline's record mapping and the front end's
// external-trigger path, and the trigger controller's level links go to the vertical and
// timebase controllers, with the sweep's run request going to the acquisition settings.
// create_acquire_system() links the trigger this way; connect_acquire_core()
// (core/mso/AcqCoreWiring.h) does it again for a pipeline it is given.
#include "core/trigger/TriggerLevelLinks.h"
#include "core/trigger/TriggerSystemLinks.h"

class AcquireSystem;

// The trigger hardware side's questions answered by the program's parts.
class AcqTriggerLinks : public TriggerSystemLinks {
public:
    TriggerHwChannel channel(int c) override;
    void set_external_trigger(int source, int coupling, int position) override;
    int acq_status() override;
    double time_per_div_ps(int c) override;
    std::int64_t depth(int c) override;
    bool get_data_info(int c, bool stopped, std::int64_t left, std::int64_t right, TriggerAreaMapping* out) override;
    void prompt(int id) override;
};

// Creates the trigger system once, links it to `system` and connects the trigger links;
// false when the trigger controller cannot be created or `system` is null.
bool link_trigger_system(AcquireSystem* system);
// The trigger control's links to the rest of the core, with the sweep's run request going to
// the acquisition settings; a layer that adds links starts from these.
TriggerLevelLinks acquire_trigger_level_links();
