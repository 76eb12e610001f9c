#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using osc::sim::SimFpga;
using osc::sim::SimTrigger;
using osc::sim::SimTriggerInput;
using osc::sim::SimTriggerResult;
using osc::sim::SimTriggerStream;
using R = osc::sim::SimTriggerReg;
using Codes = std::vector<std::uint16_t>;

constexpr double kPi = 3.14159265358979323846;

Codes sine(std::size_t n, double period, double mid = 2048, double amp = 1000) {
    Codes c(n);
    for (std::size_t i = 0; i < n; ++i)
        c[i] = static_cast<std::uint16_t>(std::lround(mid + amp * std::sin(2 * kPi * i / period)));
    return c;
}

// Rectangular pulses given as (start, width) in samples: the level jumps at `start` and
// falls back at `start + width`.
Codes pulses(std::size_t n, const std::vector<std::pair<std::size_t, std::size_t>>& p,
             std::uint16_t rest = 1000, std::uint16_t top = 3000) {
    Codes c(n, rest);
    for (auto [s, w] : p)
        for (std::size_t i = s; i < s + w && i < n; ++i)
            c[i] = top;
    return c;
}

std::vector<std::size_t> indices(const std::vector<SimTriggerResult>& r) {
    std::vector<std::size_t> v;
    for (const auto& x : r)
        v.push_back(x.index);
    return v;
}

class SimTriggerTest : public ::testing::Test {
protected:
    void set32(std::uint16_t lo, std::uint32_t v) {
        f.write(lo, static_cast<std::uint16_t>(v));
        f.write(static_cast<std::uint16_t>(lo + 2), static_cast<std::uint16_t>(v >> 16));
    }
    // CH1 as the source with both comparators and a condition, the common timing set-up.
    void timing(std::uint16_t type, std::uint16_t slope, std::uint16_t cond, std::uint32_t tmin,
                std::uint32_t tmax, std::uint16_t level0 = 2048, std::uint16_t level1 = 2048) {
        f.write(R::kType, type);
        f.write(R::kSource, 0);
        f.write(R::kEdge, slope);
        f.write(R::kCondition, cond);
        f.write(R::kLevel0[0], level0);
        f.write(R::kLevel1[0], level1);
        set32(R::kTimeMin, tmin);
        set32(R::kTimeMax, tmax);
    }
    SimTriggerInput on_ch1(const Codes& c, double period_ps) {
        SimTriggerInput in;
        in.analog[0] = c.data();
        in.count = c.size();
        in.sample_period_ps = period_ps;
        return in;
    }

    SimFpga f;
    SimTrigger trig{f};
};

TEST_F(SimTriggerTest, DecodesTheRegistersAsTheFirmwareWritesThem) {
    set32(R::kHoldoffLow, 3125000000u);  // 10 s in 3.2 ns counts
    f.write(R::kSource, 33);
    f.write(R::kCouplingRoute, 0x2222);
    f.write(R::kPattern, 0x1234);
    f.write(R::kPattern + 6, 0x0ABC);
    auto s = trig.settings();
    EXPECT_EQ(s.holdoff, 3125000000u);
    EXPECT_EQ(s.source, 21);  // EXT/5
    EXPECT_TRUE(s.ac_path());
    EXPECT_EQ(s.pattern, 0x0ABC000000001234ull);
    f.write(R::kSource, 34);
    EXPECT_EQ(trig.settings().source, 22);
    f.write(R::kSource, 7);
    EXPECT_EQ(trig.settings().source, 7);
}

