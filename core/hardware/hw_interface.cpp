// Acquisition sampling, memory layout, control pulses, drawing engine and status reads.
#include "core/hardware/hw_interface.h"

#include "core/hardware/AcqCoreProvider.h"
#include "core/hardware/HwPassHooks.h"
#include "base/console_log.h"
#include "core/hardware/hw_interface_regs.h"
#include "platform/mono_clock.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <mutex>

using namespace hwio;
namespace r = fpga_reg;

namespace {

std::atomic<bool> g_xy_enabled{false};

} // namespace

bool hwio::xy_picture_sent() { return g_xy_enabled.load(); }
void hwio::note_xy_enable(bool on) { g_xy_enabled.store(on); }

namespace {

DpxLayoutOps g_normal_ops;
DpxLayoutOps g_exp_ops;
std::atomic<hw_interface*> g_instance{nullptr};

// 16.16 fixed-point and step codes travel as two words into registers that need not be
// neighbours: low word first.
void write_split(std::uint16_t lo, std::uint16_t hi, std::uint32_t v) {
    w16(lo, v & 0xFFFF);
    w16(hi, v >> 16);
}

// Flow code per step 1..25; every other step has code 1.
constexpr std::uint16_t kFlowCode[25] = {1, 2, 1, 4, 8, 1, 1, 16, 1, 32, 1, 1, 1,
                                         1, 1, 64, 1, 1, 1, 128, 1, 1, 1, 1, 256};

constexpr std::uint16_t kAverageReg[4] = {r::ch1_average, r::ch2_average, r::ch3_average, r::ch4_average};

} // namespace

// --- memory layout ----------------------------------------------------------------------

void hw_interface::set_normal_ddr_pos_gap(std::uint32_t gap) {
    if (OSC_LOG_ON())
        std::printf("draw_tvn ddr behind choudian pos_gap = %d\r\n", static_cast<int>(gap));
    w32(r::nor_ddr_pos_gapL, r::nor_ddr_pos_gapH, gap);
}
void hw_interface::set_exp_ddr_pos_gap(std::uint32_t gap) { w32(r::exp_ddr_pos_gapL, r::exp_ddr_pos_gapH, gap); }

void hw_interface::set_normal_dpx_map_gap(std::uint32_t gap) {
    if (OSC_LOG_ON())
        std::printf("draw_tvn normal dpx map gap = %d\r\n", static_cast<int>(gap));
    w32(r::nor_dpx_map_gap_l, r::nor_dpx_map_gap_h, gap);
}
void hw_interface::set_exp_dpx_map_gap(std::uint32_t gap) { w32(r::exp_dpx_map_gap_l, r::exp_dpx_map_gap_h, gap); }

void hw_interface::set_normal_ddr_offset(std::uint64_t offset) {
    if (OSC_LOG_ON())
        std::printf("draw_tvn normal draw_offset = %lld\r\n", static_cast<long long>(offset));
    w48(r::nor_ddr_offsetL, r::nor_ddr_offsetH, r::nor_ddr_offsetT, offset);
}
void hw_interface::set_exp_ddr_offset(std::uint64_t offset) {
    w48(r::exp_ddr_offsetL, r::exp_ddr_offsetH, r::exp_ddr_offsetT, offset);
}

namespace {
void write_start_end(std::uint16_t start_reg, std::uint16_t end_reg, int start, std::uint32_t end) {
    w16(start_reg, static_cast<std::uint32_t>(start));
    const std::int64_t e = end;
    w16(end_reg, start < e - 1 ? static_cast<std::uint32_t>(e - 2) : end);
}
} // namespace

