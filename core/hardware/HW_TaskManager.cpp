#include "core/hardware/HW_TaskManager.h"

#include "board/api/FPGA_Ctrl.h"
#include "board/api/fpga_irq_state.h"
#include "core/hardware/hw_interface.h"
#include "base/console_log.h"
#include "base/dev_time.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"

#include <algorithm>
#include <cstdio>

namespace {
// The register operations are stateless, so before the instance is published (tests of
// the table alone) any instance writes the same registers.
hw_interface& pass_hw() {
    static hw_interface stand_in;
    hw_interface* h = get_hw_interface();
    return h ? *h : stand_in;
}
} // namespace

HW_TaskManager::HW_TaskManager(HwPassHooks* hooks) : hooks_(hooks ? hooks : &hw_pass_hooks()) {
    for (auto& p : pending_)
        p.store(0);
}

void HW_TaskManager::add_item(int slot, const HwTaskItem& item) {
    owned_.push_back(item);
    slots_[slot].items.push_back(&owned_.back());
    pending_[slot].store(0);
}

void HW_TaskManager::add_function(int slot, int priority, HwTaskItem::PlainFn fn, const char* name) {
    if (slot < 0 || slot >= kHwSlotCount)
        return;
    add_item(slot, HwTaskItem::plain(priority, fn, name));
}

void HW_TaskManager::register_commands(const HwCallbackRegistry& registry) {
    for (int s = 0; s < kHwSlotCount; ++s) {
        slots_[s].items.clear();
        pending_[s].store(0);
    }
    owned_.clear();
    for (int s = 0; s < kHwCmdAll; ++s) {
        const HwCommandSlot& row = kHwCommandTable[s];
        for (std::size_t i = 0; i < row.count; ++i) {
            HwTaskItem item;
            if (registry.find(row.callbacks[i], &item))
                add_item(s, item);
        }
    }
    for (int s = kHwCmdAll + 1; s < kHwCmdPending; ++s) {
        const HwCommandSlot& row = kHwCommandTable[s];
        for (std::size_t i = 0; i < row.count; ++i) {
            HwTaskItem item;
            if (registry.find(row.callbacks[i], &item))
                add_item(s, item);
        }
    }
}

std::size_t HW_TaskManager::item_count(int slot) const {
    return slot >= 0 && slot < kHwSlotCount ? slots_[slot].items.size() : 0;
}

bool HW_TaskManager::push_command(int id) {
    if (id < 0 || id >= kHwSlotCount)
        return false;
    if (pending_[id].exchange(1) != 0)
        return true;
    pending_[kHwCmdPending].store(1);
    // The idle acquisition loop sleeps until there is work: a pass to run is some.
    wake_acquisition_loop();
    return true;
}

void HW_TaskManager::build_exe_list() {
    bool gathered[kHwSlotCount] = {};
    for (int s = 0; s < kHwCmdPending; ++s)
        gathered[s] = pending_[s].exchange(0) != 0;
    if (gathered[kHwCmdAll])
        for (int s = 0; s < kHwCmdAll; ++s)
            gathered[s] = true;

    exe_list_.clear();
    for (int s = 0; s < kHwSlotCount; ++s) {
        if (!gathered[s])
            continue;
        for (const HwTaskItem* it : slots_[s].items) {
            auto dup = std::find_if(exe_list_.begin(), exe_list_.end(),
                                    [it](const HwTaskItem* e) { return e->same_callback(*it); });
            if (dup == exe_list_.end())
                exe_list_.push_back(it);
            else if (it->priority < (*dup)->priority)
                *dup = it;
        }
    }
    std::stable_sort(exe_list_.begin(), exe_list_.end(),
                     [](const HwTaskItem* a, const HwTaskItem* b) { return a->priority > b->priority; });
}

void HW_TaskManager::finish_pass() {
    exe_list_.clear();
    pending_[kHwCmdPending].store(0);
    for (int s = 0; s < kHwCmdPending; ++s) {
        if (pending_[s].load() != 0) {
            pending_[kHwCmdPending].store(1);
            break;
        }
    }
}