// Moving level 0 moves the rising-edge trigger along the slope of a sine, to the sample
// (and the hundredth of a sample) where the sine reaches it.
TEST_F(SimTriggerTest, RisingEdgeFollowsTheLevelAlongTheSlope) {
    const double period = 200;  // samples per cycle
    const Codes c = sine(1000, period, 2048, 1000);
    f.write(R::kType, 0);
    f.write(R::kSource, 0);
    f.write(R::kEdge, 0);
    std::size_t prev = 0;
    for (int level = 1148; level <= 2948; level += 150) {
        f.write(R::kLevel0[0], static_cast<std::uint16_t>(level));
        auto in = on_ch1(c, 1000);
        in.start = 100;  // past the first rise: every level is next crossed in the second
        const auto r = trig.find(in);
        ASSERT_TRUE(r) << level;
        // Where the (unrounded) sine crosses the level in its second cycle.
        const double t = period + std::asin((level - 2048) / 1000.0) * period / (2 * kPi);
        EXPECT_NEAR(static_cast<double>(r.index) - 1 + r.fine / 100.0, t, 1.0) << level;
        EXPECT_GE(r.index, prev) << "a higher level fires later on a rising slope";
        prev = r.index;
        EXPECT_EQ(r.source, 0);
    }
}

TEST_F(SimTriggerTest, SlopeChoosesRisingFallingOrEither) {
    const Codes c = pulses(100, {{20, 30}, {70, 10}});
    f.write(R::kType, 0);
    f.write(R::kLevel0[0], 2048);
    struct Case {
        std::uint16_t slope;
        std::vector<std::size_t> want;
    } cases[] = {{0, {20, 70}}, {1, {50, 80}}, {2, {20, 50, 70, 80}}};
    for (const auto& k : cases) {
        f.write(R::kEdge, k.slope);
        EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1000))), k.want) << k.slope;
    }
}

TEST_F(SimTriggerTest, FinePositionIsTheCrossingBetweenSamples) {
    // 1000 -> 3000 in one step: level 2500 lies three quarters of the way.
    const Codes c = pulses(50, {{20, 10}});
    f.write(R::kLevel0[0], 2500);
    auto r = trig.find(on_ch1(c, 1000));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.index, 20u);
    EXPECT_EQ(r.fine, 75);
    osc::sim::publish_trigger_position(f, r);
    EXPECT_EQ(f.peek(R::kFinePosition), 75);
}

// On the AC path the comparator holds a signed position over the channel's zero line.
TEST_F(SimTriggerTest, AcPathComparesPositionsOverTheZeroLine) {
    const Codes c = sine(400, 100, 1500, 800);
    f.write(R::kCouplingRoute, 0x1111);
    f.write(R::kLevel0[0], static_cast<std::uint16_t>(-400));
    auto in = on_ch1(c, 1000);
    in.zero_code[0] = 1500;
    auto r = trig.find(in);
    ASSERT_TRUE(r);
    // 1500 - 400 = 1100: the sine rises through -0.5 of its amplitude at 11/12 of a cycle.
    EXPECT_NEAR(r.index - 1 + r.fine / 100.0, 100.0 * 11 / 12, 1.0);
    // The same word on the DC path is a code far above the signal.
    f.write(R::kCouplingRoute, 0);
    EXPECT_FALSE(trig.find(in));
}

TEST_F(SimTriggerTest, HysteresisStopsNoiseFromRetriggering) {
    // A slow ramp through the level with noise of +-40 codes: without hysteresis the noise
    // crosses the level many times; a gate width above the noise leaves one trigger.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> noise(-40, 40);
    Codes c(2000);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = static_cast<std::uint16_t>(1500 + i / 2 + noise(rng));
    f.write(R::kLevel0[0], 2048);
    f.write(R::kGateWidth[0], 0);
    const auto noisy = trig.find_all(on_ch1(c, 1000));
    EXPECT_GT(noisy.size(), 3u);
    f.write(R::kGateWidth[0], 100);
    const auto clean = trig.find_all(on_ch1(c, 1000));
    ASSERT_EQ(clean.size(), 1u);
    EXPECT_NEAR(static_cast<double>(clean[0].index), 2 * (2048 - 1500), 80);
    // Hysteresis on another channel does not matter.
    f.write(R::kGateWidth[0], 0);
    f.write(R::kGateWidth[1], 100);
    EXPECT_EQ(trig.find_all(on_ch1(c, 1000)).size(), noisy.size());
}