void hw_interface::set_normal_dpx_start_end(int start, std::uint32_t end) {
    if (OSC_LOG_ON())
        std::printf("draw_tvn_nor draw_start_col = %d draw_end_col = %d\r\n", start, static_cast<int>(end));
    write_start_end(r::nor_dpx_start, r::nor_dpx_end, start, end);
}
void hw_interface::set_exp_dpx_start_end(int start, std::uint32_t end) {
    write_start_end(r::exp_dpx_start, r::exp_dpx_end, start, end);
}
void hw_interface::set_normal_sample(std::uint32_t value) { write_split(r::nor_sample, r::nor_sample_h, value); }
void hw_interface::set_exp_sample(std::uint32_t value) { write_split(r::exp_sample, r::exp_sample_h, value); }
void hw_interface::set_normal_interp_mode(std::uint16_t mode) { w16(r::nor_interp_mode, mode); }
void hw_interface::set_exp_interp_mode(std::uint16_t mode) { w16(r::exp_interp_mode, mode); }
void hw_interface::set_normal_insert(std::uint32_t value) { write_split(r::nor_insert, r::nor_insert_h, value); }
void hw_interface::set_exp_insert(std::uint32_t value) { write_split(r::exp_insert, r::exp_insert_h, value); }
void hw_interface::set_normal_insert_remainder(std::uint16_t value) { w16(r::nor_insert_remainder, value); }
void hw_interface::set_exp_insert_remainder(std::uint16_t value) { w16(r::exp_insert_remainder, value); }

const DpxLayoutOps& hw_interface::get_normal_layout_ops() { return g_normal_ops; }
const DpxLayoutOps& hw_interface::get_exp_layout_ops() { return g_exp_ops; }

// --- sampling and memory depth ------------------------------------------------------------

std::uint16_t hw_interface::split_sample_factor(int, std::int64_t sample_rate, int* factor) {
    const std::int64_t q = sample_rate / 156250000;  // samples per FPGA clock
    const std::int32_t n = factor ? *factor : 0;
    const bool multiple = q == 0 ? n == 0 : n % q == 0;
    std::int64_t step;
    if (multiple)
        step = q;
    else if (n % 8 == 0)
        step = 8;
    else if (n % 4 == 0)
        step = 4;
    else if (n % 2 == 0)
        step = 2;
    else
        step = 1;
    if (factor) {
        std::int64_t rest = step != 0 ? n / step : 0;
        *factor = rest <= 0 ? 1 : static_cast<int>(rest);
    }
    return static_cast<std::uint16_t>(step);
}

std::uint16_t hw_interface::flow_code(int step) {
    const std::uint16_t index = static_cast<std::uint16_t>(step - 1);
    return index < 25 ? kFlowCode[index] : 1;
}

