// Scan and roll acquisition: at slow timebases the FPGA streams samples continuously and
// every iteration fetches the new points. Scan mode writes the trace from left to right
// with a blank gap ahead of the write position; roll mode scrolls the window from right to
// left with new points entering at the right and never ends a sweep.
#include "core/acquire/AcquireSystem.h"
#include "core/acquire/zoom_info_init.h"

#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcqLinks.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/acquire/acquire_modes.h"
#include "core/acquire/acquire_run_control.h"
#include "base/console_log.h"
#include "core/hardware/hw_command_table.h"
#include "core/hardware/hw_interface.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kPromptLaNotice = 48;
constexpr int kLaRecord = 16;
constexpr int kRollCentre = 12500;
constexpr int kBlankColumns = 25; // display points of blank gap ahead of the scan trace
constexpr std::int64_t kScanBlock = 16;
constexpr double kDelayCountPs = 6400.0; // one trigger-delay count

std::int64_t trunc64(double v) {
    return static_cast<std::int64_t>(std::trunc(v));
}

int current_channel() {
    const int c = ChannelOrder::instance().get_current_channel();
    return c >= 0 && c <= 3 ? c : 0;
}

} // namespace

std::int64_t AcquireSystem::get_fifo_sample(int ch, int xscale_index) {
    AcqLinks& l = acq_links();
    DATA_ZOOM_INFO p;
    calculate_ddr_data_info(ch, &p, 1, false);
    std::int64_t d = 8000;
    if (l.roll_en())
        d = std::min({get_acquire_depth(l.scale_index(ch, false)), get_acquire_depth(xscale_index),
                      static_cast<std::int64_t>(kMainRecordMax)});
    DATA_ZOOM_INFO q;
    init_zoom_info(q, ch, d, false, 0, -1, false);
    q.calculate_sample_and_insert_ratio(p, kDisplayColumns, false);
    if (q.calculate_sample_and_insert_range(&p, false, 1, 20, false, false))
        return trunc64(q.sample);
    return 0;
}

std::int64_t AcquireSystem::get_scan_sample(int ch) {
    AcqLinks& l = acq_links();
    const int x = l.scale_index(ch, false);
    const double per = static_cast<double>(l.pre_sample(ch, false)) * acq_engine_links().adc_sample_time(x);
    if (!(per > 0))
        return 0;
    const std::int64_t f = trunc64(get_scale_table_time(x) / get_points_per_div() / per);
    const std::int64_t fifo = get_fifo_sample(ch, x);
    return fifo != 0 ? f / fifo : 0;
}

double AcquireSystem::get_scan_sample_ratio(int ch) {
    AcqLinks& l = acq_links();
    const int x = l.scale_index(ch, false);
    const double per = static_cast<double>(l.pre_sample(ch, false)) * acq_engine_links().adc_sample_time(x);
    const std::int64_t fifo = get_fifo_sample(ch, x);
    if (!(per > 0) || fifo == 0)
        return 0;
    return l.scale_time(ch, false) / get_points_per_div() / per / static_cast<double>(fifo);
}

void AcquireSystem::calculate_scan_ddr_data_info(int ch, DATA_ZOOM_INFO* info, std::int64_t count) {
    if (!info) {
        ERROR_PRINT("DDR object is null..\r\n");
        return;
    }
    AcqLinks& l = acq_links();
    const int x = l.scale_index(ch, false);
    const std::int64_t pre = std::max<std::int64_t>(1, l.pre_sample(ch, false));
    const double tt = l.trig_time(ch, false);
    const double rate = get_sample_rate();
    const double st = rate > 0 ? 1e12 / rate * static_cast<double>(pre) : 0;
    const double T = get_scale_table_time(x);
    info->clear();
    const std::int64_t f = l.roll_en() ? get_acquire_depth(x) : (st > 0 ? trunc64(T * 8 / st) : 0);
    info->bValid = 2;
    info->DataDepth = f;
    info->SampleTime = st;
    info->ScaleTime = T;
    info->TrigTime = st > 0 ? tt - std::fmod(tt, st) : tt;
    const std::int64_t r = static_cast<std::int64_t>(std::ceil(static_cast<double>(f) / 1000)) * 512;
    info->Start = r - f / 2;
    info->End = r + f / 2;
    info->Trigger = r - (st > 0 ? trunc64(info->TrigTime / st) : 0);
    const std::int64_t m = st > 0 ? trunc64(4 * T / st) : 0; // half a screen of samples
    if (l.roll_en()) {
        info->End = info->Right = r + m;
        info->Start = info->Left = info->End - count;
    } else {
        info->Left = r - f / 2;
        info->Right = r + count - m;
    }
    info->sample = static_cast<double>(pre);
    info->insert = 1;
}

