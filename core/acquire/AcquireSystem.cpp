// Construction, depth rules, DDR record layout, the channel mappings and the settings
// recorded with the data.
#include "core/acquire/AcquireSystem.h"
#include "core/acquire/zoom_info_init.h"
#include "core/hardware/nice_lengths.h"

#include "core/acquire/AcqTriggerLinks.h"
#include "core/acquire/AcqLinks.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerSystem.h"
#include "core/horizontal/XSystem.h"
#include "core/vertical/YSystem.h"
#include "core/acquire/acquire_modes.h"
#include "base/console_log.h"
#include "core/hardware/hw_command_table.h"
#include "platform/mono_clock.h"
#include "core/horizontal/x_scale_table.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace {

std::atomic<AcquireSystem*> g_system{nullptr};

constexpr double kAlignRate = 625000000.0; // FPGA sample-rate multiple of the read alignment
constexpr int kDdrBorder = 128;            // FIR border of a filtered record, points
constexpr double kClockWordRate = 156250000.0; // the engine's clock words per second
// A 25,000-point record is taken in a memory window of 66,000 points (the depth synchronisation).
constexpr std::int64_t kShortDepth = 25000, kShortDepthDdr = 66000;

std::int64_t trunc64(double v) {
    return static_cast<std::int64_t>(std::trunc(v));
}

} // namespace

// The automatic depth rule: the points of 8 divisions at the ADC rate, at least the
// floor; at 625 MSa/s a depth that is not a whole thousand is doubled (the dual-channel
// record interleaves two halves).
std::int64_t auto_acquire_depth(double time_per_div, double rate, std::int64_t floor_pts) {
    const auto st = rate > 0 ? static_cast<std::int64_t>(1e12 / rate) : 0;
    std::int64_t d = st > 0 ? trunc64(time_per_div * 8 / static_cast<double>(st)) : 0;
    d = std::max(d, floor_pts);
    if (rate == 625000000.0 && d % 1000 != 0)
        d *= 2;
    return d;
}

AcquireSystem::AcquireSystem(AcquireControl* control)
    : ctl_(control), raw_(new std::uint16_t[kRawBufferWords]()),
      dpx_image_(new std::uint8_t[kDpxImageBytes]()), xy_image_(new std::uint16_t[kXyImageWords]()),
      scratch_(new float[kScratchPoints]()) {}

double AcquireSystem::get_sample_rate() const {
    return acq_links().sample_rate();
}

std::int64_t AcquireSystem::get_sample_time_ps() const {
    const auto rate = static_cast<std::int64_t>(get_sample_rate());
    return rate > 0 ? 1000000000000LL / rate : 0;
}

bool AcquireSystem::format_sample_rate(char* buf, int len) const {
    constexpr std::int16_t kUnitSamplesPerSecond = 11; // "Sa/s"
    Assistant a;
    a.set_value(get_sample_rate(), kUnitSamplesPerSecond, MULTIPLE_UNITY);
    return a.LogicValueToStr(buf, len, 2, 3, true);
}

void AcquireSystem::record_mean_std(const std::uint16_t* values, int count, int stride, double* mean,
                                    double* std) {
    double sum = 0, sq = 0;
    int n = 0;
    if (values && stride > 0) {
        for (int i = 0; i < count; i += stride, ++n) {
            sum += values[i];
            sq += static_cast<double>(values[i]) * values[i];
        }
    }
    const double m = n > 0 ? sum / n : 0;
    if (mean)
        *mean = m;
    if (std)
        *std = n > 0 ? std::sqrt(std::max(0.0, (sq - sum * m) / n)) : 0;
}

bool AcquireSystem::filter_border(int ch) const {
    return ctl_->get_enhanced_res() != 0 || acq_links().bandwidth_limit(ch) == 2;
}

// ---- depth and layout ----------------------------------------------------------------------

