// Current harmonics: the spectrum of a current source, the fundamental and each order's
// amplitude, the IEC 61000-3-2 limits and the grades.
#include "tests/meas_lib/meas_fixture.h"
#include "power_analysis_lib/power_analysis.h"

#include <atomic>
#include <cfloat>
#include <thread>

namespace {

constexpr double kPiRad = 3.14159265358979323846;

pa_harmonics_config_rec config(float fundamental, bool fixed, float pf = FLT_MAX, float p = FLT_MAX) {
    pa_harmonics_config_rec c{};
    c.compute_spectrum = 1;
    c.fixed_fundamental = fixed ? 1 : 0;
    c.fundamental = fundamental;
    c.format = 2;
    c.power_factor = pf;
    c.active_power = p;
    return c;
}

// A given linear spectrum of `points` points spaced 1 Hz.
pa_harmonics_config_rec given(const std::vector<float>& s, float fundamental, float pf = FLT_MAX,
                              float p = FLT_MAX) {
    pa_harmonics_config_rec c = config(fundamental, true, pf, p);
    c.compute_spectrum = 0;
    c.format = 1;
    c.spectrum = s.data();
    c.points = int32_t(s.size());
    c.first_frequency = 0;
    c.highest_frequency = float(s.size() - 1);
    c.spacing = 1.0;
    return c;
}

pa_harmonics_block run(const pa_harmonics_config_rec& c, int cls, uint8_t ch = 0) {
    EXPECT_EQ(pa_harmonics_config(&c), 1);
    EXPECT_EQ(pa_current_harmonics(ch, cls), 1);
    pa_harmonics_block b{};
    pa_get_harmonics(cls, &b);
    return b;
}

using PaHarmonics = MeasFixture;

TEST_F(PaHarmonics, ASineReadsItsRmsAtEachOrder) {
    // 163,840 samples/s: 5 Hz a spectrum point, 50 Hz on point 10; 32,768 samples.
    const double fs = 163840;
    std::vector<float> x(32768);
    for (size_t k = 0; k < x.size(); ++k)
        x[k] = float(2048 + 1000 * std::sin(2 * kPiRad * 50 * k / fs) + 100 * std::sin(2 * kPiRad * 150 * k / fs));
    meas_source_info& in = load(0, x, 1 / fs);
    in.scale = 0.001;  // 1 A peak
    meas_set_source(0, &in);
    const pa_harmonics_block b = run(config(50, true), 0);
    EXPECT_FLOAT_EQ(b.fundamental, 50);
    EXPECT_NEAR(b.amplitude[0], 1 / std::sqrt(2.0), 0.005);
    EXPECT_NEAR(b.amplitude[2], 0.1 / std::sqrt(2.0), 0.001);
    EXPECT_NEAR(b.thd, 10, 0.2);
    EXPECT_EQ(b.status[2], PA_PASS) << "0.07 A against 2.30 A";
    EXPECT_EQ(b.status[0], PA_NON_SPEC);
    EXPECT_EQ(b.pass, 1);

    // Found in the spectrum instead: the strongest peak, refined by the orders found (within
    // one spectrum point of it).
    const pa_harmonics_block found = run(config(0, false), 0);
    EXPECT_NEAR(found.fundamental, 50, 5);
    EXPECT_NEAR(found.amplitude[0], 1 / std::sqrt(2.0), 0.005);
    EXPECT_EQ(pa_current_harmonics(0, 4), 0);
    EXPECT_EQ(pa_get_harmonics(4, &const_cast<pa_harmonics_block&>(found)), 0);
    EXPECT_EQ(pa_get_harmonics(0, nullptr), 0);
}

TEST_F(PaHarmonics, FundamentalWithoutPeaksAndOrdersFarFromAPeak) {
    const std::vector<float> few(10, 0.5f);  // too short for peaks
    EXPECT_FLOAT_EQ(run(given(few, 3, FLT_MAX), 0).fundamental, 3) << "the configured frequency";
    pa_harmonics_config_rec none = given(few, 0);
    none.fixed_fundamental = 0;
    pa_harmonics_config(&none);
    pa_current_harmonics(0, 1);
    pa_harmonics_block b{};
    EXPECT_EQ(pa_get_harmonics(1, &b), 0) << "no fundamental, no result";

    std::vector<float> s(100, 0.01f);
    s[10] = 1.0f;  // the fundamental
    for (int k = 11; k <= 25; ++k)
        s[size_t(k)] = 0.01f + 0.001f * float(k - 10);  // rising: no peak near order 2
    s[26] = 0.5f;  // a peak 6 Hz from order 2's 20 Hz: farther than D / 2
    s[31] = 0.3f;  // a peak 1 Hz from order 3
    const pa_harmonics_block h = run(given(s, 10), 0);
    EXPECT_FLOAT_EQ(h.amplitude[1], s[20]) << "the point at 2 x D";
    EXPECT_FLOAT_EQ(h.amplitude[2], 0.3f);
}

TEST_F(PaHarmonics, GradesAgainstTheLimit) {
    struct Case {
        const char* name;
        float value;
        int32_t status;
    } cases[] = {{"equal fails", 1.08f, PA_FAIL},
                 {"ten percent below is a margin", 1.08f * 0.9f, PA_MARGIN},
                 {"beyond fifteen percent passes", 1.08f * 0.8f, PA_PASS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> s(500, 0.0f);
        s[10] = 5.0f;
        s[20] = c.value;  // class A order 2: 1.08 A
        const pa_harmonics_block b = run(given(s, 10), 0);
        EXPECT_EQ(b.status[1], c.status);
        EXPECT_EQ(b.pass, c.status == PA_FAIL ? 0 : 1);
    }
}

TEST_F(PaHarmonics, ClassesCAndDNeedPowerFactorAndPower) {
    std::vector<float> s(500, 0.0f);
    s[10] = 5.0f;
    s[30] = 0.1f;
    const pa_harmonics_block c = run(given(s, 10, FLT_MAX), 2);
    EXPECT_EQ(c.limit[2], 0.0f);
    EXPECT_EQ(c.status[2], PA_ERROR);
    const pa_harmonics_block c_pf = run(given(s, 10, 0.9f), 2);
    EXPECT_FLOAT_EQ(c_pf.limit[2], 0.30f * 0.9f * 5.0f);
    EXPECT_EQ(c_pf.status[2], PA_PASS);

    const pa_harmonics_block d = run(given(s, 10, 0.9f, FLT_MAX), 3);
    for (int n = 3; n <= 39; n += 2)
        EXPECT_EQ(d.status[n - 1], PA_ERROR) << n;
    EXPECT_EQ(d.status[1], PA_NON_SPEC);
    const pa_harmonics_block d_p = run(given(s, 10, 0.9f, 100.0f), 3);
    EXPECT_FLOAT_EQ(d_p.relative[2], 0.1f / 100.0f * 1000.0f);
    EXPECT_EQ(d_p.status[2], PA_PASS);
}

TEST_F(PaHarmonics, LimitTable) {
    std::vector<float> s(500, 0.0f);
    s[10] = 2.0f;
    const pa_harmonics_block a = run(given(s, 10), 0), b = run(given(s, 10), 1), c = run(given(s, 10, 1.0f), 2),
                             d = run(given(s, 10, 1.0f, 50.0f), 3);
    EXPECT_EQ(a.limit[0], FLT_MAX) << "order 1 never has a limit";
    EXPECT_FLOAT_EQ(a.limit[2], 2.30f);
    EXPECT_FLOAT_EQ(a.limit[7], 1.84f / 8);
    EXPECT_FLOAT_EQ(a.limit[14], 2.25f / 15);
    EXPECT_FLOAT_EQ(b.limit[3], 0.645f);
    EXPECT_FLOAT_EQ(b.limit[15], (1.84f / 16) * 1.5f);
    EXPECT_FLOAT_EQ(b.limit[38], (2.25f / 39) * 1.5f);
    EXPECT_FLOAT_EQ(c.limit[1], 0.02f * 2.0f);
    EXPECT_FLOAT_EQ(c.limit[12], 0.03f * 2.0f);
    EXPECT_EQ(c.limit[3], FLT_MAX);
    EXPECT_FLOAT_EQ(d.limit[12], 0.21f);
    EXPECT_FLOAT_EQ(d.relative_limit[12], 3.85f / 13);
    EXPECT_FLOAT_EQ(d.relative_limit[20], 3.85f / 21);
    EXPECT_EQ(d.limit[1], FLT_MAX);

    // The steps alone on the stored block: a reset empties it, the limits come back.
    ASSERT_EQ(pa_harmonics_reset(0), 1);
    pa_harmonics_block e{};
    EXPECT_EQ(pa_get_harmonics(0, &e), 0) << "empty";
    ASSERT_EQ(pa_limits_class_a(), 1);
    ASSERT_EQ(pa_harmonics_status(0), 1);
    EXPECT_EQ(pa_harmonics_reset(4), 0);
}

// Readers copying a block while the measurement thread recomputes it see one computation's
// block: order 2 is always half of order 1.
TEST_F(PaHarmonics, ReadersNeverSeeATornBlock) {
    std::vector<float> small(200, 0.0f), large(200, 0.0f);
    small[10] = 1.0f, small[20] = 0.5f;
    large[10] = 3.0f, large[20] = 1.5f;
    const pa_harmonics_config_rec cs = given(small, 10), cl = given(large, 10);
    run(cs, 0);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        pa_harmonics_block b{};
        while (!done)
            if (pa_get_harmonics(0, &b) && (b.amplitude[1] * 2 != b.amplitude[0] ||
                                            b.margin[1] != std::max(b.limit[1] - b.amplitude[1], 0.0f) / b.limit[1] * 100))
                ++torn;
    });
    for (int round = 0; round < 3000; ++round) {
        pa_harmonics_config(round % 2 ? &cs : &cl);
        pa_current_harmonics(0, 0);
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
