// Area-trigger zones on the control side: storing a rectangle inside the screen's time
// window and the ADC's volt window, nudging edges, the pixel mappings of the zone views, and
// which changes mark the area command.
#include "tests/core/trigger/trigger_fixture.h"

#include <cmath>
#include <vector>

namespace {

// 1 us/div with the trigger at the centre: the screen spans -4000..4000 ns; 1 V/div with the
// zero line at the centre: codes 48..4048 span -4..4 V.
class AreaTest : public LinkedTriggerTest {
protected:
    void SetUp() override {
        LinkedTriggerTest::SetUp();
        timebase.exists = true;
        timebase.scale_ps = 1e6;
        timebase.time_ps = 0;
    }
    TriggerAreaInfo area(int zone) {
        TriggerAreaInfo r;
        EXPECT_TRUE(tc->get_trigger_area(zone, &r));
        return r;
    }
};

} // namespace

// The volt window is what codes 48..4048 of the zone's source show at the probe tip.
TEST_F(AreaTest, RectangleInsideTheWindowsIsStoredAsGiven) {
    struct Case {
        const char* name;
        double volts_per_div;
        int zero;
        double top, bottom;
    };
    const Case cases[] = {
        {"1 V/div, zero 0", 1, 0, 1.0, -0.5},
        {"x10 probe, 5 V/div at the tip", 5, 0, 19.9, -19.9},
        {"zero line a division down", 1, -500, 4.99, -3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channels[0].volts_per_div = c.volts_per_div;
        channels[0].zero = c.zero;
        clear_records();
        ASSERT_TRUE(tc->set_trigger_area(0, true, -4000, c.top, 4000, c.bottom));
        TriggerAreaInfo r = area(0);
        EXPECT_DOUBLE_EQ(r.t_x0, -4000);
        EXPECT_DOUBLE_EQ(r.v_y0, c.top);
        EXPECT_DOUBLE_EQ(r.t_x1, 4000);
        EXPECT_DOUBLE_EQ(r.v_y1, c.bottom);
        EXPECT_TRUE(prompts.empty());
        EXPECT_EQ(pushed, std::vector<int>{29});
    }
}

TEST_F(AreaTest, RectangleIsClampedIntoScreenAndAdcWithOnePrompt) {
    tc->model().set_area_trg_src(1, 2, false);
    channels[2].zero = 500;  // 0 V one division up: codes 48..4048 span -5..3 V
    clear_records();
    EXPECT_TRUE(tc->set_trigger_area(1, true, -5000, 3.5, 4500, -6.0));
    TriggerAreaInfo r = area(1);
    EXPECT_DOUBLE_EQ(r.t_x0, -4000);
    EXPECT_DOUBLE_EQ(r.t_x1, 4000);
    EXPECT_DOUBLE_EQ(r.v_y0, 3.0);
    EXPECT_DOUBLE_EQ(r.v_y1, -5.0);
    EXPECT_EQ(prompts, std::vector<int>{49});
    EXPECT_EQ(pushed, std::vector<int>{29});

    clear_records();
    EXPECT_TRUE(tc->set_trigger_area(1, false, -10, 1.0, 20, -1.0));
    EXPECT_TRUE(prompts.empty());
    EXPECT_DOUBLE_EQ(area(1).t_x1, 20);

    // Only the over-range upper edge.
    channels[2].zero = 0;
    clear_records();
    tc->set_trigger_area(1, false, -10, 4.5, 20, -1.0);
    EXPECT_DOUBLE_EQ(area(1).v_y0, 4.0);
    EXPECT_EQ(prompts, std::vector<int>{49});

    clear_records();
    EXPECT_FALSE(tc->set_trigger_area(1, false, NAN, 1, 2, 0));
    EXPECT_DOUBLE_EQ(area(1).t_x0, -10);
    EXPECT_TRUE(pushed.empty());
}

TEST_F(AreaTest, NudgedEdgesMoveByAPointOrAPixelAndNeverCross) {
    ASSERT_TRUE(tc->set_trigger_area(0, false, -100, 1.0, 100, -1.0));
    const double point_ns = 8, pixel_v = 1.0 / 53;
    struct Case {
        const char* name;
        int edge, steps;
        bool refused;
        TriggerAreaInfo want;
    };
    const Case cases[] = {
        {"left by 3", 0, 3, false, {-100 + 3 * point_ns, 1.0, 100, -1.0}},
        {"right back by 2", 1, -2, false, {-100, 1.0, 100 - 2 * point_ns, -1.0}},
        {"upper up by 5", 2, 5, false, {-100, 1.0 + 5 * pixel_v, 100, -1.0}},
        {"lower up by 10", 3, 10, false, {-100, 1.0, 100, -1.0 + 10 * pixel_v}},
        {"left past right", 0, 13, true, {-100, 1.0, 100, -1.0}},
        {"right past left", 1, -13, true, {-100, 1.0, 100, -1.0}},
        {"lower past upper", 3, 53, true, {-100, 1.0, 100, -1.0}},
        {"upper past lower", 2, -53, true, {-100, 1.0, 100, -1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tc->set_trigger_area(0, false, -100, 1.0, 100, -1.0);
        clear_records();
        EXPECT_TRUE(tc->move_trigger_area_edge(0, c.edge, c.steps, true));
        TriggerAreaInfo r = area(0);
        EXPECT_NEAR(r.t_x0, c.want.t_x0, 1e-9);
        EXPECT_NEAR(r.v_y0, c.want.v_y0, 1e-9);
        EXPECT_NEAR(r.t_x1, c.want.t_x1, 1e-9);
        EXPECT_NEAR(r.v_y1, c.want.v_y1, 1e-9);
        EXPECT_EQ(prompts, c.refused ? std::vector<int>{49} : std::vector<int>{});
        EXPECT_EQ(pushed, std::vector<int>{29});
    }
}

TEST_F(AreaTest, PixelsAndStoredZoneMapBothWays) {
    TriggerAreaScreen screen;
    screen.width = 1000;
    screen.height = 424;
    screen.x0 = 250;
    screen.y0 = 53;
    screen.x1 = 625;
    screen.y1 = 318;
    TriggerAreaInfo r;
    ASSERT_TRUE(tc->screen_to_trigger_area(screen, &r, 0, false));
    EXPECT_NEAR(r.t_x0, -2000, 1e-3);  // 8 ns per pixel from -4000 ns
    EXPECT_NEAR(r.t_x1, 1000, 1e-3);
    EXPECT_NEAR(r.v_y0, 3.0, 1e-5);    // 4 V at the top, 53 pixels per volt
    EXPECT_NEAR(r.v_y1, -2.0, 1e-5);

    TriggerAreaScreen back;
    back.width = 1000;
    back.height = 424;
    ASSERT_TRUE(tc->trigger_area_to_screen(&back, 0, false, r.t_x0, r.v_y0, r.t_x1, r.v_y1));
    EXPECT_EQ(back.x0, 250);
    EXPECT_EQ(back.y0, 53);
    EXPECT_EQ(back.x1, 625);
    EXPECT_EQ(back.y1, 318);

    // The zero line one division up and a x10 probe move and stretch the volt axis.
    channels[1].zero = 500;
    channels[1].volts_per_div = 10;
    ASSERT_TRUE(tc->trigger_area_to_screen(&back, 1, false, 0, 0, 0, -10));
    EXPECT_EQ(back.y0, 159);   // (30 V - 0 V) / (80 V / 424)
    EXPECT_EQ(back.y1, 212);

    // A window without size leaves everything alone.
    TriggerAreaScreen empty = screen;
    empty.height = 0;
    TriggerAreaInfo untouched{1, 2, 3, 4};
    EXPECT_FALSE(tc->screen_to_trigger_area(empty, &untouched, 0, false));
    EXPECT_DOUBLE_EQ(untouched.t_x0, 1);
    EXPECT_FALSE(tc->trigger_area_to_screen(&empty, 0, false, 0, 0, 0, 0));
    EXPECT_EQ(empty.x0, 250);
}

TEST_F(AreaTest, ClosingSwitchesBothZonesOffQuietly) {
    tc->model().set_area_trg_switch(0, 1, false);
    tc->model().set_area_trg_switch(1, 1, false);
    clear_records();
    tc->close_area_trigger();
    EXPECT_EQ(tc->get_area_trg_switch(0), 0);
    EXPECT_EQ(tc->get_area_trg_switch(1), 0);
    EXPECT_EQ(pushed, (std::vector<int>{29, 29}));
}

// A zone keeps the sample positions and codes of the last synchronisation, so a timebase
// change (channel -1) or a change on the zone's channel must reprogram it while it is on.
TEST_F(AreaTest, ScaleAndPositionChangesReprogramAnEnabledZone) {
    struct Case {
        const char* name;
        int switch_a, src_a, switch_b, src_b;
        int changed;
        bool want_push;
    };
    const Case cases[] = {
        {"both off, timebase", 0, 0, 0, 0, -1, false},
        {"zone A on, timebase", 1, 0, 0, 0, -1, true},
        {"zone B on CH3, CH3 changed", 0, 0, 1, 2, 2, true},
        {"zone B on CH3, CH1 changed", 0, 0, 1, 2, 0, false},
        {"zone A off on CH2, CH2 changed", 0, 1, 1, 3, 1, false},
        {"both on, one mark", 1, 0, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tc->model().set_area_trg_switch(0, static_cast<std::uint8_t>(c.switch_a), false);
        tc->model().set_area_trg_src(0, static_cast<std::uint8_t>(c.src_a), false);
        tc->model().set_area_trg_switch(1, static_cast<std::uint8_t>(c.switch_b), false);
        tc->model().set_area_trg_src(1, static_cast<std::uint8_t>(c.src_b), false);
        clear_records();
        tc->update_trigger_area(c.changed);
        EXPECT_EQ(pushed, c.want_push ? std::vector<int>{29} : std::vector<int>{});
    }
}
