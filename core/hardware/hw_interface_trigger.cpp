// Trigger comparators and logic, serial-bus patterns, area trigger, decoders and their
// read-out, waveform search, recorder, frequency counter, totalizer and voltmeter.
#include "core/hardware/hw_interface.h"

#include "core/hardware/AcqCoreProvider.h"
#include "base/console_log.h"
#include "core/hardware/hw_interface_regs.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace hwio;
namespace r = fpga_reg;

namespace {

// Last gate width written per channel; -1 = none yet, so the first width is always written.
int g_gate_cache[4] = {-1, -1, -1, -1};

constexpr std::uint16_t kGateWidthReg[4] = {60, 62, 1024, 1026};

// Pattern fields are at most 1024 bits (64 registers of 16 bits).
constexpr int kPatternBits = 1024;

// Converts toward zero to unsigned 32 bits, saturating at 0 and 0xFFFFFFFF (NaN gives 0).
std::uint32_t sat_u32(double x) {
    if (!(x > 0.0))
        return 0;
    if (x >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(x);
}

// 10-bit fixed point: integer part << 10 plus the first ten fractional bits.
std::uint32_t to_fixed_10(double x) { return sat_u32(std::floor(x * 1024.0)); }

bool bit_of(const std::uint8_t* bytes, int i) { return (bytes[i >> 3] >> (i & 7)) & 1; }
void clear_bit(std::uint8_t* bytes, int b) { bytes[b >> 3] &= static_cast<std::uint8_t>(~(1u << (b & 7))); }
std::uint16_t word_at(const std::uint8_t* bytes, int w) {
    return static_cast<std::uint16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8));
}

// The decoder's bit timing is written again before every read-out of a bus: its log line
// comes only when the value written for the protocol changes.
bool timing_changed(int type, std::uint32_t value) {
    static std::atomic<std::uint64_t> last{~0ull};
    const std::uint64_t now = static_cast<std::uint64_t>(static_cast<std::uint32_t>(type)) << 32 | value;
    return last.exchange(now) != now;
}

void trace_write(const char* what, std::uint16_t reg, int value) {
    if (OSC_LOG_ON())
        std::printf("%saddr = 0x%03x, value = %d\r\n", what, reg, value);
}

} // namespace

void hw_interface::reset_gate_cache() {
    for (int& c : g_gate_cache)
        c = -1;
}

// --- trigger levels, coupling and sources ---------------------------------------------------

void hw_interface::set_soft_compare(int ch, int level, int which) {
    const auto reg = static_cast<std::uint16_t>(which < 1 ? (ch + 26) * 2 : (ch + 273) * 2);
    if (OSC_LOG_ON()) {
        std::printf("set_system_reset set_soft_compare\r");
        if (which < 1)
            std::printf("trg_level addr = %04x, ch = %d Soft_cmp = %d>>>>>>>>>>>>>>>>>>\r\n", reg, ch, level);
        else
            std::printf("trg_level addr = %04x, Soft_cmp = %d>>>>>>>>>>>>>>>>>>\r\n", reg, level);
    }
    w16(reg, static_cast<std::uint32_t>(level) & 0xFFFF);
}

void hw_interface::set_schmitt_gate(int ch, std::uint8_t width) {
    if (ch < 0 || ch > 3)
        return;
    if (g_gate_cache[ch] == width)
        return;
    g_gate_cache[ch] = width;
    if (OSC_LOG_ON())
        std::printf("set_schmitt_gate %08x..%d\r\n", ch, width);
    w16(kGateWidthReg[ch], static_cast<std::uint16_t>((width * 5) >> 2));
}

void hw_interface::set_ac_trig_en(int, std::uint8_t coupling) {
    std::uint32_t v = 0;
    // A one-hot nibble repeated four times; couplings past 16 leave no bit in 16 bits.
    if (coupling != 0 && coupling <= 16)
        v = static_cast<std::uint32_t>(((std::uint64_t{1} << (coupling - 1)) * 0x1111u) & 0xFFFF);
    w16(r::ac_trig_en, v);
}

void hw_interface::set_lf_hf_raduis(std::uint8_t flag) { w16(r::lf_hf_raduis, flag); }

