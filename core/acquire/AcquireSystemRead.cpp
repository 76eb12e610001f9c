// The read step of a triggered acquisition: fetch each open analog channel's record from
// the DDR memory into its main and zoom buffers, then serve the other consumers of a new
// acquisition.
#include "core/acquire/AcquireSystem.h"

#include "core/acquire/AcqLinks.h"
#include "core/acquire/acquire_modes.h"
#include "base/console_log.h"
#include "core/hardware/hw_command_table.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kCols = AcquireSystem::kDisplayColumns;
constexpr int kReadSlack = 64;      // points of slack the DDR read may deliver beyond the window
constexpr int kPromptLaNotice = 48; // "MSG_WARNING_LA_NOTICE"

// The open analog channels, a bit each.
int open_analog_channels() {
    AcqLinks& l = acq_links();
    int open = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (l.channel_open(ch))
            open |= 1 << ch;
    return open;
}
} // namespace

int AcquireSystem::read_wave(int ch, bool zoom) {
    AcquireModel* m = model(ch);
    if (!m || ch > 3)
        return 0;
    AcqLinks& l = acq_links();
    const DATA_ZOOM_INFO& src = m->source_info;
    const double e = get_scale_table_time(l.scale_index(ch, zoom)) / get_points_per_div();
    AcqTimebaseRecord& rec = m->record(zoom);
    const DATA_ZOOM_INFO& map = zoom ? rec.disp_info : rec.data_info;
    float* buf = zoom ? rec.disp_buffer.get() : rec.wave_buffer.get();
    const std::int64_t n = zoom ? kCols : get_record_depth(ch);
    std::fill_n(buf, zoom ? AcquireModel::kDispBufferPoints : kMainRecordMax + kReadSlack, FLT_MAX);

    if (e >= static_cast<double>(src.DataDepth) * src.SampleTime) {
        DEBUG_PRINT("insert scale time(%lld ps) > ddr time(%lld ps) * ddr depth(%lld)\r\n",
                    static_cast<long long>(e), static_cast<long long>(src.SampleTime),
                    static_cast<long long>(src.DataDepth));
        return 0;
    }
    // Only the mapped window of the buffer takes samples.
    const std::int64_t left = std::clamp<std::int64_t>(map.Left, 0, n);
    const std::int64_t right = std::clamp<std::int64_t>(map.Right, left, n);

    if (l.coupling(ch) == 2) {
        int pos = 0;
        const float v = static_cast<float>(l.position(ch, &pos) ? 2048 + pos : 2048);
        std::fill(buf + left, buf + right, v);
        return 0;
    }
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return 0;
    std::uint16_t* raw = raw_.get();
    const int limit = 2 * static_cast<int>(n + kReadSlack);
    const int rc = hw->read_wave_ddr(ch, &map, raw, limit, zoom ? 1 : 0);
    // A short read delivers fewer words than the window: convert only those.
    const std::int64_t delivered = rc > 0 ? rc / 2 : 0;
    const std::int64_t end = std::min(right, left + delivered);
    const int shift = !zoom && filter_border(ch) ? 4 : 0;
    for (std::int64_t i = left; i < end; ++i)
        buf[i] = static_cast<float>(raw[i - left] >> shift);
    if (zoom)
        std::copy_n(buf, kCols, buf + kCols);
    return rc;
}

