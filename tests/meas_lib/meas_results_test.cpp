#include "tests/meas_lib/meas_fixture.h"

#include <random>

namespace {

constexpr double kDt = 1e-6;

// Square wave of the given half-periods (high, low, high, ...), starting low for `lead`.
std::vector<float> pulses(size_t lead, std::initializer_list<size_t> halves, size_t tail) {
    std::vector<float> x(lead, 1000.0f);
    bool high = true;
    for (size_t h : halves) {
        x.insert(x.end(), h, high ? 3000.0f : 1000.0f);
        high = !high;
    }
    x.insert(x.end(), tail, high ? 3000.0f : 1000.0f);
    return x;
}

// Trapezoid pulse train: ramps of `ramp` samples between 1000 and 3000.
std::vector<float> trapezoids(int count, int flat, int ramp) {
    std::vector<float> x;
    for (int k = 0; k < count; ++k) {
        x.insert(x.end(), size_t(flat), 1000.0f);
        for (int i = 0; i < ramp; ++i)
            x.push_back(1000.0f + 2000.0f * float(i) / float(ramp));
        x.insert(x.end(), size_t(flat), 3000.0f);
        for (int i = 0; i < ramp; ++i)
            x.push_back(3000.0f - 2000.0f * float(i) / float(ramp));
    }
    x.insert(x.end(), size_t(flat), 1000.0f);
    return x;
}

std::vector<float> shifted_square(size_t n, size_t period, size_t lag) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = ((i + period - lag) % period) < period / 2 ? 1000.0f : 3000.0f;
    return x;
}

float item(uint8_t s1, uint8_t s2, int type, int* ok = nullptr) {
    float v = -12345.0f;
    const int r = meas_calc_item(s1, s2, type, &v);
    if (ok)
        *ok = r;
    return r ? v : FLT_MAX;
}

} // namespace

using MeasResults = MeasFixture;

TEST_F(MeasResults, PeriodTakesTheMeanUnlessTheMiddleCycleIsDisturbed) {
    struct Case {
        const char* name;
        size_t middle_low;
        double expected_samples;
    };
    // Eleven half-periods of 100 samples, the middle cycle's low half varies. The mean
    // period is the mean positive width (100) plus the mean negative width.
    const Case cases[] = {
        {"within 5 samples: the mean", 103, 200.0 + 3.0 / 5},
        {"disturbed by 20: that cycle", 120, 220.0},
    };
    for (const Case& c : cases) {
        load(0, pulses(300, {100, 100, 100, 100, 100, c.middle_low, 100, 100, 100, 100, 100}, 300), kDt);
        ASSERT_EQ(meas_statistics(0), 1) << c.name;
        ASSERT_EQ(meas_param_get(0, 35), 700.0f) << c.name;
        EXPECT_NEAR(item(0, 0, 25), c.expected_samples * kDt, 1e-9) << c.name;
        EXPECT_NEAR(item(0, 0, 26), 1.0 / (c.expected_samples * kDt), 1.0) << c.name;
    }
}

