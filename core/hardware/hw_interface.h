#pragma once
// The one place where acquisition, drawing, trigger, decoder, search, recorder, counter and
// voltmeter settings become FPGA register values, and where sample data is read back.
// Every operation takes plain numbers, computes the register values and writes them
// through the FPGA link; it keeps no state of its own except the gate-width cache. Wide
// values are written lowest word first; no lock spans the steps of one operation, so
// callers run multi-step programming under "mtxMainThread" or in the hardware-command pass.
//
// Data reads (hw_interface_reads.cpp) leave the read path idle (ad_data_en 0,
// data_float_sel 0) whenever they return, also after a link error or a poll time-out.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "core/hardware/DpxLayoutOps.h"

#include <cstdint>

class hw_interface {
public:
    // --- memory layout of the two drawing windows -----------------------------------
    static void set_normal_ddr_pos_gap(std::uint32_t gap);
    static void set_exp_ddr_pos_gap(std::uint32_t gap);
    static void set_normal_dpx_map_gap(std::uint32_t gap);
    static void set_exp_dpx_map_gap(std::uint32_t gap);
    static void set_normal_ddr_offset(std::uint64_t offset);
    static void set_exp_ddr_offset(std::uint64_t offset);
    static void set_normal_dpx_start_end(int start, std::uint32_t end);
    static void set_exp_dpx_start_end(int start, std::uint32_t end);
    static void set_normal_sample(std::uint32_t value);
    static void set_exp_sample(std::uint32_t value);
    static void set_normal_interp_mode(std::uint16_t mode);
    static void set_exp_interp_mode(std::uint16_t mode);
    static void set_normal_insert(std::uint32_t value);
    static void set_exp_insert(std::uint32_t value);
    static void set_normal_insert_remainder(std::uint16_t value);
    static void set_exp_insert_remainder(std::uint16_t value);
    // Filled by create_hw_interface; all slots null before.
    static const DpxLayoutOps& get_normal_layout_ops();
    static const DpxLayoutOps& get_exp_layout_ops();

    // --- sampling and memory depth ---------------------------------------------------
    // Splits a decimation factor into the FPGA's per-clock step (returned) and the rest
    // (stored back into *factor).
    static std::uint16_t split_sample_factor(int ch, std::int64_t sample_rate, int* factor);
    // One-hot flow code of a per-clock step (1 for steps without one).
    static std::uint16_t flow_code(int step);
    // Accumulator gain written for a decimation factor.
    static std::uint32_t high_acc_gain(std::uint32_t factor);

    void set_acquire_sample(int ch, std::int64_t sample_rate, int factor, std::uint8_t peak);
    void set_acquire_fifo_sample(int ch, std::int64_t sample_rate, int factor, std::uint8_t flag);
    void set_flow_mode(std::uint16_t reg, int step);
    void set_high_acc_gain(std::uint32_t factor);
    void set_acq_mod(std::uint8_t peak);
    void set_scan_flag(int code);
    void accept_mode_flag(std::uint8_t flag);
    void write_channel_mode(int mode);
    void set_ddr_depth(std::uint32_t depth);
    void set_pre_trigger_depth(std::uint64_t depth);
    void set_trigger_delay_count(std::uint64_t count);
    void set_pre_depth(int value);
    void set_scan_timeout(std::uint32_t value);
    void latch_scan_read_count();
    void set_scan_read_count(std::uint32_t count);
    void set_force_trig_timeover(std::uint8_t flag);
    void set_fir_en(std::uint8_t flag);
    void set_enhanced_res_bit(std::int16_t value);
    void load_fir_coefficients(const std::uint16_t* coefficients, std::int16_t count);

    // --- acquisition control ---------------------------------------------------------
    void set_acq_en(int flag);
    void set_system_reset(int flag);
    void acq_clean();
    void restart_acquire();
    void draw_tvn_en();
    void pulse_data_float_sel();
    void toggle_data_float_sel();
    void set_data_float_sel(int a, int b);
    void set_ad_data_en(int flag);
    void set_force_arm_read_en(std::uint8_t flag);
    void set_square_sel(int value);
    void update_aux_output();
    void update_command_to_mso_io();
    int update_led_command();

