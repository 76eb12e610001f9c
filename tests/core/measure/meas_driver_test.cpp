// The measurement driver over stand-in channel data: the snapshot's ranges and mid-line, the
// cycle's resets, counters and new-acquisition flag, and one item computed end to end.
#include "core/measure/MeasDriver.h"
#include "core/measure/kel_meas_control.h"
#include "base/lock_order.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class Driver : public ::testing::Test {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        sys_param_reset_for_restart();
        meas_engine_links() = MeasEngineLinks{};
        meas_math_links() = MeasMathLinks{};
        meas_cursor_links() = MeasCursorLinks{};
        meas_power_links() = MeasPowerLinks{};
        ctx = meas_context_create();
        prev = meas_context_select(ctx);
        control.reset(new kel_meas_control());
        control->init();
        driver.reset(new MeasDriver(*control));
        ASSERT_TRUE(driver->init());
        // CH1 on: a 4000-point record of a square wave with a 100-point period around code 2048,
        // shown as 1000 display points of the record's indexes 0..3999.
        record.resize(4000);
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = (i % 100) < 50 ? 1948.0f : 2148.0f;
        display.assign(2 * 1000 + 64, 2048.0f);
        data.SampleTime = 1e6;  // 1 us
        data.End = 4000;
        data.Trigger = 2000;
        disp.SampleTime = 4e6;
        disp.Start = 0;
        disp.End = 1000;
        disp.Left = 0;
        disp.Right = 1000;
        disp.FromLeft = 0;
        disp.FromRight = 4000;
        driver->links().channel = [this](int ch, MeasChannelData* out) {
            if (ch != 0 && !(ch == 4 && math_on))
                return false;
            out->on = true;
            out->data_valid = true;
            out->record_based = ch == 0;
            out->data = &data;
            out->disp = &disp;
            out->wave = record.data();
            out->disp_buffer = display.data();
            out->volts_per_div = 1.0;
            out->position = 0;
            return true;
        };
        driver->cursor_links().cursor_indexes = [this](int, int* a, int* b) {
            *a = xa;
            *b = xb;
            return true;
        };
        driver->links().acquiring = [this] { return running; };
        driver->links().take_new_data_flag = [this] {
            const bool n = new_read;
            new_read = false;
            return n;
        };
    }
    void TearDown() override {
        driver.reset();
        control.reset();
        meas_engine_links() = MeasEngineLinks{};
        meas_context_select(prev);
        meas_context_destroy(ctx);
        sys_param_reset_for_restart();
    }
    void cycle() {
        ASSERT_TRUE(driver->wait_snapshot(0));
        driver->calculate_cycle();
    }

    osc::test::TempRoot root;
    osc::ScopedFakeClock clock;
    MeasContext* ctx = nullptr;
    MeasContext* prev = nullptr;
    std::unique_ptr<kel_meas_control> control;
    std::unique_ptr<MeasDriver> driver;
    std::vector<float> record, display;
    DATA_ZOOM_INFO data, disp;
    int xa = 300, xb = 700;
    bool math_on = false, running = false, new_read = true;
};

} // namespace

TEST_F(Driver, SnapshotRangeFollowsTheGate) {
    struct Case {
        const char* name;
        int area, xa, xb, src;
        std::uint32_t start, end;
    } cases[] = {
        {"whole_screen_record", 0, 300, 700, 0, 0, 4000},
        {"whole_screen_display_trace", 0, 300, 700, 4, 0, 1000},
        {"cursors_mapped_to_record", 1, 300, 700, 0, 1200, 2800},
        {"reversed_cursors_same_range", 1, 700, 300, 0, 1200, 2800},
        {"both_at_or_left_of_left", 1, -5, 0, 0, 0, 0},
        {"display_trace_takes_raw_cursors", 1, 700, 300, 4, 300, 700},
    };
    math_on = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->set_meas_area(static_cast<std::uint8_t>(c.area), false);
        xa = c.xa;
        xb = c.xb;
        driver->take_snapshot();
        EXPECT_EQ(driver->source_info(c.src).start, c.start);
        EXPECT_EQ(driver->source_info(c.src).end, c.end);
    }
    const meas_source_info& ch1 = driver->source_info(0);
    EXPECT_EQ(ch1.ref_pos, 2000u);
    EXPECT_DOUBLE_EQ(ch1.dt, 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(ch1.scale), 1.0f / 500);
    EXPECT_EQ(driver->source_info(1).data, nullptr) << "a channel without data stays empty";
    EXPECT_EQ(driver->source_info(9).digital, 1);
}

