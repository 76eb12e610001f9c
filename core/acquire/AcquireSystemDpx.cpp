// The display engine: sample rate and decimation of the stored data, which part of the
// record each drawing window shows, vertical gain, offset and inversion per channel, the
// FIR filter of enhanced resolution and custom bandwidth, the image read with the frame
// playback pacing, and the colour conversion for the display thread.
#include "core/acquire/AcquireSystem.h"

#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcqLinks.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/acquire/acquire_modes.h"
#include "base/console_log.h"
#include "core/acquire/enhanced_res_fir.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "usr_lib/wave_palette.h"
#include "core/horizontal/x_scale_table.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRecordPlaying = 3;
constexpr int kRecordStopped = 4;
constexpr double kHighRate = 1.25e9;

std::int64_t trunc64(double v) {
    return static_cast<std::int64_t>(std::trunc(v));
}

int current_channel() {
    const int c = ChannelOrder::instance().get_current_channel();
    return c >= 0 && c <= 3 ? c : 0;
}

// Volts per division of the channel without its probe factor.
double bare_volts_per_div(AcqLinks& l, int ch) {
    const double v = l.volts_per_div(ch, nullptr);
    const double p = l.probe(ch);
    return p > 0 ? v / p : v;
}

} // namespace

void AcquireSystem::set_tvn_draw_parameter() {
    set_filter_coefficient();
    set_draw_image_param(ctl_->get_acq_status() == ACQ_STATUS_STOP);
}

void AcquireSystem::set_filter_coefficient() {
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return;
    AcqLinks& l = acq_links();
    const int cur = current_channel();
    std::int16_t taps[kFirTaps] = {};
    if (l.bandwidth_limit(cur) == 2) {
        double c = 50;
        if (!l.custom_bandwidth(cur, &c))
            c = 50;
        DATA_ZOOM_INFO layout;
        if (ctl_->get_acq_status() != ACQ_STATUS_STOP)
            calculate_ddr_data_info(cur, &layout, l.channel_open(cur) ? 1 : 0, false);
        else
            layout = model(cur)->source_info;
        const double rate = layout.SampleTime != 0 ? 1e12 / layout.SampleTime : 0;
        const double fs = std::max(c * 2.6, rate);
        const auto wh = static_cast<float>(c / (fs * 0.5) * 1.25);
        DEBUG_PRINT("bw = %d, sampling_rate_value = %f, wl = %f, wh = %f\r\n", static_cast<int>(c), rate,
                    0.01, static_cast<double>(wh));
        float designed[kFirTaps] = {};
        if (!acq_engine_links().design_fir(kFirTaps - 1, 0.01, wh, designed)) {
            // Without the math module's filter design the channel stays unfiltered.
            if (!custom_fir_missing_logged_) {
                WARNING_PRINT("custom bandwidth filter: no FIR design available, filter off\r\n");
                custom_fir_missing_logged_ = true;
            }
            hw->set_fir_en(0);
            return;
        }
        normalize_coefficients(designed, kFirTaps, kFirUnityGain, taps);
    } else if (ctl_->get_enhanced_res() == ENHANCED_RES_OFF || ctl_->get_acq_mode() != ACQ_MODE_ENHANCED) {
        hw->set_fir_en(0);
        return;
    } else {
        const int level = ctl_->get_enhanced_res();
        std::copy_n(enhanced_res_fir_table(level), kFirTaps, taps);
        hw->set_enhanced_res_bit(static_cast<std::int16_t>(enhanced_res_fir_level(level)));
    }
    hw->set_fir_en(1);
    std::uint16_t words[kFirTaps];
    for (int k = 0; k < kFirTaps; ++k)
        words[k] = static_cast<std::uint16_t>(taps[k]);
    hw->load_fir_coefficients(words, kFirTaps);
}

