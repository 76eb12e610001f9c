#include "tests/core/hardware/hw_test_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using osc::sim::RegWrite;

struct OpCase {
    const char* name;
    std::function<void(hw_interface&, FixedCore&)> op;
    Writes writes;
};

void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

class RegisterOps : public ::testing::TestWithParam<OpCase> {};

TEST_P(RegisterOps, WritesExactlyTheseRegisters) {
    HwRig& rig = hw_rig();
    ASSERT_TRUE(rig.attached);
    ScopedCore sc;
    rig.fpga.clear_logs();
    GetParam().op(*rig.hw, sc.core);
    EXPECT_EQ(rig.fpga.write_log(), GetParam().writes);
}

const std::uint8_t kA5 = 0xA5;
const std::uint8_t kOne = 0x01;

INSTANTIATE_TEST_SUITE_P(
    Acquisition, RegisterOps,
    ::testing::Values(
        OpCase{"flow_step0", [](hw_interface& h, FixedCore&) { h.set_flow_mode(74, 0); }, {{74, 1}}},
        OpCase{"flow_step26", [](hw_interface& h, FixedCore&) { h.set_flow_mode(74, 26); }, {{74, 1}}},
        OpCase{"flow_step16", [](hw_interface& h, FixedCore&) { h.set_flow_mode(68, 16); }, {{68, 64}}},
        OpCase{"flow_step25", [](hw_interface& h, FixedCore&) { h.set_flow_mode(68, 25); }, {{68, 256}}},
        OpCase{"acc_gain_factor0", [](hw_interface& h, FixedCore&) { h.set_high_acc_gain(0); },
               {{246, 0xFFFF}, {248, 0xFFFF}}},
        OpCase{"acc_gain_factor1", [](hw_interface& h, FixedCore&) { h.set_high_acc_gain(1); },
               {{246, 0xFFFF}, {248, 0xFFFF}}},
        OpCase{"deep_sample_24_at_2G5",
               [](hw_interface& h, FixedCore&) { h.set_acquire_sample(0, 2500000000LL, 24, 0); },
               {{246, 0x1120}, {248, 0x1111}, {74, 16}, {76, 3}, {78, 0}, {80, 0}, {82, 1}}},
        OpCase{"fifo_sample_32_at_2G5",
               [](hw_interface& h, FixedCore&) { h.set_acquire_fifo_sample(0, 2500000000LL, 32, 0); },
               {{68, 64}, {70, 2}, {72, 0}}},
        OpCase{"acq_mod_peak", [](hw_interface& h, FixedCore& c) { c.mode = 1; h.set_acq_mod(1); },
               {{80, 4}, {82, 1}}},
        OpCase{"acq_mod_average_stopped", [](hw_interface& h, FixedCore& c) { c.mode = 3; h.set_acq_mod(0); },
               {{80, 0}, {82, 1}}},
        OpCase{"acq_mod_average_running",
               [](hw_interface& h, FixedCore& c) { c.mode = 3; c.status = 1; h.set_acq_mod(0); },
               {{80, 2}, {82, 1}}},
        OpCase{"ddr_depth_high_word_at_784", [](hw_interface& h, FixedCore&) { h.set_ddr_depth(0x12345); },
               {{160, 0x2345}, {784, 1}}},
        OpCase{"scan_timeout_times_10", [](hw_interface& h, FixedCore&) { h.set_scan_timeout(7000); },
               {{772, 70000 & 0xFFFF}, {774, 1}}},
        OpCase{"fir_count0_still_pulses", [](hw_interface& h, FixedCore&) {
                   const std::uint16_t c[1] = {9};
                   h.load_fir_coefficients(c, 0);
               },
               {{846, 1}, {846, 0}}},
        OpCase{"fir_null_writes_nothing", [](hw_interface& h, FixedCore&) { h.load_fir_coefficients(nullptr, 3); },
               {}},
        OpCase{"acq_en_inverted", [](hw_interface& h, FixedCore&) { h.set_acq_en(0x101); }, {{142, 0}}},
        OpCase{"system_reset", [](hw_interface& h, FixedCore&) { h.set_system_reset(3); }, {{2, 15}}},
        OpCase{"draw_pulse", [](hw_interface& h, FixedCore&) { h.draw_tvn_en(); }, {{778, 1}, {778, 0}}},
        OpCase{"float_sel_pulse", [](hw_interface& h, FixedCore&) { h.pulse_data_float_sel(); },
               {{170, 0x1010}, {170, 0}, {778, 1}, {778, 0}}},
        OpCase{"enhanced_bits_sign_extended", [](hw_interface& h, FixedCore&) { h.set_enhanced_res_bit(-2); },
               {{840, 0xFFFE}}}));

