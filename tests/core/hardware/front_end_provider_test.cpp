// The register operations' front-end answers: the process's channel set is asked for the rate
// of the analog channels that hold data and for its relay update; before one is registered the
// answers are those of no front end.
#include "core/hardware/FrontEndCoreProvider.h"
#include "tests/support/quiet_channel_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A channel set that keeps the masks it was asked the rate of and counts its updates.
struct AskedSet : QuietChannelSet {
    std::vector<unsigned> masks;
    int updates = 0;

    std::uint64_t get_sample_rate_by_mask(unsigned mask) override {
        masks.push_back(mask);
        return 625000000u;
    }
    int update() override { return ++updates; }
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