TEST_F(SimTriggerTest, HoldoffLongerThanAPeriodSkipsACrossing) {
    const Codes c = sine(1000, 100);  // 100 samples of 1 ns: a 100 ns period
    f.write(R::kLevel0[0], 2048);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1000))),
              (std::vector<std::size_t>{100, 200, 300, 400, 500, 600, 700, 800, 900}));
    set32(R::kHoldoffLow, 47);  // 150.4 ns
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1000))),
              (std::vector<std::size_t>{100, 300, 500, 700, 900}));
    // The previous block's trigger holds off the start of this one.
    auto in = on_ch1(c, 1000);
    in.last_trigger = -20;
    EXPECT_EQ(trig.find(in).index, 200u);
    in.start = 250;
    EXPECT_EQ(trig.find(in).index, 300u);
}

TEST_F(SimTriggerTest, ExternalDigitalAndLineSources) {
    const Codes ext = pulses(100, {{30, 10}});
    std::vector<std::uint16_t> dig(100, 0);
    for (std::size_t i = 60; i < 70; ++i)
        dig[i] = 1u << 3;  // D3
    const Codes line = sine(100, 50);
    SimTriggerInput in;
    in.ext = ext.data();
    in.ext_level_code = 2000;
    in.digital = dig.data();
    in.line = line.data();
    in.count = 100;
    in.sample_period_ps = 1000;
    f.write(R::kSource, 32);
    auto r = trig.find(in);
    EXPECT_EQ(r.index, 30u);
    EXPECT_EQ(r.source, 20);
    f.write(R::kSource, 7);
    r = trig.find(in);
    EXPECT_EQ(r.index, 60u);
    EXPECT_EQ(r.fine, 100);
    f.write(R::kSource, 34);
    EXPECT_EQ(trig.find(in).index, 50u);
    // A channel without samples never fires.
    f.write(R::kSource, 2);
    EXPECT_FALSE(trig.find(in));
}

// Pulse widths count 1.6 ns; one sample is one count here. Pulses of 10..50 samples.
TEST_F(SimTriggerTest, PulseWidthFiresOnlyOnPulsesInsideTheLimits) {
    const std::vector<std::pair<std::size_t, std::size_t>> p = {
        {100, 10}, {200, 20}, {300, 30}, {400, 40}, {500, 50}};
    const Codes c = pulses(600, p);
    struct Case {
        const char* name;
        std::uint16_t cond;
        std::vector<std::size_t> widths;
    } cases[] = {
        {"greater than 25", 0, {30, 40, 50}},
        {"less than 35", 1, {10, 20, 30}},
        {"between 25 and 35", 2, {30}},
        {"outside 25 and 35", 3, {10, 20, 40, 50}},
    };
    for (const auto& k : cases) {
        timing(1, 1, k.cond, 25, 35);
        std::vector<std::size_t> want;
        for (auto w : k.widths)
            want.push_back(w * 10 + w);  // fires where the pulse ends
        EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1600))), want) << k.name;
    }
    // Register 16 = 0 asks for negative pulses: the gaps between them, 90, 80, 70, 60.
    timing(1, 0, 1, 0, 75);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1600))), (std::vector<std::size_t>{400, 500}));
    // The same counts at a sample every 3.2 ns mean half the samples.
    timing(1, 1, 2, 35, 45);  // 56..72 ns: only the pulse of 20 samples (64 ns)
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 3200))), (std::vector<std::size_t>{220}));
}