std::int64_t AcquireSystem::get_acquire_depth(int x) {
    AcqLinks& l = acq_links();
    const std::int64_t max = ctl_->get_max_memory_depth();
    const std::int64_t floor_pts = x <= kXScaleScanCeiling ? 1000 : 25000;
    const double T = get_scale_table_time(x);
    const double rate = get_sample_rate();
    const int cur = ChannelOrder::instance().get_current_channel();
    const bool automatic = ctl_->get_acq_depth() == ACQ_DEPTH_AUTO && ctl_->get_acq_status() != 0;

    if (l.bandwidth_limit(cur) != 2) {
        if (automatic)
            return std::min(auto_acquire_depth(T, rate, floor_pts),
                            std::min<std::int64_t>(max, kAutoDepthMax));
        const std::int64_t m = ctl_->get_memory_depth();
        return m < max && m != 250000000 ? m : max;
    }

    // The channel's own digital filter: the record is taken at the filtered rate.
    double bw = 5000;
    double custom = 0;
    if (l.custom_bandwidth(cur, &custom))
        bw = custom * 100;
    double f = 0;
    if (rate > 0 && bw > 0) {
        f = rate;
        std::int64_t n = round_to_nice_length(1, trunc64(rate / bw));
        if (n < 1)
            n = 1;
        const double q = rate / static_cast<double>(n);
        if (q < rate) {
            const std::int64_t p =
                calulate_real_pre_sample(trunc64(q), trunc64(rate), trunc64(rate / 156250000.0));
            if (p > 0)
                f = rate / static_cast<double>(p);
        }
    }
    std::int64_t v = trunc64(T * 10 / 1e12 * f);
    if (v % 1000 != 0) {
        int k = 0;
        while (v % 1000 != 0) {
            v *= 10;
            ++k;
        }
        for (int i = 0; i < k; ++i) {
            if (v % 2000 == 0)
                v /= 2;
            else if (v % 5000 == 0)
                v /= 5;
            else
                break;
        }
    }
    const std::int64_t d = std::min(std::max(v, floor_pts), kAutoDepthMax);
    return automatic ? std::min(d, max) : std::min(10 * d, max);
}

std::int64_t AcquireSystem::get_record_depth(int ch) {
    return std::min<std::int64_t>(get_acquire_depth(acq_links().scale_index(ch, false)), kMainRecordMax);
}

void AcquireSystem::calculate_ddr_data_info(int ch, DATA_ZOOM_INFO* info, int valid, bool zoom) {
    if (!info) {
        ERROR_PRINT("DDR object is null..\r\n");
        return;
    }
    AcqLinks& l = acq_links();
    info->clear();
    const std::int64_t border =
        ctl_->get_enhanced_res() != 0 || (ch <= 3 && l.bandwidth_limit(ch) == 2) ? kDdrBorder : 0;
    const int x = l.scale_index(ch, zoom);
    const std::int64_t pre = std::max<std::int64_t>(1, l.pre_sample(ch, zoom));
    const double tt = l.trig_time(ch, zoom);
    const std::int64_t depth = get_acquire_depth(x);
    const double rate = get_sample_rate();

    info->bValid = valid;
    info->DataDepth = depth;
    info->SampleTime = rate > 0 ? 1e12 / rate * static_cast<double>(pre) : 0;
    info->ScaleTime = get_scale_table_time(x);
    info->TrigTime = tt;
    info->Start = 0;
    const std::int64_t t = (border + depth) / 2;
    info->End = info->Right = depth / 2 + t;
    info->Left = t - depth / 2;
    info->Trigger = t - (info->SampleTime != 0 ? trunc64(tt / info->SampleTime) : 0);
    // Without a trigger delay the engine places the trigger by its pre-trigger depth, which
    // counts whole clock words: it stores the trigger at the position's point rounded down to
    // a word (the depth synchronisation's arithmetic, on the memory depth it writes). A record
    // taken as placed exactly read its first points from before the record (the memory's
    // filler, code 0) when the screen began at the record's start.
    const double words = rate / kClockWordRate;
    if (!zoom && info->SampleTime > 0 && words >= 2 && !(::is_scan_mode() && !ctl_->is_roll_data())) {
        const std::int64_t half = (depth == kShortDepth ? kShortDepthDdr : depth) / 2;
        const std::int64_t tp = trunc64(static_cast<double>(half) - tt / info->SampleTime);
        const auto merge = static_cast<std::int64_t>(words);
        if (tp >= 0)
            info->Trigger = t - half + tp / merge * merge;
    }
    info->sample = static_cast<double>(pre);
    info->insert = 1;
    info->FromLeft = 0;
    info->FromRight = info->End * pre;
    info->FromTrigger = info->Trigger * pre;
}

void AcquireSystem::update_source_info(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    calculate_ddr_data_info(ch, &m->source_info, ch <= 15 && acq_links().channel_open(ch) ? 1 : 0, false);
    publish_source_info(ch);
}

