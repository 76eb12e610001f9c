// The program's record: its links to the acquisition core, timebase, trigger, prompts and
// buzzer, the slot-41 callback, the playback pacing task and the acquisition loop's hooks.
#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/api/BuzzerControl.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/mso/MsoLoopHooks.h"
#include "data/language/PromptManager.h"
#include "plugins/record/RecordControl.h"
#include "plugins/record/RecordLayers.h"
#include "base/TaskRegistry.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/acquire/acquire_modes.h"
#include "core/hardware/hw_interface.h"
#include "core/utils/system_info_control.h"

namespace {
RecordControl& rc() { return RecordControl::instance(); }

void pace_task(void*) { rc().pace_playback(); }
} // namespace

int record_state_now() { return rc().get_record_state(); }
void record_reset_on_run() { rc().reset_on_run(); }
void record_after_read() { rc().after_wave_read(); }
bool record_frame_due() { return rc().play_frame_due(); }
void record_set_cur(int frame) { rc().set_record_cur(static_cast<std::uint32_t>(frame < 0 ? 0 : frame), true); }
void record_set_state(int state) { rc().set_record_state(state, true); }
void record_arm_next_frame(double interval_ns) { rc().arm_play_deadline(interval_ns); }
bool record_guard() { return rc().check_record_running() != 0; }

RecordPlayback record_playback_now() {
    RecordControl& r = rc();
    RecordPlayback p;
    p.state = r.get_record_state();
    p.play_mode = r.get_play_mode();
    p.cur = static_cast<int>(r.get_record_cur());
    p.end = static_cast<int>(r.get_record_end());
    p.start = static_cast<int>(r.get_record_start());
    p.order = r.get_play_order();
    p.interval = r.get_play_interval();
    return p;
}

RecordLinks record_links() {
    return {
        .hw = [] { return get_hw_interface(); },
        .push_command = [](int id) { hw_push_command(id); },
        .prompt = show_prompt_default,
        .beep = [](std::uint32_t hz, std::int32_t ms) { BuzzerControl::beep(hz, ms); },
        .scan_or_roll = [] { return is_scan_or_roll(); },
        .scan_running = [] { return AcquireSystem::is_scan_running(); },
        .channel_active = [](int ch) {
            YControl* y = get_y_controller();
            YModel* m = y ? y->get_model(ch) : nullptr;
            return m && m->get_active();
        },
        .acq_mode = [] {
            AcquireControl* c = get_acquire_controller();
            return c ? static_cast<int>(c->get_acq_mode()) : 0;
        },
        .acq_status = [] {
            AcquireControl* c = get_acquire_controller();
            return c ? static_cast<int>(c->get_acq_status()) : 0;
        },
        .acq_stop = [] {
            if (AcquireControl* c = get_acquire_controller())
                c->stop();
        },
        .acq_run = [](int status) {
            if (AcquireControl* c = get_acquire_controller())
                c->run(status);
        },
        .sweep = [] {
            TriggerControl* t = get_trigger_controller();
            return t ? static_cast<int>(t->get_trigger_mode(0)) : 0;
        },
        .set_sweep = [](int sweep) {
            if (TriggerControl* t = get_trigger_controller())
                t->set_trigger_mode(0, static_cast<std::uint8_t>(sweep), true);
        },
        .model_name = [] {
            system_info_control* s = get_system_info_control();
            const char* n = s ? s->get_model_name() : nullptr;
            return std::string(n ? n : "");
        },
        .record_length = []() -> std::uint32_t {
            AcquireSystem* a = get_acquire_system();
            XControl* x = get_x_controller();
            if (!a || !x)
                return 0;
            const std::int64_t d = a->get_acquire_depth(x->get_scale_index(0, false));
            return d <= 0 ? 0 : d > 4294967295LL ? 4294967295u : static_cast<std::uint32_t>(d);
        },
        .memory_capacity = [] {
            AcquireControl* c = get_acquire_controller();
            return c ? c->get_max_memory_depth() : 0u;
        },
        .take_channel_data = [](int ch) {
            if (AcquireSystem* a = get_acquire_system()) {
                a->update_source_info(ch);
                a->copy_exe_status_to_data(ch);
            }
        },
        .now_us = nullptr,  // the playback pacing keeps the platform's monotonic clock
    };
}

MsoLoopRecordLinks record_loop_links() {
    return {
        .record_state = [] { return rc().get_record_state(); },
        .check_recording = [](bool take_data) { rc().poll_recording(take_data); },
    };
}

void record_system_init() {
    RecordControl& r = rc();
    r.init();
    r.links() = record_links();
    hw_callbacks().bind(kHwCbRecord, &r, &RecordControl::record_hw);
    // The pause between played frames ends at a deadline the acquisition thread looks at in
    // each iteration; the iteration's gate opens for it (AcquireControl::need_process).
    if (TaskRegistry* t = TaskRegistry::instance())
        t->task_register(&pace_task, 1000, 0, -1, "record_pace");
    mso_loop_hooks().record = record_loop_links();
}