TEST_F(MeasResults, RiseAndFallTimesOfATrapezoid) {
    load(0, trapezoids(5, 300, 100), kDt);
    ASSERT_EQ(meas_statistics(0), 1);
    // 10 % to 90 % of a 100-sample ramp: 80 samples.
    EXPECT_NEAR(item(0, 0, 27), 80 * kDt, kDt);
    EXPECT_NEAR(item(0, 0, 28), 80 * kDt, kDt);
    EXPECT_NEAR(item(0, 0, 31), 50.0, 1.0);

    // An upper crossing before the lower one is invalid, not a negative time.
    meas_param_set(0, 41, 500.0f);
    meas_param_set(0, 43, 450.0f);
    int ok = -1;
    item(0, 0, 27, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(meas_result_get(0, 27).valid, 0);
}

TEST_F(MeasResults, LevelTypesConvertToVolts) {
    meas_source_info& in = load(0, square(4000, 400, 1048.0f, 3048.0f), kDt);
    in.offset = 0.25;
    meas_set_source(0, &in);
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_NEAR(item(0, 0, 0), (3048 - 2048) * 0.01 + 0.25, 1e-5);
    EXPECT_NEAR(item(0, 0, 1), (1048 - 2048) * 0.01 + 0.25, 1e-5);
    EXPECT_NEAR(item(0, 0, 5), 20.0, 1e-5);
    EXPECT_NEAR(item(0, 0, 11), 10.0, 1e-4);
    EXPECT_NEAR(item(0, 0, 13), (2048 - (2048 - 25)) * 4000 * 0.01 * kDt, 1e-9);
    // The two types without an item are computed all the same.
    int ok = 0;
    EXPECT_EQ(item(0, 0, 19, &ok), 0.0f);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(item(0, 0, 20, &ok), 0.0f);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(meas_result_get(0, 20).valid, 1);
    EXPECT_EQ(item(0, 0, 33), 9.0f) << "the last pulse is unfinished";

    meas_reset_source(0);
    for (int type = 0; type < MEAS_TYPE_COUNT; ++type) {
        item(0, 0, type, &ok);
        EXPECT_EQ(ok, 0) << "type " << type;
        EXPECT_EQ(meas_result_get(0, type).valid, 0) << "type " << type;
    }
    float v;
    EXPECT_EQ(meas_calc_item(0, 0, 58, &v), 0);
    EXPECT_EQ(meas_calc_item(0, kSources, 0, &v), 0) << "source 2 is checked for every type";
    EXPECT_EQ(meas_calc_item(0, 0, 0, nullptr), 0);
}

TEST_F(MeasResults, SetupAndHold) {
    // Clock: period 200 samples; its middle rising edge is at 1100, the next edge at 1200.
    load(0, square(2200, 200, 1000.0f, 3000.0f), kDt);
    ASSERT_EQ(meas_statistics(0), 1);
    int ok = -1;
    item(0, 0, 43, &ok);
    EXPECT_EQ(ok, 0) << "clock and data on one source";

    struct Case {
        const char* name;
        std::vector<float> data;
        bool setup_valid;
        double setup, hold;
    };
    const Case cases[] = {
        {"data rises 40 before, falls 30 after", segments({{1000, 1060}, {3000, 70}, {1000, 1070}}), true, 40 * kDt,
         30 * kDt},
        {"no data edge before the clock", segments({{3000, 1130}, {1000, 1070}}), false, 0, 30 * kDt},
    };
    for (const Case& c : cases) {
        load(1, c.data, kDt);
        ASSERT_EQ(meas_statistics(1), 1) << c.name;
        const float setup = item(0, 1, 43, &ok);
        EXPECT_EQ(ok, c.setup_valid ? 1 : 0) << c.name;
        if (c.setup_valid) {
            EXPECT_NEAR(setup, c.setup, 1e-9) << c.name;
        }
        EXPECT_NEAR(item(0, 1, 44, &ok), c.hold, 1e-9) << c.name;
        EXPECT_EQ(ok, 1) << c.name;
        const float ratio = item(0, 1, 45, &ok);
        EXPECT_EQ(ok, c.setup_valid ? 1 : 0) << c.name;
        if (c.setup_valid) {
            EXPECT_NEAR(ratio, 100.0 * 40 / 70, 1e-3) << c.name;
        }
        float x[4], y[4];
        ASSERT_EQ(meas_calc_indicator(0, 1, 44, x, y), 1);
        EXPECT_EQ(x[0], 1100.0f) << c.name;
        EXPECT_EQ(x[1], 1130.0f) << c.name;
    }
}

TEST_F(MeasResults, PhaseAndDelayOfTwoSquares) {
    struct Case {
        const char* name;
        size_t lag;
        double degrees;
    };
    const Case cases[] = {{"identical", 0, 0.0}, {"quarter-period lag", 100, 90.0}, {"lead", 400 - 50, -45.0}};
    for (const Case& c : cases) {
        load(0, shifted_square(4000, 400, 0), kDt);
        load(1, shifted_square(4000, 400, c.lag), kDt);
        ASSERT_EQ(meas_statistics(0), 1);
        ASSERT_EQ(meas_statistics(1), 1);
        EXPECT_NEAR(item(0, 1, 56), c.degrees, 0.01) << c.name;
        EXPECT_NEAR(item(0, 1, 57), c.degrees, 0.01) << c.name;
        EXPECT_NEAR(item(0, 1, 54), c.degrees / 360.0 * 400 * kDt, 1e-9) << c.name;
    }
    // First and last edges: source 2 lags by 100 samples.
    load(1, shifted_square(4000, 400, 100), kDt);
    ASSERT_EQ(meas_statistics(1), 1);
    EXPECT_NEAR(item(0, 1, 46), 100 * kDt, 1e-9);
    EXPECT_NEAR(item(0, 1, 51), (3900 - 200) * kDt, 1e-9); // last rising edge of source 2
}

TEST_F(MeasResults, RatioOfAcRms) {
    load(0, square(4000, 400, 1048.0f, 3048.0f), kDt);
    load(1, square(4000, 400, 1548.0f, 2548.0f), kDt);
    load(2, std::vector<float>(4000, 2048.0f), kDt);
    for (uint8_t s : {0, 1, 2})
        ASSERT_EQ(meas_statistics(s), 1);
    EXPECT_NEAR(item(0, 1, 41), 20.0 * std::log10(2.0), 1e-4);
    EXPECT_EQ(meas_result_get(1, 11).valid, 1);
    EXPECT_NEAR(meas_result_get(1, 11).value, 5.0, 1e-4);

    int ok = -1;
    item(0, 2, 41, &ok);
    EXPECT_EQ(ok, 0) << "a silent second source has no finite ratio";
    EXPECT_EQ(meas_result_get(0, 41).valid, 0);
    item(2, 0, 41, &ok);
    EXPECT_EQ(ok, 0) << "nor a silent first source";
}

TEST_F(MeasResults, IndicatorLines) {
    meas_source_info& in = load(0, square(4000, 400, 1048.0f, 3048.0f), kDt);
    in.offset = 0.5; // zero-volt code 1998
    meas_set_source(0, &in);
    load(1, square(4000, 400, 1548.0f, 2548.0f), kDt);
    ASSERT_EQ(meas_statistics(0), 1);
    ASSERT_EQ(meas_statistics(1), 1);
    float x[4], y[4];
    for (int type : {8, 10}) {
        ASSERT_EQ(meas_calc_indicator(0, 0, type, x, y), 1);
        EXPECT_EQ(x[0], meas_param_get(0, 35)) << type;
        EXPECT_EQ(x[1], meas_param_get(0, 37)) << type;
        EXPECT_EQ(x[2], -1.0f) << type;
    }
    ASSERT_EQ(meas_calc_indicator(0, 0, 8, x, y), 1);
    EXPECT_EQ(y[0], meas_param_get(0, 8));
    ASSERT_EQ(meas_calc_indicator(0, 0, 9, x, y), 1);
    EXPECT_FLOAT_EQ(y[0], meas_param_get(0, 9) + 1998.0f) << "drawn where the voltage equals the RMS";
    EXPECT_EQ(x[0], -1.0f);
    ASSERT_EQ(meas_calc_indicator(0, 1, 41, x, y), 1);
    EXPECT_FLOAT_EQ(y[0], meas_param_get(0, 11) + 2048.0f) << "AC RMS above the zero code";
    EXPECT_FLOAT_EQ(y[1], meas_param_get(1, 11) + 2048.0f);
    for (int type : {33, 34, 35, 36}) {
        ASSERT_EQ(meas_calc_indicator(0, 0, type, x, y), 1);
        EXPECT_EQ(x[0], 0.0f) << type;
        EXPECT_EQ(x[1], 4000.0f) << type;
        EXPECT_EQ(y[0], FLT_MAX) << type;
    }
    ASSERT_EQ(meas_calc_indicator(0, 0, 2, x, y), 1);
    EXPECT_EQ(y[0], 1048.0f);
    EXPECT_EQ(y[1], 3048.0f);
    EXPECT_EQ(meas_calc_indicator(0, 0, 58, x, y), 0);
    EXPECT_EQ(meas_calc_indicator(0, kSources, 0, x, y), 0);
    EXPECT_EQ(meas_calc_indicator(0, 0, 0, nullptr, y), 0);
}

TEST_F(MeasResults, CycleLists) {
    load(0, segments({{1000, 3000}, {3000, 3000}, {1000, 3000}}), kDt);
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_calc_cycle_list(0, 0, MEAS_LIST_PERIOD), 0) << "two edges give no period list";
    EXPECT_EQ(meas_cycle_list_count(), 0);

    // Cycles of 200, 300 and 400 samples.
    load(1, pulses(300, {100, 100, 150, 150, 200, 200}, 300), kDt);
    ASSERT_EQ(meas_statistics(1), 1);
    ASSERT_EQ(meas_calc_cycle_list(1, 1, MEAS_LIST_FREQUENCY), 1);
    ASSERT_EQ(meas_cycle_list_count(), 3);
    meas_cycle_entry largest{}, smallest{};
    float mean = 0;
    meas_cycle_list_extremes(&largest, &smallest, &mean);
    EXPECT_FLOAT_EQ(largest.value, float(1.0 / (200 * kDt))) << "the shortest cycle is the largest frequency";
    EXPECT_EQ(largest.start, 300);
    EXPECT_EQ(largest.end, 500);
    EXPECT_FLOAT_EQ(smallest.value, float(1.0 / (400 * kDt)));
    EXPECT_EQ(meas_param_get(1, 66), 300.0f);
    EXPECT_EQ(meas_param_get(1, 63), 800.0f);

    ASSERT_EQ(meas_trend_calc(1, 1, MEAS_LIST_PERIOD), 1);
    ASSERT_EQ(meas_trend_count(), 3);
    EXPECT_FLOAT_EQ(meas_trend_points()[2].value, float(400 * kDt));

    load(2, square(4000, 400, 1000.0f, 3000.0f), kDt);
    ASSERT_EQ(meas_statistics(2), 1);
    for (int list : {MEAS_LIST_POS_DUTY, MEAS_LIST_NEG_DUTY}) {
        ASSERT_EQ(meas_calc_cycle_list(2, 2, list), 1);
        const int n = meas_cycle_list_count();
        ASSERT_GT(n, 5);
        for (int i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(meas_cycle_list_data()[i].value, 50.0f) << i;
        meas_cycle_list_extremes(&largest, &smallest, &mean);
        EXPECT_EQ(largest.start, meas_cycle_list_data()[0].start) << "ties keep the first entry";
        EXPECT_EQ(smallest.start, meas_cycle_list_data()[0].start);
        EXPECT_FLOAT_EQ(mean, 50.0f);
    }
    load(3, trapezoids(5, 300, 100), kDt);
    ASSERT_EQ(meas_statistics(3), 1);
    ASSERT_EQ(meas_calc_cycle_list(3, 3, MEAS_LIST_RISE_TIME), 1);
    EXPECT_EQ(meas_cycle_list_count(), 5);
    meas_cycle_list_extremes(&largest, &smallest, &mean);
    EXPECT_NEAR(mean, 80 * kDt, kDt);
    EXPECT_EQ(meas_calc_cycle_list(3, 3, 8), 0);
    EXPECT_EQ(meas_calc_cycle_list(3, kSources, MEAS_LIST_PERIOD), 0);
}

TEST_F(MeasResults, ArbitraryRecordsGiveFiniteResultsOrNone) {
    // Seeded records of every kind the driver may hand over: short, long, flat, noisy,
    // out of the code range, with missing points and non-numbers. Nothing may crash, and a
    // valid result is always a finite number.
    std::mt19937 gen(2026);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> len_d(1, round % 5 == 0 ? 40000 : 3000);
        const size_t n = size_t(len_d(gen));
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const float lo = round % 3 == 0 ? -5000.0f * u(gen) : 4000.0f * u(gen);
        const float hi = lo + (round % 4 == 0 ? 0.0f : 20000.0f * u(gen) * u(gen));
        const size_t period = 2 + size_t(u(gen) * 500);
        std::vector<float> x(n);
        for (size_t i = 0; i < n; ++i) {
            const float base = (i % period) < period / 2 ? lo : hi;
            x[i] = base + (hi - lo) * 0.05f * (u(gen) - 0.5f);
            if (round % 2 && u(gen) < 0.01f)
                x[i] = u(gen) < 0.5f ? FLT_MAX : std::nanf("");
        }
        if (round % 7 == 0)
            for (float& v : x)
                v = std::min(std::max(std::round(v), 0.0f), 4095.0f);
        meas_source_info& in = load(0, x, 1e-6 * (1 + round));
        in.ref_pos = uint32_t(u(gen) * float(n));
        meas_set_source(0, &in);
        set_mid_line(0, std::vector<float>(x.begin(), x.begin() + std::min<size_t>(n, 1000)), 1e-6);
        load(1, square(5000, 100, 1000.0f, 3000.0f));
        testing::internal::CaptureStdout();
        meas_statistics(0);
        meas_statistics(1);
        testing::internal::GetCapturedStdout();
        for (int type = 0; type < MEAS_TYPE_COUNT; ++type) {
            for (auto [a, b] : {std::pair<uint8_t, uint8_t>{0, 0}, {0, 1}, {1, 0}}) {
                float v = 0, xs[4], ys[4];
                if (meas_calc_item(a, b, type, &v)) {
                    ASSERT_TRUE(std::isfinite(v)) << "round " << round << " type " << type;
                }
                ASSERT_EQ(meas_calc_indicator(a, b, type, xs, ys), 1);
            }
        }
        for (int list = 0; list < 8; ++list)
            if (meas_calc_cycle_list(0, 0, list)) {
                ASSERT_TRUE(std::isfinite(meas_cycle_list_data()[0].value)) << round;
            }
    }
}