    // --- drawing engine ----------------------------------------------------------------
    void set_vector(std::uint8_t flag);
    void set_persist_type(int value);
    void set_ch_order(int value);
    void set_average_num(int value);
    void set_opened_ch(int bits);
    void set_select_ch(int bits);
    void set_exp_en(std::uint8_t flag);
    void set_xy_en(std::uint8_t flag);
    void set_xy_ch(int value);
    void set_interp_flag(std::uint8_t flag);
    void set_invert_en(int bits);
    void set_fine_gain_en(int value);
    // Channels whose samples the FPGA replaces by a fixed level (bit n = channel n), and the
    // four levels in ADC codes.
    void set_soft_gnd_en(int bits);
    void set_soft_gnd_levels(const int levels[4]);
    void set_fine_dc(std::uint64_t positions);
    void set_draw_dpx_fine_gain(int ch, std::uint16_t gain);
    void set_draw_dpx_fine_offset(int ch, std::uint32_t offset);
    void set_zoom_fine_gain(int ch, int gain);
    void set_zoom_fine_offset(int ch, std::uint32_t offset);

    // --- status --------------------------------------------------------------------------
    std::uint16_t get_trig_state();
    std::uint16_t get_phy_trig_state();
    std::uint8_t get_new_acq(int raw);
    std::uint16_t get_scan_remain_len();
    bool get_scan_ready();
    std::uint16_t get_insert_trg_pos();
    std::uint16_t get_channel_average(int ch);
    std::uint16_t get_channel_min(int ch);
    std::uint16_t get_channel_max(int ch);
    int read_channel_levels(int ch, std::uint16_t* average, std::uint16_t* min, std::uint16_t* max);
    // The eight BCD digits of the version registers as a decimal number (0x01020304 -> 1020304).
    std::uint32_t get_fpga_version();

    // --- data reads (selector: c + 5 records of analog channel c, c + 1 its scan data,
    //     12 decoder records, 13..15 logic-analyzer scan data, 16 the drawing image) ------
    // Bytes delivered; -1 on a link error. A poll that times out returns what arrived.
    int read_data_from_ddr(int selector, const DATA_ZOOM_INFO* record, void* destination, int limit,
                           std::uint8_t scale_mode);
    int read_wave_ddr(int ch, const DATA_ZOOM_INFO* record, void* destination, int limit,
                      std::uint8_t scale_mode);
    // Samples delivered (never more than the limit), the block rounded up to 8 samples.
    int read_channel_block(int selector, const DATA_ZOOM_INFO* record, void* destination, int limit,
                           std::int64_t base);
    int read_channel_source(int ch, void* destination, int limit, std::int64_t base);
    int read_block_for(int selector, const DATA_ZOOM_INFO* record, void* destination, int limit,
                       std::int64_t base);
    int read_channel_at(int selector, void* destination, std::uint64_t offset, int step, int count);
    int read_channel_at_ddr(int ch, void* destination, std::uint64_t offset, int step, int count);
    int read_scan_batch(int stop, int selector, void* destination, int bytes, int pulse);
    int read_dpx_image_block(int stop, void* first, int first_len, void* second, int second_len,
                             int second_flag);
    std::uint16_t get_ddr_rfifo_remain();
    // The read's result; on failure -1 and the destination is left untouched.
    int read_fifo_data(void* destination, int length);
    void set_mso_ddr_offset(std::uint64_t offset);
    void set_read_ratio(std::uint32_t v);
    void set_read_ratio_inverse(std::uint32_t v);