void hw_interface::set_trigger_channel(int source) {
    int v = source;
    if (source >= 20 && source <= 22)
        v = source - 20 + 32;
    w16(r::trig_ch_select, static_cast<std::uint32_t>(v));
}

void hw_interface::set_trigger_slope(int slope) {
    if (OSC_LOG_ON())
        std::printf("set_trigger_slope addr = 0x%03x, value = %d\r\n", r::trg_edge, slope);
    w16(r::trg_edge, static_cast<std::uint32_t>(slope));
}
void hw_interface::set_trigger_condition(int condition) {
    trace_write("", r::trg_pw_func_sel, condition);
    w16(r::trg_pw_func_sel, static_cast<std::uint32_t>(condition));
}
void hw_interface::set_trigger_time_min(std::uint32_t count) {
    trace_write("", r::trg_delay_time_min_L, static_cast<int>(count));
    w32(r::trg_delay_time_min_L, r::trg_delay_time_min_H, count);
}
void hw_interface::set_trigger_time_max(std::uint32_t count) {
    trace_write("", r::trg_delay_time_max_L, static_cast<int>(count));
    w32(r::trg_delay_time_max_L, r::trg_delay_time_max_H, count);
}
void hw_interface::set_trigger_pulse_limits(int condition, int slope, std::uint32_t min, std::uint32_t max) {
    set_trigger_condition(condition);
    set_trigger_slope(slope);
    set_trigger_time_min(min);
    set_trigger_time_max(max);
}
void hw_interface::set_trigger_window_limits(int condition, int slope, std::uint32_t min) {
    set_trigger_condition(condition);
    set_trigger_slope(slope);
    set_trigger_time_min(min);
}
void hw_interface::set_trigger_slope_time(int slope, std::uint32_t min) {
    set_trigger_slope(slope);
    set_trigger_time_min(min);
}
void hw_interface::set_trigger_window_code(int value) { w16(r::trg_window_code, static_cast<std::uint32_t>(value)); }
void hw_interface::set_trigger_video(int standard, int sync, int line) {
    if (OSC_LOG_ON()) {
        std::printf("addr = 0x%03x, value type = %d\r\n", r::trg_video_mode, standard);
        std::printf("addr = 0x%03x, value sync = %d\r\n", r::trg_video_tri_mode, sync);
        std::printf("addr = 0x%03x, value line = %d\r\n", r::trg_syn_tri_num, line);
    }
    w16(r::trg_video_mode, static_cast<std::uint32_t>(standard));
    w16(r::trg_video_tri_mode, static_cast<std::uint32_t>(sync));
    w16(r::trg_syn_tri_num, static_cast<std::uint32_t>(line));
}
void hw_interface::set_trigger_edge_count(int n) { w16(r::trg_n_trig_num, static_cast<std::uint32_t>(n)); }
void hw_interface::set_trigger_a_source(int value) { w16(r::trg_trig_a_sel, static_cast<std::uint32_t>(value)); }
void hw_interface::set_trigger_b_source(int value) { w16(r::trg_trig_b_sel, static_cast<std::uint32_t>(value)); }
void hw_interface::set_trigger_pattern(std::uint64_t states) {
    link()->write64(r::trg_ch_state_sel_0, r::trg_ch_state_sel_0 + 2, r::trg_ch_state_sel_0 + 4,
                    r::trg_ch_state_sel_0 + 6, states);
}
void hw_interface::set_trigger_pattern_states(std::uint64_t states) { set_trigger_pattern(states); }
void hw_interface::set_holdoff_time(std::uint32_t count) { w32(r::holdoff_timeL, r::holdoff_timeH, count); }
void hw_interface::set_trigger_single(int value) { w16(r::single, static_cast<std::uint32_t>(value)); }
void hw_interface::set_trigger_normal(int value) { w16(r::trg_normal, static_cast<std::uint32_t>(value)); }
void hw_interface::set_trigger_type(int code) { w16(r::trg_trig_type_sel, static_cast<std::uint32_t>(code)); }
void hw_interface::set_trigger_type_code(int code) { w16(r::trg_type_code, static_cast<std::uint32_t>(code) & 0xFF); }
void hw_interface::reset_trigger(int value) {
    w16(r::trig_rst, static_cast<std::uint32_t>(value));
    w16(r::trig_rst, 0);
}
void hw_interface::accept_trigger_channel(int) {}
void hw_interface::set_trigger_baud_rate(std::uint32_t count) { w32(r::bus_beforeSampleL, r::bus_beforeSampleH, count); }
void hw_interface::write_register(std::uint16_t reg, std::uint16_t value) { w16(reg, value); }