TEST_F(SimTriggerTest, RuntFiresOnlyOnThePulseThatMissesTheUpperLevel) {
    // Levels 2500 (upper) and 1500 (lower); pulse 2 only reaches 2000.
    Codes c = pulses(400, {{50, 20}, {150, 20}, {250, 20}});
    for (std::size_t i = 150; i < 170; ++i)
        c[i] = 2000;
    timing(4, 0, 3, 0, 0, 2500, 1500);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), (std::vector<std::size_t>{170}));
    // Width limits apply in 6.4 ns counts: the runt is 20 long.
    timing(4, 0, 0, 25, 0, 2500, 1500);
    EXPECT_FALSE(trig.find(on_ch1(c, 6400)));
    timing(4, 0, 1, 0, 25, 2500, 1500);
    EXPECT_EQ(trig.find(on_ch1(c, 6400)).index, 170u);
    // The firmware swaps the comparators for a positive runt; the band is the same.
    timing(4, 0, 3, 0, 0, 1500, 2500);
    EXPECT_EQ(trig.find(on_ch1(c, 6400)).index, 170u);

    // Negative runts: dips from the top, one of which stops at 2000.
    Codes d = pulses(400, {{50, 20}, {150, 20}, {250, 20}}, 3000, 1000);
    for (std::size_t i = 250; i < 270; ++i)
        d[i] = 2000;
    timing(4, 1, 3, 0, 0, 2500, 1500);
    EXPECT_EQ(indices(trig.find_all(on_ch1(d, 6400))), (std::vector<std::size_t>{270}));
}

TEST_F(SimTriggerTest, SlopeMeasuresTheTimeBetweenTheLevels) {
    // Ramps from 1000 to 3000: a fast one over 20 samples, a slow one over 100.
    Codes c(600, 1000);
    auto ramp = [&](std::size_t at, std::size_t len, bool up) {
        for (std::size_t i = 0; i <= len; ++i)
            c[at + i] = static_cast<std::uint16_t>(up ? 1000 + 2000 * i / len : 3000 - 2000 * i / len);
    };
    ramp(50, 20, true);
    for (std::size_t i = 71; i < 150; ++i)
        c[i] = 3000;
    ramp(150, 100, false);
    ramp(300, 100, true);
    for (std::size_t i = 401; i < 500; ++i)
        c[i] = 3000;
    ramp(500, 20, false);
    // Between 1500 and 2500 the fast ramps take 10 samples, the slow ones 50.
    timing(3, 0, 0, 30, 0, 2500, 1500);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1600))), (std::vector<std::size_t>{375}));
    timing(3, 0, 1, 0, 30, 2500, 1500);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1600))), (std::vector<std::size_t>{65}));
    timing(3, 1, 1, 0, 30, 1500, 2500);  // falling: the firmware swaps the comparators
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1600))), (std::vector<std::size_t>{515}));
    timing(3, 1, 2, 30, 60, 1500, 2500);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1600))), (std::vector<std::size_t>{225}));
}

TEST_F(SimTriggerTest, WindowEnteringLeavingAndTime) {
    // The band is 1500..2500. The signal: 1000, then 2000 (enter from below) from 100,
    // 3000 (leave upward) from 200, 2000 (enter from above) from 300, 1000 (leave downward)
    // from 400, then inside again for a long time from 600.
    Codes c(1000, 1000);
    auto fill = [&](std::size_t a, std::size_t b, std::uint16_t v) {
        for (std::size_t i = a; i < b; ++i)
            c[i] = v;
    };
    fill(100, 200, 2000);
    fill(200, 300, 3000);
    fill(300, 400, 2000);
    fill(600, 1000, 2000);
    struct Case {
        std::uint16_t position, polarity;
        std::vector<std::size_t> want;
    } cases[] = {
        {0, 0, {100, 600}}, {0, 1, {300}}, {0, 2, {100, 300, 600}},
        {1, 0, {200}},      {1, 1, {400}}, {1, 2, {200, 400}},
    };
    for (const auto& k : cases) {
        timing(5, 0, k.position, 0, 0, 2500, 1500);
        f.write(R::kWindowPolarity, k.polarity);
        EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), k.want)
            << "position " << k.position << " polarity " << k.polarity;
    }
    // Inside for longer than 150 counts: only the stretch from 600 qualifies, at 750.
    timing(5, 0, 2, 150, 0, 2500, 1500);
    f.write(R::kWindowPolarity, 2);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), (std::vector<std::size_t>{750}));
    timing(5, 0, 2, 50, 0, 2500, 1500);
    f.write(R::kWindowPolarity, 1);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), (std::vector<std::size_t>{350}));
}