void AcquireSystem::set_draw_image_param(bool stopped) {
    AcqLinks& l = acq_links();
    hw_interface* hw = get_hw_interface();
    if (!l.x_system_exists()) {
        ERROR_PRINT("xcontroller error\r\n");
        return;
    }
    if (!hw)
        return;
    const bool running = ctl_->get_acq_status() != ACQ_STATUS_STOP;
    if (ctl_->get_acq_mode() == ACQ_MODE_AVERAGE && running)
        hw->set_average_num(2 << ctl_->get_acq_aver_num());
    hw->set_interp_flag(ctl_->get_acq_interp_mode() != 0 ? 1 : 0);
    acq_engine_links().set_opened_channel_bits(stopped);
    set_tvn_x_system_sample(stopped);
    set_dpx_parameter(stopped, false);
    const bool zoom = l.zoom_enabled();
    hw->set_exp_en(zoom ? 1 : 0);
    if (zoom)
        set_dpx_parameter(stopped, true);

    int invert_bits = 0;
    std::uint64_t positions = 0;
    for (int ch = 0; ch < 4; ++ch) {
        if (!l.channel_open(ch)) {
            hw->set_zoom_fine_gain(ch, 255);
            hw->set_zoom_fine_offset(ch, 2048);
            continue;
        }
        int pos = 0;
        l.position(ch, &pos);
        const int cpl = l.coupling(ch);
        const bool inv_now = l.invert(ch);
        const double vpd = bare_volts_per_div(l, ch);
        double gain;
        int draw_pos;
        std::int64_t offset;
        bool inv_bit;
        if (stopped) {
            // Redraw the recorded data with the current settings.
            const AcqVerticalSettings& d = model(ch)->data;
            const double probe = l.probe(ch);
            gain = vpd > 0 && probe > 0 ? d.volt_per_div * d.probe / (vpd * 1000 * probe) : 1.0;
            const int h = d.position;
            draw_pos = h < -2048 ? 0 : h > 2047 ? 4095 : h + 2048;
            const bool same = (d.invert != 0) == inv_now;
            offset = cpl == 2 ? 0 : pos - h;
            if (!same)
                offset += trunc64(gain * 2 * h);
            inv_bit = (d.invert != 0) != !same;
        } else {
            const double table =
                std::max(get_yscale_volt(l.yscale_index(ch)), get_yscale_volt(get_min_yscale_index()));
            gain = vpd > 0 ? table / (vpd * 1000) : 1.0;
            draw_pos = std::clamp(pos + 2048, 0, 4095);
            inv_bit = cpl != 2 && inv_now;
            offset = 0;
        }
        gain = std::clamp(gain, 0.0, 255.0);
        DEBUG_PRINT("TEST_ACQ run ch = %d, gain = %f, Amplifier_main = %f..offset= %d\r\n", ch, gain, vpd,
                    static_cast<int>(offset));
        hw->set_draw_dpx_fine_gain(ch, static_cast<std::uint16_t>(trunc64(gain * 256)));
        hw->set_draw_dpx_fine_offset(ch, static_cast<std::uint32_t>(offset));
        float zg = 1.0f;
        double zp = 0;
        if (!acq_engine_links().area_zoom(ch, pos, &zg, &zp)) {
            zg = 1.0f;
            zp = 0;
        }
        DEBUG_PRINT("zoom_debug fine gain = %f zoom_pos = %d offset = %d\n", static_cast<double>(zg),
                    static_cast<int>(zp), static_cast<int>(offset));
        hw->set_zoom_fine_gain(ch, static_cast<int>(trunc64(zg * gain * 256)));
        hw->set_zoom_fine_offset(ch, static_cast<std::uint32_t>(offset + trunc64(zp)));
        if (inv_bit)
            invert_bits |= 1 << ch;
        positions |= static_cast<std::uint64_t>(draw_pos & 0xFFFF) << (16 * ch);
    }
    hw->set_invert_en(invert_bits);
    hw->set_fine_gain_en(15);
    hw->set_fine_dc(positions);
    DEBUG_PRINT("TEST_ACQ data_position = %d\r\n", static_cast<int>(positions & 0xFFFF));
}