// --- serial-bus trigger registers ---------------------------------------------------------------

#define OSC_W16_OP(name, reg) \
    void hw_interface::name(int v) { w16(reg, static_cast<std::uint32_t>(v)); }
OSC_W16_OP(set_rs232_config, r::rs232_CONFIG)
OSC_W16_OP(set_rs232_data_width, r::rs232_DataBW)
OSC_W16_OP(set_i2c_condition, r::i2c_T_R_A_N)
OSC_W16_OP(set_i2c_sda_clk, r::i2c_sda_clk)
OSC_W16_OP(set_spi_clk_cs, r::spi_clk_cs)
OSC_W16_OP(set_spi_miso_mosi, r::spi_miso_mosi)
OSC_W16_OP(set_spi_polarity, r::spi_polarity)
OSC_W16_OP(set_spi_tbit_wbit, r::spi_tbit_wbit)
OSC_W16_OP(set_can_mode, r::can_mode)
OSC_W16_OP(set_can_config, r::can_CONFIG)
OSC_W16_OP(set_can_id, r::can_id)
OSC_W16_OP(set_can_id_mask, r::can_id_mask)
OSC_W16_OP(set_can_fd_mode, r::can_fd_mode)
OSC_W16_OP(set_can_fd_rate, r::can_fd_rate_l)
OSC_W16_OP(set_can_fd_rate_high, r::can_fd_trigger_rate_h)
OSC_W16_OP(set_can_fd_id, r::can_fd_id)
OSC_W16_OP(set_can_fd_id_mask, r::can_fd_id_mask)
OSC_W16_OP(set_can_fd_bytes, r::can_fd_bytes)
OSC_W16_OP(set_lin_rate_high, r::lin_rate_h)
OSC_W16_OP(set_lin_rate_id, r::lin_rate_id)
OSC_W16_OP(set_lin_decode_rate_high, r::lin_decode_rate_h)
OSC_W16_OP(set_flexray_rate_high, r::flexray_rate_h)
OSC_W16_OP(set_flexray_id, r::flexray_id)
OSC_W16_OP(set_flexray_id_mask, r::flexray_id_mask)
OSC_W16_OP(set_flexray_head, r::flexray_head)
OSC_W16_OP(set_flexray_head_2, r::flexray_head_2)
OSC_W16_OP(set_flexray_head_3, r::flexray_head_3)
OSC_W16_OP(set_flexray_head_mask, r::flexray_head_mask)
OSC_W16_OP(set_flexray_head_mask_2, r::flexray_head_mask_2)
OSC_W16_OP(set_i2s_type, r::i2s_type)
OSC_W16_OP(set_i2s_clock, r::i2s_clock)
OSC_W16_OP(set_i2s_clk_cs, r::spi_clk_cs)
OSC_W16_OP(set_i2s_miso_mosi, r::spi_miso_mosi)
OSC_W16_OP(set_manchester_config, r::manchester_config)
OSC_W16_OP(set_manchester_start_sync, r::manchester_config + 2)
OSC_W16_OP(set_manchester_title_mid_1, r::manchester_config + 4)
OSC_W16_OP(set_manchester_data_len_mid_2, r::manchester_config + 6)
OSC_W16_OP(set_manchester_byte_len_mid_3, r::manchester_config + 8)
OSC_W16_OP(set_manchester_ender_space, r::manchester_config + 10)
#undef OSC_W16_OP

#define OSC_W32_OP(name, lo) \
    void hw_interface::name(std::uint32_t v) { w32(lo, lo + 2, v); }
OSC_W32_OP(set_manchester_head, r::manchester_head_l)
OSC_W32_OP(set_manchester_head_mask, r::manchester_head_l + 4)
OSC_W32_OP(set_manchester_data, r::manchester_head_l + 8)
OSC_W32_OP(set_manchester_data_mask, r::manchester_head_l + 12)
OSC_W32_OP(set_manchester_end, r::manchester_head_l + 16)
OSC_W32_OP(set_manchester_end_mask, r::manchester_head_l + 20)
#undef OSC_W32_OP

