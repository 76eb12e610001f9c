// Computing items with the RMS units, unit texts, the per-snapshot work, the blocking
// measurements of remote control, the trend slot and the thresholds.
#include "core/vertical/YModel.h"
#include "tests/ui/10_3_inch/meas/meas_control_fixture.h"

#include <atomic>
#include <thread>

namespace {

constexpr std::uint8_t ID_MAX = 0, ID_RMS = 9, ID_P_PULSE_CNT = 31, ID_FREQ = 24, ID_SLEW_RATE_I = 79;

} // namespace

TEST_F(MeasControlTest, RmsUnitsConvertTheLibraryValue) {
    struct Case {
        const char* name;
        std::uint8_t unit;
        double ref, volts;
        bool valid;
        float expected;
    } cases[] = {
        {"volts_unchanged", 0, 1.0, 1.0, true, 1.0f},
        {"dbm_of_1V_into_50_ohm", 1, 1.0, 1.0, true, 13.0103f},
        {"db_against_half_a_volt", 2, 0.5, 1.0, true, 6.0206f},
        {"dbm_of_zero_invalid", 1, 1.0, 0.0, false, 0},
        {"db_of_zero_invalid", 2, 0.5, 0.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc_source(0, c.volts);
        m->set_rms_unit(c.unit, false);
        m->set_rms_db_ref_val(c.ref, false);
        float v = -99;
        EXPECT_EQ(m->calc_item_value(ID_RMS, 0, 0, &v), c.valid);
        if (c.valid)
            EXPECT_NEAR(v, c.expected, 2e-3);
        else
            EXPECT_EQ(v, -99) << "out untouched";
    }
    float v = 0;
    EXPECT_FALSE(m->calc_item_value(56, 0, 0, &v)) << "power items are not computed here";
}

TEST_F(MeasControlTest, UnitTextsFollowTheSourceAndRmsUnit) {
    YControl* y = get_y_controller();
    y->get_model(0)->set_unit(0, false);  // volts
    y->get_model(1)->set_unit(1, false);  // amperes
    EXPECT_EQ(m->get_item_unit_text(ID_RMS, 0), "Vrms");
    EXPECT_EQ(m->get_item_unit_text(ID_SLEW_RATE_I, 1), "A/s");
    EXPECT_EQ(m->get_item_unit_text(ID_P_PULSE_CNT, 0), "");
    EXPECT_EQ(m->get_item_unit_text(ID_FREQ, 0), "Hz");
    EXPECT_EQ(m->get_item_unit_text(13, 0), "Vs");
    m->set_rms_unit(1, false);
    EXPECT_EQ(m->get_item_unit_text(ID_RMS, 0), "dBm");
    m->set_rms_unit(2, false);
    EXPECT_EQ(m->get_item_unit_text(ID_RMS, 0), "dB");
    EXPECT_EQ(m->get_item_unit_text(84, 0), "");
    EXPECT_EQ(m->get_item_unit_text(ID_MAX, 24), "");
}

// One pass of the measurement thread, with the engine mutex held as the thread holds it.
void run_pass(kel_meas_control& m, bool new_acquisition) {
    std::lock_guard<std::mutex> g(meas_engine_mutex());
    m.update_snapshot(new_acquisition);
    m.update_items(new_acquisition);
    m.update_trend(new_acquisition);
}

TEST_F(MeasControlTest, ItemsPassComputesNewItemsAndFeedsStatistics) {
    dc_source(0, 1.0);
    dc_source(1, 2.0);
    m->add_item(ID_MAX, 0, 0);
    run_pass(*m, true);
    auto first = m->get_item_list().front();
    EXPECT_EQ(first->valid, 0) << "display off: nothing computed";
    m->set_meas_is_on(true, false);

    run_pass(*m, false);
    EXPECT_EQ(first->valid, 1) << "a new item gets a value without a new acquisition";
    EXPECT_NEAR(first->value, 1.0f, 1e-3);
    EXPECT_EQ(first->statistics.count, 1);

    m->add_item(ID_MAX, 1, 1);
    auto second = m->get_item_list().back();
    run_pass(*m, false);
    EXPECT_EQ(first->statistics.count, 1) << "no new acquisition: items with samples wait";
    EXPECT_EQ(second->statistics.count, 1);
    run_pass(*m, true);
    EXPECT_EQ(first->statistics.count, 2);

    // A value the library cannot give: invalid, the last value and the statistics stay.
    meas_reset_source(0);
    run_pass(*m, true);
    EXPECT_EQ(first->valid, 0);
    EXPECT_NEAR(first->value, 1.0f, 1e-3);
    EXPECT_EQ(first->statistics.count, 2);

    // Power items take the power analysis's value when there is one.
    meas_power_links().power_sources = [](MeasPowerSources* s) {
        *s = {0, 1, 2, 3};
        return true;
    };
    m->add_item(57, 0, 0);
    auto power = m->get_item_list().back();
    run_pass(*m, true);
    EXPECT_EQ(power->valid, 0) << "no value without the power analysis";
    meas_power_links().power_item_value = [](std::uint8_t, float* v) {
        *v = 3.5f;
        return true;
    };
    run_pass(*m, true);
    EXPECT_EQ(power->valid, 1);
    EXPECT_EQ(power->value, 3.5f);
}

TEST_F(MeasControlTest, SnapshotPassFillsTheSingleSourceItems) {
    dc_source(2, 1.0);
    m->set_snap_src(2, false);
    m->set_snap_is_on(true, false);
    run_pass(*m, true);
    const auto list = m->get_snapshot_list();
    ASSERT_EQ(list.size(), 39u);
    EXPECT_EQ(list[ID_MAX].valid, 1);
    EXPECT_NEAR(list[ID_MAX].value, 1.0f, 1e-3);
    EXPECT_EQ(list[38].item, 38);
}

TEST_F(MeasControlTest, TrendSlotServesOnlySlot21) {
    EXPECT_EQ(m->get_trend_param_index(5), 84);
    m->set_trend_is_on(3, true, true);
    EXPECT_FALSE(m->get_trend_is_on(21));
    m->set_trend_item(4, ID_FREQ, 0, 0);
    EXPECT_EQ(m->get_trend(21).item, 84);

    square_source(0, 4000, 100, 1800.0f, 2300.0f);
    m->set_trend_item(21, ID_FREQ, 0, 0);
    EXPECT_EQ(m->get_trend_param_index(21), ID_FREQ);
    m->set_trend_is_on(21, true, true);
    run_pass(*m, true);
    MeasTrend t = m->get_trend(0);  // the record, whatever slot is asked
    EXPECT_EQ(t.valid, 1);
    EXPECT_GT(t.points.size(), 10u);
    EXPECT_NEAR(t.points.front().value, 1.0 / 100e-6, 100.0);

    bool power_trend_off = false;
    meas_power_links().power_set_trend_switch = [&](bool on, bool) { power_trend_off = !on; };
    m->set_trend_is_on(21, false, true);
    EXPECT_TRUE(power_trend_off);
    m->clear_trend();
    EXPECT_TRUE(m->get_trend(21).points.empty());
}

// A stand-in for the snapshot task: posts once the request is seen.
TEST_F(MeasControlTest, MeasureNowWaitsForTheNextSnapshot) {
    dc_source(0, 1.0);
    float v = 0;
    std::atomic<bool> valid{false};
    std::thread remote([&] { valid = m->measure_item_now(ID_MAX, 0, 0, &v); });
    while (!meas_fresh_snapshot_requested())
        std::this_thread::yield();
    meas_snapshot_taken();
    remote.join();
    EXPECT_TRUE(valid);
    EXPECT_NEAR(v, 1.0f, 1e-3);
    EXPECT_FALSE(meas_fresh_snapshot_requested()) << "the task clears the request";

    MeasSnapshotEntry out[40] = {};
    std::thread snap([&] { m->measure_snapshot_items(0, out, 40); });
    while (!meas_fresh_snapshot_requested())
        std::this_thread::yield();
    meas_snapshot_taken();
    snap.join();
    EXPECT_EQ(out[ID_MAX].valid, 1);
    EXPECT_EQ(out[39].item, 0) << "at most 39 entries are written";
}

// Two ports asking at once: one snapshot releases both, and each measures its own source.
TEST_F(MeasControlTest, ConcurrentRequestsAreEachReleasedWithTheirOwnSources) {
    dc_source(0, 1.0);
    dc_source(1, 2.0);
    float v0 = 0, v1 = 0;
    std::atomic<int> ok{0};
    std::thread a([&] { ok += m->measure_item_now(ID_MAX, 0, 0, &v0) ? 1 : 0; });
    std::thread b([&] { ok += m->measure_item_now(ID_MAX, 1, 1, &v1) ? 1 : 0; });
    // Snapshots keep coming, as the periodic task takes them: a request that one snapshot
    // released must not leave the other waiting for a release that never comes.
    std::atomic<bool> done{false};
    std::thread task([&] {
        while (!done) {
            if (meas_fresh_snapshot_requested())
                meas_snapshot_taken();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    a.join();
    b.join();
    done = true;
    task.join();
    EXPECT_EQ(ok.load(), 2) << "both released within the wait";
    EXPECT_NEAR(v0, 1.0f, 1e-3);
    EXPECT_NEAR(v1, 2.0f, 1e-3);
}

// The snapshot task does not run: the remote command gets an invalid answer after 2 s
// instead of hanging.
TEST_F(MeasControlTest, MeasureNowGivesUpAfterTwoSeconds) {
    osc::ScopedFakeClock clock;
    dc_source(0, 1.0);
    float v = -1;
    std::atomic<int> result{-1};
    std::thread remote([&] { result = m->measure_item_now(ID_MAX, 0, 0, &v) ? 1 : 0; });
    while (!meas_fresh_snapshot_requested())
        std::this_thread::yield();
    clock->advance_ms(1999);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(result.load(), -1) << "still waiting before 2 s";
    clock->advance_ms(2);
    remote.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(meas_fresh_snapshot_requested()) << "the request is withdrawn";
}

TEST_F(MeasControlTest, PercentThresholdsCascade) {
    struct Case {
        const char* name;
        int level;  // 0 high, 1 mid, 2 low
        std::uint8_t src, percent;
        int high, mid, low;
    } cases[] = {
        {"mid_95_stores_94_and_raises_high", 1, 0, 95, 95, 94, 10},
        {"high_7_pushes_mid_and_low", 0, 0, 7, 7, 6, 5},
        {"low_93_pushes_mid_and_high", 2, 0, 93, 95, 94, 93},
        {"source_8_ignored", 2, 8, 20, 90, 50, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->reset_thresholds(0, 0, false);
        if (c.level == 0)
            m->set_threshold_percent_high(c.src, c.percent, true);
        else if (c.level == 1)
            m->set_threshold_percent_mid(c.src, c.percent, true);
        else
            m->set_threshold_percent_low(c.src, c.percent, true);
        EXPECT_EQ(m->get_threshold_percent_high(0), c.high);
        EXPECT_EQ(m->get_threshold_percent_mid(0), c.mid);
        EXPECT_EQ(m->get_threshold_percent_low(0), c.low);
    }
}

TEST_F(MeasControlTest, AbsoluteThresholdsKeepTheirGapAndPrecision) {
    YControl* y = get_y_controller();
    y->get_model(0)->set_probe(1.0f, false);
    y->get_model(0)->set_unit(0, false);
    y->set_scale_value(0, false, 1.0);
    ASSERT_NEAR(y->get_scale_value(0), 1.0, 1e-9);

    m->reset_thresholds(0, 1, false);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_low(0), -2.5);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_mid(0), 0.0);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_high(0), 2.5);

    m->set_threshold_value_mid(0, 3.0, true);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_mid(0), 3.0);
    EXPECT_GE(m->get_threshold_value_high(0) - 3.0, 0.002 - 1e-12);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_low(0), -2.5);

    m->set_threshold_value_low(0, 1.234567, true);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_low(0), 1.2346) << "stored as the windows show it";

    m->set_threshold_value_mid(12, 1.0, true);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_mid(0), 3.0);
    m->reset_thresholds(0, 0, true);
    EXPECT_DOUBLE_EQ(m->get_threshold_value_mid(0), 3.0) << "the percent reset leaves the absolute set";
    m->set_threshold_src(9, true);
    EXPECT_EQ(m->get_threshold_src(), 0);
}