std::int64_t AcquireSystem::get_delay_remainder(int ch) {
    AcqLinks& l = acq_links();
    const int x = l.scale_index(ch, false);
    std::int64_t depth = get_acquire_depth(x);
    if (::is_scan_mode() && !ctl_->is_roll_data()) {
        DATA_ZOOM_INFO scan;
        calculate_scan_ddr_data_info(ch, &scan, kDisplayColumns);
        depth = scan.SampleTime > 0 ? trunc64(get_scale_table_time(x) * 8 / scan.SampleTime) : 0;
    }
    const double st = l.real_sample_time(ch, false);
    if (!(st > 0))
        return 0;
    const double r = (l.trig_time(ch, false) - static_cast<double>(depth / 2) * st) / kDelayCountPs;
    const double diff = (r - std::trunc(r)) * kDelayCountPs / st;
    std::printf("fpga_reg__ >>>>>>>>>>>>>>>>>>>>>>diff = %f\r\n", diff);
    return trunc64(diff);
}

std::int64_t AcquireSystem::get_draw_extract_ratio(int ch, int xscale_index) { return get_fifo_sample(ch, xscale_index); }

std::int64_t AcquireSystem::get_point_sample_ratio(int ch) {
    AcqLinks& l = acq_links();
    const int x = l.scale_index(ch, false);
    const double per = static_cast<double>(l.pre_sample(ch, false)) * get_scale_sample_time(x);
    if (!(per > 0))
        return 0;
    const std::int64_t f = trunc64(get_scale_table_time(x) / get_points_per_div() / per);
    const std::int64_t extract = get_draw_extract_ratio(ch, x);
    return extract != 0 ? f / extract : 0;
}

void AcquireSystem::reset_scan() {
    if (is_scan_running()) {
        for (int ch : {0, 1, 2, 3, kLaRecord}) {
            AcquireModel* m = model(ch);
            if (!m)
                continue;
            m->record(false).scan_index = 0;
            m->record(false).scan_phase = 0;
            clear_wave_buffers(ch);
        }
    }
    clear_image_buffers();
}

void AcquireSystem::prepare_scan_channel(int ch) {
    AcqLinks& l = acq_links();
    AcquireModel* m = model(ch);
    if (!m)
        return;
    const int x = l.scale_index(ch, false);
    const std::int64_t b = get_fifo_sample(ch, x);
    if (ch > 3 || !l.channel_open(ch)) {
        ctl_->set_data_valid(ch, false);
        return;
    }
    calculate_scan_ddr_data_info(ch, &m->source_info,
                                 static_cast<std::int64_t>(m->record(false).scan_index) * b);
    ctl_->publish_source_info(ch);
    ctl_->set_sample_time(m->source_info.SampleTime, true);
    const auto depth = static_cast<std::uint32_t>(std::max<std::int64_t>(0, get_acquire_depth(x)));
    ctl_->set_memory_pkg_depth(depth, true);
    ctl_->set_memory_depth(depth, true);
    prepare_main_data_info(ch);
    map_zoom_from_main(ch, false, true);
    ctl_->set_data_valid(ch, true);
}

