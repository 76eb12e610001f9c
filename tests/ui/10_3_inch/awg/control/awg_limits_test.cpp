// The limit controllers: each setting clamped into the range the channel's other settings
// leave, the dependent settings kept consistent, the prompts where a clamp is shown.
#include "tests/ui/10_3_inch/awg/control/awg_control_rig.h"

#include <gtest/gtest.h>

using namespace awg_control_test;

namespace {

class AwgLimits : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    kel_awg_set_contr& c = contr();
    const awg_channel_cells& g1 = cells(0);
};

bool limit_shown() {
    for (const std::string& t : prompts())
        if (t == text_of("MSG_WARNING_LIMIT"))
            return true;
    return false;
}

TEST_F(AwgLimits, FrequencyDutyAndEdgesFollowTheWaveAndTheFrequency) {
    c.set_base_wave(AWG_CH_1, AWG_WAVE_SQUARE, false);
    prompts();
    c.set_frequency(AWG_CH_1, false, 20e6);
    EXPECT_DOUBLE_EQ(g1.frequency->get(), 15e6);
    EXPECT_TRUE(limit_shown());

    c.set_frequency(AWG_CH_1, false, 1e6);
    prompts();
    c.set_duty(AWG_CH_1, false, 1);
    EXPECT_DOUBLE_EQ(g1.duty->get(), 2);
    EXPECT_TRUE(limit_shown());
    c.set_frequency(AWG_CH_1, false, 10e6);
    EXPECT_DOUBLE_EQ(c.duty_contr().get_current_min_value(0), 20);
    EXPECT_DOUBLE_EQ(c.duty_contr().get_current_max_value(0), 80);

    c.set_frequency(AWG_CH_1, false, 1000);
    c.set_duty(AWG_CH_1, false, 50);
    EXPECT_DOUBLE_EQ(c.rise_contr().get_current_max_value(0), 0.000399993);
    prompts();
    c.set_rise_time(AWG_CH_1, false, 0.5);
    EXPECT_DOUBLE_EQ(g1.rise_time->get(), 0.000399993);
    EXPECT_TRUE(limit_shown());
    c.set_rise_time(AWG_CH_1, false, 1e-6);
    EXPECT_FALSE(limit_shown()) << "a value inside the range is taken silently";
}

TEST_F(AwgLimits, LevelsAgainstTheLoad) {
    c.set_load(AWG_CH_1, 50, false);
    EXPECT_NEAR(c.amp_contr().get_current_min_value(0), 0.01, 1e-7);
    EXPECT_NEAR(c.amp_contr().get_current_max_value(0), 3.0, 1e-7);
    c.set_amplitude(AWG_CH_1, false, 2.9);
    prompts();
    c.set_offset(AWG_CH_1, false, 1.0);
    EXPECT_NEAR(g1.offset->get(), 1.0, 1e-9);
    EXPECT_NEAR(g1.amplitude->get(), 2.0, 1e-6) << "the amplitude gives way to the offset";
    EXPECT_FALSE(limit_shown());

    c.set_offset(AWG_CH_1, false, 0.5);
    c.set_amplitude(AWG_CH_1, false, 2.0);
    EXPECT_NEAR(g1.amplitude->get(), 2.0, 1e-9);
    EXPECT_NEAR(g1.offset->get(), 0.25, 1e-6) << "the offset gives way to the amplitude";
}

TEST_F(AwgLimits, LoadChangesKeepTheOpenOutput) {
    c.set_amplitude(AWG_CH_1, false, 1.0);
    c.set_offset(AWG_CH_1, false, 0.2);
    c.set_load(AWG_CH_1, 50, false);
    EXPECT_NEAR(g1.amplitude->get(), 0.5, 1e-9);
    EXPECT_NEAR(g1.offset->get(), 0.1, 1e-9);
    EXPECT_EQ(g1.impedance->get(), 50u);

    c.set_amp_unit(AWG_CH_1, AWG_UNIT_DBM, false);
    c.set_load(AWG_CH_1, 75, false);
    EXPECT_NEAR(g1.amplitude->get(), 0.5, 1e-9) << "dBm counts 50 ohms for both loads";
    EXPECT_NEAR(g1.offset->get(), 0.1, 1e-9);

    prompts();
    c.set_load(AWG_CH_1, 10, false);
    EXPECT_EQ(g1.impedance->get(), 50u);
    EXPECT_TRUE(limit_shown());
}

TEST_F(AwgLimits, HighAndLowLevelsMoveOneEdge) {
    c.set_amplitude(AWG_CH_1, false, 1.0);
    c.set_offset(AWG_CH_1, false, 0.0);
    c.set_high_level(AWG_CH_1, false, 1.0);
    EXPECT_NEAR(g1.amplitude->get(), 1.5, 1e-9);
    EXPECT_NEAR(g1.offset->get(), 0.25, 1e-9);
    EXPECT_NEAR(c.get_low_level(AWG_CH_1), -0.5, 1e-9);

    c.set_amplitude(AWG_CH_1, false, 2.0);
    c.set_offset(AWG_CH_1, false, 0.0);
    c.set_high_level(AWG_CH_1, false, 3.0);
    EXPECT_NEAR(g1.amplitude->get(), 4.0, 1e-9);
    EXPECT_NEAR(g1.offset->get(), 1.0, 1e-9);

    c.set_low_level(AWG_CH_1, false, 5.0);  // above the high level
    EXPECT_NEAR(c.get_high_level(AWG_CH_1), 3.0, 1e-9);
    EXPECT_NEAR(g1.amplitude->get(), 0.02, 1e-6) << "the low level stops 20 mV under the high";
}

TEST_F(AwgLimits, WavesAllowedPerWorkMode) {
    c.set_base_wave(AWG_CH_1, AWG_WAVE_PULSE, false);
    prompts();
    c.set_work_mode(AWG_CH_1, AWG_MODE_AM, false);
    EXPECT_EQ(g1.base_wave->get(), AWG_WAVE_SINE);
    EXPECT_EQ(prompts(), std::vector<std::string>{text_of("MSG_WARNING_BASE_WAVE_INVALID")});

    c.set_work_mode(AWG_CH_1, AWG_MODE_FM, false);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_SQUARE, false);
    prompts();
    c.set_base_wave(AWG_CH_1, AWG_WAVE_NOISE, false);
    EXPECT_EQ(g1.base_wave->get(), AWG_WAVE_SQUARE) << "noise is refused in FM";
    EXPECT_EQ(prompts(), std::vector<std::string>{text_of("MSG_ERROR_BASE_WAVE")});

    c.set_work_mode(AWG_CH_1, AWG_MODE_CONTINUOUS, false);
    c.set_base_wave(AWG_CH_1, AWG_WAVE_NOISE, false);
    EXPECT_EQ(g1.base_wave->get(), AWG_WAVE_NOISE);
}

TEST_F(AwgLimits, SweepStartStaysAtOrBelowTheStop) {
    prompts();
    c.set_sweep_start_stop_freq(AWG_CH_1, 0, false, 5000);  // stop is 2 kHz
    EXPECT_DOUBLE_EQ(g1.sweep_start->get(), 2000);
    EXPECT_TRUE(limit_shown());
    c.set_sweep_start_stop_freq(AWG_CH_1, 1, false, 1000);
    EXPECT_DOUBLE_EQ(g1.sweep_stop->get(), 2000) << "the stop stays at or above the start";
    c.set_sweep_time(AWG_CH_1, false, 0);
    EXPECT_DOUBLE_EQ(g1.sweep_time->get(), 0.001);
}

} // namespace
