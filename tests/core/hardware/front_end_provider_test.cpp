// The register operations' front-end answers: the process's channel set is asked for the rate
// of the analog channels that hold data and for its relay update; before one is registered the
// answers are those of no front end.
#include "board/api/ChannelSet.h"
#include "core/hardware/FrontEndCoreProvider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A channel set that keeps the masks it was asked the rate of and counts its updates.
struct AskedSet : ChannelSet {
    std::vector<unsigned> masks;
    int updates = 0;

    std::uint64_t get_sample_rate_by_mask(unsigned mask) override {
        masks.push_back(mask);
        return 625000000u;
    }
    int update() override { return ++updates; }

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

// The registration lasts for the process: the one test sees the provider before and after it.
TEST(FrontEndCoreProvider, AsksTheRegisteredChannelSetForTheChannelsWithData) {
    struct Provider : FrontEndCoreProvider {
        bool is_data_valid(int ch) override { return ch == 0 || ch == 3; }
    } provider;
    ASSERT_EQ(get_channel_set(), nullptr);
    EXPECT_EQ(provider.front_end_sample_rate(), 0);
    provider.front_end_update();  // no front end: nothing to update, nothing breaks

    static AskedSet set;  // registered for the process
    ASSERT_EQ(channel_set_instantiate(&set), 1);
    EXPECT_EQ(provider.front_end_sample_rate(), 625e6);
    EXPECT_EQ(set.masks, std::vector<unsigned>{0x9u});
    provider.front_end_update();
    EXPECT_EQ(set.updates, 1);
}

} // namespace