void AcquireSystem::read_normal(bool stopped) {
    AcqLinks& l = acq_links();
    hw_interface* hw = get_hw_interface();
    // A one-record run waits for the hardware pass of its settings: a frame completed before it
    // is of the settings before, and is neither taken nor shown (the pass clears it).
    if (one_record_.load() && one_record_waits_for_pass()) {
        read_made_current_ = false;
        return;
    }
    const bool running = ctl_->get_acq_status() != 0;
    // A capture a stop came after, before any read step took it, is what the memory holds: a
    // stopped read takes it as a running read takes a new frame (acknowledged below untaken, it
    // left the record before it described over its memory). A scan or roll sweep's held record
    // is its batches.
    const int held = running || is_scan_or_roll() ? -1 : held_capture_.load();
    // A running read told that the frame is of the settings before a pending pass leaves it to
    // that pass.
    const bool new_acq = (!stopped || held >= 0) && hw && hw->get_new_acq(0) != 0;
    const bool take = new_acq && (running || held >= 0);
    if (take)
        held_capture_.store(-1);
    if (hw)
        hw->set_acq_en(false);
    // Without a new acquisition a running read maps the record taken before the latest pass.
    read_made_current_ = !running || new_acq;
    const int trig = l.trigger_src();
    const int first = trig >= 0 && trig <= 3 ? trig : 0;
    const bool any_open = open_analog_channels() != 0;
    for (int k = 0; k < 4; ++k) {
        const int ch = (first + k) % 4;
        // A new frame is taken whether the acquisition still runs or a stop came after the
        // frame and before this read; a closed channel has no record after any new frame.
        // A held capture has a record of the channels open both at the stop and now.
        const bool open = l.channel_open(ch) && (running || !take || (held & (1 << ch)) != 0);
        if (take || (new_acq && !open))
            take_captured_record(ch, open, any_open);
        else if (running && open && ctl_->is_data_valid(ch))
            // The waveform is valid once the channel holds a record. A read that took no new
            // acquisition (one that completed while commands were pending is read as the
            // record held) maps the record taken before, which holds no channel opened since:
            // marked valid there, a stop before the channel's first record had the image
            // decoded with a layer for it while the engine drew the held record without one,
            // and the other channel's trace took its colour.
            l.set_wave_valid(ch, true);
        if (!l.channel_open(ch))
            continue;
        AcquireModel* m = model(ch);
        prepare_main_data_info(ch);
        m->record(false).x_gain = l.display_gain(ch, false);
        read_wave(ch, false);
        if (l.zoom_enabled()) {
            float* zbuf = m->record(true).disp_buffer.get();
            if (map_zoom_from_main(ch, true, false)) {
                read_wave(ch, true);
                if (compare_sample_to_scale(ch, true) == 1) {
                    interpolate_zoom(ch, true);
                    std::copy_n(zbuf, kCols, zbuf + kCols);
                }
                scale_to_display(ch, true);
                m->record(true).x_gain = l.display_gain(ch, true);
            } else {
                std::fill_n(zbuf, 2 * kCols, FLT_MAX);
            }
        }
    }

    data_ready_.store(true);
    if (take)
        note_records_taken();
    // The first record of an armed one-record run ends it as a single sweep's does.
    const bool one_record = take && running && take_one_record_done();
    if (new_acq) {
        display_ready_.store(true);
        // A single sweep stops on this acquisition (below): it is the record held, and the only
        // one the FFT can have of the sweep, whatever state the trigger reported for it. Left
        // out, the stopped FFT showed nothing of the capture on screen, for good.
        if (ctl_->get_acq_status() != ACQ_STATUS_READY || l.trigger_mode() == 2 || one_record)
            read_hw_fft();
    } else if (ctl_->get_acq_status() == ACQ_STATUS_ARMED || ctl_->get_acq_status() == ACQ_STATUS_READY) {
        display_ready_.store(true);
    }

    if (l.pass_fail_due())
        l.pass_fail_check();
    if (l.la_on()) {
        if (!l.logic_probe_plugged()) {
            l.prompt(kPromptLaNotice);
            l.la_off();
        }
        l.la_read(ctl_->get_acq_status() != 0, take);
    }
    l.analyze_check_acquire(new_acq);
    const bool single_taken = (l.trigger_mode() == 2 || one_record) && new_acq && running;
    if ((l.trigger_mode() == 2 && new_acq) || one_record) {
        // A single sweep stops after its first acquisition.
        ctl_->set_acq_status(ACQ_STATUS_STOP, true);
        l.push_command(kHwCmdIoAndLeds);
        l.record_handler();
        if (l.bode_on())
            l.bode_acquire();
    } else {
        l.record_handler();
        if (new_acq && l.bode_on())
            l.bode_acquire();
    }
    read_dpx_image(0);
    // A single sweep's acquisition stopped the sweep above: its record is still decoded and
    // searched, as every running acquisition's is.
    if (ctl_->get_acq_status() != 0 || single_taken) {
        l.decoder_read();
        l.search_update();
    }
    if (check_temperature_change())
        l.temperature_changed();
    if (hw) {
        hw->set_acq_en(ctl_->get_acq_status() != 0);
        hw->restart_acquire();
    }
}

bool AcquireSystem::one_record_waits_for_pass() const {
    // With no analog channel open no pass moves the count, and no frame of the settings before
    // is there to be told from one of them.
    return settings_pass_.load() == one_record_pass_.load() && open_analog_channels() != 0;
}

void AcquireSystem::take_captured_record(int ch, bool open, bool any_open) {
    AcqLinks& l = acq_links();
    AcquireModel* m = model(ch);
    if (!m)
        return;
    if (!open) {
        // The frame was taken without this channel. Its layout follows the settings; the depth
        // and sample-time cells describe the frame, from an open channel's record when there is
        // one (a closed channel's recomputed depth is not that record's), else from the
        // settings.
        if (any_open)
            calculate_ddr_data_info(ch, &m->source_info, 0, false);
        else
            update_source_info(ch);
        ctl_->set_data_valid(ch, false);
        l.set_wave_valid(ch, false);
        return;
    }
    take_acquired_source_info(ch);
    copy_exe_status_to_data(ch);
    ctl_->set_data_valid(ch, true);
    ctl_->set_roll_data(l.roll_en());
    l.set_wave_valid(ch, true);
}