TEST_F(SimTriggerTest, DelayFromAnEdgeOfAToAnEdgeOfB) {
    // A = CH2 rising, B = CH1 rising: B follows A by 10, then 40 samples.
    const Codes a = pulses(300, {{50, 5}, {150, 5}});
    const Codes b = pulses(300, {{60, 5}, {190, 5}});
    auto in = on_ch1(b, 6400);
    in.analog[1] = a.data();
    f.write(R::kType, 6);
    f.write(R::kLevel0[0], 2048);
    f.write(R::kLevel0[1], 2048);
    f.write(R::kSelectA, 1);
    f.write(R::kSelectB, 0);
    set32(R::kTimeMin, 20);
    set32(R::kTimeMax, 50);
    struct Case {
        std::uint16_t cond;
        std::vector<std::size_t> want;
    } cases[] = {{0, {190}}, {1, {60, 190}}, {2, {190}}, {3, {60}}};
    for (const auto& k : cases) {
        f.write(R::kCondition, k.cond);
        EXPECT_EQ(indices(trig.find_all(in)), k.want) << k.cond;
    }
    // Falling edge of A (bit 5): from 55 and 155 to the rises of B at 60 and 190.
    f.write(R::kSelectA, (1 << 5) | 1);
    f.write(R::kCondition, 1);
    set32(R::kTimeMax, 10);
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{60}));
}

TEST_F(SimTriggerTest, TimeoutFiresWhenTheSignalStaysTooLong) {
    // High for 20 samples, then for 100.
    const Codes c = pulses(400, {{50, 20}, {150, 100}});
    f.write(R::kType, 7);
    f.write(R::kLevel0[0], 2048);
    set32(R::kTimeMin, 50);
    f.write(R::kEdge, 0);  // stays high
    auto r = trig.find_all(on_ch1(c, 6400));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].index, 200, 1);
    f.write(R::kEdge, 1);  // stays low: 50..80 no, 70->150 is 80 samples, 250-> end
    EXPECT_EQ(trig.find_all(on_ch1(c, 6400)).size(), 2u);
    f.write(R::kEdge, 2);
    EXPECT_EQ(trig.find_all(on_ch1(c, 6400)).size(), 3u);
}

TEST_F(SimTriggerTest, NthEdgeCountsFromAnIdleGap) {
    // Bursts of 5 pulses (period 10 samples) separated by idle stretches of 100 samples.
    std::vector<std::pair<std::size_t, std::size_t>> p;
    for (std::size_t burst : {100, 250, 400})
        for (std::size_t k = 0; k < 5; ++k)
            p.push_back({burst + 10 * k, 5});
    const Codes c = pulses(500, p);
    f.write(R::kType, 10);
    f.write(R::kLevel0[0], 2048);
    f.write(R::kEdge, 0);
    f.write(R::kEdgeCount, 3);
    set32(R::kTimeMin, 50);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), (std::vector<std::size_t>{120, 270, 420}));
    f.write(R::kEdge, 1);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), (std::vector<std::size_t>{125, 275, 425}));
    // Either edge: the 3rd is the second rise.
    f.write(R::kEdge, 2);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), (std::vector<std::size_t>{110, 260, 410}));
    // More edges than a burst has: never.
    f.write(R::kEdge, 0);
    f.write(R::kEdgeCount, 6);
    EXPECT_TRUE(trig.find_all(on_ch1(c, 6400)).empty());
    // An idle time longer than every gap (the block's start included) never lets it count.
    f.write(R::kEdgeCount, 3);
    set32(R::kTimeMin, 120);
    EXPECT_TRUE(trig.find_all(on_ch1(c, 6400)).empty());
    set32(R::kTimeMin, 90);
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 6400))), (std::vector<std::size_t>{120, 270, 420}));
}