// A display description longer than one trace: the mid-line pairs the two traces and stops at
// the end of the first, never reading past the buffer.
TEST_F(Driver, MidLineStopsAtOneTrace) {
    display.assign(2000, 0.0f);
    for (int j = 0; j < 1000; ++j) {
        display[j] = 1.0f * j;
        display[j + 1000] = 3.0f * j;
    }
    disp.End = 1500;
    driver->take_snapshot();
    const meas_source_info& ch1 = driver->source_info(0);
    EXPECT_EQ(ch1.mid_end, 1000u);
    EXPECT_FLOAT_EQ(ch1.mid_data[999], 2.0f * 999);
}

TEST_F(Driver, CycleWithoutItemsResetsEverySourceAndCounts) {
    control->set_meas_is_on(true, false);
    int loads = 0;
    fakes.install(meas_engine_links().source.load, [&](std::uint8_t s, int k) {
        ++loads;
        return driver->load_source(s, k);
    });
    driver->take_snapshot();
    ASSERT_TRUE(driver->load_source(0, 2)) << "the snapshot holds CH1";
    ASSERT_TRUE(driver->wait_snapshot(0));
    for (int k = 0; k < 3; ++k) {
        driver->take_snapshot();
        cycle();
        EXPECT_EQ(control->get_meas_count(), std::uint64_t(k + 1));
    }
    EXPECT_EQ(loads, 0) << "nothing to analyse";
    EXPECT_EQ(meas_src_data(0), nullptr) << "every library source was reset";
    EXPECT_FALSE(driver->wait_snapshot(0));
}

TEST_F(Driver, DisplayCounterIsThrottledOnlyWhileRunning) {
    running = false;
    for (int k = 0; k < 3; ++k) {
        driver->take_snapshot();
        cycle();
    }
    EXPECT_EQ(control->get_disp_count(), 3u) << "stopped: every cycle";

    running = true;
    control->set_disp_count(0, false);
    driver->take_snapshot();
    cycle();
    EXPECT_EQ(control->get_disp_count(), 1u) << "always right after a reset";
    for (int ms : {100, 200, 201}) {  // more than 500 ms after the reset only at the last
        clock->advance_ms(ms);
        driver->take_snapshot();
        cycle();
    }
    EXPECT_EQ(control->get_disp_count(), 2u) << "once more than 500 ms have passed";
    EXPECT_EQ(control->get_meas_count(), 7u);
}

TEST_F(Driver, TwoSnapshotsTwoCyclesOnlyTheFirstSeesTheNewRecord) {
    control->set_meas_is_on(true, false);
    control->add_item(24, 0, 0);  // FREQ CH1
    driver->take_snapshot();
    cycle();  // first value of the new item
    auto item = control->get_item_list().front();
    ASSERT_EQ(item->valid, 1);
    EXPECT_NEAR(item->value, 10000.0f, 1.0f) << "a 100 us period";
    EXPECT_EQ(item->statistics.count, 1);

    new_read = true;
    driver->take_snapshot();
    driver->take_snapshot();
    cycle();
    EXPECT_EQ(item->statistics.count, 2) << "the new record counts once";
    cycle();
    EXPECT_EQ(item->statistics.count, 2);
    EXPECT_EQ(control->get_meas_count(), 3u);
}