void AcquireSystem::set_tvn_x_system_sample(bool stopped) {
    AcqLinks& l = acq_links();
    AcqEngineLinks& e = acq_engine_links();
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return;
    const bool live = ctl_->get_acq_status() != ACQ_STATUS_STOP && !stopped;
    int code = 0;
    if (live) {
        if (l.roll_en() && is_roll_mode())
            code = 1;
        else if (is_scan_mode())
            code = 2;
    } else if (model(current_channel())->source_info.bValid == 2) {
        code = ctl_->is_roll_data() ? 1 : 2;
    }
    hw->set_scan_flag(code);

    unsigned mask = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (live ? l.channel_open(ch) : ctl_->is_data_valid(ch))
            mask |= 1u << ch;
    if (l.la_on())
        mask = 0xFu;  // the converter runs in quad mode beside the digital channels
    const double rate = e.sample_rate_for(mask);
    std::printf("SampleRate %lld, IsAcqDualChannel = %d\r\n", static_cast<long long>(rate),
                rate < kHighRate ? 1 : 0);
    const bool high_rate = rate >= kHighRate;

    int i = -1;
    for (int ch = 0; ch < 4 && i < 0; ++ch) {
        if (l.la_on() && ch == 2 && !l.channel_open(0) && !l.channel_open(1))
            i = 2;
        else if (l.channel_open(ch))
            i = ch;
    }
    if (i < 0) {
        set_channel_mode(high_rate);
        return;
    }
    const std::int64_t pre = l.pre_sample(i, false);
    DEBUG_PRINT("pre_sample = %d", static_cast<int>(pre));
    const bool peak = ctl_->get_acq_mode() == ACQ_MODE_PEAK && (pre > 2 || high_rate);
    DEBUG_PRINT("is_peak = %d", peak ? 1 : 0);
    std::printf("scan test: pre_sample %d\r\n", static_cast<int>(pre));
    hw->set_acquire_sample(i, static_cast<std::int64_t>(rate), static_cast<int>(pre), peak ? 1 : 0);
    const std::int64_t fifo = get_fifo_sample(i, l.scale_index(i, false));
    hw->set_acquire_fifo_sample(i, static_cast<std::int64_t>(rate), static_cast<int>(fifo), 1);
    DEBUG_PRINT("scan_sample fifo post sample = %ld", static_cast<long>(fifo));
    set_channel_mode(high_rate);
}

void AcquireSystem::count_channel_pairs(int* count, int* mode) {
    if (!count || !mode)
        return;
    AcqLinks& l = acq_links();
    for (int pair = 0; pair < 2; ++pair) {
        if (pair == 1 && acq_links().la_on()) {
            *count += 2;
            *mode = 2;
            continue;
        }
        const bool a = l.channel_open(2 * pair), b = l.channel_open(2 * pair + 1);
        if (a && b) {
            *count += 2;
            *mode = 2;
        } else if (a || b) {
            *count += 1;
            if (*mode == 0)
                *mode = 1;
        }
    }
}

void AcquireSystem::set_channel_mode(bool high_rate) {
    // The front end takes the record {4, open flags} with the rate; it has no use for them.
    acq_engine_links().set_sample_mode(high_rate);
}

int AcquireSystem::first_valid_channel(bool use_valid) {
    const int cur = current_channel();
    if (!use_valid)
        return cur;
    for (int k = 0; k < 4; ++k) {
        const int ch = (cur + k) % 4;
        if (ctl_->is_data_valid(ch))
            return ch;
    }
    return cur;
}

void AcquireSystem::print_position_diff(int ch) {
    if (!OSC_LOG_ON())
        return;
    AcqLinks& l = acq_links();
    const AcquireModel* m = model(ch);
    const double st = m ? m->source_info.SampleTime : 0;
    if (!(st > 0))
        return;
    std::int64_t depth = get_acquire_depth(l.scale_index(ch, false));
    if (is_scan_mode() && !ctl_->is_roll_data()) {
        DATA_ZOOM_INFO scan;
        calculate_scan_ddr_data_info(ch, &scan, 1000);
        depth = scan.SampleTime > 0
                    ? trunc64(get_scale_table_time(l.scale_index(ch, false)) * 8 / scan.SampleTime)
                    : depth;
    }
    const double q = (l.trig_time(ch, false) - static_cast<double>(depth / 2) * st) / 6400;
    std::printf("fpga_reg__ >>>>>>>>>>>>>>>>>>>>>>diff = %f\r\n", (q - std::trunc(q)) * 6400 / st);
}

