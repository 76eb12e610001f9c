#pragma once
// How the acquisition pipeline is joined to the timebase, vertical and trigger parts and to
// the register operations. The core initialisation calls connect_acquire_core() once, after
// create_acquire_system() and after the channel set and the hardware interface exist; test
// rigs that build the real objects call the same function.
//
// It connects:
//   - the register operations' questions (acq_core()) to the acquisition settings, the
//     channel models and the front end: WithAcquireCore<WithVerticalCore<FrontEndCoreProvider>>;
//   - the timebase's questions (x_links()) to the pipeline, the channel models and the
//     trigger: WithAcquireXLinks<WithTriggerXLinks<WithVerticalXLinks<XLinks>>>;
//   - the vertical controller's trigger answers (y_links()): WithTriggerYLinks<YLinks>;
//   - the trigger's hardware side: creates the trigger system (and its controller), links
//     it to the pipeline, and connects its links (AcqTriggerLinks) to the channel models, the
//     timebase, the acquisition status, the pipeline's record mapping and the front end's
//     external-trigger path; the trigger controller's level links go to the vertical and
//     timebase controllers.
//   - the hardware command pass's hooks that belong to the acquisition core: the run state,
//     the open analog channels and the recording of their settings at every pass
//     (update_phy_channel_exe_status), the scan/roll predicate and the display engine's
//     drawing parameters at the end of a running pass.
// Links that other parts stack on later replace these with set_*_links() of their own.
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

// The acquisition core's links of the hardware command pass, filled whole; connect_hw_pass_hooks
// puts them in place.
struct HwPassAcquisitionLinks;
HwPassAcquisitionLinks acquire_hw_pass_links();
void connect_hw_pass_hooks();

// Everything above; `system` is the pipeline (null: the process's, created when missing).
// True when every part was connected.
bool connect_acquire_core(AcquireSystem* system = nullptr);