// --- pattern blocks -------------------------------------------------------------------------------

bool hw_interface::set_trigger_data_mask_config(std::uint16_t data_reg, std::uint16_t mask_reg,
                                                const std::uint8_t* pattern, const std::uint8_t* mask, int n,
                                                int total, bool invert, bool grouped, int group) {
    if (n < 0 || total < 0)
        return false;
    const int T = (total + 15) & ~15;
    if (n > T || T > kPatternBits) {
        ERROR_PRINT("pattern of %d bits does not fit a field of %d bits\r\n", n, total);
        return false;
    }
    std::uint8_t data[kPatternBits / 8];
    std::uint8_t msk[kPatternBits / 8];
    std::memset(data, 0xFF, sizeof data);
    std::memset(msk, 0xFF, sizeof msk);
    if (OSC_LOG_ON())
        std::printf("FpgaRegBits+++++++++++++++++++++++++++++++++%d\r\n", T);
    for (int i = n - 1; i >= 0; --i) {
        int b;
        if (grouped && group > 0) {
            const int k = n - 1 - i;
            b = T - 1 - (group - 2 + n - i - 2 * (k % group));
        } else {
            b = T - n + i;
        }
        // A group size that does not divide the pattern can push a bit past the field.
        if (b < 0 || b >= T)
            continue;
        if (pattern && !bit_of(pattern, i))
            clear_bit(data, b);
        if (mask && !bit_of(mask, i))
            clear_bit(msk, b);
    }
    if (OSC_LOG_ON())
        std::printf("ConfigDataMask <data,mask>:%d\r\n", T / 16);
    for (int w = 0; w < T / 16; ++w) {
        std::uint16_t d = word_at(data, w);
        if (invert)
            d = static_cast<std::uint16_t>(~d);
        if (OSC_LOG_ON())
            std::printf("ConfigDataMask   0x%04lX,\t\t<0x%04X,0x%04X>\r\n", static_cast<unsigned long>(data_reg + 2 * w),
                        d, word_at(msk, w));
        w16(static_cast<std::uint16_t>(data_reg + 2 * w), d);
        if (mask)
            w16(static_cast<std::uint16_t>(mask_reg + 2 * w), word_at(msk, w));
    }
    return true;
}

namespace {
bool pack_in_place(std::uint16_t data_reg, std::uint16_t mask_reg, const std::uint8_t* pattern,
                   const std::uint8_t* mask, int n, int total) {
    if (n < 0 || total < 0 || n > kPatternBits || total > kPatternBits) {
        ERROR_PRINT("pattern of %d bits does not fit a field of %d bits\r\n", n, total);
        return false;
    }
    std::uint8_t data[kPatternBits / 8];
    std::uint8_t msk[kPatternBits / 8];
    std::memset(data, 0xFF, sizeof data);
    std::memset(msk, 0xFF, sizeof msk);
    for (int i = 0; i < n; ++i) {
        if (pattern && !bit_of(pattern, i))
            clear_bit(data, i);
        if (mask && !bit_of(mask, i))
            clear_bit(msk, i);
    }
    for (int w = 0; 2 * w < total / 8; ++w) {
        if (pattern)
            w16(static_cast<std::uint16_t>(data_reg + 2 * w), word_at(data, w));
        if (mask)
            w16(static_cast<std::uint16_t>(mask_reg + 2 * w), word_at(msk, w));
        if (OSC_LOG_ON()) {
            std::printf("data_addr =&%04lX, mask_addr =%04lX\r\n", static_cast<unsigned long>(data_reg + 2 * w),
                        static_cast<unsigned long>(mask_reg + 2 * w));
            std::printf("data =&%04X, mask =%04X\r\n", word_at(data, w), word_at(msk, w));
        }
    }
    return true;
}
} // namespace