void AcquireSystem::set_dpx_parameter(bool stopped, bool zoom) {
    AcqLinks& l = acq_links();
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return;
    const DpxLayoutOps& g = zoom ? hw_interface::get_exp_layout_ops() : hw_interface::get_normal_layout_ops();
    if (!g.set_ddr_pos_gap)
        return;
    const int ch = first_valid_channel(stopped);
    double align = 1;
    DATA_ZOOM_INFO src, dst;
    const bool ok = get_data_info(ch, &src, &dst, &align, stopped, zoom, -1, -1);
    if (is_roll_mode() && !ctl_->is_roll_data()) {
        const double t = l.scale_time(ch, false) / 1e12;
        hw->set_scan_timeout(static_cast<std::uint32_t>(std::max<std::int64_t>(trunc64(t * 1000), 200)));
    }
    if (!ok) {
        image_gain_[zoom ? 1 : 0].store(1.0f);
        g.set_ddr_pos_gap(16);
        g.set_dpx_map_gap(16);
        g.set_interp_mode(0);
        g.set_ddr_offset(0);
        g.set_dpx_start_end(1000, 1000);
        return;
    }
    std::int64_t start = dst.FromLeft - dst.FromTrigger;
    if (src.bValid == 2)
        start = ctl_->is_roll_data() ? dst.FromLeft - dst.FromRight : -dst.FromTrigger;
    print_position_diff(ch);

    const double s = dst.sample, ins = dst.insert;
    const bool about_one = trunc64(s) != 0 && trunc64(ins) / trunc64(s) == 1;
    if (s >= ins || about_one) {
        g.set_interp_mode(0);
        g.set_ddr_offset(static_cast<std::uint64_t>(start));
        const float xg = dpx_display_gain(s, ins);
        acq_engine_links().set_display_gain(ch, zoom, xg);
        image_gain_[zoom ? 1 : 0].store(xg > 0 && xg <= 1 ? xg : 1.0f);
        g.set_dpx_start_end(static_cast<int>(trunc64(static_cast<double>(dst.Start) * xg) & 0xFFFF),
                            static_cast<std::uint32_t>(trunc64(static_cast<double>(dst.End) * xg) & 0xFFFF));
    } else {
        g.set_interp_mode(1);
        const std::int64_t offset = align != 0 ? trunc64(static_cast<double>(start) / align) : 2 * start;
        g.set_ddr_offset(static_cast<std::uint64_t>(offset));
        g.set_dpx_start_end(static_cast<int>(dst.Start), static_cast<std::uint32_t>(dst.End));
        const double h = ins / s;
        g.set_insert(static_cast<std::uint32_t>(trunc64(h / 100 * 65536)));
        g.set_sample(static_cast<std::uint32_t>(trunc64(100 / h * 65536)));
        const auto rem = static_cast<std::uint16_t>(dst.insert_remove & 0xFFFF);
        std::printf("@rem  remainder = %d \n", rem);
        g.set_insert_remainder(rem);
        acq_engine_links().set_display_gain(ch, zoom, 1.0f);
        image_gain_[zoom ? 1 : 0].store(1.0f);
    }

    const std::uint32_t gap = dpx_position_gap(s, ins, src.Left, src.Right);
    DEBUG_PRINT("kel_area_zoom_control scan test:  dst_data->sample = %f, dst_data->insert = %f\r\n", s, ins);
    if (ctl_->get_acq_mode() == ACQ_MODE_AVERAGE && ctl_->get_acq_status() != ACQ_STATUS_STOP) {
        g.set_ddr_pos_gap(gap);
        g.set_dpx_map_gap(16);
    } else {
        g.set_ddr_pos_gap(16);
        g.set_dpx_map_gap(gap);
    }
}