void AcquireSystem::take_acquired_source_info(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    if (m->exe_source_info.bValid == 0) {
        update_source_info(ch);
        return;
    }
    m->source_info = m->exe_source_info;
    publish_source_info(ch);
}

void AcquireSystem::publish_source_info(int ch) {
    AcquireModel* m = model(ch);
    // Published before the cells below are set: their observers read the layout anew.
    ctl_->publish_source_info(ch);
    const auto points =
        static_cast<std::uint32_t>(std::max<std::int64_t>(0, m->source_info.Right - m->source_info.Left));
    // The automatic depth follows the record; a fixed depth is the user's (or the FFT's), and a
    // record taken before it reached the hardware must not put the earlier one back.
    if (ctl_->get_acq_depth() == ACQ_DEPTH_AUTO)
        ctl_->set_memory_depth(points, true);
    ctl_->set_memory_pkg_depth(points, true);
    if (ctl_->get_sample_time() != m->source_info.SampleTime)
        ctl_->set_sample_time(m->source_info.SampleTime, true);
}

void AcquireSystem::refresh_current_source() {
    const int ch = ChannelOrder::instance().get_current_channel();
    update_source_info(ch);
    if (AcquireModel* m = model(ch)) {
        m->source_info.bValid = 0;
        ctl_->publish_source_info(ch);
    }
}

bool AcquireSystem::get_data_info(int ch, DATA_ZOOM_INFO* src, DATA_ZOOM_INFO* dst, double* align_out,
                                  bool use_stored, bool zoom, std::int64_t left, std::int64_t right) {
    AcquireModel* m = model(ch);
    if (!m || !src || !dst)
        return false;
    const double e = get_sample_rate() / kAlignRate;
    if (use_stored)
        *src = ctl_->published_source_info(ch);
    else
        calculate_ddr_data_info(ch, src, ch <= 15 && acq_links().channel_open(ch) ? 1 : 0, false);
    init_zoom_info(*dst, ch, kDisplayColumns, zoom, left, right, true);
    // A channel that holds no record (switched off, or nothing acquired since its data went
    // invalid, as at a start) has nothing to map: the normal state of such a channel, not a
    // fault of the mapping.
    if (src->bValid == 0) {
        DEBUG_PRINT("channel %d holds no record: nothing to map\r\n", ch);
        dst->bValid = 0;
        return false;
    }
    dst->calculate_sample_and_insert_ratio(*src, kDisplayColumns, true);
    if (align_out)
        *align_out = e;
    bool ok;
    if (src->bValid == 2) {
        ok = dst->calculate_sample_and_insert_range(src, true, e, 0, false, false);
        if (ok && ctl_->is_roll_data())
            dst->FromRight = src->Right;
    } else {
        ok = dst->calculate_sample_and_insert_range(src, true, e, 20, filter_border(ch), false);
    }
    if (!ok)
        return false;
    dst->center_decimation_window(*src);
    return true;
}

bool AcquireSystem::prepare_main_data_info(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return false;
    AcqLinks& l = acq_links();
    const DATA_ZOOM_INFO s = m->source_info;
    const int x = l.scale_index(ch, false);
    const std::int64_t d = std::min<std::int64_t>(get_acquire_depth(x), kMainRecordMax);
    // A scan record's window is sized by the scan reader, which comes with its own sizes.
    const double e = get_sample_rate() / kAlignRate;
    const bool interp = l.scale_time(ch, false) / get_points_per_div() < s.SampleTime;

    DATA_ZOOM_INFO& r = m->record(false).data_info;
    init_zoom_info(r, ch, interp ? kDisplayColumns : std::min(get_acquire_depth(x), d), false, -1, -1, interp);
    r.bValid = s.bValid == 2 ? 2 : 1;
    r.calculate_sample_and_insert_ratio(s, kDisplayColumns, interp);
    bool ok;
    if (s.bValid == 2) {
        ok = r.calculate_sample_and_insert_range(&s, interp, e, 20, false, interp);
        if (ok && l.roll_en())
            r.FromRight = s.Right;
    } else {
        ok = r.calculate_sample_and_insert_range(&s, interp, e, 20, filter_border(ch), interp);
    }
    // Close to 1:1, or a stopped record already finer than the screen: read the DDR
    // record as it lies.
    if (ok && r.insert < r.sample &&
        (r.sample / r.insert < 2 || (m->record(false).data_scale_time / get_points_per_div() < s.SampleTime &&
                                     s.DataDepth <= r.DataDepth)))
        r = s;
    // A mapping that failed is published too: it is the one the pipeline now holds.
    ctl_->publish_display_info(ch);
    return ok;
}