bool hw_interface::set_i2c_address_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return set_trigger_data_mask_config(r::i2c_addr, r::i2c_addr_mask, p, m, n, total, false, false, 0);
}
bool hw_interface::set_i2c_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return set_trigger_data_mask_config(r::i2c_data, r::i2c_mask, p, m, n, total, false, false, 0);
}
bool hw_interface::set_can_id_ex_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return set_trigger_data_mask_config(r::can_id_ex, r::can_id_ex_mask, p, m, n, total, false, false, 0);
}
bool hw_interface::set_can_fd_id_exp_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return set_trigger_data_mask_config(r::can_fd_id_exp, r::can_fd_id_exp_mask, p, m, n, total, false, false, 0);
}
bool hw_interface::set_flexray_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total,
                                            bool invert, bool grouped, int group) {
    return set_trigger_data_mask_config(r::data_1553, r::mask_1553, p, m, n, total, invert, grouped, group);
}
bool hw_interface::set_mil1553_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total,
                                            bool invert, bool grouped, int group) {
    return set_trigger_data_mask_config(r::data_1553, r::mask_1553, p, m, n, total, invert, grouped, group);
}
bool hw_interface::set_one_wire_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total,
                                             bool invert, bool grouped, int group) {
    return set_trigger_data_mask_config(r::data_1553, r::mask_1553, p, m, n, total, invert, grouped, group);
}
bool hw_interface::set_i2s_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total,
                                        bool invert, bool grouped, int group) {
    return set_trigger_data_mask_config(r::i2s_data, r::i2s_mask, p, m, n, total, invert, grouped, group);
}
bool hw_interface::set_trigger_spi_data_mask(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return pack_in_place(r::spi_mosi_Data, r::spi_mosi_Mask, p, m, n, total);
}
bool hw_interface::set_trigger_data_mask_lin(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return pack_in_place(r::lin_data, r::lin_mask, p, m, n, total);
}
bool hw_interface::set_can_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return set_trigger_spi_data_mask(p, m, n, total);
}
bool hw_interface::set_can_fd_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n, int total) {
    return set_trigger_spi_data_mask(p, m, n, total);
}
bool hw_interface::set_lin_data_pattern(const std::uint8_t* p, const std::uint8_t* m, int n) {
    return set_trigger_data_mask_lin(p, m, n, 64);
}

// --- area trigger -----------------------------------------------------------------------------------

namespace {
std::uint16_t clamp_rect_y(std::int16_t v) { return static_cast<std::uint16_t>(v < 48 ? 48 : v > 4048 ? 4048 : v); }
} // namespace

void hw_interface::set_trg_rect_en(int bits) { w16(r::TRG_RECT_EN, static_cast<std::uint32_t>(bits)); }
void hw_interface::set_trg_rect_ddr_offset(int zone, std::uint64_t offset) {
    if (zone == 0)
        w48(310, 312, 314, offset);
    else
        w48(316, 318, 320, offset);
}
void hw_interface::set_trg_rect_xsize(int zone, std::uint32_t size) {
    if (zone == 0)
        w32(324, 326, size);
    else
        w32(332, 334, size);
}
void hw_interface::set_trg_rect_ymin(int zone, std::int16_t v) {
    std::printf("@rect_ymin  id = 0x%x  v = %d ", zone, v);
    w16(zone == 0 ? 328 : 336, clamp_rect_y(v));
}
void hw_interface::set_trg_rect_ymax(int zone, std::int16_t v) {
    std::printf("@rect_ymax  id = 0x%x  v = %d ", zone, v);
    w16(zone == 0 ? 330 : 338, clamp_rect_y(v));
}
void hw_interface::set_trg_rect_remainder(int zone, int value) {
    w16(zone == 0 ? 340 : 342, static_cast<std::uint32_t>(value));
}
void hw_interface::set_trg_rect_type(int value) { w16(r::TRG_RECT_Type, static_cast<std::uint32_t>(value)); }

// --- decoders -----------------------------------------------------------------------------------------

void hw_interface::set_decode_type(int code) { w16(r::decode_type, static_cast<std::uint32_t>(code)); }
void hw_interface::set_associate_trig(int value) { w16(r::associate_trig, static_cast<std::uint32_t>(value)); }

void hw_interface::set_dcd_soft_compare(int ch, int level, int which) {
    const auto reg = static_cast<std::uint16_t>(which < 1 ? (ch + 1281) * 2 : (ch + 1285) * 2);
    if (OSC_LOG_ON())
        std::printf("decode_threshold addr = %04x, Soft_cmp = %d>>>>>>>>>>>>>>>>>>\r\n", reg, level);
    w16(reg, static_cast<std::uint32_t>(level) & 0xFFFF);
}