void AcquireSystem::read_dpx_image(int run) {
    hw_interface* hw = get_hw_interface();
    AcqEngineLinks& e = acq_engine_links();
    if (hw)
        hw->read_dpx_image_block(run, dpx_image_.get(), kDpxImageUsed, xy_image_.get(), kXyImageWords * 2,
                                 e.xy_mode() ? 1 : 0);
    const RecordPlayback p = e.record_playback();
    if (p.state != kRecordPlaying)
        return;
    const bool is_end = p.end == p.cur + 1;
    std::printf("record: play_mode = %d cur_frames = %d, end_frames = %d, is_end = %d \n", p.play_mode, p.cur,
                p.end, is_end ? 1 : 0);
    if (!is_end || p.play_mode != 0) {
        // The pause between frames is a deadline the iteration looks at, never a sleep here:
        // this runs under "mtxMainThread", which remote commands wait for.
        e.arm_next_frame(p.interval);
        return;
    }
    if (p.order != 0)
        e.set_record_cur(p.start);
    e.set_record_state(kRecordStopped);
}

DpxLayers AcquireSystem::get_dpx_layers() {
    AcqLinks& l = acq_links();
    AcqEngineLinks& e = acq_engine_links();
    DpxLayers out;
    int a = first_valid_channel(false);
    unsigned valid = 0, open = 0;
    for (int ch = 0; ch < 4; ++ch) {
        if (!l.channel_open(ch))
            continue;
        open |= 1u << ch;
        if (e.wave_valid(ch))
            valid |= 1u << ch;
    }
    unsigned f = valid & open;
    if (valid != open && ctl_->get_acq_status() != ACQ_STATUS_STOP) {
        f = valid;
        const unsigned diff = valid ^ open;
        for (int ch = 0; ch < 4; ++ch)
            if (diff & (1u << ch)) {
                a = ch;
                break;
            }
    }
    int n = 0, first = -1, second = -1;
    for (int ch = 0; ch < 4; ++ch)
        if (f & (1u << ch)) {
            ++n;
            if (first < 0)
                first = ch;
            else if (second < 0)
                second = ch;
        }
    if (n == 1)
        a = first;
    if (n == 2) {
        out.pair_low = first;
        out.pair_high = second;
    }
    out.single = a;
    out.count = l.la_on() ? 4 : n;
    return out;
}

bool AcquireSystem::convert_dpx_image(std::uint32_t* out, std::size_t capacity, int width, bool xy,
                                      bool pass_fail) {
    const wave_palette_t* palette = current_wave_palette();
    const std::size_t need = xy ? static_cast<std::size_t>(kDpxXySize) * kDpxXySize
                                : static_cast<std::size_t>(std::max(width, 0)) * kDpxRows;
    if (!out || !palette || width < 1 || capacity < need || is_scan_running())
        return false;
    if (xy) {
        convert_xy_rows(xy_image(), (*palette)[0], out);
        return true;
    }
    const DpxLayers layers = get_dpx_layers();
    std::uint32_t table[256];
    build_dpx_layer_table(*palette, layers, table);
    DpxPassFail pf;
    const bool marking = pass_fail && acq_engine_links().pass_fail_mask(&pf.channel, &pf.mask);
    convert_dpx_rows(dpx_image(), kDpxRows, table, out, width, width, layers, marking ? &pf : nullptr);
    return true;
}

bool AcquireSystem::convert_dpx_image_split(std::uint32_t* out, std::size_t capacity, int main_width,
                                            int zoom_width, bool pass_fail) {
    const wave_palette_t* palette = current_wave_palette();
    if (!out || !palette || main_width < 1 || zoom_width < 1 ||
        capacity < static_cast<std::size_t>(kDpxImageUsed) ||
        100u * static_cast<std::size_t>(main_width + zoom_width) > capacity || is_scan_running())
        return false;
    const DpxLayers layers = get_dpx_layers();
    std::uint32_t table[256];
    build_dpx_layer_table(*palette, layers, table);
    DpxPassFail pf;
    const bool marking = pass_fail && acq_engine_links().pass_fail_mask(&pf.channel, &pf.mask);
    const DpxPassFail* p = marking ? &pf : nullptr;
    convert_dpx_rows(dpx_image(), 100, table, out, main_width, main_width, layers, p);
    convert_dpx_rows(dpx_image() + 100 * kDpxColumns, 100, table,
                     out + 100 * static_cast<std::size_t>(main_width), zoom_width, zoom_width, layers, p);
    return true;
}

void bind_acquire_system_callbacks(AcquireSystem* system) {
    if (system)
        hw_callbacks().bind(kHwCbDrawParameter, system, &AcquireSystem::set_tvn_draw_parameter);
}