INSTANTIATE_TEST_SUITE_P(
    Drawing, RegisterOps,
    ::testing::Values(
        OpCase{"start_end_adjacent", [](hw_interface& h, FixedCore&) { h.set_normal_dpx_start_end(10, 11); },
               {{110, 10}, {112, 11}}},
        OpCase{"start_end_two_apart", [](hw_interface& h, FixedCore&) { h.set_normal_dpx_start_end(10, 12); },
               {{110, 10}, {112, 10}}},
        OpCase{"exp_start_end_empty", [](hw_interface& h, FixedCore&) { h.set_exp_dpx_start_end(1000, 1000); },
               {{264, 1000}, {266, 1000}}},
        OpCase{"normal_table_sample", [](hw_interface& h, FixedCore&) {
                   hw_interface::get_normal_layout_ops().set_sample(0x00028000);
               },
               {{108, 0x8000}, {788, 2}}},
        OpCase{"exp_table_insert_and_offset", [](hw_interface& h, FixedCore&) {
                   hw_interface::get_exp_layout_ops().set_insert(0x00030001);
                   hw_interface::get_exp_layout_ops().set_ddr_offset(0x000500040003ULL);
               },
               {{280, 1}, {794, 3}, {156, 3}, {158, 4}, {298, 5}}},
        OpCase{"zoom_gain_saturates", [](hw_interface& h, FixedCore&) { h.set_zoom_fine_gain(2, 70000); },
               {{1060, 0xFFFF}}},
        OpCase{"fine_offset_ch0_and_ch5_share", [](hw_interface& h, FixedCore&) {
                   h.set_draw_dpx_fine_offset(0, 0x12345678);
                   h.set_draw_dpx_fine_offset(5, 0x12345678);
               },
               {{256, 0x5678}, {258, 0x1234}, {256, 0x5678}, {258, 0x1234}}},
        OpCase{"fine_dc_four_channels", [](hw_interface& h, FixedCore&) { h.set_fine_dc(0x0004000300020001ULL); },
               {{218, 1}, {220, 2}, {1028, 3}, {1030, 4}}},
        OpCase{"fine_gain_ch3", [](hw_interface& h, FixedCore&) { h.set_draw_dpx_fine_gain(3, 300); }, {{228, 300}}}));