    // --- trigger -------------------------------------------------------------------------
    void set_soft_compare(int ch, int level, int which);
    // Writes only when the width differs from the last one written for the channel; the
    // first width of each channel is always written.
    void set_schmitt_gate(int ch, std::uint8_t width);
    void set_ac_trig_en(int ch, std::uint8_t coupling);
    void set_lf_hf_raduis(std::uint8_t flag);
    void set_trigger_channel(int source);
    void set_trigger_slope(int slope);
    void set_trigger_condition(int condition);
    void set_trigger_time_min(std::uint32_t count);
    void set_trigger_time_max(std::uint32_t count);
    void set_trigger_pulse_limits(int condition, int slope, std::uint32_t min, std::uint32_t max);
    void set_trigger_window_limits(int condition, int slope, std::uint32_t min);
    void set_trigger_slope_time(int slope, std::uint32_t min);
    void set_trigger_window_code(int value);
    void set_trigger_video(int standard, int sync, int line);
    void set_trigger_edge_count(int n);
    void set_trigger_a_source(int value);
    void set_trigger_b_source(int value);
    void set_trigger_pattern(std::uint64_t states);
    void set_trigger_pattern_states(std::uint64_t states);
    void set_holdoff_time(std::uint32_t count);
    void set_trigger_single(int value);
    void set_trigger_normal(int value);
    void set_trigger_type(int code);
    void set_trigger_type_code(int code);
    void reset_trigger(int value);
    void accept_trigger_channel(int channel);
    void set_trigger_baud_rate(std::uint32_t count);
    void write_register(std::uint16_t reg, std::uint16_t value);

    // Serial-bus trigger registers.
    void set_rs232_config(int v);
    void set_rs232_data_width(int v);
    void set_i2c_condition(int v);
    void set_i2c_sda_clk(int v);
    void set_spi_clk_cs(int v);
    void set_spi_miso_mosi(int v);
    void set_spi_polarity(int v);
    void set_spi_tbit_wbit(int v);
    void set_can_mode(int v);
    void set_can_config(int v);
    void set_can_id(int v);
    void set_can_id_mask(int v);
    void set_can_fd_mode(int v);
    void set_can_fd_rate(int v);
    void set_can_fd_rate_high(int v);
    void set_can_fd_id(int v);
    void set_can_fd_id_mask(int v);
    void set_can_fd_bytes(int v);
    void set_lin_rate_high(int v);
    void set_lin_rate_id(int v);
    void set_lin_decode_rate_high(int v);
    void set_flexray_rate_high(int v);
    void set_flexray_id(int v);
    void set_flexray_id_mask(int v);
    void set_flexray_head(int v);
    void set_flexray_head_2(int v);
    void set_flexray_head_3(int v);
    void set_flexray_head_mask(int v);
    void set_flexray_head_mask_2(int v);
    void set_i2s_type(int v);
    void set_i2s_clock(int v);
    void set_i2s_clk_cs(int v);
    void set_i2s_miso_mosi(int v);
    void set_manchester_config(int v);
    void set_manchester_start_sync(int v);
    void set_manchester_title_mid_1(int v);
    void set_manchester_data_len_mid_2(int v);
    void set_manchester_byte_len_mid_3(int v);
    void set_manchester_ender_space(int v);
    void set_manchester_head(std::uint32_t v);
    void set_manchester_head_mask(std::uint32_t v);
    void set_manchester_data(std::uint32_t v);
    void set_manchester_data_mask(std::uint32_t v);
    void set_manchester_end(std::uint32_t v);
    void set_manchester_end_mask(std::uint32_t v);