// The digital lines: a line is its bit of the packed sample words while the analyzer, the line
// and the data are on; its mid-line is 0.5 where a column toggles; no vertical fields.
TEST_F(Driver, DigitalLineTakesItsBitOfThePackedWords) {
    std::vector<std::uint32_t> words(4000), disp_words(2000);
    for (std::size_t k = 0; k < words.size(); ++k)
        words[k] = (k % 100) < 50 ? 0u : (1u << 9);  // D9 toggles with a 100-point period
    words[5] = 0xFFFFFFFFu;                              // no data at one point
    for (int j = 0; j < 1000; ++j) {
        disp_words[j] = j % 25 == 0 ? 0u : (1u << 9);   // AND of the column
        disp_words[j + 1000] = 1u << 9;                  // OR of the column
    }
    MeasDigitalData g;
    g.on = true;
    g.lines_on = 1u << 9;
    g.data_valid = true;
    g.data = &data;
    g.disp = &disp;
    g.words = words.data();
    g.disp_words = disp_words.data();
    driver->links().digital = [&](MeasDigitalData* out) {
        *out = g;
        return true;
    };
    driver->take_snapshot();
    const meas_source_info& d9 = driver->source_info(8 + 9);
    ASSERT_NE(d9.data, nullptr);
    EXPECT_EQ(d9.digital, 1);
    EXPECT_EQ(d9.data[0], 0.0f);
    EXPECT_EQ(d9.data[5], FLT_MAX);
    EXPECT_EQ(d9.data[60], 1.0f);
    EXPECT_EQ(d9.mid_data[0], 0.5f);
    EXPECT_EQ(d9.mid_data[1], 1.0f);
    EXPECT_EQ(d9.scale, 0.0);
    EXPECT_EQ(d9.zero, 0.0f);
    EXPECT_EQ(d9.end, 4000u);
    EXPECT_EQ(driver->source_info(8 + 3).data, nullptr) << "a line that is off";
    EXPECT_TRUE(driver->load_source(8 + 9, 2));

    struct Case {
        const char* name;
        bool on, valid;
    } off[] = {{"analyzer_off", false, true}, {"data_not_valid", true, false}};
    for (const Case& c : off) {
        SCOPED_TRACE(c.name);
        g.on = c.on;
        g.data_valid = c.valid;
        driver->take_snapshot();
        EXPECT_EQ(driver->source_info(8 + 9).data, nullptr);
        EXPECT_FALSE(driver->load_source(8 + 9, 2));
    }
}

// The record copy is re-expressed in the channel's current vertical settings; a display trace
// (a math channel in filter mode) is already drawn in them and is taken as it is.
TEST_F(Driver, RecordCopyIsRescaledDisplayTraceIsNot) {
    math_on = true;
    std::vector<int> rescaled;
    driver->links().rescale = [&](int ch, float* v, int n) {
        rescaled.push_back(ch);
        for (int i = 0; i < n; ++i)
            v[i] = 4095.0f - v[i];
    };
    driver->take_snapshot();
    EXPECT_EQ(rescaled, std::vector<int>{0});
    EXPECT_EQ(driver->source_info(0).data[0], 4095.0f - 1948.0f);
    EXPECT_EQ(driver->source_info(4).data[0], 2048.0f);
    EXPECT_EQ(record[0], 1948.0f) << "the acquisition's record is left alone";
}

TEST_F(Driver, PowerAnalysisComputesInsideTheEngineAndCountsAfterIt) {
    fakes.install(meas_power_links().power_sources, [](MeasPowerSources* out) {
        *out = {0, 1, 2, 3};
        return true;
    });
    control->set_meas_is_on(true, false);
    std::vector<std::string> steps;
    auto held = [] { return lock_order::held_count() > 0 ? " held" : ""; };
    fakes.install(meas_engine_links().power.run_analysis, [&](bool items) {
        steps.push_back(std::string("run ") + (items ? "1" : "0") + held());
    });
    fakes.install(meas_engine_links().power.update_harmonics, [&](bool fresh) {
        steps.push_back(std::string("harmonics ") + (fresh ? "1" : "0") + held());
    });
    fakes.install(meas_engine_links().power.count_cycle, [&] { steps.push_back(std::string("count") + held()); });
    driver->take_snapshot();
    cycle();
    control->add_item(67, 1, 1);  // INRUSH: a power item
    driver->take_snapshot();
    cycle();
    EXPECT_EQ(steps, (std::vector<std::string>{"run 0 held", "harmonics 1 held", "count", "run 1 held",
                                               "harmonics 0 held", "count"}));
}

