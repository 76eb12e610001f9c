// The utility options: clamped cells, the clock-sync pair, the AUX output's one function at a
// time between the pass/fail and voltmeter switches, and the factory requests' task.
#include "plugins/utility/kel_utility_control.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UtilityControl : public ::testing::Test {
protected:
    void SetUp() override {
        reset_links();
        u().init();
        u().factor_auto_cali();  // the start-up marker
    }
    void TearDown() override {
        fakes.restore();
        reset_links();
    }
    static void reset_links() {
        utility_links() = UtilityLinks{};
        utility_clock_links() = UtilityClockLinks{};
        utility_factory_window_links() = UtilityFactoryWindowLinks{};
    }
    static kel_utility_control& u() { return kel_utility_control::instance(); }
    osc::test::TestHooks fakes;
};

TEST_F(UtilityControl, CellsClampToTheirRanges) {
    EXPECT_FALSE(u().set_utility_option(13, false));
    EXPECT_EQ(u().get_utility_option(), 12);
    EXPECT_FALSE(u().set_quick_mode(7, false));
    EXPECT_EQ(u().get_quick_mode(), 2);
    EXPECT_TRUE(u().set_touch_state(1, false));
    EXPECT_EQ(u().get_touch_state(), 1);
    EXPECT_EQ(u().bind_touch_state(nullptr), -1);
    u().set_touch_state(0, false);
}

TEST_F(UtilityControl, ClockSyncStatusFollowsTheMode) {
    std::vector<int> programmed;
    fakes.install(utility_clock_links().rear_panel_clk_sync, [&](int m) { programmed.push_back(m); });
    u().set_clk_sync_status(1, false);
    // Waiting for the external reference: the status is the lock monitor's.
    u().set_clk_sync_mode(1, false);
    EXPECT_EQ(u().get_clk_sync_status(), 1);
    // A reference output never reports a lock.
    u().set_clk_sync_mode(2, false);
    EXPECT_EQ(u().get_clk_sync_status(), 0);
    EXPECT_EQ(u().get_clk_sync_mode(), 2);
    EXPECT_EQ(programmed, (std::vector<int>{1, 2}));
    u().set_clk_sync_mode(0, false);
}

// Two switches that call back into the controller after they changed, as the pass/fail and
// voltmeter controls do.
struct AuxSwitches {
    bool pf = false;
    bool dvm = false;
    void install(osc::test::TestHooks& fakes) {
        UtilityLinks& l = utility_links();
        fakes.install(l.pass_fail_aux, [this] { return pf; });
        fakes.install(l.dvm_aux, [this] { return dvm; });
        fakes.install(l.set_pass_fail_aux, [this](bool on) { set_pf(on); });
        fakes.install(l.set_dvm_aux, [this](bool on, bool) { set_dvm(on); });
    }
    void set_pf(bool on) {
        pf = on;
        kel_utility_control::instance().set_aux_out_mode(on ? 1 : 2 * dvm, true);
    }
    void set_dvm(bool on) {
        dvm = on;
        kel_utility_control::instance().set_aux_out_mode(on ? 2 : (pf ? 1 : 0), true);
    }
};

TEST_F(UtilityControl, AuxOutputCarriesOneFunction) {
    struct Case {
        const char* name;
        bool pf, dvm;
        int mode;  // set_aux_out_mode argument, or -1: the voltmeter switched on, -2: off
        bool pf_after, dvm_after;
        int mode_after;
    };
    const Case cases[] = {
        {"off with both on", true, true, 0, false, false, 0},
        {"pass/fail with the voltmeter on", false, true, 1, true, false, 1},
        {"voltmeter with pass/fail on", true, false, 2, false, true, 2},
        {"voltmeter switched on", true, false, -1, false, true, 2},
        {"voltmeter switched off falls back to pass/fail", true, true, -2, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuxSwitches s;
        s.pf = c.pf;
        s.dvm = c.dvm;
        s.install(fakes);
        if (c.mode >= 0)
            u().set_aux_out_mode(static_cast<std::uint8_t>(c.mode), true);
        else
            s.set_dvm(c.mode == -1);
        EXPECT_EQ(s.pf, c.pf_after);
        EXPECT_EQ(s.dvm, c.dvm_after);
        EXPECT_EQ(u().get_aux_out_mode(), c.mode_after);
        fakes.restore();
    }
}

// Requests posted within one period all run, in order (the second no longer replaces the
// first); each runs once; the window requests look at whether it is open.
TEST_F(UtilityControl, FactoryRequestsRunInOrderOnce) {
    std::vector<std::string> log;
    bool open = false;
    UtilityLinks& l = utility_links();
    UtilityFactoryWindowLinks& w = utility_factory_window_links();
    fakes.install(w.factory_window_open, [&] { return open; });
    fakes.install(w.toggle_factory_window, [&] {
        open = !open;
        log.push_back(open ? "open" : "close");
    });
    fakes.install(l.start_factory_amplitude, [&](int ch) {
        log.push_back("amp" + std::to_string(ch));
        return 1;
    });
    fakes.install(l.start_factory_phase, [&](int ch) {
        log.push_back("phase" + std::to_string(ch));
        return 0;  // refused: not retried
    });
    fakes.install(l.save_factory_data, [&] { log.push_back("save"); });
    fakes.install(l.prompt, [&](int id) { log.push_back("prompt" + std::to_string(id)); });

    EXPECT_EQ(u().get_factory_request(), 0);
    for (int code : {1, 1, 3, 10, 11, 12, 0, -5, 2, 2})
        u().set_factory_request(code);
    EXPECT_EQ(u().get_factory_request(), 1);
    u().factor_auto_cali();
    EXPECT_EQ(log, (std::vector<std::string>{"open", "amp0", "phase3", "save", "prompt12", "close"}));
    EXPECT_EQ(u().get_factory_request(), 0);
    u().factor_auto_cali();
    EXPECT_EQ(log.size(), 6u);
}

} // namespace