    // Pattern blocks. A pattern and mask of n bits (bit i in byte i >> 3, bit i & 7); a null
    // array leaves its block untouched by the pattern. False (nothing written) for patterns
    // that do not fit the 1024-bit field: n > total rounded up to 16, or that above 1024.
    bool set_trigger_data_mask_config(std::uint16_t data_reg, std::uint16_t mask_reg,
                                      const std::uint8_t* pattern, const std::uint8_t* mask, int n,
                                      int total, bool invert, bool grouped, int group);
    bool set_i2c_address_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_i2c_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_can_id_ex_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_can_fd_id_exp_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_flexray_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total,
                                  bool invert, bool grouped, int group);
    bool set_mil1553_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total,
                                  bool invert, bool grouped, int group);
    bool set_one_wire_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total,
                                   bool invert, bool grouped, int group);
    bool set_i2s_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total,
                              bool invert, bool grouped, int group);
    // In place: bit i of the pattern is bit i of the field. False (nothing written) when the
    // total passes 1024 bits.
    bool set_trigger_spi_data_mask(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_trigger_data_mask_lin(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_can_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_can_fd_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n, int total);
    bool set_lin_data_pattern(const std::uint8_t* pattern, const std::uint8_t* mask, int n);

    // Area (zone) trigger, zone 0 or 1.
    void set_trg_rect_en(int bits);
    void set_trg_rect_ddr_offset(int zone, std::uint64_t offset);
    void set_trg_rect_xsize(int zone, std::uint32_t size);
    void set_trg_rect_ymin(int zone, std::int16_t v);
    void set_trg_rect_ymax(int zone, std::int16_t v);
    void set_trg_rect_remainder(int zone, int value);
    void set_trg_rect_type(int value);

    // --- decoder and decoder read-out ---------------------------------------------------
    void set_decode_type(int code);
    void set_associate_trig(int value);
    void set_dcd_soft_compare(int ch, int level, int which);
    void set_decode_config_after_sample(int ch, std::uint8_t use_current_channel, int bus);
    void set_dcd_read_start(std::uint32_t value);
    void set_dcd_read_length(std::uint32_t value);
    void set_dcd_read_param(std::uint32_t value);
    void set_dcd_read_enable(std::uint8_t flag);

    // --- waveform search -----------------------------------------------------------------
    void set_search_type(int value);
    void set_search_config(int value);
    void set_search_time_max(std::uint32_t count);
    void set_search_time_min(std::uint32_t count);
    void set_search_edge_num(int n);
    void set_search_ch_state(std::uint64_t states);
    void set_search_code(int value);
    // The search read-out shares the decoder read-out's registers: start, length, segment
    // width and enable.
    void set_search_read_start(std::uint32_t value) { set_dcd_read_start(value); }
    void set_search_read_length(std::uint32_t value) { set_dcd_read_length(value); }
    void set_search_read_interval(std::uint32_t value) { set_dcd_read_param(value); }
    void set_search_read_enable(std::uint8_t flag) { set_dcd_read_enable(flag); }

    // --- waveform recorder ---------------------------------------------------------------
    void set_record_play_range(int a, int b);
    void set_record_max_num(std::uint32_t n);
    void set_wave_record_en(std::uint8_t flag);
    void set_record_fast_en(std::uint8_t flag);
    void set_record_free_run(std::uint8_t flag);
    void set_record_interval(std::uint32_t count);
    void set_record_play_interval(std::uint32_t count);
    std::uint32_t get_record_total();
    std::uint32_t get_record_play();
    std::uint16_t get_record_overflow();

    // --- frequency counter and totalizer (sources 0..3 analog, 4..19 digital, 20..22
    //     external) -------------------------------------------------------------------------
    void set_counter_gate(int code);
    void reset_counter_mask(int mask);
    void set_counter_digital_source(int source);
    bool get_counter_registers(int source, std::uint16_t* event_reg, std::uint16_t* reference_reg);
    std::uint32_t read_counter_register(std::uint16_t reg);
    void clear_totalizer(std::int16_t source);
    void set_totalizer_enable(int value);
    std::uint64_t read_totalizer(std::uint16_t source);

    // --- voltmeter -----------------------------------------------------------------------
    void set_dvm_channel(int ch);
    void restart_dvm();
    void set_dvm_latch(std::uint8_t flag);
    void set_dvm_window(std::uint32_t count);
    std::uint64_t read_dvm_square_sum();
    std::uint64_t read_dvm_sum();
    std::uint32_t read_dvm_count();
    void set_dvm_aux_switch(std::uint8_t flag);
    void set_dvm_aux_polarity(std::uint8_t flag);
    void set_dvm_aux_pulse_width(double seconds);
    void pulse_dvm_aux();

    // Forgets the gate widths written, as at program start (tests simulating a restart).
    static void reset_gate_cache();
};

// Builds the one instance once (filling the layout tables first) and publishes it.
hw_interface* create_hw_interface();
// The instance, null before create_hw_interface.
hw_interface* get_hw_interface();
