#include "board/channel/fpga_register_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

struct Row {
    std::uint32_t reg;
    const char* name;
};

// Every named register of the debug traces, row by row, exactly as stored (the five Manchester
// words with their leading blank). Every other number, the pass/fail block at 1424..1458
// among them, has no name.
// clang-format off
const Row kNamed[] = {
    {0, "reg_muti"}, {2, "sys_rst"}, {4, "dac_send_en"}, {6, "dac_send_sel"}, {8, "dac_send_dataL"},
    {10, "dac_send_dataH"}, {12, "Output"}, {14, "ddr_rd_en_start"}, {16, "trg_edge"},
    {18, "trig_force"}, {20, "adc_send_en"}, {22, "adc_send_sel"}, {24, "adc_send_dataL"},
    {26, "adc_send_dataH"}, {28, "vga_send_en"}, {30, "vga_send_sel"}, {32, "vga_send_dataL"},
    {34, "vga_send_dataH"}, {36, "ind_base_en"}, {38, "wave_record_en"}, {40, "record_intervalL"},
    {42, "record_intervalH"}, {44, "trig_rst"}, {46, "ac_trig_en"}, {48, "trig_ch_select"},
    {50, "channel_mode"}, {52, "Soft_cmpCH1"}, {54, "Soft_cmpCH2"}, {56, "slop_cmp_d"},
    {58, "Soft_cmpCH4"}, {60, "gate_widthCH1"}, {62, "gate_widthCH2"}, {64, "opened_ch"},
    {68, "nor_data_flow"}, {70, "nor_gapL"}, {72, "nor_gapH"}, {74, "deep_data_flow"},
    {76, "deep_gapL"}, {78, "deep_gapH"}, {80, "Acq_mod"}, {82, "Acq_mod_after"}, {84, "Acq_LA_Delay"},
    {86, "indp_data_flow"}, {88, "indp_gap0L"}, {90, "indp_gap0H"}, {92, "indp_gap1L"},
    {94, "indp_gap1H"}, {96, "indp_gap2L"}, {98, "indp_gap2H"}, {100, "indp_gap3L"},
    {102, "indp_gap3H"}, {104, "scan_flag"}, {106, "nor_interp_mode"}, {108, "nor_sample"},
    {110, "nor_dpx_start"}, {112, "nor_dpx_end"}, {114, "la_ch_onoff"}, {116, "select_ch"},
    {118, "persis_type"}, {120, "Bright_adj"}, {122, "cymometer_rst"}, {140, "export_wave"},
    {142, "acq_en"}, {152, "nor_ddr_offsetL"}, {154, "nor_ddr_offsetH"}, {156, "exp_ddr_offsetL"},
    {158, "exp_ddr_offsetH"}, {160, "ddr_deep_sel_l"}, {162, "nor_ddr_pos_gapL"},
    {164, "nor_ddr_pos_gapH"}, {166, "ch_order"}, {168, "average_num"}, {170, "data_float_sel"},
    {172, "LZ_HZ_Sel"}, {174, "mso_ddr_pos_gapL"}, {176, "mso_ddr_pos_gapH"},
    {178, "record_play_startL"}, {180, "record_play_startH"}, {182, "record_max_numL"},
    {184, "record_max_numH"}, {186, "record_fast_en"}, {188, "pre_depth"}, {190, "deep_pre_depthL"},
    {192, "deep_pre_depthH"}, {194, "TrgDelayL"}, {196, "TrgDelayH"}, {198, "holdoff_timeL"},
    {200, "holdoff_timeH"}, {206, "vector"}, {208, "invert_en"}, {210, "soft_gnd_en"},
    {212, "soft_gnd_ch1"}, {214, "soft_gnd_ch2"}, {216, "fine_gain_en"}, {218, "fine_dc_ch1"},
    {220, "fine_dc_ch2"}, {222, "fine_gainCh1"}, {224, "fine_gainCh2"}, {226, "fine_gainCh3"},
    {228, "fine_gainCh4"}, {230, "nor_dpx_map_gap_l"}, {232, "nor_dpx_map_gap_h"},
    {234, "nor_insert_remainder"}, {236, "exp_ddr_pos_gapL"}, {238, "exp_ddr_pos_gapH"},
    {240, "exp_interp_mode"}, {242, "exp_sample"}, {244, "exp_insert_remainder"},
    {246, "high_acc_gain_l"}, {248, "high_acc_gain_h"}, {250, "force_trig_timeover"},
    {252, "SquareSel"}, {254, "cymometer_fre_gate"}, {264, "exp_dpx_start"}, {266, "exp_dpx_end"},
    {268, "exp_dpx_map_gap_l"}, {270, "exp_dpx_map_gap_h"}, {272, "exp_en"}, {274, "xy_en"},
    {276, "xy_ch"}, {278, "nor_insert"}, {280, "exp_insert"}, {282, "single"}, {284, "trg_normal"},
    {286, "mso_ddr_offsetL"}, {288, "mso_ddr_offsetH"}, {290, "record_play_endL"},
    {292, "record_play_endH"}, {294, "record_free_run"}, {296, "nor_ddr_offsetT"},
    {298, "exp_ddr_offsetT"}, {300, "deep_pre_depthT"}, {302, "TrgDelayT"}, {304, "mso_ddr_offsetT"},
    {306, "record_play_interval_l"}, {308, "record_play_interval_h"}, {310, "TRG_RECT0_DDR_OFFSET0"},
    {312, "TRG_RECT0_DDR_OFFSET1"}, {314, "TRG_RECT0_DDR_OFFSET2"}, {316, "TRG_RECT1_DDR_OFFSET0"},
    {318, "TRG_RECT1_DDR_OFFSET1"}, {320, "TRG_RECT1_DDR_OFFSET2"}, {322, "TRG_RECT_EN"},
    {324, "TRG_RECT0_XSIZE0"}, {326, "TRG_RECT0_XSIZE1"}, {328, "TRG_RECT0_YMIN"},
    {330, "TRG_RECT0_YMAX"}, {332, "TRG_RECT1_XSIZE0"}, {334, "TRG_RECT1_XSIZE1"},
    {336, "TRG_RECT1_YMIN"}, {338, "TRG_RECT1_YMAX"}, {340, "TRG_RECT0_remainder"},
    {342, "TRG_RECT1_remainder"}, {344, "TRG_RECT_Type"}, {352, "ACQ_CLEAN"},
    {354, "FORCE_ARM_READ_EN"}, {356, "dvm_ch"}, {512, "trg_video_tri_mode"}, {514, "trg_syn_tri_num"},
    {516, "trg_video_mode"}, {518, "trg_pw_func_sel"}, {520, "trg_n_trig_num"}, {522, "trg_trig_a_sel"},
    {524, "trg_trig_b_sel"}, {526, "trg_ch_state_sel_0"}, {528, "trg_ch_state_sel_1"},
    {530, "trg_ch_state_sel_2"}, {532, "trg_ch_state_sel_3"}, {536, "trg_delay_time_min_L"},
    {538, "trg_delay_time_min_H"}, {540, "trg_delay_time_max_L"}, {542, "trg_delay_time_max_H"},
    {544, "trg_trig_type_sel"}, {546, "Soft2_cmpCH1"}, {548, "Soft2_cmpCH2"}, {550, "Soft2_cmpCH3"},
    {552, "Soft2_cmpCH4"}, {772, "scan_timeout_l"}, {774, "scan_timeout_h"}, {776, "ad_data_en"},
    {778, "draw_tvn_en"}, {780, "restart_acquire"}, {784, "ddr_deep_sel_h"}, {808, "lf_hf_raduis"},
    {838, "fir_en"}, {840, "enhaned_res_bit"}, {842, "fir_filter_coeff_en"},
    {844, "fir_filter_coeff_din"}, {846, "fir_filter_coeff_valid"}, {848, "timebase_fine"},
    {1000, "disable_trigger_average"}, {1024, "gate_widthCH3"}, {1026, "gate_widthCH4"},
    {1028, "fine_dc_ch3"}, {1030, "fine_dc_ch4"}, {1032, "soft_gain_en"}, {1034, "soft_gain"},
    {1036, "dvm_over_time_cnt_l"}, {1038, "dvm_over_time_cnt_h"}, {1040, "adc_send_reset"},
    {1042, "calibrate_en"}, {1044, "soft_gnd_ch3"}, {1046, "soft_gnd_ch4"},
    {1056, "zoom_fine_gain_ch1"}, {1058, "zoom_fine_gain_ch2"}, {1060, "zoom_fine_gain_ch3"},
    {1062, "zoom_fine_gain_ch4"}, {1276, "add_clear"}, {1278, "add_enable"}, {1388, "scan_read_cnt_en"},
    {1392, "scan_read_cnt_l"}, {1394, "scan_read_cnt_h"}, {2560, "associate_trig"},
    {2562, "Dcd_Soft1_cmpCH1"}, {2564, "Dcd_Soft1_cmpCH2"}, {2566, "Dcd_Soft1_cmpCH3"},
    {2568, "Dcd_Soft1_cmpCH4"}, {2570, "Dcd_Soft2_cmpCH1"}, {2572, "Dcd_Soft2_cmpCH2"},
    {2574, "Dcd_Soft2_cmpCH3"}, {2576, "Dcd_Soft2_cmpCH4"}, {2602, "decode_type"},
    {2604, "bus_beforeSampleL"}, {2606, "bus_beforeSampleH"}, {2608, "bus_afterSampleL"},
    {2610, "bus_afterSampleH"}, {2612, "rs232_DataBW"}, {2614, "rs232_CONFIG"}, {2616, "spi_clk_cs"},
    {2618, "spi_miso_mosi"}, {2620, "spi_polarity"}, {2622, "spi_mosi_Data"}, {2638, "spi_miso_Data"},
    {2654, "spi_mosi_Mask"}, {2670, "spi_miso_Mask"}, {2686, "spi_tbit_wbit"}, {2688, "i2c_addr"},
    {2690, "i2c_T_R_A_N"}, {2692, "i2c_data"}, {2698, "i2c_mask"}, {2704, "i2c_sda_clk"},
    {2706, "i2c_addr_mask"}, {2710, "can_CONFIG"}, {2712, "can_id"}, {2714, "can_id_mask"},
    {2716, "can_id_ex"}, {2718, "can_id_ex_mask"}, {2740, "can_fd_rate_l"},
    {2744, "can_fd_decode_fd_rate_l"}, {2746, "can_fd_id"}, {2748, "can_fd_id_mask"},
    {2750, "can_fd_id_exp"}, {2752, "can_fd_id_exp_mask"}, {2754, "can_fd_bytes"}, {2756, "1553_data"},
    {2768, "i2s_data"}, {2772, "1553_data_mask"}, {2784, "i2s_mask"}, {2794, "lin_rate_l"},
    {2796, "lin_rate_h"}, {2798, "lin_rate_id"}, {2816, "lin_decode_rate_l"},
    {2818, "lin_decode_rate_h"}, {2820, "flexray_rate_l"}, {2822, "flexray_rate_h"},
    {2824, "flexray_id"}, {2826, "flexray_id_mask"}, {2828, "flexray_head"}, {2830, "flexray_head_2"},
    {2832, "flexray_head_3"}, {2834, "flexray_head_mask"}, {2836, "flexray_head_mask_2"},
    {2838, "i2s_type"}, {2840, "i2s_clock"}, {2842, "1553_time_max"}, {2844, "1553_time_min"},
    {2846, "1553_address"}, {2848, "1553_sub_addr"}, {2850, "1553_status"}, {2852, "1553_status_mask"},
    {2854, " manchester_config"}, {2856, " manchester_start_sync"}, {2858, " manchester_title_mid_1"},
    {2860, " manchester_data_len_mid_2"}, {2862, " manchester_byte_len_mid_3"},
    {2864, "manchester_ender_space_conditi"}, {2866, "manchester_head_l"}, {2868, "manchester_head_h"},
    {2870, "manchester_head_mask_l"}, {2872, "manchester_head_mask_h"}, {2874, "manchester_data_l"},
    {2876, "manchester_data_h"}, {2878, "manchester_data_mask_l"}, {2880, "manchester_data_mask_h"},
    {2882, "manchester_end_l"}, {2884, "manchester_end_h"}, {2886, "manchester_end_mask_l"},
    {2888, "manchester_end_mask_h"}, {2890, "sent_pause"}, {2892, "sent_state_data"},
    {2894, "sent_state_mask"}, {2896, "sent_data"}, {2898, "sent_data_mask"}, {2900, "sent_data_disp"},
    {2902, "sent_slow_trig_mode"}, {2904, "sent_slow_id"}, {2906, "sent_slow_lid"},
    {2908, "sent_slow_ldata"}, {2910, "sent_slow_id_mask"}, {2912, "sent_slow_lid_mask"},
    {2914, "sent_slow_ldata_mask"}, {2916, "i2s_data_kind"}, {2918, "1553_max_response_time"},
    {2920, "1553_min_response_time"}, {2930, "1553_mil_delaycnt_low"}, {2932, "1553_mil_delaycnt_high"},
    {2934, "429_mode"}, {2936, "429_label"}, {2938, "429_data"}, {2940, "429_data_mask"},
    {2942, "429_label_cmp"}, {2950, "can_fd_trigger_brs_del_h"}, {2952, "can_fd_trigger_rate_h"},
    {2954, "can_fd_decode_fd_rate_h"}, {2956, "can_fd_trigger_rate_brs"},
    {2958, "can_fd_trigger_rate_del"}, {2962, "decode_232"}, {2964, "decode_spi_cs"},
    {2966, "decode_spi_sel"}, {2968, "decode_spi_pol"}, {2970, "decode_can_fd_bps1_l"},
    {2972, "decode_can_fd_bps1_h"}, {2974, "decode_can_fd_bps2_l"}, {2976, "decode_can_fd_bps2_h"},
    {2978, "decode_can_fd_brs"}, {2980, "decode_can_fd_del"}, {2982, "decode_can_fd_brs_del"},
    {2984, "decode_can_fd_type"}, {2986, "decode_lin"}, {2988, "decode_flexray"}, {2990, "decode_i2s"},
    {2992, "decode_tdm"}, {2994, "decode_tdm_bit"}, {2996, "decode_1553_kind"},
    {2998, "decode_1553_cnt2m"}, {3000, "decode_1553_sync"}, {3002, "decode_1553_cnt10m"},
    {3004, "decode_1553_sync_3div"}, {3006, "decode_man_mode"}, {3008, "decode_man_mid1"},
    {3010, "decode_man_mid2"}, {3012, "decode_man_byte"}, {3014, "decode_man_end"},
    {3016, "decode_sent"}, {3018, "search_seg_cnt_l"}, {3020, "search_type"}, {3022, "search_config"},
    {3024, "search_time_max_l"}, {3026, "search_time_max_h"}, {3028, "search_time_min_l"},
    {3030, "search_time_min_h"}, {3032, "search_seg_cnt_h"}, {3034, "search_ch_state"},
    {3042, "search_edge_num"}, {4102, "busy_flag"}, {4872, "FIFO_FULL"}, {4874, "cymometer1_n_l"},
    {4876, "cymometer1_n_h"}, {4878, "cymometer1_t_l"}, {4880, "cymometer1_t_h"},
    {4882, "cymometer2_n_l"}, {4884, "cymometer2_n_h"}, {4886, "cymometer2_t_l"},
    {4888, "cymometer2_t_h"}, {4890, "cymometer3_n_l"}, {4892, "cymometer3_n_h"},
    {4894, "cymometer3_t_l"}, {4896, "cymometer3_t_h"}, {4898, "cymometer4_n_l"},
    {4900, "cymometer4_n_h"}, {4902, "cymometer4_t_l"}, {4904, "cymometer4_t_h"},
    {4906, "scan_remain_len"}, {4908, "trig_state"}, {4910, "phy_trig_state"}, {4912, "new_acq"},
    {4914, "ddr_rfifo_remain"}, {4920, "record_overflow"}, {4922, "cymometerLA_n_l"},
    {4924, "cymometerLA_n_h"}, {4926, "cymometerLA_t_l"}, {4928, "cymometerLA_t_h"},
    {4930, "ch1_average"}, {4932, "ch2_average"}, {4934, "ch1_max"}, {4936, "ch2_max"},
    {4938, "ch3_max"}, {4940, "ch4_max"}, {4944, "record_total_l"}, {4946, "record_total_h"},
    {4948, "record_play_l"}, {4950, "record_play_h"}, {4960, "cymometerExt_n_l"},
    {4962, "cymometerExt_n_h"}, {4964, "cymometerExt_t_l"}, {4966, "cymometerExt_t_h"},
    {4968, "scan_ready"}, {4992, "insert_trg_pos"}, {5016, "ch1_min"}, {5018, "ch2_min"},
    {5020, "ch3_min"}, {5022, "ch4_min"}, {5132, "ch3_average"}, {5134, "ch4_average"},
    {5136, "fpga_tmepratrue"}, {5138, "dvm_v2_sum1"}, {5140, "dvm_v2_sum2"}, {5142, "dvm_v2_sum3"},
    {5144, "dvm_v2_sum4"}, {5146, "dvm_cnt1"}, {5148, "dvm_cnt2"}, {5150, "dvm_sum1"},
    {5152, "dvm_sum2"}, {5154, "dvm_sum3"}, {5156, "dvm_sum4"}, {5376, "add_ch1_value"},
    {5382, "add_ch2_value"}, {5388, "add_ch3_value"}, {5634, "add_ch4_value"},
};
// clang-format on

TEST(FpgaRegisterNames, ExactlyTheNamedRowsAndNoOthers) {
    std::map<std::uint32_t, std::string> expected;
    for (const Row& r : kNamed)
        EXPECT_TRUE(expected.emplace(r.reg, r.name).second) << r.reg;
    EXPECT_EQ(expected.size(), 429u);
    for (std::uint32_t r = 0; r <= 0xFFFF; ++r) {
        const char* n = fpga_register_names[r];
        ASSERT_NE(n, nullptr) << r;
        const auto it = expected.find(r);
        EXPECT_EQ(n, it == expected.end() ? std::string() : it->second) << "register " << r;
    }
}

TEST(FpgaRegisterNames, NumbersOutsideTheMapAreUnnamed) {
    for (std::uint32_t reg : {57u, 788u, 1442u, 5636u, 0xFFFFu, 0x10000u})
        EXPECT_STREQ(fpga_register_names[reg], "") << reg;
}

} // namespace