void AcquireSystem::scan_read_batch() {
    AcqLinks& l = acq_links();
    AcqEngineLinks& el = acq_engine_links();
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return;
    const int cur = current_channel();
    const bool roll = l.roll_en();
    if (!roll && !hw->get_scan_ready())
        return;
    std::int64_t cnt = hw->get_scan_remain_len();
    std::printf("scan debug, cur_scan_num = %d\n", static_cast<int>(cnt));
    const std::int64_t e = get_scan_sample(cur);
    const auto ratio = static_cast<float>(get_scan_sample_ratio(cur));
    bool any_valid = false;
    for (int ch = 0; ch < 4; ++ch)
        any_valid = any_valid || ctl_->is_data_valid(ch);
    const std::int64_t g = any_valid ? 0 : e;
    // The sweep lives in the 25000-point wave buffer.
    const std::int64_t end = std::min<std::int64_t>(e * kDisplayColumns, kMainRecordMax);
    cnt = std::min(end, cnt) / kScanBlock * kScanBlock;
    if (cnt < g + kScanBlock)
        return;

    for (int ch = 0; ch < 4; ++ch)
        if (!ctl_->is_data_valid(ch))
            ctl_->set_data_valid(ch, false);
    ctl_->set_roll_data(roll);
    el.set_roll_en(roll);
    hw->set_scan_read_count(static_cast<std::uint32_t>(cnt));
    std::printf("scan debug, send to fpga cnt = %d\n", static_cast<int>(cnt));
    hw->latch_scan_read_count();

    const std::int64_t h = end + g - cnt; // points kept
    const std::int64_t diff = cnt - g;    // new points
    bool complete = false;
    const bool running = ctl_->get_acq_status() != ACQ_STATUS_STOP;
    for (int ch = 0; ch < 4; ++ch) {
        const bool open = l.channel_open(ch);
        l.set_wave_valid(ch, open);
        AcquireModel* m = model(ch);
        AcqTimebaseRecord& rec = m->record(false);
        const std::int64_t index = rec.scan_index;
        const std::int64_t t = index + diff - end;
        const std::int64_t idx = std::min(end, index + diff);
        if (t < 1)
            rec.scan_phase = 0;
        rec.scan_index = static_cast<std::uint16_t>(idx);
        ctl_->set_data_valid(ch, true);
        prepare_scan_channel(ch);
        copy_exe_status_to_data(ch);
        if (!open)
            continue;

        std::uint16_t* raw = raw_.get();
        hw->read_scan_batch(running ? 1 : 0, ch + 1, raw, static_cast<int>(2 * cnt), 1);
        std::printf("scan debug, read fpga emmc cnt = %d\n", static_cast<int>(cnt));
        int pos = 0;
        l.position(ch, &pos);
        const bool ground = l.coupling(ch) == 2;
        const auto fill = static_cast<float>(l.invert(ch) ? 2048 - pos : pos + 2048);
        auto point = [&](std::int64_t k) { return ground ? fill : static_cast<float>(raw[g + k]); };
        float* wave = rec.wave_buffer.get();

        if (roll) {
            float* w = wave + (kRollCentre - end / 2);
            std::copy(w + diff, w + diff + h, w);
            for (std::int64_t k = 0; k < diff; ++k)
                w[h + k] = point(k);
            if (idx >= end)
                rec.scan_phase = std::fmod(static_cast<float>(t) + rec.scan_phase, ratio);
            continue;
        }
        if (index >= end)
            complete = true;
        std::int64_t k = 0;
        for (std::int64_t at = index; k < diff && at < end; ++k, ++at)
            wave[at] = point(k);
        if (index < end && index + k >= end)
            complete = true;
        if (idx < end)
            std::fill_n(wave + idx, std::min(kBlankColumns * e, end - idx), FLT_MAX);
    }

    el.la_scan_read(e, end, cnt, g, !roll, complete);
    transform_wave();
    mark_screens_current();
    if (!complete)
        return;
    post_process();
    if (l.trigger_mode() == 2 || take_one_record_done()) {
        // A single sweep (and a one-record run) ends the acquisition at the right edge.
        ctl_->set_acq_status(ACQ_STATUS_STOP, true);
        l.push_command(kHwCmdIoAndLeds);
        return;
    }
    hw->set_force_trig_timeover(0);
    restart_fpga_acquisition();
    for (int ch = 0; ch < 4; ++ch) {
        model(ch)->record(false).scan_index = 0;
        model(ch)->record(false).scan_phase = 0;
    }
    model(kLaRecord)->record(false).scan_index = 0;
    el.la_scan_restart();
}

void AcquireSystem::read_scan() {
    AcqLinks& l = acq_links();
    auto probe_check = [&] {
        if (l.la_on() && !l.logic_probe_plugged()) {
            l.prompt(kPromptLaNotice);
            l.la_off();
        }
    };
    if (ctl_->get_acq_status() != ACQ_STATUS_STOP) {
        probe_check();
        scan_read_batch();
        note_records_taken();
    } else {
        probe_check();
        transform_wave();
        mark_screens_current();
    }
    data_ready_.store(true);
    display_ready_.store(true);
}

void AcquireSystem::stop_scan() {
    if (is_scan_or_roll())
        scan_read_batch();
}
