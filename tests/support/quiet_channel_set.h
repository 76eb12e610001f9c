#pragma once
// A front end for tests that asks nothing of a board: every setting is taken, every ADC step
// does nothing, and the set reports a 12-bit converter at no sample rate. A test derives from
// it and answers the few calls it watches.
#include "board/api/ChannelSet.h"

#include <cstdint>

struct QuietChannelSet : ChannelSet {
    std::uint64_t get_sample_rate_by_mask(unsigned) override { return 0; }
    int update() override { return 1; }
    void init_reference_dacs() override {}
    int set_input_impedance(int, int) override { return 1; }
    int set_invert(int, int) override { return 1; }
    int set_coupling(int, int) override { return 1; }
    int set_pre_damping(int, int) override { return 1; }
    int set_pre_offset(int, float) override { return 1; }
    float get_pre_offset_resolution(int) override { return 1; }
    int set_gain(int, const CHANNEL_HW_INFO*) override { return 1; }
    int set_post_offset(int, float) override { return 1; }
    void init_channels() override {}
    std::uint64_t get_sample_rate(ChannelStates) override { return 0; }
    int get_adc_bits() override { return 12; }
    int adc_gain_preset(int, const CHANNEL_HW_INFO*) override { return 0; }
    unsigned adc_calibration_gain(int, const CHANNEL_HW_INFO*, const float*) override { return 0; }
    unsigned adc_calibration_offset(int, const CHANNEL_HW_INFO*, const float*) override { return 0; }
    int adc_phase_adjust(int, const CHANNEL_HW_INFO*, float*) override { return 0; }
    int adc_clean_phase(int, const CHANNEL_HW_INFO*) override { return 0; }
    int adc_step_fullscale(int, int, const float*) override { return 0; }
    int adc_set_gain(int, int) override { return 0; }
    int adc_preset(int, int) override { return 0; }
    int adc_set_phase(int, int) override { return 0; }
    int adc_get_gain(int) override { return 0; }
    int adc_reserved_a() override { return 0; }
    int adc_reserved_b() override { return 0; }
    int set_vertical_offset(int, const CHANNEL_HW_INFO*, float, float) override { return 1; }
    int ensure_adc() override { return 1; }
};