std::uint64_t pattern_word(std::initializer_list<std::pair<unsigned, unsigned>> symbols) {
    std::uint64_t w = 0;
    for (unsigned i = 0; i < 20; ++i)
        w |= 2ull << (3 * i);
    for (auto [src, sym] : symbols)
        w = (w & ~(7ull << (3 * src))) | (static_cast<std::uint64_t>(sym) << (3 * src));
    return w;
}

class SimTriggerPatternTest : public SimTriggerTest {
protected:
    void set_pattern(std::uint64_t w) {
        for (int k = 0; k < 4; ++k)
            f.write(static_cast<std::uint16_t>(R::kPattern + 2 * k), static_cast<std::uint16_t>(w >> (16 * k)));
    }
    void SetUp() override {
        // CH1 high 100..300; D0 high 150..250 and 400..500; D1 rising at 200 and 450.
        ch1 = pulses(600, {{100, 200}});
        dig.assign(600, 0);
        for (std::size_t i = 0; i < 600; ++i) {
            if ((i >= 150 && i < 250) || (i >= 400 && i < 500))
                dig[i] |= 1;
            if ((i >= 200 && i < 220) || (i >= 450 && i < 470))
                dig[i] |= 2;
        }
        in = on_ch1(ch1, 6400);
        in.digital = dig.data();
        f.write(R::kLevel0[0], 2048);
    }
    Codes ch1;
    std::vector<std::uint16_t> dig;
    SimTriggerInput in;
};

TEST_F(SimTriggerPatternTest, PatternFiresOnTheEdgeWhenTheOthersMatch) {
    f.write(R::kType, 11);
    f.write(R::kSource, 5);  // D1 carries the rising edge symbol
    set_pattern(pattern_word({{0, 0}, {4, 0}, {5, 3}}));  // CH1 high, D0 high, D1 rising
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{200}));
    set_pattern(pattern_word({{0, 1}, {4, 0}, {5, 3}}));  // CH1 low
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{450}));
    set_pattern(pattern_word({{5, 4}}));  // D1 falling, nothing else
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{220, 470}));
    // No edge symbol: where the pattern starts to hold.
    f.write(R::kSource, 0);
    set_pattern(pattern_word({{0, 0}, {4, 1}}));
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{100, 250}));
}

TEST_F(SimTriggerPatternTest, DurationMeasuresHowLongThePatternHolds) {
    // CH1 high and D0 high: 150..250 (100 samples); D0 high alone also 400..500.
    f.write(R::kType, 8);
    set_pattern(pattern_word({{0, 0}, {4, 0}}));
    f.write(R::kCondition, 0);
    set32(R::kTimeMin, 80);
    set32(R::kTimeMax, 120);
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{250}));
    f.write(R::kCondition, 1);
    set32(R::kTimeMax, 90);
    EXPECT_TRUE(trig.find_all(in).empty());
    set_pattern(pattern_word({{4, 0}}));
    f.write(R::kCondition, 2);
    set32(R::kTimeMin, 90);
    set32(R::kTimeMax, 110);
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{250, 500}));
}

