#include "tests/meas_lib/meas_fixture.h"

#include <cstring>

namespace {

// Low 1000, high 3000: plateaus long enough for the histogram to settle both levels. The
// excursion comes first: one that stays inside the hysteresis band only delays the next
// edge, one that leaves it makes an edge pair of its own.
std::vector<float> with_excursion(float excursion, bool from_high) {
    if (!from_high)
        return segments({{1000, 3000}, {excursion, 40}, {1000, 3000}, {3000, 3000}, {1000, 3000}});
    return segments({{3000, 3000}, {excursion, 40}, {3000, 3000}, {1000, 3000}, {3000, 3000}});
}

} // namespace

using MeasEdges = MeasFixture;

TEST_F(MeasEdges, HysteresisLevelsFollowTheThresholds) {
    struct Case {
        const char* name;
        meas_thresh_cfg th;
        float excursion;
        bool from_high;
        int extra_edges;
    };
    const meas_thresh_cfg def = default_thresholds();
    const meas_thresh_cfg high_mid{15, 0, 95.0, 90.0, 10.0};
    const Case cases[] = {
        {"just below 65 %", def, 2290, false, 0},
        {"just above 65 %", def, 2310, false, 2},
        {"just above 35 %", def, 1710, true, 0},
        {"just below 35 %", def, 1690, true, 2},
        {"90 % middle, below 98 %", high_mid, 2950, false, 0},
        {"90 % middle, above 98 %", high_mid, 2970, false, 2},
    };
    for (const Case& c : cases) {
        meas_set_thresh_cfg(0, &c.th);
        load(0, with_excursion(c.excursion, c.from_high));
        ASSERT_EQ(meas_statistics(0), 1) << c.name;
        ASSERT_EQ(meas_param_get(0, 3), 3000.0f) << c.name;
        ASSERT_EQ(meas_param_get(0, 4), 1000.0f) << c.name;
        EXPECT_EQ(meas_param_get(0, 32), float(2 + c.extra_edges)) << c.name;
    }
}

TEST_F(MeasEdges, PulseTrainCountsEdgesAndPulses) {
    load(0, segments({{1000, 500}, {3000, 500}, {1000, 500}, {3000, 500}, {1000, 500}, {3000, 500}, {1000, 500}}));
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_param_get(0, 32), 6.0f);
    EXPECT_EQ(meas_param_get(0, 54), 3.0f);
    EXPECT_EQ(meas_param_get(0, 55), 3.0f);
    EXPECT_EQ(meas_param_get(0, 56), 3.0f);
    EXPECT_EQ(meas_param_get(0, 57), 2.0f);
    const meas_work_area* w = meas_work_area_of(0);
    const uint32_t expected[] = {500, 1000, 1500, 2000, 2500, 3000};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w->edges[i].pos, expected[i]) << i;
        EXPECT_EQ(w->edges[i].kind, i % 2 ? MEAS_EDGE_FALLING : MEAS_EDGE_RISING) << i;
    }
    EXPECT_EQ(meas_param_get(0, 33), 500.0f);
    EXPECT_EQ(meas_param_get(0, 34), 3000.0f);
    EXPECT_EQ(meas_param_get(0, 35), 1000.0f);
    EXPECT_EQ(meas_param_get(0, 36), 1500.0f);
    EXPECT_EQ(meas_param_get(0, 37), 2000.0f);
    EXPECT_EQ(meas_param_get(0, 50), 1500.0f);
    EXPECT_EQ(meas_param_get(0, 51), 3.0f);
    EXPECT_EQ(meas_param_get(0, 53), 2.0f);
}

TEST_F(MeasEdges, OneSampleSpikeRisesOneSampleEarlier) {
    std::vector<float> x = segments({{1000, 3000}, {3000, 3000}, {1000, 3000}});
    x[7000] = 3000.0f;
    load(0, x);
    ASSERT_EQ(meas_statistics(0), 1);
    const meas_work_area* w = meas_work_area_of(0);
    ASSERT_EQ(w->edge_count, 4);
    EXPECT_EQ(w->edges[2].kind, MEAS_EDGE_RISING);
    EXPECT_EQ(w->edges[2].pos, 6999u);
}

TEST_F(MeasEdges, OneEdgePairHasNoCycle) {
    load(0, segments({{1000, 3000}, {3000, 3000}, {1000, 3000}}));
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_param_get(0, 32), 2.0f);
    EXPECT_EQ(meas_param_get(0, 35), 3000.0f);
    EXPECT_EQ(meas_param_get(0, 37), -1.0f);
    EXPECT_EQ(meas_param_get(0, 8), FLT_MAX);
    EXPECT_EQ(meas_param_get(0, 10), FLT_MAX);
}

