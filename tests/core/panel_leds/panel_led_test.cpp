#include "core/panel_leds/PanelLedControl.h"
#include "base/run_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Frames = std::vector<std::pair<int, int>>;

struct LedRig {
    Frames sent;
    PanelLedState state;
    LedRig() {
        set_panel_led_state_source({[this] { return state; }});
    }
    ~LedRig() { set_panel_led_state_source({}); }
    PanelLedControl make() {
        return PanelLedControl([this](std::uint8_t id, std::uint8_t v) {
            sent.emplace_back(id, v);
            return 1;
        });
    }
};

TEST(PanelLeds, CreationSendsTheResetFrameAndFirstUpdateOnlyLitOnes) {
    LedRig rig;
    rig.state.trigger_src = 1;
    rig.state.current_channel = 9;  // not analog
    PanelLedControl leds = rig.make();
    EXPECT_EQ(rig.sent, (Frames{{255, 0}}));
    rig.sent.clear();
    leds.update_to_hw();
    // Stopped, AUTO, source CH2, edge polarity 0: only the lit LEDs go out.
    EXPECT_EQ(rig.sent, (Frames{{28, 1}, {31, 1}}));
    rig.sent.clear();
    leds.update_to_hw();
    EXPECT_TRUE(rig.sent.empty());
}

TEST(PanelLeds, StateChangesSendOnlyTheChangedLedsInEntryOrder) {
    LedRig rig;
    PanelLedControl leds = rig.make();
    leds.update_to_hw();
    struct Case {
        const char* what;
        void (*change)(PanelLedState&);
        Frames expected;
    };
    const Case cases[] = {
        {"run", [](PanelLedState& s) { s.acq_status = 1; }, {{12, 0}, {11, 1}}},
        {"stop", [](PanelLedState& s) { s.acq_status = 0; }, {{12, 1}, {11, 0}}},
        {"CH1 to CH2", [](PanelLedState& s) { s.trigger_src = 1; }, {{24, 0}, {31, 1}}},
        {"NORMAL", [](PanelLedState& s) { s.trigger_mode = 1; }, {{13, 1}}},
        {"SINGLE stopped", [](PanelLedState& s) { s.trigger_mode = 2; }, {{13, 0}}},
        {"SINGLE running", [](PanelLedState& s) { s.acq_status = 2; },
         {{12, 0}, {11, 1}, {10, 1}, {26, 1}}},
        // NORMAL sweep: READY and TRIG'D swap each time a look at the trigger state finds the
        // capture waiting, then triggered, one frame each; a look that finds the status it
        // found before sends none.
        {"NORMAL triggered",
         [](PanelLedState& s) {
             s.trigger_mode = 1;
             s.acq_status = 3;
         },
         {{10, 0}, {27, 1}, {26, 0}, {13, 1}}},
        {"waiting again", [](PanelLedState& s) { s.acq_status = 2; }, {{27, 0}, {26, 1}}},
        {"still waiting", [](PanelLedState&) {}, {}},
        {"triggered again", [](PanelLedState& s) { s.acq_status = 3; }, {{27, 1}, {26, 0}}},
        {"polarity both", [](PanelLedState& s) { s.polarity = 2; }, {{29, 1}}},
        {"not edge", [](PanelLedState& s) { s.trigger_type = 3; }, {{29, 0}, {28, 0}}},
        {"CH2 and a math", [](PanelLedState& s) { s.model_active[1] = s.model_active[5] = true; },
         {{20, 1}, {17, 1}}},
        {"reference and digital", [](PanelLedState& s) { s.model_active[8] = s.digital_active = true; },
         {{22, 1}, {21, 1}}},
        {"touch lock", [](PanelLedState& s) { s.touch_locked = true; }, {{9, 1}}},
        {"math channel current", [](PanelLedState& s) { s.current_channel = 4; },
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        rig.sent.clear();
        c.change(rig.state);
        leds.update_to_hw();
        EXPECT_EQ(rig.sent, c.expected) << c.what;
    }
    EXPECT_EQ(leds.get_led(32), 0);
    EXPECT_EQ(leds.get_led(36), 0);
}

// The update runs with every acquisition status change (in NORMAL sweep the trigger lamps
// change with each acquisition): its log lines come when the trigger source they report
// changes, not once per acquisition.
TEST(PanelLeds, StatusUpdatesLogTheTriggerSourceWhenItChanges) {
    LedRig rig;
    rig.state.trigger_mode = 1;
    PanelLedControl leds = rig.make();
    const std::uint8_t console = get_run_switches()->enUart;
    get_run_switches()->enUart = 1;
    const struct {
        const char* what;
        int acq_status;
        int trigger_src;
        bool logged;
    } rows[] = {
        {"the first update", 1, 4, true},
        {"waiting for a trigger", 2, 4, false},
        {"triggered", 3, 4, false},
        {"waiting again", 2, 4, false},
        {"the source changes", 2, 0, true},
        {"triggered on it", 3, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        rig.state.acq_status = row.acq_status;
        rig.state.trigger_src = row.trigger_src;
        testing::internal::CaptureStdout();
        leds.update_to_hw();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("update_to_hw begin") != std::string::npos, row.logged) << out;
        EXPECT_EQ(out.find("src!!!=" + std::to_string(row.trigger_src)) != std::string::npos, row.logged) << out;
        EXPECT_EQ(out.find("update_to_hw end") != std::string::npos, row.logged) << out;
    }
    get_run_switches()->enUart = console;
}

TEST(PanelLeds, SetLedBoundsRefreshAllAndColours) {
    LedRig rig;
    PanelLedControl leds = rig.make();
    leds.set_led(39, true);
    leds.set_led(-1, true);
    EXPECT_EQ(leds.get_led(39), 0);
    leds.set_led(17, true);
    EXPECT_EQ(leds.get_led(17), 1);
    rig.sent.clear();
    leds.set_refresh_all(true);
    leds.update_to_hw();
    EXPECT_EQ(rig.sent.size(), 39u);
    rig.sent.clear();
    leds.set_refresh_all(false);
    PanelLedState s;
    s.current_channel = 2;
    s.trigger_src = 1;
    EXPECT_EQ(leds.get_color(34, s), 0x00FF00u);
    EXPECT_EQ(leds.get_color(36, s), 0x00FFFFu);
    s.trigger_src = 22;
    EXPECT_EQ(leds.get_color(36, s), 0x000000u);
    s.trigger_src = 40;
    s.current_channel = 7;
    EXPECT_EQ(leds.get_color(36, s), 0xFF4C4Cu);
    EXPECT_EQ(leds.get_color(35, s), 0xFF4C4Cu);
    EXPECT_EQ(leds.get_color(8, s), 0xFF00FFu);
}

} // namespace
