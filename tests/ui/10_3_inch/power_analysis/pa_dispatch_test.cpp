// The computation of each measurement cycle on sources loaded into a fresh measurement
// library: each type calls its computation with the settings' arguments (the table equals
// a direct call's), and the harmonics record counts its runs.
#include "core/measure/meas_engine.h"
#include "tests/meas_lib/meas_fixture.h"
#include "tests/ui/10_3_inch/power_analysis/pa_rig.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> pa_sine(std::size_t n, float amp, double phase_deg, int periods = 10) {
    std::vector<float> x(n);
    for (std::size_t k = 0; k < n; ++k)
        x[k] = float(2048 + amp * std::sin(2 * kPi * periods * double(k) / double(n) + phase_deg * kPi / 180));
    return x;
}

// A switching wave of 10 periods: `high` codes in the first half of each, `low` in the other.
std::vector<float> pa_square(std::size_t n, float high, float low) {
    std::vector<float> x(n);
    for (std::size_t k = 0; k < n; ++k)
        x[k] = 2048 + ((k * 20 / n) % 2 == 0 ? high : low);
    return x;
}

class PaDispatch : public MeasFixture {
protected:
    void SetUp() override {
        MeasFixture::SetUp();
        sys_param_reset_for_restart();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        c.reset(new kel_power_analysis_control());
        rec.install(c->links());
        c->init();
        sys_param_init();
        c->after_settings_load();
        // The engine's loads keep what the fixture described; they are recorded.
        meas_engine_links().source.load = [this](std::uint8_t s, int mode) {
            loads.push_back(s * 10 + mode);
            return true;
        };
    }
    void TearDown() override {
        meas_engine_links().source.load = nullptr;
        MeasFixture::TearDown();
    }
    void on(int type) {
        c->set_analysis_type(static_cast<std::uint8_t>(type), true);
        c->set_analysis_switch(true, true);
        loads.clear();
    }
    static std::vector<pa_result_entry> table() {
        std::vector<pa_result_entry> t(PA_RESULT_COUNT);
        pa_copy_results(t.data());
        return t;
    }
    static void expect_same(const std::vector<pa_result_entry>& a, const std::vector<pa_result_entry>& b,
                            const char* what) {
        int valid = 0;
        for (int k = 0; k < PA_RESULT_COUNT; ++k) {
            EXPECT_EQ(a[k].valid, b[k].valid) << what << " entry " << k;
            if (a[k].valid && b[k].valid) {
                EXPECT_EQ(a[k].value, b[k].value) << what << " entry " << k;
            }
            valid += a[k].valid;
        }
        EXPECT_GT(valid, 0) << what << " computed nothing";
    }

    osc::test::TempRoot root;
    PaRecorder rec;
    std::unique_ptr<kel_power_analysis_control> c;
    std::vector<int> loads;
};

TEST_F(PaDispatch, PowerQualityOfSinesThirtyDegreesApart) {
    load(0, pa_sine(10000, 1000, 0));
    meas_source_info& i = load(1, pa_sine(10000, 500, -30));
    i.scale = 0.002;
    meas_set_source(1, &i);
    on(0);
    EXPECT_EQ(c->run_analysis(true), 1);
    EXPECT_EQ(loads, (std::vector<int>{2, 12})) << "sources 0 and 1, each with flag 2";
    float pf = 0, angle = 0;
    ASSERT_EQ(c->get_pa_item_value(65, &pf), 1);
    ASSERT_EQ(c->get_pa_item_value(66, &angle), 1);
    EXPECT_NEAR(pf, 0.866, 0.002);
    EXPECT_NEAR(angle, 30, 0.2);
    c->set_analysis_switch(false, true);
    pa_clear_results();
    EXPECT_EQ(c->run_analysis(true), 0);
    EXPECT_EQ(pa_get_result(PA_POWER_FACTOR, &pf), 0);
}

TEST_F(PaDispatch, EachTypeCallsItsComputationWithTheSettings) {
    load(0, pa_square(20000, 40, 1000));  // the switch conducts while the current flows
    meas_source_info& ci = load(1, pa_square(20000, 800, 0));
    ci.scale = 0.001;
    meas_set_source(1, &ci);
    load(2, pa_sine(20000, 700, 0, 1));
    c->set_switching_conduction(1, true);
    c->set_switching_vol_ref(10, true);
    c->set_switching_cur_ref(20, true);
    c->set_switching_rds_on(0.5, true);
    c->set_switching_vce_sat(0.7, true);
    c->set_slew_rate_edge(1, true);
    c->set_ripple_src(1, true);
    c->set_turn_onoff_input_type(1, true);
    struct Case {
        int type;
        const char* name;
        std::function<int()> direct;
    };
    const Case cases[] = {
        {2, "inrush", [] { return pa_inrush(1); }},
        {3, "rds on", [] { return pa_rds_on(0, 1); }},
        {4, "switching loss", [] { return pa_switching_loss(0, 1, 0, 1, 10, 20, 0.5f, 0.7f); }},
        {5, "slew rate", [] { return pa_slew_rate(0, 1, 1); }},
        {8, "ripple", [] { return pa_ripple(1); }},
        {9, "turn on/off", [] { return pa_turn_on_off(0, 2, 1); }},
    };
    for (const Case& k : cases) {
        on(k.type);
        pa_clear_results();
        EXPECT_EQ(c->run_analysis(true), 1) << k.name;
        const auto through_control = table();
        pa_clear_results();
        k.direct();
        expect_same(through_control, table(), k.name);
    }
    // Without power items displayed only the harmonics type computes.
    on(4);
    pa_clear_results();
    EXPECT_EQ(c->run_analysis(false), 1);
    EXPECT_TRUE(loads.empty());
}

TEST_F(PaDispatch, HarmonicsRunOnlyWithAWindowAndCountTheirRuns) {
    load(0, pa_sine(40000, 1000, 0, 50), 25e-6);
    load(1, pa_sine(40000, 400, 0, 50), 25e-6);
    c->set_cur_harmonics_freq(1, true);  // 50 Hz
    on(1);
    EXPECT_EQ(c->run_analysis(true), 1);
    EXPECT_TRUE(loads.empty()) << "no harmonics window shown";
    c->run_harmonics_statistics(true);
    EXPECT_EQ(c->get_harmonics_result().runs, 0u);

    c->set_cur_harmonics_table(true, true);
    c->run_analysis(false);
    EXPECT_EQ(loads, (std::vector<int>{2, 12}));
    c->run_harmonics_statistics(false);
    c->run_harmonics_statistics(false);  // kept until a new acquisition arrives
    harmonics_record r = c->get_harmonics_result();
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.runs, 1u);
    EXPECT_EQ(r.flagged_runs + r.clear_runs, 1u);
    EXPECT_NEAR(r.block.fundamental, 50, 0.5);
    c->run_harmonics_statistics(true);
    EXPECT_EQ(c->get_harmonics_result().runs, 2u);
    c->reset_harmonics_result();
    EXPECT_EQ(c->get_harmonics_result().runs, 0u);
}

} // namespace
