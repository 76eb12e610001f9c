#pragma once
// Register numbers the register operations use beyond those of the command pass, and the
// small write helpers the operation files share. Private to hw_interface*.cpp.
#include "FPGA_Ctrl.h"
#include "fpga_reg.h"

#include <cstdint>

namespace hwreg {

using R = std::uint16_t;

// Software ground of ground-coupled channels: enable mask and the level of each channel.
inline constexpr R soft_gnd_en = 210, soft_gnd_ch1 = 212, soft_gnd_ch2 = 214, soft_gnd_ch3 = 1044,
                   soft_gnd_ch4 = 1046;

// Control, sampling and data path.
inline constexpr R trg_edge = 16, wave_record_en = 38, record_intervalL = 40, record_intervalH = 42, trig_rst = 44,
                   ac_trig_en = 46, trig_ch_select = 48, channel_mode = 50, opened_ch = 64,
                   nor_data_flow = 68, nor_gapL = 70, nor_gapH = 72, deep_data_flow = 74, deep_gapL = 76,
                   deep_gapH = 78, Acq_mod = 80, Acq_mod_after = 82, scan_flag = 104, nor_interp_mode = 106,
                   nor_sample = 108, nor_dpx_start = 110, nor_dpx_end = 112, select_ch = 116,
                   persis_type = 118, cymometer_rst = 122, nor_ddr_offsetL = 152, nor_ddr_offsetH = 154,
                   exp_ddr_offsetL = 156, exp_ddr_offsetH = 158, ddr_deep_sel_l = 160, nor_ddr_pos_gapL = 162,
                   nor_ddr_pos_gapH = 164, average_num = 168, mso_ddr_pos_gapL = 174, mso_ddr_pos_gapH = 176,
                   record_play_startL = 178, record_play_startH = 180, record_max_numL = 182,
                   record_max_numH = 184, record_fast_en = 186, pre_depth = 188, deep_pre_depthL = 190,
                   deep_pre_depthH = 192, TrgDelayL = 194, TrgDelayH = 196, holdoff_timeL = 198,
                   holdoff_timeH = 200, vector = 206, invert_en = 208, fine_gain_en = 216, fine_dc_ch1 = 218,
                   fine_dc_ch2 = 220, nor_dpx_map_gap_l = 230, nor_dpx_map_gap_h = 232,
                   nor_insert_remainder = 234, exp_ddr_pos_gapL = 236, exp_ddr_pos_gapH = 238,
                   exp_interp_mode = 240, exp_sample = 242, exp_insert_remainder = 244,
                   high_acc_gain_l = 246, high_acc_gain_h = 248, force_trig_timeover = 250,
                   cymometer_fre_gate = 254, exp_dpx_start = 264, exp_dpx_end = 266, exp_dpx_map_gap_l = 268,
                   exp_dpx_map_gap_h = 270, exp_en = 272, xy_en = 274, xy_ch = 276, nor_insert = 278,
                   exp_insert = 280, single = 282, trg_normal = 284, mso_ddr_offsetL = 286,
                   mso_ddr_offsetH = 288, record_play_endL = 290, record_play_endH = 292, record_free_run = 294,
                   nor_ddr_offsetT = 296, exp_ddr_offsetT = 298, deep_pre_depthT = 300, TrgDelayT = 302,
                   mso_ddr_offsetT = 304, record_play_interval_l = 306, record_play_interval_h = 308,
                   TRG_RECT_EN = 322, TRG_RECT_Type = 344, FORCE_ARM_READ_EN = 354, dvm_ch = 356,
                   dvm_restart = 358, dvm_latch = 360;
inline constexpr R trg_video_tri_mode = 512, trg_syn_tri_num = 514, trg_video_mode = 516,
                   trg_pw_func_sel = 518, trg_n_trig_num = 520, trg_trig_a_sel = 522, trg_trig_b_sel = 524,
                   trg_ch_state_sel_0 = 526, trg_window_code = 534, trg_delay_time_min_L = 536,
                   trg_delay_time_min_H = 538, trg_delay_time_max_L = 540, trg_delay_time_max_H = 542,
                   trg_trig_type_sel = 544, counter_digital_source = 554, scan_timeout_l = 772,
                   scan_timeout_h = 774, draw_tvn_en = 778, restart_acquire = 780, ddr_deep_sel_h = 784,
                   nor_sample_h = 788, exp_sample_h = 790, nor_insert_h = 792, exp_insert_h = 794,
                   trg_type_code = 800, lf_hf_raduis = 808, read_interp_param = 826, read_interp_en = 828,
                   read_ratio_inv_l = 830, read_ratio_inv_h = 832, read_ratio_l = 834, read_ratio_h = 836,
                   fir_en = 838, enhaned_res_bit = 840, fir_filter_coeff_din = 844,
                   fir_filter_coeff_valid = 846, interp_flag = 850, dvm_aux_pulse = 882,
                   dvm_aux_polarity = 884, dvm_aux_width_l = 886, dvm_aux_width_h = 888, dvm_aux_switch = 890;
inline constexpr R scan_batch_pulse = 1018, read_len_l = 1020, read_len_h = 1022, fine_dc_ch3 = 1028,
                   fine_dc_ch4 = 1030, dvm_over_time_cnt_l = 1036, dvm_over_time_cnt_h = 1038,
                   add_clear = 1276, add_enable = 1278, scan_read_cnt_en = 1388, scan_read_cnt_l = 1392,
                   scan_read_cnt_h = 1394;
// Decoder, serial trigger and search.
inline constexpr R associate_trig = 2560, dcd_read_start_l = 2578, dcd_read_start_h = 2580,
                   dcd_read_length_l = 2582, dcd_read_length_h = 2584, dcd_read_param_l = 2586,
                   dcd_read_param_h = 2588, dcd_read_enable = 2590, decode_type = 2602,
                   bus_beforeSampleL = 2604, bus_beforeSampleH = 2606, bus_afterSampleL = 2608,
                   bus_afterSampleH = 2610, rs232_DataBW = 2612, rs232_CONFIG = 2614, spi_clk_cs = 2616,
                   spi_miso_mosi = 2618, spi_polarity = 2620, spi_mosi_Data = 2622, spi_mosi_Mask = 2654,
                   spi_tbit_wbit = 2686, i2c_addr = 2688, i2c_T_R_A_N = 2690, i2c_data = 2692,
                   i2c_mask = 2698, i2c_sda_clk = 2704, i2c_addr_mask = 2706, can_CONFIG = 2710,
                   can_id = 2712, can_id_mask = 2714, can_id_ex = 2716, can_id_ex_mask = 2718,
                   can_mode = 2722, can_fd_mode = 2724, can_fd_rate_l = 2740, can_fd_id = 2746,
                   can_fd_id_mask = 2748, can_fd_id_exp = 2750, can_fd_id_exp_mask = 2752,
                   can_fd_bytes = 2754, data_1553 = 2756, lin_data = 2764, i2s_data = 2768,
                   mask_1553 = 2772, lin_mask = 2780, i2s_mask = 2784, lin_rate_h = 2796, lin_rate_id = 2798,
                   lin_decode_rate_h = 2818, flexray_rate_h = 2822, flexray_id = 2824,
                   flexray_id_mask = 2826, flexray_head = 2828, flexray_head_2 = 2830, flexray_head_3 = 2832,
                   flexray_head_mask = 2834, flexray_head_mask_2 = 2836, i2s_type = 2838, i2s_clock = 2840,
                   manchester_config = 2854, manchester_head_l = 2866, mil_delaycnt_low = 2930,
                   mil_delaycnt_high = 2932, can_fd_trigger_rate_h = 2952, search_code = 2962,
                   decode_bps1_l = 2970, decode_bps1_h = 2972, decode_bps2_l = 2974, decode_bps2_h = 2976,
                   decode_brs = 2978, decode_del = 2980, decode_brs_del = 2982, decode_1553_cnt2m = 2998,
                   decode_1553_sync = 3000, decode_1553_cnt10m = 3002, decode_1553_sync_3div = 3004,
                   search_type = 3020, search_config = 3022, search_time_max_l = 3024,
                   search_time_max_h = 3026, search_time_min_l = 3028, search_time_min_h = 3030,
                   search_ch_state = 3034, search_edge_num = 3042;
// Read-only status.
inline constexpr R fpga_version_low = 4098, fpga_version_high = 4100, scan_remain_len = 4906,
                   trig_state = 4908, phy_trig_state = 4910, new_acq = 4912, ddr_rfifo_remain = 4914,
                   record_overflow = 4920, ch1_average = 4930, ch2_average = 4932, ch1_max = 4934,
                   record_total_l = 4944, record_total_h = 4946, record_play_l = 4948, record_play_h = 4950,
                   scan_ready = 4968, insert_trg_pos = 4992, ch1_min = 5016, ch3_average = 5132,
                   ch4_average = 5134, dvm_v2_sum1 = 5138, dvm_cnt1 = 5146, dvm_cnt2 = 5148, dvm_sum1 = 5150;

} // namespace hwreg

namespace hwio {

inline FPGA_Ctrl* link() { return FPGA_Ctrl::get_instance(); }
inline void w16(std::uint16_t reg, std::uint32_t v) { link()->write16(reg, static_cast<std::uint16_t>(v)); }
inline void w32(std::uint16_t lo, std::uint16_t hi, std::uint32_t v) { link()->write32(lo, hi, v); }
inline void w48(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint64_t v) { link()->write48(a, b, c, v); }
inline std::uint16_t r16(std::uint16_t reg) { return link()->read16(reg); }

} // namespace hwio