TEST_F(SimTriggerTest, SetupAndHoldViolations) {
    // Clock CH1 rising at 100, 200, 300, 400. Data CH2 rises 3 samples before the clock at
    // 200 (setup too short) and falls 4 samples after the clock at 300 (hold too short).
    const Codes ck = pulses(500, {{100, 50}, {200, 50}, {300, 50}, {400, 50}});
    const Codes dt = pulses(500, {{197, 107}});
    auto in = on_ch1(ck, 6400);
    in.analog[1] = dt.data();
    f.write(R::kType, 9);
    f.write(R::kLevel0[0], 2048);
    f.write(R::kLevel0[1], 2048);
    f.write(R::kSelectA, 0);              // CH1 rising
    f.write(R::kSelectB, 1);              // CH2 high
    set32(R::kTimeMin, 10);
    struct Case {
        std::uint16_t cond;
        std::vector<std::size_t> want;
    } cases[] = {{0, {200}}, {1, {304}}, {2, {200, 304}}};
    for (const auto& k : cases) {
        f.write(R::kCondition, k.cond);
        EXPECT_EQ(indices(trig.find_all(in)), k.want) << k.cond;
    }
    // Data low at the clock: the violations above were with data high, none is low then.
    f.write(R::kSelectB, (1 << 5) | 1);
    f.write(R::kCondition, 2);
    EXPECT_TRUE(trig.find_all(in).empty());
    // A time shorter than both gaps: no violation.
    f.write(R::kSelectB, 1);
    set32(R::kTimeMin, 2);
    EXPECT_TRUE(trig.find_all(in).empty());
}

// Video, extremum and the serial buses fire at the frame starts the caller gives.
TEST_F(SimTriggerTest, BusTypesFireAtTheGivenFrameStarts) {
    const Codes c(1000, 2048);
    auto in = on_ch1(c, 1000);
    in.frame_starts = {480, 120, 900, 5000, 480};  // the order and repeats do not matter
    for (std::uint16_t code : {2, 12, 13, 16, 18, 20, 30}) {
        f.write(R::kType, code);
        EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{120, 480, 900})) << code;
    }
    set32(R::kHoldoffLow, 200);  // 640 ns = 640 samples
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{120, 900}));
}

// Zones: the signal must pass through (mode 0) or stay out of (mode 1) a band of codes over
// a stretch of samples placed relative to the trigger.
TEST_F(SimTriggerTest, AreaZonesQualifyTheTrigger) {
    // Edge triggers at 100, 300, 500; the pulse after 300 is higher than the others.
    Codes c = pulses(700, {{100, 50}, {300, 50}, {500, 50}}, 1000, 3000);
    for (std::size_t i = 320; i < 330; ++i)
        c[i] = 3800;
    f.write(R::kLevel0[0], 2048);
    auto zone = [&](int a, std::int64_t start, std::uint32_t size, std::uint16_t lo, std::uint16_t hi) {
        const auto s = static_cast<std::uint64_t>(start);
        f.write(R::kRectDdr0[a], static_cast<std::uint16_t>(s));
        f.write(R::kRectDdr0[a] + 2, static_cast<std::uint16_t>(s >> 16));
        f.write(R::kRectDdr0[a] + 4, static_cast<std::uint16_t>(s >> 32));
        set32(R::kRectXSize[a], size);
        f.write(R::kRectYMin[a], lo);
        f.write(R::kRectYMax[a], hi);
    };
    zone(0, 10, 30, 3500, 4000);
    f.write(R::kRectEnable, 0x1);  // zone A on CH1
    f.write(R::kRectType, 0x1);    // mode 0: must pass through
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1000))), (std::vector<std::size_t>{300}));
    f.write(R::kRectType, 0x0);    // mode 1: must stay out
    EXPECT_EQ(indices(trig.find_all(on_ch1(c, 1000))), (std::vector<std::size_t>{100, 500}));
    // Zone B before the trigger (negative start) on CH2, which is flat at 1000.
    const Codes flat(700, 1000);
    auto in = on_ch1(c, 1000);
    in.analog[1] = flat.data();
    zone(1, -50, 40, 900, 1100);
    f.write(R::kRectEnable, 0x1 | 0x2 | (1 << 4));
    f.write(R::kRectType, 0x3);
    EXPECT_EQ(indices(trig.find_all(in)), (std::vector<std::size_t>{300}));
    zone(1, -50, 40, 1200, 1300);
    EXPECT_TRUE(trig.find_all(in).empty());
    // Switched off: the zones no longer matter.
    f.write(R::kRectEnable, 0);
    EXPECT_EQ(trig.find_all(in).size(), 3u);
}

