#pragma once
// How the acquisition pipeline is joined to the timebase, vertical and trigger parts and to
// the register operations. The core initialisation calls connect_acquire_core() once, after
// create_acquire_system() and after the channel set and the hardware interface exist; test
// rigs that build the real objects call the same function. It stands on the acquisition
// loop's sub-floor because its stacks take layers of the parts that read the acquisition (the
// measurement's).
//
// It connects:
//   - the register operations' questions (acq_core()) to the acquisition settings, the
//     channel models, the front end and the measurement display:
//     WithMeasureCore<WithAcquireCore<WithVerticalCore<FrontEndCoreProvider>>>;
//   - the timebase's questions (x_links()) to the pipeline, the channel models, the trigger
//     and the frequency counters' gate:
//     WithCounterXLinks<WithAcquireXLinks<WithTriggerXLinks<WithVerticalXLinks<XLinks>>>>;
//   - the vertical controller's trigger answers (y_links()): WithTriggerYLinks<YLinks>;
//   - the trigger's hardware side (link_trigger_system, core/acquire/AcqTriggerLinks.h);
//   - the hardware command pass's hooks that belong to the acquisition core: the run state,
//     the open analog channels and the recording of their settings at every pass
//     (update_phy_channel_exe_status), the scan/roll predicate and the display engine's
//     drawing parameters at the end of a running pass.
// Links that other parts stack on later replace these with set_*_links() of their own.
class AcquireSystem;

// The acquisition core's links of the hardware command pass, filled whole; connect_hw_pass_hooks
// puts them in place.
struct HwPassAcquisitionLinks;
HwPassAcquisitionLinks acquire_hw_pass_links();
void connect_hw_pass_hooks();

// Everything above; `system` is the pipeline (null: the process's, created when missing).
// True when every part was connected.
bool connect_acquire_core(AcquireSystem* system = nullptr);