INSTANTIATE_TEST_SUITE_P(
    Trigger, RegisterOps,
    ::testing::Values(
        OpCase{"source_21", [](hw_interface& h, FixedCore&) { h.set_trigger_channel(21); }, {{48, 33}}},
        OpCase{"source_5", [](hw_interface& h, FixedCore&) { h.set_trigger_channel(5); }, {{48, 5}}},
        OpCase{"coupling_3", [](hw_interface& h, FixedCore&) { h.set_ac_trig_en(0, 3); }, {{46, 0x4444}}},
        OpCase{"coupling_0", [](hw_interface& h, FixedCore&) { h.set_ac_trig_en(0, 0); }, {{46, 0}}},
        OpCase{"coupling_past_16", [](hw_interface& h, FixedCore&) { h.set_ac_trig_en(0, 200); }, {{46, 0}}},
        OpCase{"level_first_ch2", [](hw_interface& h, FixedCore&) { h.set_soft_compare(2, 0x12345, 0); },
               {{56, 0x2345}}},
        OpCase{"level_second_ch2", [](hw_interface& h, FixedCore&) { h.set_soft_compare(2, 7, 1); }, {{550, 7}}},
        OpCase{"rect_ymin_zone1_high", [](hw_interface& h, FixedCore&) { h.set_trg_rect_ymin(1, 5000); },
               {{336, 4048}}},
        OpCase{"rect_ymin_zone0_low", [](hw_interface& h, FixedCore&) { h.set_trg_rect_ymin(0, 10); }, {{328, 48}}},
        OpCase{"play_range_ordered", [](hw_interface& h, FixedCore&) { h.set_record_play_range(900, 100); },
               {{178, 100}, {180, 0}, {290, 900}, {292, 0}}},
        OpCase{"pattern_a5_no_mask", [](hw_interface& h, FixedCore&) {
                   h.set_trigger_data_mask_config(2756, 2772, &kA5, nullptr, 8, 16, false, false, 0);
               },
               {{2756, 0xA5FF}}},
        OpCase{"pattern_a5_inverted", [](hw_interface& h, FixedCore&) {
                   h.set_trigger_data_mask_config(2756, 2772, &kA5, nullptr, 8, 16, true, false, 0);
               },
               {{2756, 0x5A00}}},
        OpCase{"pattern_grouped_reverses_byte", [](hw_interface& h, FixedCore&) {
                   h.set_mil1553_data_pattern(&kOne, &kOne, 8, 16, false, true, 8);
               },
               {{2756, 0x80FF}, {2772, 0x80FF}}},
        OpCase{"pattern_longer_than_field_refused", [](hw_interface& h, FixedCore&) {
                   const std::uint8_t p[4] = {};
                   EXPECT_FALSE(h.set_i2c_data_pattern(p, p, 20, 16));
               },
               {}},
        OpCase{"pattern_field_past_1024_refused", [](hw_interface& h, FixedCore&) {
                   const std::uint8_t p[4] = {};
                   EXPECT_FALSE(h.set_i2c_data_pattern(p, p, 8, 1040));
               },
               {}},
        OpCase{"in_place_past_1024_refused", [](hw_interface& h, FixedCore&) {
                   const std::uint8_t p[4] = {};
                   EXPECT_FALSE(h.set_can_data_pattern(p, p, 8, 1040));
               },
               {}},
        OpCase{"in_place_lin_pattern", [](hw_interface& h, FixedCore&) {
                   const std::uint8_t p[8] = {0xFE, 0x00, 0, 0, 0, 0, 0, 0x7F};
                   h.set_lin_data_pattern(p, nullptr, 64);
               },
               {{2764, 0x00FE}, {2766, 0}, {2768, 0}, {2770, 0x7F00}}},
        OpCase{"totalizer_clear_bad_source", [](hw_interface& h, FixedCore&) { h.clear_totalizer(25); }, {}},
        OpCase{"totalizer_clear_ext", [](hw_interface& h, FixedCore&) { h.clear_totalizer(21); },
               {{1276, 32}, {1276, 0}}},
        OpCase{"counter_analog_source_no_select", [](hw_interface& h, FixedCore&) { h.set_counter_digital_source(3); },
               {}},
        OpCase{"counter_digital_source", [](hw_interface& h, FixedCore&) { h.set_counter_digital_source(5); },
               {{554, 1}}},
        OpCase{"decode_i2c_writes_nothing", [](hw_interface& h, FixedCore& c) {
                   c.current_st = 1000;
                   c.buses[0].type = 1;
                   h.set_decode_config_after_sample(0, 1, 0);
               },
               {}},
        OpCase{"decode_no_sample_time", [](hw_interface& h, FixedCore& c) {
                   c.sources[0].SampleTime = 0;
                   c.buses[0].type = 0;
                   c.buses[0].baud_rate = 9600;
                   h.set_decode_config_after_sample(0, 0, 0);
               },
               {}},
        OpCase{"decode_uart_1GSa", [](hw_interface& h, FixedCore& c) {
                   c.sources[1].SampleTime = 1000;  // 1 GSa/s
                   c.buses[0].type = 0;
                   c.buses[0].baud_rate = 115200;
                   h.set_decode_config_after_sample(1, 0, 0);
               },
               // 1e9 x 1024 / 115200 = 8888888
               {{2608, 8888888 & 0xFFFF}, {2610, 8888888 >> 16}}},
        OpCase{"dvm_pulse_width", [](hw_interface& h, FixedCore&) { h.set_dvm_aux_pulse_width(0.001); },
               {{886, 156250 & 0xFFFF}, {888, 156250 >> 16}}}));

struct SplitCase {
    std::int64_t rate;
    int factor;
    std::uint16_t step;
    int rest;
};

TEST(SplitSampleFactor, StepAndRest) {
    const SplitCase cases[] = {
        {2500000000LL, 32, 16, 2}, {2500000000LL, 24, 8, 3}, {2500000000LL, 6, 2, 3},
        {2500000000LL, 7, 1, 7},   {100000000LL, 0, 0, 1},   {2500000000LL, 16, 16, 1},
        {312500000LL, 12, 2, 6},
    };
    for (const SplitCase& c : cases) {
        int f = c.factor;
        EXPECT_EQ(hw_interface::split_sample_factor(0, c.rate, &f), c.step) << c.rate << " " << c.factor;
        EXPECT_EQ(f, c.rest) << c.rate << " " << c.factor;
    }
}