std::uint32_t hw_interface::high_acc_gain(std::uint32_t factor) {
    const std::uint32_t g = factor ? 0xFFFFFFFFu / factor : 0xFFFFFFFFu;
    float v = static_cast<float>(g) * 0.8f;
    v = v + v;
    if (!(v > 0.0f))
        return 0;
    if (v >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

void hw_interface::set_acquire_sample(int ch, std::int64_t sample_rate, int factor, std::uint8_t peak) {
    set_high_acc_gain(static_cast<std::uint32_t>(factor));
    const std::uint16_t step = split_sample_factor(ch, sample_rate, &factor);
    set_flow_mode(r::deep_data_flow, step);
    std::printf("@xgap  ch = %d   gap = %d \n", ch, factor);
    w32(r::deep_gapL, r::deep_gapH, static_cast<std::uint32_t>(factor));
    set_acq_mod(peak);
}

void hw_interface::set_acquire_fifo_sample(int ch, std::int64_t sample_rate, int factor, std::uint8_t) {
    DEBUG_PRINT("realpre_sample = %d\r\n", factor);
    const std::uint16_t step = split_sample_factor(ch, sample_rate, &factor);
    DEBUG_PRINT("fifo preGap = %x  pre_sample = %d\r\n", step, factor);
    set_flow_mode(r::nor_data_flow, step);
    w32(r::nor_gapL, r::nor_gapH, static_cast<std::uint32_t>(factor));
}

void hw_interface::set_flow_mode(std::uint16_t reg, int step) {
    const std::uint16_t code = flow_code(step);
    DEBUG_PRINT("addr<0x4A>..<%x>\r\n", code);
    w16(reg, code);
}

void hw_interface::set_high_acc_gain(std::uint32_t factor) {
    const std::uint32_t g = factor ? 0xFFFFFFFFu / factor : 0xFFFFFFFFu;
    const std::uint32_t v = high_acc_gain(factor);
    std::printf("@res  1 sample = %d   acc_gian = %d \n", static_cast<int>(factor), static_cast<int>(g));
    std::printf("@res  2   acc_gian * 0.8  = %d \n", static_cast<int>(v));
    std::printf("scan test acc_gian = %d, sample = %d\r\n", static_cast<int>(v), static_cast<int>(factor));
    w32(r::high_acc_gain_l, r::high_acc_gain_h, v);
}

void hw_interface::set_acq_mod(std::uint8_t peak) {
    std::uint16_t code = 0;
    switch (acq_core().acq_mode()) {
    case 1: code = peak ? 4 : 0; break;
    case 2: code = 1; break;
    case 3: code = acq_core().acq_status() != 0 ? 2 : 0; break;
    case 5: code = 8; break;
    default: code = 0; break;
    }
    w16(r::Acq_mod, code);
    w16(r::Acq_mod_after, 1);
}

void hw_interface::set_scan_flag(int code) { w16(r::scan_flag, static_cast<std::uint32_t>(code)); }
void hw_interface::accept_mode_flag(std::uint8_t) {}
void hw_interface::write_channel_mode(int mode) {
    std::printf("STOP_TEST: channel_mode => %d\n", mode);
    w16(r::channel_mode, static_cast<std::uint32_t>(mode) & 0xFF);
}
void hw_interface::set_ddr_depth(std::uint32_t depth) {
    std::printf("@xgap  depth = %d \n", static_cast<int>(depth));
    w16(r::ddr_deep_sel_l, depth & 0xFFFF);
    w16(r::ddr_deep_sel_h, depth >> 16);
}
void hw_interface::set_pre_trigger_depth(std::uint64_t depth) {
    w48(r::deep_pre_depthL, r::deep_pre_depthH, r::deep_pre_depthT, depth);
}
void hw_interface::set_trigger_delay_count(std::uint64_t count) { w48(r::TrgDelayL, r::TrgDelayH, r::TrgDelayT, count); }
void hw_interface::set_pre_depth(int value) { w16(r::pre_depth, static_cast<std::uint32_t>(value)); }
void hw_interface::set_scan_timeout(std::uint32_t value) { w32(r::scan_timeout_l, r::scan_timeout_h, value * 10u); }
void hw_interface::latch_scan_read_count() {
    w16(r::scan_read_cnt_en, 1);
    w16(r::scan_read_cnt_en, 0);
}
void hw_interface::set_scan_read_count(std::uint32_t count) { w32(r::scan_read_cnt_l, r::scan_read_cnt_h, count); }
void hw_interface::set_force_trig_timeover(std::uint8_t flag) { w16(r::force_trig_timeover, flag); }
void hw_interface::set_fir_en(std::uint8_t flag) { w16(r::fir_en, flag); }
void hw_interface::set_enhanced_res_bit(std::int16_t value) { w16(r::enhaned_res_bit, static_cast<std::uint16_t>(value)); }

void hw_interface::load_fir_coefficients(const std::uint16_t* coefficients, std::int16_t count) {
    if (!coefficients)
        return;
    w16(r::fir_filter_coeff_valid, 1);
    for (int i = 0; i < count; ++i)
        w16(r::fir_filter_coeff_din, coefficients[i]);
    w16(r::fir_filter_coeff_valid, 0);
}

// --- acquisition control --------------------------------------------------------------------

void hw_interface::set_acq_en(int flag) { w16(fpga_reg::acq_en, static_cast<std::uint32_t>((flag & 0xFF) ^ 1)); }

void hw_interface::set_system_reset(int flag) {
    std::printf("draw_tvn set_system_reset => %d\n", flag);
    w16(fpga_reg::sys_rst, flag != 0 ? 15 : 0);
}

void hw_interface::acq_clean() {
    w16(fpga_reg::ACQ_CLEAN, 0);
    w16(fpga_reg::ACQ_CLEAN, 1);
}

void hw_interface::restart_acquire() {
    w16(r::restart_acquire, 1);
    w16(r::restart_acquire, 0);
}

void hw_interface::draw_tvn_en() {
    w16(r::draw_tvn_en, 1);
    osc::sleep_us(100);
    // The pulse raises an interrupt of its own; consume it so that the next wait sees only
    // a real acquisition.
    link()->wait_irq(0, false);
    w16(r::draw_tvn_en, 0);
    if (OSC_LOG_ON())
        std::printf("draw_tvn_en......\r");
}

void hw_interface::pulse_data_float_sel() {
    toggle_data_float_sel();
    draw_tvn_en();
}

void hw_interface::toggle_data_float_sel() {
    w16(fpga_reg::data_float_sel, 0x1010);
    w16(fpga_reg::data_float_sel, 0);
}

void hw_interface::set_data_float_sel(int a, int b) {
    w16(fpga_reg::data_float_sel, (static_cast<std::uint32_t>(a) << 8) | static_cast<std::uint32_t>(b));
}
void hw_interface::set_ad_data_en(int flag) { w16(fpga_reg::ad_data_en, static_cast<std::uint32_t>(flag)); }
void hw_interface::set_force_arm_read_en(std::uint8_t flag) { w16(r::FORCE_ARM_READ_EN, flag); }
void hw_interface::set_square_sel(int value) { w16(fpga_reg::SquareSel, static_cast<std::uint32_t>(value)); }

void hw_interface::update_aux_output() {
    const HwPassOutputLinks& o = hw_pass_hooks().outputs;
    const int mode = o.aux_out_mode ? o.aux_out_mode() : 0;
    w16(fpga_reg::Output, static_cast<std::uint32_t>(mode * 2 + 1));
}

void hw_interface::update_command_to_mso_io() { acq_core().front_end_update(); }

int hw_interface::update_led_command() {
    AcqCoreProvider& p = acq_core();
    return p.has_led_control() ? p.led_update_to_hw() : 0;
}

// --- drawing engine -------------------------------------------------------------------------

void hw_interface::set_vector(std::uint8_t flag) { w16(r::vector, flag); }
void hw_interface::set_persist_type(int value) { w16(r::persis_type, static_cast<std::uint32_t>(value)); }
void hw_interface::set_ch_order(int value) { w16(fpga_reg::ch_order, static_cast<std::uint32_t>(value)); }
void hw_interface::set_average_num(int value) { w16(r::average_num, static_cast<std::uint32_t>(value)); }
void hw_interface::set_opened_ch(int bits) { w16(r::opened_ch, static_cast<std::uint32_t>(bits)); }
void hw_interface::set_select_ch(int bits) { w16(r::select_ch, static_cast<std::uint32_t>(bits)); }
void hw_interface::set_soft_gnd_en(int bits) { w16(r::soft_gnd_en, static_cast<std::uint32_t>(bits)); }
void hw_interface::set_soft_gnd_levels(const int levels[4]) {
    const std::uint16_t regs[4] = {r::soft_gnd_ch1, r::soft_gnd_ch2, r::soft_gnd_ch3, r::soft_gnd_ch4};
    for (int ch = 0; ch < 4; ++ch)
        w16(regs[ch], static_cast<std::uint32_t>(levels[ch]));
}
void hw_interface::set_exp_en(std::uint8_t flag) { w16(r::exp_en, flag); }
void hw_interface::set_xy_en(std::uint8_t flag) {
    w16(r::xy_en, flag);
    hwio::note_xy_enable(flag != 0);
}
void hw_interface::set_xy_ch(int value) { w16(r::xy_ch, static_cast<std::uint32_t>(value)); }
void hw_interface::set_interp_flag(std::uint8_t flag) { w16(r::interp_flag, flag); }
void hw_interface::set_invert_en(int bits) { w16(r::invert_en, static_cast<std::uint32_t>(bits)); }
void hw_interface::set_fine_gain_en(int value) { w16(r::fine_gain_en, static_cast<std::uint32_t>(value)); }
void hw_interface::set_fine_dc(std::uint64_t positions) {
    link()->write64(r::fine_dc_ch1, r::fine_dc_ch2, r::fine_dc_ch3, r::fine_dc_ch4, positions);
}

void hw_interface::set_draw_dpx_fine_gain(int ch, std::uint16_t gain) {
    std::printf("set_draw_dpx_fine_gain, gain = %d\n", gain);
    w16(static_cast<std::uint16_t>((ch + 111) * 2), gain);
}

void hw_interface::set_draw_dpx_fine_offset(int ch, std::uint32_t offset) {
    switch (ch) {
    case 1: w32(260, 262, offset); break;
    case 2: w32(1416, 1418, offset); break;
    case 3: w32(1420, 1422, offset); break;
    default: w32(256, 258, offset); break;
    }
}

void hw_interface::set_zoom_fine_gain(int ch, int gain) {
    w16(static_cast<std::uint16_t>((ch + 528) * 2), gain <= 0xFFFF ? static_cast<std::uint32_t>(gain) : 0xFFFFu);
}

void hw_interface::set_zoom_fine_offset(int ch, std::uint32_t offset) {
    switch (ch) {
    case 1: w32(1052, 1054, offset); break;
    case 2: w32(1408, 1410, offset); break;
    case 3: w32(1412, 1414, offset); break;
    default: w32(1048, 1050, offset); break;
    }
}

// --- status ---------------------------------------------------------------------------------

std::uint16_t hw_interface::get_trig_state() { return r16(r::trig_state); }
std::uint16_t hw_interface::get_phy_trig_state() { return r16(r::phy_trig_state); }
std::uint8_t hw_interface::get_new_acq(int raw) {
    const std::uint16_t v = r16(r::new_acq);
    if (raw != 0)
        return static_cast<std::uint8_t>(v & 0xFF);
    return v != 0 ? 255 : 0;
}
std::uint16_t hw_interface::get_scan_remain_len() { return r16(r::scan_remain_len); }
bool hw_interface::get_scan_ready() { return r16(r::scan_ready) != 0; }
std::uint16_t hw_interface::get_insert_trg_pos() { return r16(r::insert_trg_pos); }

std::uint16_t hw_interface::get_channel_average(int ch) {
    return ch >= 0 && ch <= 3 ? r16(kAverageReg[ch]) & 0xFFF : 2048;
}
std::uint16_t hw_interface::get_channel_min(int ch) {
    return ch >= 0 && ch <= 3 ? r16(static_cast<std::uint16_t>(r::ch1_min + 2 * ch)) & 0xFFF : 2048;
}
std::uint16_t hw_interface::get_channel_max(int ch) {
    return ch >= 0 && ch <= 3 ? r16(static_cast<std::uint16_t>(r::ch1_max + 2 * ch)) & 0xFFF : 2048;
}

int hw_interface::read_channel_levels(int ch, std::uint16_t* average, std::uint16_t* min, std::uint16_t* max) {
    if (ch < 0 || ch > 3)
        return ch;
    int last = ch;
    if (average)
        last = *average = get_channel_average(ch);
    if (min)
        last = *min = get_channel_min(ch);
    if (max)
        last = *max = get_channel_max(ch);
    return last;
}

std::uint32_t hw_interface::get_fpga_version() {
    const std::uint32_t hi = r16(r::fpga_version_high);
    const std::uint32_t lo = r16(r::fpga_version_low);
    std::uint32_t v = (hi << 16) + lo;
    std::uint32_t result = 0;
    std::uint32_t scale = 1;
    for (; v != 0; v >>= 4, scale *= 10)
        result += (v & 0xF) * scale;
    return result;
}

// --- creation ---------------------------------------------------------------------------------

namespace {
void fill_layout_tables() {
    g_normal_ops = {&hw_interface::set_normal_ddr_pos_gap, &hw_interface::set_normal_dpx_map_gap,
                    &hw_interface::set_normal_ddr_offset,  &hw_interface::set_normal_dpx_start_end,
                    &hw_interface::set_normal_sample,      &hw_interface::set_normal_interp_mode,
                    &hw_interface::set_normal_insert,      &hw_interface::set_normal_insert_remainder};
    g_exp_ops = {&hw_interface::set_exp_ddr_pos_gap, &hw_interface::set_exp_dpx_map_gap,
                 &hw_interface::set_exp_ddr_offset,  &hw_interface::set_exp_dpx_start_end,
                 &hw_interface::set_exp_sample,      &hw_interface::set_exp_interp_mode,
                 &hw_interface::set_exp_insert,      &hw_interface::set_exp_insert_remainder};
}
} // namespace

hw_interface* create_hw_interface() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (hw_interface* h = g_instance.load())
        return h;
    fill_layout_tables();
    auto* h = new hw_interface();  // lives for the process
    g_instance.store(h);
    return h;
}

hw_interface* get_hw_interface() { return g_instance.load(); }
