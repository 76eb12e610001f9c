#include "tests/meas_lib/meas_fixture.h"

#include <cstring>

using MeasDataModel = MeasFixture;

TEST_F(MeasDataModel, SourceAtChannelCountIsRefusedEverywhere) {
    const uint8_t bad = kSources;
    std::vector<float> data(100, 2000.0f);
    meas_source_info in{};
    in.data = data.data();
    in.end = 100;
    const meas_thresh_cfg th = default_thresholds();
    meas_thresh_cfg th_out{};
    meas_work_area* copy = static_cast<meas_work_area*>(std::malloc(sizeof(meas_work_area)));
    meas_level_stats stats{};

    EXPECT_EQ(meas_set_thresh_cfg(bad, &th), 0);
    EXPECT_EQ(meas_get_thresh_cfg(bad, &th_out), 0);
    EXPECT_EQ(meas_set_source(bad, &in), 0);
    EXPECT_EQ(meas_reset_source(bad), 0);
    EXPECT_EQ(meas_statistics(bad), 0);
    EXPECT_EQ(meas_param_set(bad, 0, 1.0f), 0);
    EXPECT_EQ(meas_copy_work_area(bad, copy), 0);
    EXPECT_EQ(meas_get_level_stats(bad, &stats), 0);
    EXPECT_EQ(meas_work_area_of(bad), nullptr);
    EXPECT_EQ(meas_src_data(bad), nullptr);
    EXPECT_EQ(meas_src_end(bad), 0u);
    EXPECT_EQ(meas_result_get(bad, 0).valid, 0);
    // Getters out of range read the markers of the index asked for.
    EXPECT_EQ(meas_param_get(bad, 0), FLT_MAX);
    EXPECT_EQ(meas_param_get(bad, 31), FLT_MAX);
    EXPECT_EQ(meas_param_get(bad, 32), -1.0f);
    EXPECT_EQ(meas_param_get(0, 93), -1.0f);
    EXPECT_EQ(meas_param_get(0, -1), -1.0f);
    EXPECT_EQ(meas_param_set(0, 93, 5.0f), 0);
    EXPECT_EQ(meas_param_set(0, 92, 5.0f), 1);
    EXPECT_EQ(meas_param_get(0, 92), 5.0f);
    std::free(copy);
}

TEST_F(MeasDataModel, SecondInitReturnsZeroAndChangesNothing) {
    std::vector<meas_thresh_cfg> th(3, meas_thresh_cfg{5, 1, 1.0, 2.0, 3.0});
    meas_common_resources other{3, 256, th.data(), meas_pack_pair(2, 2), 0.5, 1, meas_pack_pair(1, 1)};
    EXPECT_EQ(common_resources_init(&other), 0);
    EXPECT_EQ(meas_channel_count(), kSources);
    EXPECT_EQ(meas_max_adc(), 4096);
    EXPECT_EQ(meas_adc_unit(), 16u);
    EXPECT_EQ(meas_get_level_methods(), 0u);
    EXPECT_EQ(meas_get_setup_hold_edges(), 0u);
    double idle = 0;
    uint32_t pol = 9;
    meas_get_burst_cfg(&idle, &pol);
    EXPECT_EQ(idle, 0.001);
    EXPECT_EQ(pol, 0u);
    meas_thresh_cfg got{};
    ASSERT_EQ(meas_get_thresh_cfg(0, &got), 1);
    EXPECT_EQ(got.hysteresis, 15);
    EXPECT_EQ(got.upper, 90.0);
}

TEST(MeasDataModelInit, RefusesEmptyConfigurationAndWorksOnlyAfterInit) {
    MeasContext* ctx = meas_context_create();
    MeasContext* prev = meas_context_select(ctx);
    std::vector<float> data(10, 1.0f);
    meas_source_info in{};
    in.data = data.data();
    in.end = 10;
    EXPECT_EQ(meas_set_source(0, &in), 0) << "nothing works before initialisation";
    EXPECT_EQ(meas_statistics(0), 0);
    meas_common_resources none{0, 4096, nullptr, 0, 0.001, 0, 0};
    EXPECT_EQ(common_resources_init(&none), 0);
    none = meas_common_resources{4, 0, nullptr, 0, 0.001, 0, 0};
    EXPECT_EQ(common_resources_init(&none), 0);
    meas_common_resources small{4, 100, nullptr, 0, 0.001, 0, 0};
    EXPECT_EQ(common_resources_init(&small), 1);
    EXPECT_EQ(meas_adc_unit(), 1u);
    meas_context_select(prev);
    meas_context_destroy(ctx);
}