TEST_F(MeasEdges, MissingSamplesMakeNoEdges) {
    const std::vector<float> clean = square(8000, 400, 1000.0f, 3000.0f);
    std::vector<float> holed = clean;
    for (size_t i = 37; i < holed.size(); i += 53)
        holed[i] = FLT_MAX;
    load(0, clean);
    ASSERT_EQ(meas_statistics(0), 1);
    load(1, holed);
    ASSERT_EQ(meas_statistics(1), 1);
    const meas_work_area* a = meas_work_area_of(0);
    const meas_work_area* b = meas_work_area_of(1);
    ASSERT_EQ(b->edge_count, a->edge_count);
    for (int i = 0; i < a->edge_count; ++i) {
        EXPECT_EQ(b->edges[i].kind, a->edges[i].kind) << i;
        // A missing first sample of a new level moves the edge to the next sample.
        EXPECT_NEAR(double(b->edges[i].pos), double(a->edges[i].pos), 1.0) << i;
    }
    for (int i : {41, 43, 46, 48})
        EXPECT_NEAR(meas_param_get(1, i), meas_param_get(0, i), 1.0f) << i;
}

TEST_F(MeasEdges, FlatRecordWithAbsoluteThresholdsFindsNoEdges) {
    meas_thresh_cfg abs{15, 1, 1.0, 0.0, -1.0};
    meas_set_thresh_cfg(0, &abs);
    load(0, std::vector<float>(2000, 2048.0f));
    ASSERT_EQ(meas_statistics(0), 1);
    EXPECT_EQ(meas_param_get(0, 32), 0.0f);
}

// A trace moved up one division (500 codes) shows the same volts: its centre code then stands
// for -5 V. An absolute threshold must meet the signal at the same times.
TEST_F(MeasEdges, AbsoluteThresholdCrossesAtTheSameTimesWhateverThePosition) {
    meas_thresh_cfg abs{15, 1, 1.0, 0.5, -0.5};
    struct Case {
        const char* name;
        float shift;
        double offset;
    } cases[] = {{"position 0", 0.0f, 0.0}, {"position +1 division", 500.0f, -5.0}};
    std::vector<uint32_t> edges[2];
    float middle[2] = {};
    for (int k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        const uint8_t s = uint8_t(k);
        meas_set_thresh_cfg(s, &abs);
        std::vector<float> x = sine(8000, 8, 2048.0f + c.shift, 1000.0f);
        meas_source_info& in = load(s, x);
        in.offset = c.offset;
        ASSERT_EQ(meas_set_source(s, &in), 1);
        ASSERT_EQ(meas_statistics(s), 1) << c.name;
        const meas_work_area* w = meas_work_area_of(s);
        for (int i = 0; i < w->edge_count; ++i)
            edges[k].push_back(w->edges[i].pos);
        middle[k] = meas_param_get(s, 22);
        EXPECT_GT(edges[k].size(), 10u) << c.name;
    }
    EXPECT_EQ(edges[1], edges[0]);
    EXPECT_FLOAT_EQ(middle[0], 2048.0f + 50.0f);
    EXPECT_FLOAT_EQ(middle[1], middle[0] + 500.0f);
}

TEST_F(MeasEdges, BurstNeedsAnIdleEndWithoutLongGaps) {
    struct Case {
        const char* name;
        float tail;
        uint32_t polarity;
        bool found;
    };
    const Case cases[] = {
        {"ends low, low idle", 1000, 0, true},
        {"ends high, low idle", 3000, 0, false},
        {"ends high, high idle", 3000, 1, true},
    };
    for (const Case& c : cases) {
        std::vector<float> x = square(4000, 100, 1000.0f, 3000.0f); // gaps of 50 us
        x.insert(x.end(), 2000, c.tail);                          // 2 ms tail
        meas_set_burst_cfg(0.001, c.polarity);
        load(0, x, 1e-6);
        ASSERT_EQ(meas_statistics(0), 1) << c.name;
        float v = 0;
        EXPECT_EQ(meas_calc_item(0, 0, 37, &v), c.found ? 1 : 0) << c.name;
        if (c.found) {
            EXPECT_EQ(meas_param_get(0, 58), meas_param_get(0, 33)) << c.name;
            EXPECT_EQ(meas_param_get(0, 59), meas_param_get(0, 34)) << c.name;
        }
    }
}