void AcquireSystem::note_capture_at_stop() {
    hw_interface* hw = get_hw_interface();
    const bool waiting = hw && !is_scan_or_roll() && hw->get_new_acq(0) != 0;
    held_capture_.store(waiting ? open_analog_channels() : -1);
}

void AcquireSystem::take_pending_capture() {
    const int held = held_capture_.exchange(-1);
    hw_interface* hw = get_hw_interface();
    if (held < 0 || !hw || hw->get_new_acq(0) == 0)
        return;
    const int open = open_analog_channels();
    for (int ch = 0; ch < 4; ++ch)
        take_captured_record(ch, (open & held & (1 << ch)) != 0, open != 0);
    note_records_taken();
}

void AcquireSystem::mark_screens_current() {
    const std::uint64_t pass = settings_pass_.load();
    for (int ch = 0; ch < 4; ++ch)
        if (acq_links().channel_open(ch))
            screen_pass_[ch].store(pass);
}

void AcquireSystem::forget_closed_records() {
    AcqLinks& l = acq_links();
    for (int ch = 0; ch < 4; ++ch) {
        if (l.channel_open(ch))
            continue;
        ctl_->set_data_valid(ch, false);
        l.set_wave_valid(ch, false);
    }
}

void AcquireSystem::forget_records() {
    AcqLinks& l = acq_links();
    for (int ch = 0; ch < 4; ++ch) {
        ctl_->set_data_valid(ch, false);
        l.set_wave_valid(ch, false);
    }
}

void AcquireSystem::note_records_taken() {
    const std::uint64_t pass = settings_pass_.load();
    for (int ch = 0; ch < 4; ++ch)
        if (acq_links().channel_open(ch))
            record_pass_[ch].store(pass);
    new_data_.store(true);
    ++reads_;
}

void AcquireSystem::read(bool stopped) {
    if (!is_scan_running()) {
        read_normal(stopped);
        transform_wave();
        if (read_made_current_)
            mark_screens_current();
    } else if (!stopped) {
        read_scan();
    }
}

int AcquireSystem::acquire_single_channel(int ch) {
    if (ch < 0 || ch > 3)
        return 0;
    update_source_info(ch);
    copy_exe_status_to_data(ch);
    prepare_main_data_info(ch);
    const int rc = read_wave(ch, false);
    ctl_->set_data_valid(ch, true);
    if (hw_interface* hw = get_hw_interface())
        hw->set_data_float_sel(0, 0);
    decimate_channel(ch, false);
    scale_to_display(ch, false);
    return rc;
}

int AcquireSystem::read_channel_ddr(int ch, int count, std::int64_t offset, std::uint16_t* buffer) {
    hw_interface* hw = get_hw_interface();
    if (!hw || !buffer)
        return 0;
    return hw->read_channel_source(ch, buffer, count, offset) > 0 ? count : 0;
}

std::uint16_t* AcquireSystem::read_channel_ddr_to_wave(int ch, int count, std::int64_t offset, bool to_wave) {
    AcquireModel* m = model(ch);
    hw_interface* hw = get_hw_interface();
    if (!m || !hw || ch > 3)
        return nullptr;
    count = std::clamp(count, 0, kRawBufferWords);
    hw->read_channel_source(ch, raw_.get(), count, offset);
    if (to_wave) {
        const int n = std::min(count, AcquireModel::kWaveBufferPoints);
        float* w = m->record(false).wave_buffer.get();
        for (int i = 0; i < n; ++i)
            w[i] = raw_[static_cast<std::size_t>(i)];
    }
    return raw_.get();
}

bool AcquireSystem::check_temperature_change() {
    const std::int64_t now = osc::mono_ms();
    if (first_temp_check_ms_ < 0)
        first_temp_check_ms_ = now;
    float t = -100.0f;
    if (!acq_links().board_temperature(&t) || t == -100.0f)
        return false;
    if (t < -10 || t > 80)
        return false;
    // Settling after power-on: only large swings count during the first 20 minutes.
    const float limit = now - first_temp_check_ms_ < 1200000 ? 5.0f : 1.0f;
    if (std::fabs(reference_temp_ - t) > limit) {
        reference_temp_ = t;
        return true;
    }
    return false;
}