TEST_F(MeasDataModel, ResetSourceRestoresMarkersAndKeepsDigitalFlag) {
    meas_source_info& in = load(0, square(2000, 200, 1000.0f, 3000.0f));
    ASSERT_EQ(meas_statistics(0), 1);
    ASSERT_NE(meas_param_get(0, 0), FLT_MAX);
    in.digital = 1;
    ASSERT_EQ(meas_set_source(1, &in), 1);

    ASSERT_EQ(meas_reset_source(0), 1);
    ASSERT_EQ(meas_reset_source(1), 1);
    for (int i = 0; i < MEAS_PARAM_COUNT; ++i)
        EXPECT_EQ(meas_param_get(0, i), i < 32 ? FLT_MAX : -1.0f) << "index " << i;
    EXPECT_EQ(meas_src_data(0), nullptr);
    EXPECT_EQ(meas_src_end(0), 0u);
    EXPECT_EQ(meas_src_is_digital(0), 0);
    EXPECT_EQ(meas_src_is_digital(1), 1);
    EXPECT_EQ(meas_work_area_of(0)->edge_count, 0);
    EXPECT_EQ(meas_work_area_of(0)->max, FLT_MAX);
}

TEST_F(MeasDataModel, CopyOfWorkAreaMatchesTheSource) {
    load(2, square(2000, 200, 1000.0f, 3000.0f));
    ASSERT_EQ(meas_statistics(2), 1);
    auto* copy = static_cast<meas_work_area*>(std::malloc(sizeof(meas_work_area)));
    ASSERT_EQ(meas_copy_work_area(2, copy), 1);
    EXPECT_EQ(std::memcmp(copy, meas_work_area_of(2), sizeof(meas_work_area)), 0);
    std::free(copy);
}

TEST(MeasItemTable, MapsItemsToLibraryTypes) {
    for (int i = 0; i < MEAS_ITEM_COUNT; ++i) {
        const meas_item& it = meas_item_table[i];
        if (i >= MEAS_MEAS_ITEM_COUNT) {
            EXPECT_EQ(it.kind, MEAS_ITEM_KIND_POWER) << i;
            EXPECT_EQ(meas_item_type(it), uint32_t(i - MEAS_MEAS_ITEM_COUNT)) << i;
            EXPECT_EQ(meas_item_group(it), MEAS_GROUP_NONE) << i;
            continue;
        }
        EXPECT_EQ(it.kind, MEAS_ITEM_KIND_MEAS) << i;
        const uint32_t expected = i <= 18 ? uint32_t(i) : i <= 22 ? uint32_t(i + 2) : uint32_t(i + 2);
        EXPECT_EQ(meas_item_type(it), expected) << it.name;
        EXPECT_EQ(meas_item_two_sources(it), i >= 39) << it.name;
        const uint32_t group = meas_item_group(it);
        EXPECT_EQ(group, i >= 23 && i <= 30 ? uint32_t(i - 23) : MEAS_GROUP_NONE) << it.name;
    }
    EXPECT_STREQ(meas_item_table[9].icon, meas_item_table[11].icon);
    EXPECT_EQ(meas_item_type(meas_item_table[19]), 21u);
    EXPECT_EQ(meas_item_type(meas_item_table[22]), 24u);
    EXPECT_STREQ(meas_item_table[31].name, "P_PULSE_CNT");
    EXPECT_EQ(meas_item_table[31].flags, uint32_t(MEAS_ITEM_COUNT_VALUE));
}

TEST(MeasHelpers, ArgExtremesPreferTheLaterSampleInScanOrder) {
    const float d[] = {1, 5, 3, 5, 0, 0, 2};
    int idx = -1;
    meas_argmax(d, 0, 7, &idx);
    EXPECT_EQ(idx, 3);
    meas_argmax(d, 6, -1, &idx); // scanning backwards
    EXPECT_EQ(idx, 1);
    meas_argmin(d, 0, 7, &idx);
    EXPECT_EQ(idx, 5);
    meas_argmin(d, 6, 3, &idx); // 'to' excluded
    EXPECT_EQ(idx, 4);
    EXPECT_EQ(meas_pos_invalid(-1.0f), 1);
    EXPECT_EQ(meas_pos_invalid(-0.999f), 0);
    EXPECT_EQ(meas_val_invalid(FLT_MAX), 1);
}