TEST_F(MeasEdges, BurstsSeparatedByIdleGaps) {
    // Bursts of 5 pulses (period 100 samples) separated by 3000 low samples at 1 us.
    std::vector<float> x(1000, 1000.0f);
    for (int b = 0; b < 3; ++b) {
        const std::vector<float> burst = square(500, 100, 1000.0f, 3000.0f);
        x.insert(x.end(), burst.begin(), burst.end());
        x.insert(x.end(), 3000, 1000.0f);
    }
    load(0, x, 1e-6);
    ASSERT_EQ(meas_statistics(0), 1);
    float v = 0;
    ASSERT_EQ(meas_calc_item(0, 0, 37, &v), 1);
    EXPECT_NEAR(v, 450e-6, 1e-9); // first to last edge of one burst
    ASSERT_EQ(meas_calc_item(0, 0, 39, &v), 1);
    EXPECT_NEAR(v, 3500e-6, 1e-9);
    ASSERT_EQ(meas_calc_item(0, 0, 40, &v), 1);
    EXPECT_EQ(v, 2.0f);
}

TEST_F(MeasEdges, DigitalLineEdgesSitBeforeTheFirstNewSample) {
    meas_source_info& in = load(8, segments({{0, 100}, {1, 50}, {0, 50}, {1, 50}, {0, 50}}));
    in.digital = 1;
    meas_set_source(8, &in);
    ASSERT_EQ(meas_statistics(8), 1);
    const meas_work_area* w = meas_work_area_of(8);
    ASSERT_EQ(w->edge_count, 4);
    EXPECT_EQ(w->edges[0].pos, 99u);
    EXPECT_EQ(w->edges[1].pos, 149u);
    EXPECT_EQ(meas_param_get(8, 56), 2.0f);
    EXPECT_EQ(meas_param_get(8, 57), 1.0f);
    EXPECT_EQ(meas_param_get(8, 42), 199.0f);
    EXPECT_EQ(meas_param_get(8, 47), 149.0f);
    EXPECT_EQ(meas_param_get(8, 0), FLT_MAX) << "no levels for digital lines";
    EXPECT_EQ(meas_param_get(8, 54), -1.0f);
}

// A slow edge wanders about the middle level (2000) inside the hysteresis band (1700 .. 2300)
// before it leaves: its position is midway between the first sample past the middle level and
// the last one back on the near side of it. The returns sit at several places of the band, and
// missing samples (which neither end the band nor count as a return) may follow them.
TEST_F(MeasEdges, SlowEdgeSitsBetweenFirstCrossingAndLastReturn) {
    constexpr size_t kRise = 3000, kFall = 6100, kBand = 20;
    struct Case {
        const char* name;
        size_t back; // samples from the crossing to the last return (0: none)
        bool missing;
    };
    const Case cases[] = {
        {"no return", 0, false},     {"return in the first eight", 3, false},
        {"return opens the next eight", 8, false}, {"return closes them", 15, false},
        {"return beside the band's end", 19, false}, {"return, then missing samples", 5, true},
        {"later return, then missing samples", 12, true},
    };
    for (const Case& c : cases) {
        std::vector<float> x = segments({{1000, kRise}, {2150, kBand}, {3000, kFall - kRise - kBand},
                                         {1850, kBand}, {1000, 3000}});
        x[kRise] = 2100.0f;
        x[kFall] = 1900.0f;
        if (c.back) {
            x[kRise + c.back] = 1950.0f;
            x[kFall + c.back] = 2050.0f;
        }
        if (c.missing) {
            for (size_t at : {kRise, kFall}) {
                x[at + c.back + 1] = FLT_MAX;
                x[at + c.back + 2] = -INFINITY;
                x[at + c.back + 3] = INFINITY;
                x[at + c.back + 4] = NAN;
            }
        }
        load(0, x);
        ASSERT_EQ(meas_statistics(0), 1) << c.name;
        const meas_work_area* w = meas_work_area_of(0);
        ASSERT_EQ(w->edge_count, 2) << c.name;
        EXPECT_EQ(w->edges[0].kind, MEAS_EDGE_RISING) << c.name;
        EXPECT_EQ(w->edges[0].pos, uint32_t(kRise + c.back / 2)) << c.name;
        EXPECT_EQ(w->edges[1].kind, MEAS_EDGE_FALLING) << c.name;
        EXPECT_EQ(w->edges[1].pos, uint32_t(kFall + c.back / 2)) << c.name;
    }
}