int AcquireSystem::compare_sample_to_scale(int ch, bool zoom) {
    AcquireModel* m = model(ch);
    if (!m)
        return 0;
    double st = m->source_info.SampleTime;
    if (!zoom) {
        const DATA_ZOOM_INFO& d = m->record(false).data_info;
        if (d.SampleTime < st)
            return 1;
        if (d.insert != 0)
            st = st * d.sample / d.insert;
    }
    const double t = get_scale_table_time(acq_links().scale_index(ch, zoom)) / get_points_per_div();
    if (t < st)
        return 1;
    return t > st ? 0 : 2;
}

// ---- settings recorded with the data ------------------------------------------------------

void AcquireSystem::update_phy_channel_exe_status(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    AcqLinks& l = acq_links();
    AcqVerticalSettings& e = m->exe;
    l.volts_per_div(ch, &e.yscale_value);
    const int index = std::max(l.yscale_index(ch), get_min_yscale_index());
    e.yscale_index = static_cast<std::int8_t>(l.yscale_index(ch));
    e.volt_per_div = get_yscale_volt(index);
    e.probe = ch >= 4 ? 1.0f : l.probe(ch);
    e.fine = static_cast<std::uint16_t>(l.fine(ch));
    int pos = 0;
    if (ch < 16)
        l.position(ch, &pos);
    e.position = static_cast<std::int16_t>(pos);
    e.invert = ch < 16 && l.invert(ch) ? 1 : 0;
    e.coupling = static_cast<std::uint16_t>(l.coupling(ch));
    AcqTimebaseRecord& r = m->record(false);
    r.exe_scale_value = l.x_scale_value(ch);
    r.exe_xscale_index = static_cast<std::uint8_t>(l.scale_index(ch, false));
    r.exe_scale_time = l.scale_time(ch, false);
    r.exe_time = osc::mono_ms();
    // Only a running pass arms an acquisition; a stopped one keeps the held record's sample
    // merging, which the next running pass lays out anew.
    if (ctl_->get_acq_status() != 0)
        calculate_ddr_data_info(ch, &m->exe_source_info, 1, false);
    // The hardware takes new settings: every screen made before is of the old ones.
    settings_pass_.fetch_add(1);
}

void AcquireSystem::update_digital_exe_layout() {
    // The digital inputs are captured with the analog channels, by the settings this pass arms
    // with: a change made after it and before the capture is read must not lay their record out
    // anew. As for the analog channels, a stopped pass keeps the held record's layout.
    AcquireModel* m = model(16);
    if (m && ctl_->get_acq_status() != 0)
        calculate_ddr_data_info(16, &m->exe_source_info, 1, false);
}

void AcquireSystem::copy_exe_status_to_data(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    m->data = m->exe;
    m->data.yscale_index =
        static_cast<std::int8_t>(std::max<int>(m->data.yscale_index, get_min_yscale_index()));
    m->data.volt_per_div = get_yscale_volt(m->data.yscale_index);
    AcqTimebaseRecord& r = m->record(false);
    r.data_scale_value = r.exe_scale_value;
    r.data_xscale_index = r.exe_xscale_index;
    r.data_scale_time = r.exe_scale_time;
    r.data_time = osc::mono_ms();
    ctl_->set_data_valid(ch, true);
}

void AcquireSystem::update_math_channel_status(int ch) {
    if (ch < 4 || ch > 7)
        return;
    AcquireModel* m = model(ch);
    AcqLinks& l = acq_links();
    AcqVerticalSettings& d = m->data;
    l.volts_per_div(ch, &d.yscale_value);
    d.yscale_index = static_cast<std::int8_t>(std::max(l.yscale_index(ch), get_min_yscale_index()));
    d.volt_per_div = get_yscale_volt(d.yscale_index);
    d.probe = l.math_probe(ch);
    d.fine = 0;
    int pos = 0;
    l.position(ch, &pos);
    d.position = static_cast<std::int16_t>(pos);
    d.invert = 0;
    d.coupling = 0;
    AcqTimebaseRecord& r = m->record(false);
    r.data_scale_value = l.x_scale_value(ch);
    r.data_xscale_index = static_cast<std::uint8_t>(l.scale_index(ch, false));
    r.data_scale_time = get_scale_table_time(r.data_xscale_index);
    r.data_time = osc::mono_ms();
    ctl_->set_data_valid(ch, true);
}