void hw_interface::set_decode_config_after_sample(int ch, std::uint8_t use_current_channel, int bus) {
    AcqCoreProvider& p = acq_core();
    DecodeBusTiming tm;
    if (!p.decode_bus_timing(bus, &tm))
        return;
    double st = 0;
    if (use_current_channel) {
        st = p.current_channel_sample_time();
    } else if (ch >= 0 && ch < 20) {
        // The digital inputs are sampled with the analog channels: CH1's record gives their rate.
        DATA_ZOOM_INFO info;
        if (p.get_source_info(ch < 4 ? ch : 0, &info))
            st = info.SampleTime;
    }
    if (!(st > 0))
        return;
    const double freq = 1e12 / st;
    if (!(freq > 0) || !std::isfinite(freq))
        return;
    const double d = freq * 1024.0;
    auto P = [](std::uint32_t v) { w32(r::bus_afterSampleL, r::bus_afterSampleH, v); };
    switch (tm.type) {
    case 0: {
        const std::uint32_t v = sat_u32(d / tm.baud_rate);
        if (OSC_LOG_ON() && timing_changed(tm.type, v))
            std::printf("KAE_DECODE_TYPE_UART freq = %.12lf baudrate = %d,rateValue==%d\r\n", freq,
                        static_cast<int>(tm.baud_rate), static_cast<int>(v));
        P(v);
        break;
    }
    case 2: P(sat_u32(tm.spi_idle_time * 3.2 * freq / 1e9)); break;
    case 3:
    case 5:
    case 6:
    case 11: {
        const std::uint32_t v = sat_u32(d / tm.bit_rate);
        if (OSC_LOG_ON() && timing_changed(tm.type, v))
            std::printf("baudrate = %d,rateValue==%d\r\n", static_cast<int>(tm.bit_rate), static_cast<int>(v));
        P(v);
        break;
    }
    case 4: {
        const std::uint32_t a = sat_u32(d / tm.arb_rate);
        const std::uint32_t f = sat_u32(d / tm.data_rate);
        w16(r::decode_bps1_l, a);
        w16(r::decode_bps2_l, f);
        w16(r::decode_bps1_h, a >> 16);
        w16(r::decode_bps2_h, f >> 16);
        const float s = static_cast<float>(tm.sample_point_pct / 100.0);
        const std::uint32_t brs = sat_u32(freq * (s / tm.arb_rate + (1 - s) / tm.data_rate));
        const std::uint32_t del = sat_u32(freq * ((1 - s) / tm.arb_rate + s / tm.data_rate));
        if (OSC_LOG_ON() && timing_changed(tm.type, brs ^ del << 1))
            std::printf("fd_brs_bit_rate = 0x%08X, fd_crcdel_bit_rate = 0x%08X\r\n", brs, del);
        w16(r::decode_brs, brs);
        w16(r::decode_del, del);
        w16(r::decode_brs_del, (brs >> 16) | ((del >> 16) & 0xFF) << 8);
        break;
    }
    case 8:
        w16(r::decode_1553_cnt2m, sat_u32(freq / 2e6));
        w16(r::decode_1553_sync, sat_u32(freq / 333333.0));
        w16(r::decode_1553_cnt10m, sat_u32(freq / 1e7));
        w16(r::decode_1553_sync_3div, sat_u32(freq / 1e6));
        w32(r::mil_delaycnt_low, r::mil_delaycnt_high, sat_u32(freq * 46 / 2e6));
        P(sat_u32(d / 2e6));
        break;
    case 9: P(sat_u32(d / (2 * tm.baud_rate))); break;
    case 10: P(sat_u32(d / static_cast<double>(sat_u32(1e9 / tm.sent_clock_period)))); break;
    case 12: P(to_fixed_10(freq / 1e6)); break;
    case 14: {
        const std::uint32_t s1 = to_fixed_10(freq / tm.arb_rate);
        w16(r::decode_bps1_l, s1);
        w16(r::decode_bps1_h, s1 >> 16);
        const std::uint32_t s2 = to_fixed_10(freq / tm.data_rate);
        w16(r::decode_bps2_l, s2);
        w16(r::decode_bps2_h, s2 >> 16);
        const double m = tm.sample_point_pct / 100.0;
        const std::uint32_t brs = sat_u32(m * freq / tm.arb_rate + (1 - m) * freq / tm.data_rate);
        const std::uint32_t del = sat_u32(m * freq / tm.data_rate + (1 - m) * freq / tm.arb_rate);
        w16(r::decode_brs, brs);
        w16(r::decode_del, del);
        const std::uint32_t hb = (brs >> 16) & 0xFF;
        w16(r::decode_brs_del, hb | hb << 8);
        const std::uint32_t s3 = to_fixed_10(freq / tm.xl_rate);
        if (OSC_LOG_ON())
            std::printf("xl_encode_bit_rate = 0x%08X\r\n", s3);
        w16(r::bus_afterSampleL, s3);
        w16(r::bus_afterSampleH, s3 >> 16);
        break;
    }
    default:
        break;  // I2C, I2S, I3C: no bit-period count
    }
}