// A setup/hold edge cell holding a value outside 0..2 (a damaged EEPROM image) is measured as 0
// and written back as 0; a valid edge is handed over as it is.
TEST_F(Driver, SetupHoldEdgeOutsideItsRangeIsWrittenBackAsZero) {
    driver->take_snapshot();
    struct Case {
        const char* name;
        std::uint8_t clock, data;
        std::uint8_t stored_clock, stored_data;
    } cases[] = {{"both_valid", 2, 1, 2, 1}, {"clock_damaged", 7, 1, 0, 1}, {"data_damaged", 1, 200, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *control->model()->setup_hold_clk_edge->value_ptr() = c.clock;
        *control->model()->setup_hold_data_edge->value_ptr() = c.data;
        ASSERT_TRUE(driver->load_source(0, 2));
        EXPECT_EQ(*control->model()->setup_hold_clk_edge->value_ptr(), c.stored_clock);
        EXPECT_EQ(*control->model()->setup_hold_data_edge->value_ptr(), c.stored_data);
        EXPECT_EQ(meas_get_setup_hold_edges(), meas_pack_pair(c.stored_clock, c.stored_data));
    }
}

// Reloading hands the snapshot's description back without touching the settings; the direct
// loader keeps the sample copy but takes the live descriptions (the trigger index, the
// position the record was taken with), the cursor gate only for the measurement kind.
TEST_F(Driver, ReloadAndDirectLoad) {
    control->set_meas_area(1, false);
    driver->take_snapshot();
    EXPECT_FALSE(driver->reload_source(1)) << "a source without data";
    EXPECT_FALSE(driver->reload_source(24));
    meas_set_level_methods(0x55);
    ASSERT_TRUE(driver->reload_source(0));
    EXPECT_EQ(meas_src_ref_pos(0), 2000u);
    EXPECT_EQ(meas_src_start(0), 1200u);
    EXPECT_EQ(meas_get_level_methods(), 0x55u) << "no settings are handed over";

    data.Trigger = 1500;
    driver->links().channel = [this](int ch, MeasChannelData* out) {
        if (ch != 0)
            return false;
        out->on = true;
        out->data_valid = true;
        out->data = &data;
        out->disp = &disp;
        out->wave = record.data();
        out->disp_buffer = display.data();
        out->volts_per_div = 1.0;
        out->position = 100;
        out->data_position = 40;
        return true;
    };
    struct Case {
        const char* name;
        int kind, src;
        bool digital, loaded;
        std::uint32_t start;
    } cases[] = {
        {"measurement_kind_gated", 2, 0, false, true, 1200},
        {"kind_3_ungated", 3, 0, false, true, 0},
        {"kind_3_beyond_ch4", 3, 4, false, false, 0},
        {"other_kind", 1, 0, false, false, 0},
        {"source_without_copy", 2, 1, false, false, 0},
        {"digital_asked_of_an_analog_source", 2, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meas_reset_source(static_cast<std::uint8_t>(c.src));
        EXPECT_EQ(driver->load_source_direct(static_cast<std::uint8_t>(c.src), c.kind, c.digital), c.loaded);
        if (!c.loaded)
            continue;
        EXPECT_EQ(meas_src_ref_pos(0), 1500u);
        EXPECT_EQ(meas_src_start(0), c.start);
        EXPECT_FLOAT_EQ(meas_src_zero(0), 40.0f + 2048.0f);
        EXPECT_EQ(meas_src_data(0), driver->source_info(0).data) << "the snapshot's copy";
    }
    EXPECT_EQ(driver->source_info(0).ref_pos, 2000u) << "the snapshot itself is kept";

    data.Trigger = 0;
    EXPECT_FALSE(driver->load_source_direct(0, 2, false)) << "a record without a reference position";
}

// A peak-detect record holds each pair of points as the smallest, then the largest sample of its
// span: a pair over a falling edge reads low, high. The frequency and period are the signal's,
// as a record of single samples gives them, and not those of the extra rise and fall.
TEST_F(Driver, PeakDetectPairsGiveTheSignalsPeriod) {
    // A square wave of 62.5 points a period (16 kHz at 1 us a point), its pairs opening at the
    // odd points, as a trigger at an odd index pairs them.
    const double period = 62.5;
    auto high = [&](double t) { return std::fmod(t, period) < period / 2; };
    for (std::size_t i = 1; i + 1 < record.size(); i += 2) {
        bool any_high = false, any_low = false;
        for (double t = double(i); t < double(i) + 2; t += 1.0 / 64)
            (high(t) ? any_high : any_low) = true;
        record[i] = any_low ? 1948.0f : 2148.0f;
        record[i + 1] = any_high ? 2148.0f : 1948.0f;
    }
    record.front() = record[1];
    record.back() = record[record.size() - 2];
    bool peak = true;
    driver->links().channel = [&](int ch, MeasChannelData* out) {
        if (ch != 0)
            return false;
        out->on = true;
        out->data_valid = true;
        out->data = &data;
        out->disp = &disp;
        out->wave = record.data();
        out->disp_buffer = display.data();
        out->volts_per_div = 1.0;
        out->peak_detect = peak;
        return true;
    };
    data.sample = data.insert = 1;
    driver->links().settled = [] { return true; };
    float frequency = 0, cycle = 0;
    ASSERT_TRUE(control->measure_item_now(24, 0, 0, &frequency));
    ASSERT_TRUE(control->measure_item_now(23, 0, 0, &cycle));
    EXPECT_NEAR(frequency, 16000.0f, 16.0f);
    EXPECT_NEAR(cycle, 62.5e-6f, 0.1e-6f);
    EXPECT_EQ(record[1 + 2 * 15], 1948.0f) << "the record itself is left as it was read";
}

// A remote request while the acquisition stands still is served by a snapshot taken at once,
// of the record as it is now (never the last snapshot's); while the loop has work left it waits
// for the loop, whose next pass serves it whatever the 100 ms mark.
TEST_F(Driver, RequestOnAStoppedRecordIsServedAtOnceFromTheCurrentRecord) {
    bool settled = true;
    driver->links().settled = [&] { return settled; };
    float v = 0;
    ASSERT_TRUE(control->measure_item_now(24, 0, 0, &v)) << "FREQ CH1 without a pass of the loop";
    EXPECT_NEAR(v, 10000.0f, 1.0f);
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = (i % 50) < 25 ? 1948.0f : 2148.0f;
    ASSERT_TRUE(control->measure_item_now(24, 0, 0, &v));
    EXPECT_NEAR(v, 20000.0f, 2.0f) << "the record as it is now";

    settled = false;
    bool answered = false;
    std::thread remote([&] { answered = control->measure_item_now(24, 0, 0, &v); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!meas_fresh_snapshot_requested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = (i % 100) < 50 ? 1948.0f : 2148.0f;
    driver->take_requested_snapshot();
    remote.join();
    ASSERT_TRUE(answered);
    EXPECT_NEAR(v, 10000.0f, 1.0f) << "the loop's pass after the request";
    while (driver->wait_snapshot(0)) {
    }
    driver->take_requested_snapshot();
    EXPECT_FALSE(driver->wait_snapshot(0)) << "no snapshot without a request";
}

// While running, the record read in the pass that first sees a request and the next one may
// have been armed before the requester's settings reached the hardware: the request is served
// by the second record after that pass, or, when no trigger comes, one snapshot period later.
TEST_F(Driver, RequestWhileRunningIsServedByARecordTakenAfterIt) {
    running = true;
    new_read = false;
    auto ask = [&](float* v, bool* answered) {
        return std::thread([this, v, answered] { *answered = control->measure_item_now(24, 0, 0, v); });
    };
    auto wait_pending = [] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!meas_fresh_snapshot_requested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    float v = 0;
    bool answered = false;
    std::thread remote = ask(&v, &answered);
    wait_pending();
    for (int pass = 0; pass < 2; ++pass) {
        new_read = true;
        driver->take_requested_snapshot();
        EXPECT_TRUE(meas_fresh_snapshot_requested()) << "pass " << pass << " leaves the request waiting";
    }
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = (i % 50) < 25 ? 1948.0f : 2148.0f;
    new_read = true;
    driver->take_snapshot();  // the 100 ms snapshot serves it as well as the request's own task
    remote.join();
    ASSERT_TRUE(answered);
    EXPECT_NEAR(v, 20000.0f, 2.0f) << "the record taken after the request";

    remote = ask(&v, &answered);
    wait_pending();
    driver->take_requested_snapshot();
    clock->advance_ms(MeasDriver::kRequestWaitMs - 1);
    driver->take_requested_snapshot();
    EXPECT_TRUE(meas_fresh_snapshot_requested()) << "no new record yet";
    clock->advance_ms(1);
    driver->take_requested_snapshot();
    remote.join();
    EXPECT_TRUE(answered) << "no trigger: the newest record one period after the request";
}