void AcquireSystem::restore_channel_from_data(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    m->record(false).data_time = osc::mono_ms();
    ctl_->set_data_valid(ch, true);
    acq_links().restore_vertical(ch, m->data);
    // Bit 15 of the fine count marks a vernier that no longer applies: the value is 0.
    const double volts = (m->data.fine & 0x8000) != 0 ? 0 : get_yscale_volt(m->data.yscale_index) / 1000.0;
    m->data.yscale_value.Value = m->data.fine * volts / 100 + volts;
    m->data.yscale_value.oUnit.unit = 3; // V
    m->data.yscale_value.oUnit.Multiple = MULTIPLE_UNITY;
    ChannelOrder::instance().select_channel(static_cast<std::int16_t>(ch));
}

// ---- run state --------------------------------------------------------------------------

bool AcquireSystem::is_roll_running() {
    AcquireControl* c = get_acquire_controller();
    return c && c->get_acq_status() != 0 && is_roll_mode();
}

bool AcquireSystem::is_scan_running() {
    AcquireControl* c = get_acquire_controller();
    return c && c->get_acq_status() != 0 && is_scan_or_roll();
}

bool AcquireSystem::blocks_scan_mode() {
    AcqLinks& l = acq_links();
    if (l.area_trigger_on(0) || l.area_trigger_on(1))
        return true;
    AcquireControl* c = get_acquire_controller();
    return c && c->get_acq_mode() == ACQ_MODE_ENHANCED;
}

void AcquireSystem::clear_display_buffers(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    for (bool zoom : {false, true})
        std::fill_n(m->record(zoom).disp_buffer.get(), 2 * kDisplayColumns, FLT_MAX);
}

void AcquireSystem::clear_wave_buffers(int ch) {
    AcquireModel* m = model(ch);
    if (!m)
        return;
    for (bool zoom : {false, true})
        std::fill_n(m->record(zoom).wave_buffer.get(), kMainRecordMax, FLT_MAX);
}

void AcquireSystem::clear_acquisition() {
    if (ctl_->get_acq_status() != 0) {
        for (int ch = 0; ch < 4; ++ch) {
            clear_display_buffers(ch);
            clear_wave_buffers(ch);
            copy_exe_status_to_data(ch);
            model(ch)->record(false).scan_index = 0;
            ctl_->set_data_valid(ch, false);
            acq_links().push_command(kHwCmdAcqClean);
        }
        clear_display_buffers(16);
        clear_wave_buffers(16);
        acq_links().la_clear_data();
        model(16)->record(false).scan_index = 0;
        ctl_->set_data_valid(16, false);
        for (int ch = 4; ch < 8; ++ch) {
            clear_display_buffers(ch);
            clear_wave_buffers(ch);
        }
    }
    clear_image_buffers();
}

void AcquireSystem::clear_image_buffers() {
    std::fill_n(dpx_image_.get(), kDpxImageUsed, 0);
    std::fill_n(xy_image_.get(), kXyImageWords, 0);
}

// ---- instance -----------------------------------------------------------------------------

AcquireSystem* create_acquire_system() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (AcquireSystem* s = g_system.load())
        return s;
    create_x_system();
    create_y_system();
    create_trigger_system();
    AcquireControl* control = create_acquire_controller();
    auto* sys = new AcquireSystem(control); // lives for the process
    g_system.store(sys);
    bind_acquire_system_callbacks(sys);
    XSystem* x = get_x_system();
    YSystem* y = get_y_system();
    TriggerSystem* t = get_trigger_system();
    if (!x || !y || !t) {
        std::printf("mso system init failed!\n");
        return sys;
    }
    x->associate_with_acquire_system(sys);
    y->link_acquire_system(sys);
    link_trigger_system(sys);
    return sys;
}

AcquireSystem* get_acquire_system() {
    return g_system.load();
}
void set_acquire_system(AcquireSystem* system) {
    g_system.store(system);
}