void hw_interface::set_dcd_read_start(std::uint32_t v) { w32(r::dcd_read_start_l, r::dcd_read_start_h, v); }
void hw_interface::set_dcd_read_length(std::uint32_t v) { w32(r::dcd_read_length_l, r::dcd_read_length_h, v); }
void hw_interface::set_dcd_read_param(std::uint32_t v) { w32(r::dcd_read_param_l, r::dcd_read_param_h, v); }
void hw_interface::set_dcd_read_enable(std::uint8_t flag) { w16(r::dcd_read_enable, flag); }

// --- waveform search ------------------------------------------------------------------------------

void hw_interface::set_search_type(int v) { w16(r::search_type, static_cast<std::uint32_t>(v)); }
void hw_interface::set_search_config(int v) { w16(r::search_config, static_cast<std::uint32_t>(v)); }
void hw_interface::set_search_time_max(std::uint32_t c) { w32(r::search_time_max_l, r::search_time_max_h, c); }
void hw_interface::set_search_time_min(std::uint32_t c) { w32(r::search_time_min_l, r::search_time_min_h, c); }
void hw_interface::set_search_edge_num(int n) { w16(r::search_edge_num, static_cast<std::uint32_t>(n)); }
void hw_interface::set_search_ch_state(std::uint64_t states) {
    link()->write64(r::search_ch_state, r::search_ch_state + 2, r::search_ch_state + 4, r::search_ch_state + 6,
                    states);
}
void hw_interface::set_search_code(int v) { w16(r::search_code, static_cast<std::uint32_t>(v)); }

// --- waveform recorder ----------------------------------------------------------------------------

void hw_interface::set_record_play_range(int a, int b) {
    const int start = a < b ? a : b;
    const int end = a < b ? b : a;
    std::printf("record: set_record_play_range start = %d, end = %d\n", start, end);
    w32(r::record_play_startL, r::record_play_startH, static_cast<std::uint32_t>(start));
    w32(r::record_play_endL, r::record_play_endH, static_cast<std::uint32_t>(end));
}
void hw_interface::set_record_max_num(std::uint32_t n) { w32(r::record_max_numL, r::record_max_numH, n); }
void hw_interface::set_wave_record_en(std::uint8_t f) { w16(r::wave_record_en, f); }
void hw_interface::set_record_fast_en(std::uint8_t f) { w16(r::record_fast_en, f); }
void hw_interface::set_record_free_run(std::uint8_t f) { w16(r::record_free_run, f); }
void hw_interface::set_record_interval(std::uint32_t c) { w32(r::record_intervalL, r::record_intervalH, c); }
void hw_interface::set_record_play_interval(std::uint32_t c) {
    w32(r::record_play_interval_l, r::record_play_interval_h, c);
}
std::uint32_t hw_interface::get_record_total() { return link()->read32_pair(r::record_total_l, r::record_total_h); }
std::uint32_t hw_interface::get_record_play() { return link()->read32_pair(r::record_play_l, r::record_play_h); }
std::uint16_t hw_interface::get_record_overflow() { return r16(r::record_overflow); }

// --- counter and totalizer ---------------------------------------------------------------------------

void hw_interface::set_counter_gate(int code) { w16(r::cymometer_fre_gate, static_cast<std::uint32_t>(code)); }
void hw_interface::reset_counter_mask(int mask) { w16(r::cymometer_rst, static_cast<std::uint32_t>(mask)); }
void hw_interface::set_counter_digital_source(int source) {
    if (source >= 4 && source <= 19)
        w16(r::counter_digital_source, static_cast<std::uint32_t>(source - 4));
}