TEST(SchmittGate, WritesOnChangeAndTheFirstWidthEvenWhenZero) {
    HwRig& rig = hw_rig();
    hw_interface::reset_gate_cache();
    rig.fpga.clear_logs();
    rig.hw->set_schmitt_gate(0, 0);   // a first width of 0 must reach the FPGA
    rig.hw->set_schmitt_gate(1, 40);
    rig.hw->set_schmitt_gate(1, 40);  // unchanged: nothing
    rig.hw->set_schmitt_gate(4, 40);  // no such channel
    rig.hw->set_schmitt_gate(-1, 40);
    rig.hw->set_schmitt_gate(3, 41);
    EXPECT_EQ(rig.fpga.write_log(), (Writes{{60, 0}, {62, 50}, {1026, 51}}));
}

TEST(StatusReads, ValuesAndRegistersRead) {
    HwRig& rig = hw_rig();
    hw_interface& h = *rig.hw;
    EXPECT_EQ(h.get_fpga_version(), 1020304u);

    rig.fpga.poke(4912, 0x0100);
    EXPECT_EQ(h.get_new_acq(0), 255);
    EXPECT_EQ(h.get_new_acq(1), 0);

    rig.fpga.poke(4940, 0xF123);
    rig.fpga.clear_logs();
    EXPECT_EQ(h.get_channel_max(3), 0x123);
    EXPECT_EQ(h.get_channel_max(4), 2048);
    EXPECT_EQ(rig.fpga.frame_log().size(), 1u);  // channel 4 reads nothing

    rig.fpga.poke(5134, 0x0AAA);
    rig.fpga.poke(5022, 0x0111);
    std::uint16_t avg = 0, mn = 0;
    EXPECT_EQ(h.read_channel_levels(3, &avg, &mn, nullptr), 0x111);
    EXPECT_EQ(avg, 0xAAA);
    EXPECT_EQ(h.read_channel_levels(7, &avg, &mn, nullptr), 7);
    EXPECT_EQ(h.read_channel_levels(2, nullptr, nullptr, nullptr), 2);

    std::uint16_t ev = 1, ref = 1;
    EXPECT_FALSE(h.get_counter_registers(23, &ev, &ref));
    EXPECT_EQ(ev, 0);
    EXPECT_EQ(ref, 0);
    EXPECT_TRUE(h.get_counter_registers(2, &ev, &ref));
    EXPECT_EQ(ev, 4890);
    EXPECT_EQ(ref, 4894);
}

TEST(StatusReads, TotalizerReadsItsSixRegistersOneByOne) {
    HwRig& rig = hw_rig();
    for (std::uint16_t r = 5376; r <= 5381; ++r)
        rig.fpga.poke(r, static_cast<std::uint16_t>(0x1000 * (r - 5375)));
    rig.fpga.clear_logs();
    EXPECT_EQ(rig.hw->read_totalizer(0), 0x500030001000ULL);
    std::vector<std::uint16_t> read;
    for (const auto& f : rig.fpga.frame_log())
        read.push_back(static_cast<std::uint16_t>(f.tx[0] | (f.tx[1] << 8)));
    EXPECT_EQ(read, (std::vector<std::uint16_t>{5376, 5377, 5378, 5379, 5380, 5381}));
    rig.fpga.clear_logs();
    EXPECT_EQ(rig.hw->read_totalizer(22), 0u);
    EXPECT_TRUE(rig.fpga.frame_log().empty());
}

TEST(StatusReads, VoltmeterSumsHighWordFirst) {
    HwRig& rig = hw_rig();
    for (int k = 0; k < 4; ++k)
        rig.fpga.poke(static_cast<std::uint16_t>(5150 + 2 * k), static_cast<std::uint16_t>(k + 1));
    rig.fpga.clear_logs();
    EXPECT_EQ(rig.hw->read_dvm_sum(), 0x0004000300020001ULL);
    const auto frames = rig.fpga.frame_log();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].tx[0] | (frames[0].tx[1] << 8), 5156);
}

} // namespace