namespace {

// The threshold crossing read one sample at a time: the first usable sample from `from` towards
// `to` (excluded) past the level, interpolated with the one before it; when the data comes back
// over the level before it reaches the guard (or the range ends), the middle of that first
// crossing and the last return.
float crossing_one_by_one(const float* d, int from, int to, float c, float guard, bool rising) {
    auto missing = [](float x) { return x == FLT_MAX || !std::isfinite(x); };
    if (from == to)
        return MEAS_INVALID_POS;
    const long dir = to > from ? 1 : -1;
    auto inside = [&](long k) { return dir > 0 ? (k >= from && k < to) : (k <= from && k > to); };
    auto between = [&](long k) { return dir > 0 ? (k > from && k < to) : (k < from && k > to); };
    auto interp = [&](long i) -> double {
        const long b = i - dir;
        if (between(b) && !missing(d[b]) && d[i] != d[b])
            return double(i) - double(dir) * std::fabs(double(d[i]) - c) / std::fabs(double(d[i]) - d[b]);
        return double(i);
    };
    long i = from;
    while (inside(i) && (missing(d[i]) || !(rising ? d[i] >= c : d[i] <= c)))
        i += dir;
    if (!inside(i))
        return MEAS_INVALID_POS;
    const double first = interp(i);
    long g = i;
    while (inside(g + dir) && (missing(d[g]) || (rising ? d[g] < guard : d[g] > guard)))
        g += dir;
    for (long k = g; k != i; k -= dir) {
        if (missing(d[k]) || !(rising ? d[k] <= c : d[k] >= c))
            continue;
        long after = k + dir;
        while (after != g + dir && missing(d[after]))
            after += dir;
        if (!inside(after) || missing(d[after]))
            return float(first);
        return float((first + interp(after)) / 2.0);
    }
    return float(first);
}

} // namespace

// The crossing searches scan several samples at once; they must find what a reading one sample
// at a time finds, in both directions, with returns, missing samples, ranges of any length and
// alignment, and guards that are reached or not.
TEST_F(MeasEdges, CrossingSearchesMatchAReadingOneSampleAtATime) {
    uint32_t r = 2024;
    auto next = [&r](uint32_t n) {
        r = r * 1664525u + 1013904223u;
        return (r >> 8) % n;
    };
    const float odd[] = {FLT_MAX, -INFINITY, INFINITY, NAN, 0.0f, -0.0f};
    for (int round = 0; round < 3000; ++round) {
        const size_t n = 2 + next(90);
        std::vector<float> x(n);
        // A ramp with noise (returns over the level) and now and then an odd sample.
        const float start = float(next(3000)), step = float(int(next(120)) - 60);
        for (size_t i = 0; i < n; ++i) {
            x[i] = start + step * float(i) + float(int(next(400)) - 200);
            if (next(9) == 0)
                x[i] = odd[next(6)];
        }
        const int from = int(next(uint32_t(n))), to = int(next(uint32_t(n + 1))) - (next(4) == 0 ? 1 : 0);
        const float level = float(next(4000)), guard = next(5) == 0 ? FLT_MAX : level + float(next(800)) - 200.0f;
        for (bool rising : {true, false}) {
            const float got = rising ? meas_rise_crossing(x.data(), from, to, level, guard)
                                     : meas_fall_crossing(x.data(), from, to, level, rising ? guard : 2 * level - guard);
            const float want = crossing_one_by_one(x.data(), from, to, level, rising ? guard : 2 * level - guard, rising);
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << "round " << round << (rising ? " rising" : " falling") << ": " << got << " vs " << want;
        }
    }
}

// A peak-detect record is put in the order the signal ran: a pair over a fall gives its larger
// value first, every other pair stays. A record of single samples (peak detect at a fast time
// base stores no pairs) and a flat one are left as they are.
TEST(MeasPeakPairs, PairsOverAFallAreTurnedOtherRecordsStay) {
    struct Case {
        const char* name;
        std::vector<float> record, ordered;
        int pairs;
    } cases[] = {
        {"fall and rise, pairs from 1", {3, 3, 3, 1, 3, 1, 1, 1, 3, 3, 3}, {3, 3, 3, 3, 1, 1, 1, 1, 3, 3, 3}, 1},
        {"fall, pairs from 0", {3, 3, 1, 3, 1, 1, 1, 1}, {3, 3, 3, 1, 1, 1, 1, 1}, 1},
        {"single samples", {1, 4, 2, 5, 3, 1, 4, 2}, {1, 4, 2, 5, 3, 1, 4, 2}, 0},
        {"flat", {2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2}, 0},
        {"missing points kept", {3, 3, FLT_MAX, 3, 1, 3, 1, 1}, {3, 3, FLT_MAX, 3, 3, 1, 1, 1}, 1},
    };
    for (Case& c : cases) {
        EXPECT_EQ(meas_order_min_max_pairs(c.record.data(), uint32_t(c.record.size())), c.pairs) << c.name;
        EXPECT_EQ(c.record, c.ordered) << c.name;
    }
}
