// Rds(on), switching loss, slew rate and turn-on/turn-off on synthetic switching records.
#include "tests/meas_lib/meas_fixture.h"
#include "power_analysis_lib/power_analysis.h"

#include <cfloat>

namespace {

// One switching period of 1000 samples: the current rises over 100 samples while the voltage
// stays high, then the voltage falls over 100; conduction; the voltage rises over 100, then
// the current falls over 100; off. Voltage 0..1000 codes (10 V), current 0..1000 codes (1 A).
// The record opens with 300 samples switched off, so the first cycle is whole.
struct Switching {
    static constexpr int kLead = 300;
    std::vector<float> v, i;
    explicit Switching(int periods) : v(kLead, 3048.0f), i(kLead, 2048.0f) {
        for (int p = 0; p < periods; ++p)
            for (int s = 0; s < 1000; ++s) {
                double vv = 1000, ii = 0;
                if (s < 100) {
                    ii = 10.0 * s;
                } else if (s < 200) {
                    vv = 1000 - 10.0 * (s - 100), ii = 1000;
                } else if (s < 500) {
                    vv = 0, ii = 1000;
                } else if (s < 600) {
                    vv = 10.0 * (s - 500), ii = 1000;
                } else if (s < 700) {
                    ii = 1000 - 10.0 * (s - 600);
                }
                v.push_back(float(2048 + vv));
                i.push_back(float(2048 + ii));
            }
    }
};

class PaEdges : public MeasFixture {
protected:
    void load_switching(const Switching& w) {
        load(0, w.v);
        meas_source_info& ci = load(1, w.i);
        ci.scale = 0.001;
        meas_set_source(1, &ci);
    }
    static float result(int e) {
        float x = 0;
        EXPECT_EQ(pa_get_result(e, &x), 1) << "entry " << e;
        return x;
    }
    // The integral of v x i (J) from where the current passes 5 % to where the voltage
    // passes 5 % (turn-on), or from where the voltage passes 5 % to where the current does
    // (turn-off), in the second period.
    static double expected_energy(const Switching& w, bool on) {
        const int base = Switching::kLead + 1000;
        int from = -1, to = -1;
        for (int s = base; s < base + 1000; ++s) {
            const double vv = w.v[s] - 2048, ii = w.i[s] - 2048;
            if (on && from < 0 && ii >= 50)
                from = s;
            if (on && from >= 0 && to < 0 && vv <= 50)
                to = s;
            if (!on && s >= base + 400 && from < 0 && vv >= 50)
                from = s;
            if (!on && from >= 0 && to < 0 && ii <= 50)
                to = s;
        }
        double e = 0;
        for (int s = from; s < to; ++s)
            e += (w.v[s] - 2048) * 0.01 * (w.i[s] - 2048) * 0.001 * 1e-6;
        return e;
    }
};

TEST_F(PaEdges, SwitchingEnergiesMatchTheIntegralBetweenTheCrossings) {
    const Switching w(10);
    load_switching(w);
    ASSERT_EQ(pa_switching_loss(0, 1, 0, 0, 5, 5, 0, 0), 1);
    EXPECT_GE(result(PA_SWITCHING_CNT), 8);
    EXPECT_NEAR(result(PA_ENERGY_TON), expected_energy(w, true), expected_energy(w, true) * 0.02);
    EXPECT_NEAR(result(PA_ENERGY_TOFF), expected_energy(w, false), expected_energy(w, false) * 0.02);
    // Only the tails of the voltage edges below 5 % fall into the conduction phase.
    EXPECT_LT(result(PA_ENERGY_TCOND), result(PA_ENERGY_TON) * 0.01f);
    EXPECT_NEAR(result(PA_ENERGY_TOTAL),
                double(result(PA_ENERGY_TON)) + result(PA_ENERGY_TCOND) + result(PA_ENERGY_TOFF), 1e-9);

    ASSERT_EQ(pa_switching_loss(0, 1, 0, 1, 5, 5, 0.5f, 0), 1);
    // I^2 x R over the conduction phase: 1 A^2 x 0.5 ohm for about 300 us.
    EXPECT_NEAR(result(PA_ENERGY_TCOND), 0.5 * 300e-6, 0.5 * 300e-6 * 0.1);
    ASSERT_EQ(pa_switching_loss(0, 1, 0, 3, 5, 5, 0.5f, 0), 1);
    EXPECT_EQ(result(PA_ENERGY_TCOND), 0.0f) << "an unknown conduction calculation counts none";
    EXPECT_EQ(result(PA_POWER_TCOND), 0.0f);
    EXPECT_GT(result(PA_ENERGY_TON), 0.0f);
}

TEST_F(PaEdges, InvalidSamplesStayOutOfTheSums) {
    Switching w(10);
    load_switching(w);
    ASSERT_EQ(pa_switching_loss(0, 1, 0, 0, 5, 5, 0, 0), 1);
    const float clean = result(PA_ENERGY_TON);
    for (size_t k = 3000; k < 3300; k += 7)
        w.v[k] = FLT_MAX;
    load_switching(w);
    ASSERT_EQ(pa_switching_loss(0, 1, 0, 0, 5, 5, 0, 0), 1);
    const float with_gaps = result(PA_ENERGY_TON);
    EXPECT_TRUE(std::isfinite(with_gaps));
    EXPECT_LT(with_gaps, clean * 1.001f);
    EXPECT_GT(with_gaps, clean * 0.9f);
}

TEST_F(PaEdges, ALongRecordGivesTheSameResultAsItsHalf) {
    const Switching half(50), full(100);  // about 50,000 and 100,000 samples
    load_switching(half);
    ASSERT_EQ(pa_switching_loss(0, 1, 0, 0, 5, 5, 0, 0), 1);
    const float e_half = result(PA_ENERGY_TOFF), p_half = result(PA_POWER_TON);
    load_switching(full);
    ASSERT_EQ(pa_switching_loss(0, 1, 0, 0, 5, 5, 0, 0), 1);
    EXPECT_GT(result(PA_SWITCHING_CNT), 90) << "edges past sample 65,535 are found";
    EXPECT_NEAR(result(PA_ENERGY_TOFF), e_half, e_half * 1e-3);
    EXPECT_NEAR(result(PA_POWER_TON), p_half, std::fabs(p_half) * 1e-3);
}

TEST_F(PaEdges, ASingleFallingEdgeGivesNoCycle) {
    // One rising edge, then one falling edge: no whole switching period.
    load(0, segments({{2048, 2000}, {3048, 2000}, {2048, 2000}}));
    load(1, segments({{2048, 2000}, {3048, 2000}, {2048, 2000}}));
    EXPECT_EQ(pa_switching_loss(0, 1, 0, 0, 5, 5, 0, 0), 0);
    EXPECT_FALSE(pa_result_valid(PA_ENERGY_TON));
    EXPECT_EQ(pa_rds_on(0, 1), 0);
    EXPECT_FALSE(pa_result_valid(PA_RDS));
}

TEST_F(PaEdges, RdsOnIsTheSmallestVoltageOverCurrentPerPeriod) {
    Switching w(10);
    for (size_t k = 0; k < w.v.size(); ++k)
        if (w.v[k] < 2048 + 20)
            w.v[k] = 2048 + 20;  // 0.2 V across the switch while it conducts 1 A
    load_switching(w);
    ASSERT_EQ(pa_rds_on(0, 1), 1);
    EXPECT_NEAR(result(PA_RDS), 0.2, 0.005);
}

TEST_F(PaEdges, SlewRatesCarryTheirSign) {
    load_switching(Switching(10));
    ASSERT_EQ(pa_slew_rate(0, 1, 1), 1);
    // 80 % of 10 V in 80 us.
    EXPECT_NEAR(result(PA_SLEW_RATE_V), -1e5, 2e3);
    EXPECT_NEAR(result(PA_SLEW_RATE_I), -1e4, 2e2);
    ASSERT_EQ(pa_slew_rate(0, 1, 0), 1);
    EXPECT_NEAR(result(PA_SLEW_RATE_V), 1e5, 2e3);
    EXPECT_EQ(pa_slew_rate(0, 1, 2), 0);
}

TEST_F(PaEdges, TurnOnOffTimesAndTheUsersThresholdsComeBack) {
    // Input: a negative blip at 1000, on at 2000, off at 7000. Output: ramps up 3000..3500,
    // down 8000..8500.
    std::vector<float> in(10000, 2048.0f), out(10000, 2048.0f);
    for (int k = 1000; k < 1200; ++k)
        in[size_t(k)] = 2048 - 500;
    for (int k = 2000; k < 7000; ++k)
        in[size_t(k)] = 2048 + 500;
    for (int k = 3000; k < 10000; ++k) {
        double o = k < 3500 ? (k - 3000) * 2.0 : (k < 8000 ? 1000 : std::max(0.0, 1000 - (k - 8000) * 2.0));
        out[size_t(k)] = float(2048 + o);
    }
    load(0, in);
    load(1, out);
    const meas_thresh_cfg mine{15, 0, 80.0, 50.0, 20.0};
    meas_set_thresh_cfg(0, &mine);
    meas_set_thresh_cfg(1, &mine);

    ASSERT_EQ(pa_turn_on_off(0, 1, 1), 1);
    // On: from the input at 2000 to the output at 90 % (3450).
    EXPECT_NEAR(result(PA_TURN_ON), 1450e-6, 3e-6);
    // Off: from the last input sample on (6999) to the output at 10 % (8450).
    EXPECT_NEAR(result(PA_TURN_OFF), 1451e-6, 3e-6);
    ASSERT_EQ(pa_turn_on_off(0, 1, 0), 1);
    EXPECT_NEAR(result(PA_TURN_ON), 2450e-6, 3e-6) << "either polarity: the negative blip starts it";

    meas_thresh_cfg back{};
    meas_get_thresh_cfg(1, &back);
    EXPECT_EQ(back.upper, 80.0);
    EXPECT_EQ(back.lower, 20.0);
}

} // namespace
