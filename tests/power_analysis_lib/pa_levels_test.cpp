// The result table and the level computations: power quality, inrush, ripple, pair power
// ratio and excursion time on sources loaded into a fresh measurement library.
#include "tests/meas_lib/meas_fixture.h"
#include "power_analysis_lib/power_analysis.h"

#include <atomic>
#include <cfloat>
#include <thread>

namespace {

constexpr double kPi = 3.14159265358979323846;

class PaLevels : public MeasFixture {
protected:
    // 10 periods of a sine of `amp` codes about code 2048, phase in degrees.
    static std::vector<float> wave(size_t n, float amp, double phase_deg) {
        std::vector<float> x(n);
        for (size_t k = 0; k < n; ++k)
            x[k] = float(2048 + amp * std::sin(2 * kPi * 10 * double(k) / double(n) + phase_deg * kPi / 180));
        return x;
    }
    static float result(int i) {
        float v = -1;
        EXPECT_EQ(pa_get_result(i, &v), 1) << "entry " << i;
        return v;
    }
    static bool valid(int i) { return pa_result_valid(i) == 1; }
};

TEST_F(PaLevels, TableRefusesBadIndicesAndEveryComputationStartsItAfresh) {
    load(0, wave(10000, 1000, 0));
    pa_set_result(PA_RDS, 3.5f);
    EXPECT_EQ(pa_power_quality(0, kSources), 0);
    EXPECT_TRUE(valid(PA_RDS)) << "a refused call keeps the table";
    EXPECT_EQ(pa_inrush(0), 1);
    EXPECT_FALSE(valid(PA_RDS)) << "any valid call clears all entries";
    float v = 0;
    EXPECT_EQ(pa_get_result(32, &v), 0);
    EXPECT_EQ(pa_get_result(PA_INRUSH, nullptr), 0);
    pa_clear_results();
    EXPECT_EQ(pa_get_result(PA_INRUSH, &v), 0);
}

TEST_F(PaLevels, PowerQualityOfTwoSinesThirtyDegreesApart) {
    const auto v = wave(10000, 1000, 0), i = wave(10000, 500, -30);
    load(0, v).scale = 0.01;
    meas_source_info& ci = load(1, i);
    ci.scale = 0.002;
    meas_set_source(1, &ci);
    ASSERT_EQ(pa_power_quality(0, 1), 1);
    double p = 0;
    for (size_t k = 0; k < v.size(); ++k)
        p += (v[k] - 2048.0) * 0.01 * (i[k] - 2048.0) * 0.002;
    p /= v.size();
    EXPECT_NEAR(result(PA_ACTIVE_POWER), p, 1e-4);
    EXPECT_NEAR(result(PA_POWER_FACTOR), 0.866, 0.002);
    EXPECT_NEAR(result(PA_PHASE_ANGLE), 30, 0.2);
    EXPECT_NEAR(result(PA_VRMS), 10 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(result(PA_VCREST), 10, 0.01);
    EXPECT_NEAR(result(PA_VCREST_FACTOR), std::sqrt(2.0), 0.01);
    EXPECT_NEAR(result(PA_APPARENT_POWER), result(PA_VRMS) * result(PA_IRMS), 1e-5);
    EXPECT_NEAR(result(PA_REACTIVE_POWER), result(PA_APPARENT_POWER) * 0.5, 0.01);
}

TEST_F(PaLevels, InvalidSamplesAreNoPartOfTheMeanPower) {
    auto v = wave(10000, 1000, 0), i = wave(10000, 1000, 0);
    ASSERT_EQ((load(0, v), load(1, i), pa_power_quality(0, 1)), 1);
    const float full = result(PA_ACTIVE_POWER);
    for (size_t k = 0; k < v.size(); k += 2)
        v[k] = FLT_MAX;  // every second sample missing: the mean over the rest is the same
    load(0, v);
    load(1, i);
    ASSERT_EQ(pa_power_quality(0, 1), 1);
    EXPECT_NEAR(result(PA_ACTIVE_POWER), full, full * 0.01);
}

TEST_F(PaLevels, OneChannelFailingOrDifferentSpansLeaveThePowersInvalid) {
    load(0, wave(10000, 1000, 0));
    meas_source_info none{};
    none.dt = 1e-6;
    none.scale = 0.01;
    meas_set_source(1, &none);
    ASSERT_EQ(pa_power_quality(0, 1), 1);
    EXPECT_TRUE(valid(PA_VRMS));
    EXPECT_FALSE(valid(PA_IRMS));
    EXPECT_FALSE(valid(PA_ACTIVE_POWER));
    EXPECT_FALSE(valid(PA_PHASE_ANGLE));

    meas_source_info& i = load(1, wave(10000, 1000, 0));
    i.start = 10;
    meas_set_source(1, &i);
    ASSERT_EQ(pa_power_quality(0, 1), 1);
    for (int e : {PA_VRMS, PA_IRMS, PA_APPARENT_POWER})
        EXPECT_TRUE(valid(e)) << e;
    for (int e : {PA_ACTIVE_POWER, PA_REACTIVE_POWER, PA_POWER_FACTOR, PA_PHASE_ANGLE})
        EXPECT_FALSE(valid(e)) << e;
}

TEST_F(PaLevels, ZeroRmsStoresNoCrestFactorAndInrushPrefersTheMinSide) {
    load(0, std::vector<float>(5000, 2048.0f));
    load(1, std::vector<float>(5000, 2048.0f));
    ASSERT_EQ(pa_power_quality(0, 1), 1);
    EXPECT_FALSE(valid(PA_VCREST_FACTOR));
    load(2, segments({{2048, 1000}, {2548, 100}, {2048, 1000}, {1548, 100}, {2048, 1000}}));
    ASSERT_EQ(pa_inrush(2), 1);
    EXPECT_FLOAT_EQ(result(PA_INRUSH), -500 * 0.01f);
}

TEST_F(PaLevels, RippleRatioAndExcursion) {
    load(0, wave(10000, 100, 0));
    ASSERT_EQ(pa_ripple(0), 1);
    EXPECT_NEAR(result(PA_RIPPLE_PKPK), 2.0, 0.01);
    EXPECT_NEAR(result(PA_RIPPLE_RMS), 1 / std::sqrt(2.0), 0.01);

    load(1, wave(10000, 1000, 0));
    load(2, wave(10000, 500, 0));
    load(3, wave(10000, 1000, 0));
    ASSERT_EQ(pa_efficiency(1, 1, 2, 2), 1);
    EXPECT_NEAR(result(PA_POWER_RATIO), 400, 1);
    EXPECT_EQ(pa_efficiency(1, 1, 3, 3), 1);
    EXPECT_NEAR(result(PA_POWER_RATIO), 100, 1e-3);

    load(4, segments({{2048, 100}, {2548, 200}, {2048, 100}, {2148, 10}, {2048, 90}}));
    ASSERT_EQ(pa_excursion_time(4, 2.0f), 1);  // 2 V = 200 codes: from the first to the last sample beyond
    EXPECT_NEAR(result(PA_EXCURSION_TIME), 199e-6, 1e-9);
    EXPECT_EQ(pa_excursion_time(4, 20.0f), 0) << "never beyond";
}

// A reader copying the table while the measurement thread recomputes it never sees two
// computations mixed: each copy's crest factor is its own peak over its own rms.
TEST_F(PaLevels, ReadersNeverSeeATornTable) {
    load(0, wave(4000, 1000, 0));
    load(1, segments({{2048, 1000}, {3048, 1000}, {2048, 1000}, {1048, 1000}}));
    load(2, wave(4000, 300, 0));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        pa_result_entry t[PA_RESULT_COUNT];
        while (!done) {
            pa_copy_results(t);
            if (t[PA_VCREST].valid && t[PA_VRMS].valid && t[PA_VCREST_FACTOR].valid &&
                t[PA_VCREST_FACTOR].value != t[PA_VCREST].value / t[PA_VRMS].value)
                ++torn;
            if (t[PA_INRUSH].valid && t[PA_VRMS].valid)
                ++torn;
        }
    });
    for (int round = 0; round < 2000; ++round) {
        pa_power_quality(round % 2 ? 1 : 0, 2);
        pa_inrush(2);
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
