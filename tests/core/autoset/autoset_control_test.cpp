// Autoset's table steps: the timebase from a counted frequency, the extremes of a record, the
// layout of the shown channels, the option cells and the counter's pauses.
#include "core/autoset/AutoSetControl.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

TEST(AutoSet, TimebaseFromFrequency) {
    struct Case {
        const char* name;
        double freq;
        int min_index, index;
    } cases[] = {
        {"1_kHz_500_us", 1000, 0, 26}, {"5_kHz_100_us", 5000, 0, 24}, {"50_Hz_10_ms", 50, 0, 30},
        {"20_Hz_50_ms", 20, 0, 32},    {"zero_fails", 0, 0, -1},      {"negative_fails", -3, 0, -1},
        {"raised_to_smallest", 1e9, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutoSetControl::get_auto_xscale_base_freq(c.freq, c.min_index), c.index);
    }
}

// The extremes start from the first sample with data, so a missing point at the start of the
// range never becomes the maximum; a range without data gives no values.
TEST(AutoSet, ExtremesOfARecord) {
    std::vector<float> s(1000, FLT_MAX);
    for (int i = 100; i < 900; ++i)
        s[i] = i % 2 ? 1500.0f : 2500.0f;
    s[500] = 0.0f;     // not counted as a minimum
    s[501] = 5000.0f;  // above the code range: not a maximum
    int lo = 0, hi = 0, mean = 0;
    ASSERT_TRUE(AutoSetControl::scan_max_and_min(s.data(), 1000, 0, 1000, &lo, &hi, &mean));
    EXPECT_EQ(lo, 1500);
    EXPECT_EQ(hi, 2500);

    std::vector<float> empty(1000, FLT_MAX);
    EXPECT_FALSE(AutoSetControl::scan_max_and_min(empty.data(), 1000, 0, 1000, &lo, &hi, &mean));
    EXPECT_FALSE(AutoSetControl::scan_max_and_min(s.data(), 1000, 500, 1000, &lo, &hi, &mean)) << "2 x start >= n";
    EXPECT_FALSE(AutoSetControl::scan_max_and_min(s.data(), 1000, 0, 15, &lo, &hi, &mean)) << "range too short";
}

TEST(AutoSet, ShownChannelsAreSpread) {
    struct Case {
        int count;
        std::vector<AutoSetPlacement> places;
    } cases[] = {
        {1, {{0, 1998}}},
        {2, {{1000, 998}, {-1000, 998}}},
        {3, {{1500, 500}, {0, 500}, {-1500, 500}}},
        {4, {{1500, 499}, {500, 499}, {-500, 499}, {-1500, 499}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        for (int k = 0; k < c.count; ++k) {
            AutoSetPlacement p{};
            ASSERT_TRUE(AutoSetControl::placement(c.count, k, &p));
            EXPECT_EQ(p.position, c.places[k].position);
            EXPECT_EQ(p.limit, c.places[k].limit);
        }
        AutoSetPlacement p{};
        EXPECT_FALSE(AutoSetControl::placement(c.count, c.count, &p));
    }
    AutoSetPlacement p{};
    EXPECT_FALSE(AutoSetControl::placement(0, 0, &p));
    EXPECT_FALSE(AutoSetControl::placement(5, 0, &p));
}

// The counter is opened once, read every 10 ms of the time seam, and given up after 1 s.
TEST(AutoSet, CounterReadWithPausesAndTimeout) {
    osc::ScopedFakeClock clock;
    sys_param_reset_for_restart();
    AutoSetControl& a = AutoSetControl::create();
    EXPECT_EQ(&a, get_auto_set_controller());
    std::vector<double> gates;
    std::vector<int> resets;
    int reads = 0;
    double freq = 0;
    a.counter().set_gate_time = [&](double t) { gates.push_back(t); };
    a.counter().reset_counter = [&](int m) { resets.push_back(m); };
    a.counter().get_freq_value = [&](int ch) {
        EXPECT_EQ(ch, 1);
        ++reads;
        return freq;
    };
    EXPECT_EQ(a.locate_frequency_index(1), -1);
    EXPECT_EQ(gates, std::vector<double>{60});
    EXPECT_EQ(resets, std::vector<int>{63});
    EXPECT_GE(reads, 95);
    EXPECT_LE(reads, 102) << "one read per 10 ms pause";

    freq = 5000;
    reads = 0;
    EXPECT_EQ(a.locate_frequency_index(1), 24);
    EXPECT_EQ(reads, 1);

    // The options read back within 0..1.
    a.set_auto_signal(1, false);
    EXPECT_EQ(a.get_auto_signal(), 1);
    EXPECT_EQ(a.get_auto_channel(), 0);
    a.counter() = AutoSetCounterLinks{};
}
