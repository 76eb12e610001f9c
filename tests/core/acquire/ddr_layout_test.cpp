#include "tests/core/acquire/acq_fixture.h"

#include <atomic>
#include <functional>
#include <thread>
#include <tuple>

namespace {

using LayoutTest = AcqTest;

TEST(AutoDepth, EightDivisionsDoubledAt625MsaUnlessWholeThousands) {
    EXPECT_EQ(auto_acquire_depth(2.5e6, 625e6, 1000), 25000); // 12500 points
    EXPECT_EQ(auto_acquire_depth(1.25e6, 1.25e9, 1000), 12500);
    EXPECT_EQ(auto_acquire_depth(5e6, 625e6, 1000), 25000); // whole thousands stay
    EXPECT_EQ(auto_acquire_depth(1e3, 1.25e9, 1000), 1000); // the floor
    EXPECT_EQ(auto_acquire_depth(1e6, 0, 1000), 1000);      // no rate: the floor
}

struct DepthCase {
    const char* name;
    int index;
    double rate;
    std::int64_t depth;
};

const DepthCase kDepthCases[] = {
    {"OneMicrosecondSingleChannel", XSCALE_1US, 1.25e9, 10000},
    {"TwoMicrosecondsDualChannel", XSCALE_2US, 625e6, 10000},
    {"FastScaleKeepsTheFloor", XSCALE_500PS, 1.25e9, 1000},
    {"ScanRangeCapsAtFiveMillion", XSCALE_100MS, 1.25e9, 5000000},
    {"NeverAboveFiveMillion", XSCALE_1000S, 312.5e6, 5000000},
    {"ScanRangeFloorWithoutRate", XSCALE_100MS, 0, 25000},
};

class AutoDepthByScale : public AcqTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(AutoDepthByScale, FollowsTheTimebase) {
    links.rate = GetParam().rate;
    EXPECT_EQ(sys->get_acquire_depth(GetParam().index), GetParam().depth);
}

INSTANTIATE_TEST_SUITE_P(Layout, AutoDepthByScale, ::testing::ValuesIn(kDepthCases),
                         [](const ::testing::TestParamInfo<DepthCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(LayoutTest, FixedDepthFallsBackToTheMaximumFor250Million) {
    ctl->set_acq_depth(ACQ_DEPTH_FIXED, false);
    ctl->set_memory_depth(250000000, false);
    EXPECT_EQ(sys->get_acquire_depth(XSCALE_1US), 100000000);
    ctl->set_memory_depth(120000, false);
    EXPECT_EQ(sys->get_acquire_depth(XSCALE_1US), 120000);
    // Stopped, the automatic mode keeps what was stored as well.
    ctl->set_acq_depth(ACQ_DEPTH_AUTO, false);
    ctl->stop();
    EXPECT_EQ(sys->get_acquire_depth(XSCALE_1US), 120000);
}

TEST_F(LayoutTest, CustomFilterRecordsTenDivisionsAtTheFilteredRate) {
    links.bw[0] = 2; // custom filter 50 -> 5 kHz... x100 the model value
    const std::int64_t d = sys->get_acquire_depth(XSCALE_1MS);
    EXPECT_GE(d, 1000);
    EXPECT_LE(d, AcquireSystem::kAutoDepthMax);
    EXPECT_EQ(d % 1000, 0);
}

TEST_F(LayoutTest, FirBorderMakesTheRecord128Longer) {
    links.trig[0] = 0;
    ctl->set_enhanced_res(1, false);
    DATA_ZOOM_INFO info;
    sys->calculate_ddr_data_info(0, &info, 1, false);
    EXPECT_EQ(info.DataDepth, 10000);
    EXPECT_EQ(info.Left, 64);
    EXPECT_EQ(info.Right, 10064);
    EXPECT_EQ(info.End, 10064);
    EXPECT_EQ(info.Trigger, 5064);
    EXPECT_DOUBLE_EQ(info.SampleTime, 800);

    ctl->set_enhanced_res(0, false);
    links.pre = 4;
    links.trig[0] = 3200 * 104; // 104 stored points (13 clock words) right of the record centre
    sys->calculate_ddr_data_info(0, &info, 1, false);
    EXPECT_EQ(info.Left, 0);
    EXPECT_EQ(info.Right, 10000);
    EXPECT_EQ(info.Trigger, 4896);
    EXPECT_DOUBLE_EQ(info.SampleTime, 3200);
    EXPECT_EQ(info.FromRight, 40000);
    EXPECT_EQ(info.FromTrigger, 4896 * 4);
}

// The engine's pre-trigger depth counts clock words (8 samples at 1.25 GSa/s): a position that
// falls between words has its trigger stored at the word before, and the record information
// must say so, or a read from the record's start begins before the record.
TEST_F(LayoutTest, TriggerOfAnUndelayedRecordLiesOnAClockWord) {
    links.pre = 4;
    struct Case {
        double stored_points_right; // of the record centre
        std::int64_t trigger;
    } const cases[] = {{100, 4896}, {102, 4896}, {104, 4896}, {96, 4904}, {0, 5000}, {-3, 5000}};
    for (const Case& c : cases) {
        links.trig[0] = 3200 * c.stored_points_right;
        DATA_ZOOM_INFO info;
        sys->calculate_ddr_data_info(0, &info, 1, false);
        EXPECT_EQ(info.Trigger, c.trigger) << c.stored_points_right;
        EXPECT_EQ(info.FromTrigger, c.trigger * 4) << c.stored_points_right;
    }
}

TEST_F(LayoutTest, SourceInfoPublishesDepthAndSampleTime) {
    sys->update_source_info(0);
    EXPECT_EQ(ctl->get_memory_depth(), 10000u);
    EXPECT_EQ(ctl->get_memory_pkg_depth(), 10000u);
    EXPECT_DOUBLE_EQ(ctl->get_sample_time(), 800);
    EXPECT_EQ(m(0).source_info.bValid, 1);
    links.open[1] = false;
    sys->update_source_info(1);
    EXPECT_EQ(m(1).source_info.bValid, 0);
}

// The UI maps a stopped record (the screen's place in it) while the acquisition clears the
// record and lays it out anew, as a run after a stop does: the mapping reads the layout the
// acquisition published, always one whole layout, never the acquisition's own copy in the
// middle of a rewrite (which the thread build's checker reports).
TEST_F(LayoutTest, AStoppedRecordIsMappedFromOneWholePublishedLayoutWhileItIsRewritten) {
    sys->update_source_info(0);
    std::atomic<bool> done{false};
    std::thread acquisition([&] {
        for (int i = 0; i < 400; ++i) {
            ctl->set_data_valid(0, false);
            links.pre = i % 2 ? 4 : 1; // two layouts: 800 or 3200 ps a point
            sys->update_source_info(0);
        }
        done = true;
    });
    int torn = 0, reads = 0;
    while (!done.load()) {
        DATA_ZOOM_INFO rec, screen;
        double align = 0;
        sys->get_data_info(0, &rec, &screen, &align, true, false, -1, -1);
        ++reads;
        // Every field of one layout follows from its merging of points.
        if (rec.FromRight != rec.End * static_cast<std::int64_t>(rec.sample) ||
            rec.SampleTime != 800 * rec.sample)
            ++torn;
    }
    acquisition.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // The last layout is what the mapping and the timebase's and registers' answers see.
    DATA_ZOOM_INFO rec, screen, answered;
    double align = 0;
    ASSERT_TRUE(sys->get_data_info(0, &rec, &screen, &align, true, false, -1, -1));
    ASSERT_TRUE(acq_core().get_source_info(0, &answered));
    for (const DATA_ZOOM_INFO* seen : {&rec, &answered}) {
        EXPECT_EQ(seen->bValid, 1);
        EXPECT_DOUBLE_EQ(seen->SampleTime, m(0).source_info.SampleTime);
        EXPECT_EQ(seen->FromRight, m(0).source_info.FromRight);
    }
}

// Field by field, the validity mark aside.
bool same_mapping(const DATA_ZOOM_INFO& a, const DATA_ZOOM_INFO& b) {
    auto fields = [](const DATA_ZOOM_INFO& d) {
        return std::tie(d.DataDepth, d.SampleTime, d.ScaleTime, d.TrigTime, d.Start, d.Trigger, d.End, d.Left,
                        d.Right, d.insert_remove, d.FromLeft, d.FromTrigger, d.FromRight, d.sample, d.insert);
    };
    return fields(a) == fields(b);
}

// The timebase checks a scale change on the UI thread against the main record's and the zoom
// display's mappings while the acquisition clears the record and maps it anew: the timebase
// reads the mappings the pipeline published, each one whole, never the pipeline's own copies
// in the middle of a rewrite (which the thread build's checker reports).
TEST_F(LayoutTest, TheTimebaseReadsWholePublishedDisplayMappingsWhileTheyAreRewritten) {
    links.zoom = true;
    links.index[1] = XSCALE_200NS;
    auto map = [&](std::int64_t pre) {
        links.pre = pre;
        sys->update_source_info(0);
        sys->prepare_main_data_info(0);
        sys->map_zoom_from_main(0, true, false);
    };
    // The two layouts the acquisition alternates between: 800 or 3200 ps a point.
    DATA_ZOOM_INFO main_of[2], zoom_of[2];
    for (int k : {1, 0}) {
        map(k ? 4 : 1);
        main_of[k] = m(0).record(false).data_info;
        zoom_of[k] = m(0).record(true).disp_info;
    }
    ASSERT_FALSE(same_mapping(main_of[0], main_of[1]));
    ASSERT_FALSE(same_mapping(zoom_of[0], zoom_of[1]));
    std::atomic<bool> done{false};
    std::thread acquisition([&] {
        for (int i = 0; i < 400; ++i) {
            ctl->set_data_valid(0, false);
            map(i % 2 ? 4 : 1);
        }
        done = true;
    });
    WithAcquireXLinks<XLinks> x;
    int torn = 0, reads = 0;
    while (!done.load()) {
        DATA_ZOOM_INFO main_info, zoom_info;
        ASSERT_TRUE(x.get_main_data_info(0, &main_info));
        ASSERT_TRUE(x.get_zoom_disp_info(0, &zoom_info));
        ++reads;
        if (!same_mapping(main_info, main_of[0]) && !same_mapping(main_info, main_of[1]))
            ++torn;
        if (!same_mapping(zoom_info, zoom_of[0]) && !same_mapping(zoom_info, zoom_of[1]))
            ++torn;
    }
    acquisition.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

// Every writer of the two mappings publishes what it wrote: the timebase sees the pipeline's
// latest mapping, not one from before a math copy, a reference's transform or a clear.
TEST_F(LayoutTest, EveryWriterOfTheDisplayMappingsPublishesThem) {
    links.zoom = true;
    links.index[1] = XSCALE_200NS;
    struct Step {
        const char* name;
        int ch;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"MainRecordMapped", 0, [&] { sys->update_source_info(0), sys->prepare_main_data_info(0); }},
        {"ZoomDisplayMapped", 0, [&] { sys->map_zoom_from_main(0, true, false); }},
        {"ZoomInterpolated", 0, [&] { sys->interpolate_zoom(0, true); }},
        {"FilterMathTakesItsSourcesMapping", 4,
         [&] {
             links.open[4] = true;
             links.math_type[0] = 2;
             links.math_s1[0] = 0;
             ctl->set_data_valid(4, true);
             sys->post_process();
         }},
        {"ReferenceDecimated", 8,
         [&] {
             links.open[8] = true;
             m(8).record(false).data_info = whole_record(25000, 800, 12500);
             ctl->set_data_valid(8, true);
             sys->transform_wave();
         }},
        {"ReferenceInterpolated", 8,
         [&] {
             m(8).record(false).data_info = whole_record(250, 1.6e7, 125);
             sys->transform_wave();
         }},
        {"RecordCleared", 0, [&] { ctl->set_data_valid(0, false); }},
    };
    WithAcquireXLinks<XLinks> x;
    for (const Step& s : steps) {
        s.run();
        DATA_ZOOM_INFO main_info, zoom_info;
        ASSERT_TRUE(x.get_main_data_info(s.ch, &main_info)) << s.name;
        ASSERT_TRUE(x.get_zoom_disp_info(s.ch, &zoom_info)) << s.name;
        const AcquireModel& r = m(s.ch);
        EXPECT_TRUE(same_mapping(main_info, r.record(false).data_info)) << s.name;
        EXPECT_EQ(main_info.bValid, r.record(false).data_info.bValid) << s.name;
        EXPECT_TRUE(same_mapping(zoom_info, r.record(true).disp_info)) << s.name;
        EXPECT_EQ(zoom_info.bValid, r.record(true).disp_info.bValid) << s.name;
    }
    EXPECT_EQ(m(0).record(false).data_info.bValid, 0);
}

TEST_F(LayoutTest, GroundedChannelIsFlatAtItsPosition) {
    links.coupl[0] = 2;
    links.pos[0] = 100;
    sys->update_source_info(0);
    ASSERT_TRUE(sys->prepare_main_data_info(0));
    const DATA_ZOOM_INFO& d = m(0).record(false).data_info;
    ASSERT_LT(d.Left, d.Right);
    EXPECT_EQ(sys->read_wave(0, false), 0);
    const float* w = ctl->get_main_wave_buffer(0);
    for (std::int64_t i = 0; i < 25000; ++i)
        ASSERT_EQ(w[i], i >= d.Left && i < d.Right ? 2148.0f : FLT_MAX) << i;
}

TEST_F(LayoutTest, MainRecordOfAFineScaleIsTheDdrRecord) {
    sys->update_source_info(0);
    ASSERT_TRUE(sys->prepare_main_data_info(0));
    const DATA_ZOOM_INFO& d = m(0).record(false).data_info;
    EXPECT_DOUBLE_EQ(d.sample, 1);
    EXPECT_EQ(d.FromLeft, 0);
    EXPECT_EQ(d.FromRight, 10000);
    EXPECT_EQ(d.Right - d.Left, 10000);
    // The display needs fewer points than the record holds.
    EXPECT_EQ(sys->compare_sample_to_scale(0, false), 0);
    links.index[1] = XSCALE_5NS; // 40 ps per column, the record 800 ps per point
    EXPECT_EQ(sys->compare_sample_to_scale(0, true), 1);
}

TEST_F(LayoutTest, RecordedSettingsFollowTheDataNotTheCurrentOnes) {
    links.yindex[0] = -3; // below the table's lowest index
    links.pos[0] = -200;
    links.inv[0] = true;
    links.index[0] = XSCALE_2MS;
    sys->update_phy_channel_exe_status(0);
    links.yindex[0] = 9;
    links.pos[0] = 0;
    sys->copy_exe_status_to_data(0);
    EXPECT_TRUE(ctl->is_data_valid(0));
    EXPECT_EQ(m(0).data.yscale_index, 0);
    EXPECT_FLOAT_EQ(m(0).data.volt_per_div, 1.0f);
    EXPECT_EQ(m(0).data.position, -200);
    EXPECT_EQ(m(0).data.invert, 1);
    EXPECT_EQ(m(0).record(false).data_xscale_index, XSCALE_2MS);
    EXPECT_DOUBLE_EQ(m(0).record(false).data_scale_time, 2e9);
}

TEST_F(LayoutTest, RestoredChannelGetsItsScaleValueAndSelection) {
    m(2).data.yscale_index = 9; // 1 V/div
    m(2).data.fine = 50;
    sys->restore_channel_from_data(2);
    EXPECT_EQ(links.restored, 2);
    EXPECT_TRUE(ctl->is_data_valid(2));
    EXPECT_DOUBLE_EQ(m(2).data.yscale_value.Value, 1.5);
    EXPECT_EQ(ChannelOrder::instance().selected(), 2);
    m(2).data.fine = static_cast<std::uint16_t>(0x8000 | 50);
    sys->restore_channel_from_data(2);
    EXPECT_DOUBLE_EQ(m(2).data.yscale_value.Value, 0);
}

TEST(RecordStatistics, MeanAndDeviationOverAStride) {
    const std::uint16_t v[6] = {10, 99, 20, 99, 30, 99};
    double mean = 0, sd = 0;
    AcquireSystem::record_mean_std(v, 6, 2, &mean, &sd);
    EXPECT_DOUBLE_EQ(mean, 20);
    EXPECT_NEAR(sd, std::sqrt(200.0 / 3), 1e-9);
}

TEST_F(LayoutTest, SampleRateTextAndInterval) {
    char text[32];
    ASSERT_TRUE(sys->format_sample_rate(text, sizeof text));
    EXPECT_STREQ(text, "1.25GSa/s");
    EXPECT_EQ(sys->get_sample_time_ps(), 800);
    links.rate = 0;
    EXPECT_EQ(sys->get_sample_time_ps(), 0);
}

} // namespace
