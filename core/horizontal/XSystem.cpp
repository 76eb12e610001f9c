#include "core/horizontal/XSystem.h"

#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/hardware/HwPassHooks.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "core/hardware/hw_interface.h"
#include "core/horizontal/x_scale_table.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::atomic<XSystem*> g_system{nullptr};
constexpr double kClockWordRate = 156250000.0;  // samples per clock word at 1 Sa/s per word
constexpr double kDelayCountPs = 6400.0;
constexpr std::uint32_t kDdrDepthMargin = 128;
} // namespace

void XSystem::associate_with_acquire_system(AcquireSystem* system) {
    if (!system) {
        std::printf("\x1b[1;31m%s %s(%d): error:acquire system not init\r\n", __FILE__, __func__, __LINE__);
        return;
    }
    if (xcontrol_)
        xcontrol_->associate_with_acquire_system(system);
    acquire_system_ = system;
}

void XSystem::depth_hw_sync() {
    XControl* xc = xcontrol_;
    hw_interface* hw = get_hw_interface();
    if (!xc || !hw)
        return;
    XLinks& l = x_links();
    if (l.get_acq_status() != 0)
        xc->check_master_position(0);
    const double rate = l.get_sample_rate(l.get_channel_states());

    // Reference channel: the first open analog channel; with the digital channels on, CH3
    // (which they share) is taken when neither CH1 nor CH2 is open.
    int ref = -1;
    for (int ch = 0; ch < 4; ++ch) {
        if (l.la_active() && ch == 2) {
            ref = 2;
            break;
        }
        if (l.channel_active(ch)) {
            ref = ch;
            break;
        }
    }
    if (ref < 0)
        return;

    const int s = xc->get_scale_index(ref, false);
    const std::int64_t depth = l.get_acquire_depth(s);
    std::uint64_t ddr = depth == 25000 ? 66000 : static_cast<std::uint64_t>(depth < 0 ? 0 : depth);
    if (l.is_scan_mode() && !l.is_roll_data()) {
        DATA_ZOOM_INFO info;
        l.calculate_scan_ddr_data_info(ref, &info, 1000);
        if (info.SampleTime > 0)
            ddr = static_cast<std::uint64_t>(std::trunc(get_scale_table_time(s) * 8 / info.SampleTime));
    }
    const double st = xc->get_sample_time(ref, false);
    const double t = xc->get_time(ref, false);
    const double xo = st != 0 ? t / st : 0;
    const auto tp = static_cast<std::int64_t>(std::trunc(static_cast<double>(ddr / 2) - xo));
    xc->set_trigger_pos(ref, tp < 0 ? tp : 0, false);
    hw->set_ddr_depth(static_cast<std::uint32_t>(ddr + kDdrDepthMargin));

    const auto merge = static_cast<std::int64_t>(std::trunc(rate / kClockWordRate));
    if (tp < 0) {
        const std::int64_t frac = l.get_delay_remainder(ref);
        const auto count = static_cast<std::int64_t>(
            std::trunc((t - static_cast<double>(ddr / 2) * st) / kDelayCountPs));
        const std::int64_t written = -std::llabs(count);
        hw->set_trigger_delay_count(static_cast<std::uint64_t>(written));
        hw->set_pre_trigger_depth(static_cast<std::uint64_t>(tp + frac));
        hw->set_pre_depth(0);
        std::printf("DelayCnt = %lld\r\n", static_cast<long long>(written));
        return;
    }
    hw->set_trigger_delay_count(0);
    hw->set_pre_trigger_depth(static_cast<std::uint64_t>(merge != 0 ? tp / merge : 0));
    const std::int64_t g = l.get_point_sample_ratio(ref);
    const std::int64_t extract = l.get_draw_extract_ratio(ref, s);
    // A mapping that failed gives no extract ratio: its share of the position is taken as 0.
    const double v = static_cast<double>(static_cast<std::uint32_t>(g * 1000) >> 1) -
                     (extract != 0 ? xo / static_cast<double>(extract) : 0);
    const auto pre = static_cast<std::int64_t>(std::trunc(v));
    hw->set_pre_depth(static_cast<int>(merge != 0 ? pre / merge : 0));
}

void XSystem::sample_hw_sync() {
    if (acquire_system_)
        x_links().set_tvn_x_system_sample(0);
}

void XSystem::zoom_mode_hw_sync() {
    XControl* xc = xcontrol_;
    hw_interface* hw = get_hw_interface();
    if (!xc || !hw)
        return;
    hw->set_exp_en(xc->is_zoom_enabled() ? 1 : 0);
    hw->set_xy_en(xc->get_timebase_mode() == TIMEBASE_MODE_XY ? 1 : 0);
    const unsigned mask = (1u << (xc->get_xy_source_x() & 15)) | (1u << (xc->get_xy_source_y() & 15));
    hw->set_xy_ch(static_cast<int>(mask & 0xFFFF));
}

bool create_x_system() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (g_system.load())
        return true;
    XControl* xc = create_x_controller();
    if (!xc)
        return false;
    auto* sys = new XSystem(xc);  // lives for the process
    g_system.store(sys);
    HwCallbackRegistry& reg = hw_callbacks();
    reg.bind(kHwCbDepth, sys, &XSystem::depth_hw_sync);
    reg.bind(kHwCbSample, sys, &XSystem::sample_hw_sync);
    reg.bind(kHwCbZoomMode, sys, &XSystem::zoom_mode_hw_sync);
    hw_pass_hooks().timebase = x_system_hw_pass_links();
    return true;
}

HwPassTimebaseLinks x_system_hw_pass_links() {
    return {
        .refresh_scale_table = [] { refresh_pre_sample(); },
        .refresh_master_scale = [] {
            if (XControl* x = get_x_controller())
                x->refresh_master_scale(0, 0, false);
        },
    };
}

XSystem* get_x_system() { return g_system.load(); }
