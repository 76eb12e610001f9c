// Acquisition status kept in step with the FPGA's trigger state, the wait for a fresh
// acquisition and the FPGA restarts.
#include "core/acquire/AcquireSystem.h"

#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcqLinks.h"
#include "board/api/FPGA_Ctrl.h"
#include "core/acquire/acquire_modes.h"
#include "core/acquire/acquire_run_control.h"
#include "base/console_log.h"
#include "platform/fpga_registers.h"
#include "core/hardware/hw_command_table.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kTrigAuto = 1 << 0, kTrigTriggered = 1 << 1, kTrigReady = 1 << 2;
constexpr int kSweepAuto = 0;
} // namespace

int AcquireSystem::update_acq_status_code() {
    hw_interface* hw = get_hw_interface();
    const int bits = hw ? hw->get_trig_state() : 0;
    const int old = ctl_->get_acq_status();
    if (old == ACQ_STATUS_STOP)
        return ACQ_STATUS_STOP;
    force_one_record_trigger();
    int now;
    if (is_scan_or_roll())
        now = ACQ_STATUS_SCAN;
    else if (bits & kTrigTriggered)
        now = ACQ_STATUS_TRIGED;
    else if (bits & kTrigAuto)
        now = ACQ_STATUS_AUTO;
    else if (bits & kTrigReady)
        now = ACQ_STATUS_READY;
    else
        now = ACQ_STATUS_ARMED;
    // A stop from the panel or a remote client may land between the read above and here:
    // the update only moves the status it read.
    if (ctl_->update_acq_status(old, now, now != old) && now != old)
        acq_engine_links().execute_command(kHwCmdIoAndLeds);
    return ctl_->get_acq_status();
}

void AcquireSystem::update_acquire_status() {
    hw_interface* hw = get_hw_interface();
    if (!hw || acq_engine_links().commands_idle() || hw->get_new_acq(0) == 0 ||
        ctl_->get_acq_status() == ACQ_STATUS_STOP || is_scan_or_roll())
        return;
    hw->set_acq_en(false);
    AcqLinks& l = acq_links();
    int first = l.trigger_src();
    if (first < 0 || first > 3)
        first = 0;
    for (int k = 0; k < 4; ++k) {
        const int ch = (first + k) % 4;
        if (l.channel_open(ch))
            ERROR_PRINT(" @@@@@ch===%d\n", ch);
    }
    l.push_command(kHwCmdIoAndLeds);
}

bool wait_acquire_done(int timeout_ms, const std::atomic<bool>* run_flag, const char* name) {
    FPGA_Ctrl* link = FPGA_Ctrl::get_instance();
    const std::int64_t t0 = osc::mono_us();
    const std::int64_t deadline = t0 + static_cast<std::int64_t>(timeout_ms) * 1000;
    // One wait over the whole time-out would see a cleared run flag only at its end: wait in
    // slices and look at the flag between them.
    for (;;) {
        if (run_flag && !run_flag->load())
            return false;
        const std::int64_t left_ms = (deadline - osc::mono_us() + 999) / 1000;
        const int slice = static_cast<int>(std::clamp<std::int64_t>(left_ms, 1, kAcquireWaitSliceMs));
        if (link->wait_irq(slice, false))
            return true;
        if (osc::mono_us() >= deadline)
            break;
    }
    WARNING_PRINT("new_acq<%s>:Timeover %d ms!\n", name ? name : "", timeout_ms);
    return false;
}

void force_trigger_restart(bool restart, bool force) {
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return;
    hw->set_force_trig_timeover(force ? 1 : 0);
    if (!restart)
        return;
    hw->set_system_reset(1);
    FPGA_Ctrl::get_instance()->wait_irq(0, false);
    hw->set_system_reset(0);
}

void restart_fpga_acquisition() {
    FPGA_Ctrl* link = FPGA_Ctrl::get_instance();
    link->write16(fpga_reg::sys_rst, 13);
    link->wait_irq(0, false);
    link->write16(fpga_reg::sys_rst, 0);
}

void AcquireSystem::arm_one_record() {
    one_record_forced_.store(false);
    one_record_since_ms_.store(osc::mono_ms());
    one_record_pass_.store(settings_pass_.load());
    one_record_.store(true);
}

void AcquireSystem::disarm_one_record() {
    if (!one_record_.exchange(false))
        return;
    // The forced trigger was the armed run's alone: the sweep mode's own waiting comes back.
    if (one_record_forced_.exchange(false))
        if (hw_interface* hw = get_hw_interface())
            hw->set_force_trig_timeover(0);
}

bool AcquireSystem::take_one_record_done() {
    if (!one_record_.load() || one_record_waits_for_pass())
        return false;
    disarm_one_record();
    return true;
}

void AcquireSystem::force_one_record_trigger() {
    if (!one_record_.load() || one_record_forced_.load() || acq_links().trigger_mode() == kSweepAuto)
        return;
    if (osc::mono_ms() - one_record_since_ms_.load() < kOneRecordTriggerWaitMs)
        return;
    if (hw_interface* hw = get_hw_interface()) {
        hw->set_force_trig_timeover(1);
        one_record_forced_.store(true);
    }
}