bool hw_interface::get_counter_registers(int source, std::uint16_t* event_reg, std::uint16_t* reference_reg) {
    std::uint16_t ev = 0, ref = 0;
    bool ok = true;
    if (source >= 0 && source <= 3) {
        ev = static_cast<std::uint16_t>(4874 + 8 * source);
        ref = static_cast<std::uint16_t>(4878 + 8 * source);
    } else if (source >= 4 && source <= 19) {
        ev = 4922;
        ref = 4926;
    } else if (source >= 20 && source <= 22) {
        ev = 4960;
        ref = 4964;
    } else {
        ok = false;
    }
    if (event_reg)
        *event_reg = ev;
    if (reference_reg)
        *reference_reg = ref;
    return ok;
}

std::uint32_t hw_interface::read_counter_register(std::uint16_t reg) {
    return link()->read32_pair(reg, static_cast<std::uint16_t>(reg + 2));
}

void hw_interface::clear_totalizer(std::int16_t source) {
    std::uint32_t m;
    if (source >= 0 && source <= 3)
        m = 1u << source;
    else if (source >= 4 && source <= 19)
        m = 16;
    else if (source == 20 || source == 21)
        m = 32;
    else
        return;
    w16(r::add_clear, m);
    w16(r::add_clear, 0);
}

void hw_interface::set_totalizer_enable(int value) { w16(r::add_enable, static_cast<std::uint32_t>(value)); }

std::uint64_t hw_interface::read_totalizer(std::uint16_t source) {
    if (source > 21)
        return 0;
    static constexpr std::uint16_t kBlock[4] = {5376, 5382, 5388, 5634};
    const std::uint16_t n = source <= 3 ? kBlock[source] : source <= 19 ? 5640 : 5646;
    std::uint64_t v = 0;
    for (int k = 0; k < 3; ++k) {
        const auto lo = static_cast<std::uint16_t>(n + 2 * k);
        v |= static_cast<std::uint64_t>(link()->read32_pair(lo, static_cast<std::uint16_t>(lo + 1)) & 0xFFFF) << (16 * k);
    }
    return v;
}

// --- voltmeter ------------------------------------------------------------------------------------------

void hw_interface::set_dvm_channel(int ch) { w16(r::dvm_ch, static_cast<std::uint32_t>(ch)); }
void hw_interface::restart_dvm() {
    w16(r::dvm_restart, 1);
    w16(r::dvm_restart, 0);
}
void hw_interface::set_dvm_latch(std::uint8_t flag) { w16(r::dvm_latch, flag); }
void hw_interface::set_dvm_window(std::uint32_t count) { w32(r::dvm_over_time_cnt_l, r::dvm_over_time_cnt_h, count); }

namespace {
std::uint64_t read_sum4(std::uint16_t first) {
    std::uint64_t v = 0;
    for (int k = 3; k >= 0; --k)
        v |= static_cast<std::uint64_t>(r16(static_cast<std::uint16_t>(first + 2 * k))) << (16 * k);
    return v;
}
} // namespace

std::uint64_t hw_interface::read_dvm_square_sum() { return read_sum4(r::dvm_v2_sum1); }
std::uint64_t hw_interface::read_dvm_sum() { return read_sum4(r::dvm_sum1); }
std::uint32_t hw_interface::read_dvm_count() {
    const std::uint32_t lo = r16(r::dvm_cnt1);
    const std::uint32_t hi = r16(r::dvm_cnt2);
    return (hi << 16) + lo;
}
void hw_interface::set_dvm_aux_switch(std::uint8_t flag) { w16(r::dvm_aux_switch, flag); }
void hw_interface::set_dvm_aux_polarity(std::uint8_t flag) { w16(r::dvm_aux_polarity, flag); }
void hw_interface::set_dvm_aux_pulse_width(double seconds) {
    w32(r::dvm_aux_width_l, r::dvm_aux_width_h, sat_u32(seconds * 156250000.0));
}
void hw_interface::pulse_dvm_aux() {
    w16(r::dvm_aux_pulse, 0);
    w16(r::dvm_aux_pulse, 1);
}