bool HW_TaskManager::execute(bool rst) {
    named_lock lk(mtxMainThread, "mtxMainThread", __func__);
    if (is_idle())
        return false;
    HwPassHooks& h = *hooks_;
    std::printf("TEST_ACQ: update\r\n");
    const HwPassAcquisitionLinks& acq = h.acquisition;
    std::printf("\n\n ************ bool HW_TaskManager::execute(bool rst) ************* \n\n ");
    // The front-end IO, LEDs and open-channel bits follow every pass.
    push_command(kHwCmdIoAndLeds);
    if (h.timebase.refresh_scale_table)
        h.timebase.refresh_scale_table();
    if (h.timebase.refresh_master_scale)
        h.timebase.refresh_master_scale();
    build_exe_list();
    if (OSC_LOG_ON()) {
        log_header(LogKind::debug, __FILE__, __func__, __LINE__);
        std::printf("\r\n\r\n###############################################################################\r\n");
    }
    const bool running = h.running();
    pass_hw().set_system_reset(running ? 1 : 0);
    if (OSC_LOG_ON())
        std::printf("exe_list.size = %lu..\r\n", static_cast<unsigned long>(exe_list_.size()));
    for (const HwTaskItem* it : exe_list_) {
        std::uint64_t t0 = get_time_us();
        std::printf("\r\nexecute:Elapse: exe function:<%s>\r\n", it->name);
        it->run();
        float ms = static_cast<float>(get_time_us() - t0) / 1000.0f;
        log_error("%s:%s(%d) Elapse: %.4fms\r\n", "", "execute", 504, static_cast<double>(ms));
    }
    // The settings the pass arms with: after the timebase has laid out its sample merging for
    // them (a depth set while stopped, or by the FFT, is merged anew only in this pass) and after
    // the depth sync has kept the position within what the new scale's record can reach (a
    // position kept from a slower scale is pulled in there). Described before either, the
    // record's trigger lay where the position was asked for, not where the hardware put it, and
    // every acquisition until the next pass was described off the screen.
    for (int ch = 0; ch < 4; ++ch)
        if (acq.channel_active && acq.channel_active(ch) && acq.update_phy_channel_exe_status)
            acq.update_phy_channel_exe_status(ch);
    if (acq.update_digital_exe_layout)
        acq.update_digital_exe_layout();
    std::uint16_t order = h.channels.channel_order ? h.channels.channel_order() : 0;
    std::printf("ch_order.get_order_value() = %x\r\n", order);
    pass_hw().set_ch_order(order);
    std::uint16_t sel0 = h.outputs.square_sel ? h.outputs.square_sel(0) : 0;
    std::uint16_t sel1 = h.outputs.square_sel ? h.outputs.square_sel(1) : 0;
    pass_hw().set_square_sel(sel1 * 256 + sel0);
    if (running && !(acq.is_scan_or_roll && acq.is_scan_or_roll()) && acq.set_draw_image_param)
        acq.set_draw_image_param(false);
    if (h.outputs.mso_io_send_cmd)
        h.outputs.mso_io_send_cmd();
    FPGA_Ctrl::get_instance()->wait_irq(0, false);
    std::printf("set_acquire_clean...\r\n");
    pass_hw().set_acq_en(rst ? 1 : 0);
    pass_hw().set_ad_data_en(0);
    pass_hw().set_system_reset(0);
    finish_pass();
    return true;
}

bool HW_TaskManager::exe_this_command(int id) {
    if (id < 0 || id >= kHwSlotCount)
        return false;
    named_lock lk(mtxMainThread, "mtxMainThread", __func__);
    for (const HwTaskItem* it : slots_[id].items)
        it->run();
    return true;
}

namespace {
std::atomic<HW_TaskManager*> g_manager{nullptr};
} // namespace

void bind_register_callbacks(HwCallbackRegistry& registry) {
    registry.bind_function(kHwCbAcqClean, [] {
        pass_hw().acq_clean();
        if (const auto& cleared = hw_pass_hooks().acquisition.memory_cleared)
            cleared();
    });
    registry.bind_function(kHwCbAuxOutput, [] { pass_hw().update_aux_output(); });
    registry.bind_function(kHwCbMsoIo, [] { pass_hw().update_command_to_mso_io(); });
    registry.bind_function(kHwCbLeds, [] { pass_hw().update_led_command(); });
}

HW_TaskManager* create_hw_manager() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (HW_TaskManager* m = g_manager.load())
        return m;
    auto* m = new HW_TaskManager();  // lives for the process
    g_manager.store(m);
    bind_register_callbacks(hw_callbacks());
    m->register_commands(hw_callbacks());
    return m;
}

HW_TaskManager* get_hw_manager() { return g_manager.load(); }

bool hw_push_command(int id) {
    if (id == kHwCmdAcqClean)
        std::printf("clear_fpga\r\n");
    HW_TaskManager* m = get_hw_manager();
    if (!m) {
        ERROR_PRINT("hardware manager not init..\r\n");
        return false;
    }
    return m->push_command(id);
}

bool hw_execute(bool rst) {
    HW_TaskManager* m = get_hw_manager();
    if (!m) {
        ERROR_PRINT("hardware manager not init..\r\n");
        return false;
    }
    return m->execute(rst);
}

bool hw_execute_cmd(int id) {
    HW_TaskManager* m = get_hw_manager();
    if (!m) {
        ERROR_PRINT("hardware manager not init..\r\n");
        return false;
    }
    return m->exe_this_command(id);
}

HwPassHooks& hw_pass_hooks() {
    static HwPassHooks hooks;
    return hooks;
}