// Fed in blocks of any size, the stream finds what one search over the whole finds: pulses
// and holdoffs that span a boundary are measured across it.
TEST_F(SimTriggerTest, StreamFindsAcrossBlockBoundariesWhatOneSearchFinds) {
    std::vector<std::pair<std::size_t, std::size_t>> p;
    for (std::size_t k = 0; k < 40; ++k)
        p.push_back({100 + 97 * k, 10 + (k * 7) % 50});
    const Codes c = pulses(4200, p);
    struct Setup {
        const char* name;
        std::uint16_t type, slope, cond;
        std::uint32_t tmin, tmax, holdoff;
    } setups[] = {
        {"edge", 0, 0, 0, 0, 0, 0},
        {"edge with holdoff", 0, 2, 0, 0, 0, 60},
        {"pulse in range", 1, 1, 2, 20, 40, 0},
        {"negative pulse less than", 1, 0, 1, 0, 60, 0},
        {"timeout", 7, 0, 0, 10, 0, 0},
        {"nth edge", 10, 0, 0, 10, 0, 0},
    };
    for (const auto& st : setups) {
        timing(st.type, st.slope, st.cond, st.tmin, st.tmax);
        f.write(R::kEdgeCount, 1);
        set32(R::kHoldoffLow, st.holdoff);
        const auto want = indices(trig.find_all(on_ch1(c, 1600)));
        ASSERT_FALSE(want.empty()) << st.name;
        for (std::size_t chunk : {7u, 64u, 1000u}) {
            SimTriggerStream stream(f);
            std::vector<std::size_t> got;
            for (std::size_t at = 0; at < c.size(); at += chunk) {
                auto in = on_ch1(c, 1600);
                in.analog[0] = c.data() + at;
                in.count = std::min(chunk, c.size() - at);
                for (const auto& r : stream.feed_all(in))
                    got.push_back(at + r.index);
            }
            EXPECT_EQ(got, want) << st.name << ", blocks of " << chunk;
        }
    }
}

TEST_F(SimTriggerTest, StreamRestartForgetsThePast) {
    const Codes c = pulses(200, {{50, 100}});
    timing(1, 1, 1, 0, 200);  // positive pulses shorter than 200 counts
    SimTriggerStream stream(f);
    auto first = on_ch1(c, 1600);
    first.count = 100;  // the pulse begins in this block ...
    EXPECT_FALSE(stream.feed(first));
    auto second = on_ch1(c, 1600);
    second.analog[0] = c.data() + 100;
    second.count = 100;
    EXPECT_EQ(stream.feed(second).index, 50u);  // ... and ends in this one
    stream.restart();
    EXPECT_FALSE(stream.feed(second));  // the end alone is no pulse
    // A block that starts past the end of its samples finds nothing and keeps going.
    second.start = 500;
    EXPECT_FALSE(stream.feed(second));
}

TEST_F(SimTriggerTest, EmptyAndDegenerateInputsFindNothing) {
    f.write(R::kLevel0[0], 2048);
    SimTriggerInput in;
    EXPECT_FALSE(trig.find(in));
    const Codes c(100, 3000);
    in = on_ch1(c, 1000);
    EXPECT_FALSE(trig.find(in));  // never crosses
    in.sample_period_ps = 0;      // no clock: holdoff cannot be timed, triggers still found
    const Codes p = pulses(100, {{10, 5}, {30, 5}});
    in = on_ch1(p, 0);
    set32(R::kHoldoffLow, 1000);
    EXPECT_EQ(trig.find_all(in).size(), 2u);
    timing(1, 1, 1, 0, 100, 2048);  // a pulse width cannot be measured without a clock
    EXPECT_TRUE(trig.find_all(in).empty());
    in.sample_period_ps = 1600;
    set32(R::kHoldoffLow, 0);
    EXPECT_EQ(trig.find_all(in).size(), 2u);
}

} // namespace
