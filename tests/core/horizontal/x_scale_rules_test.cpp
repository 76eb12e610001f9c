#include "tests/core/horizontal/x_fixture.h"

namespace {

class XRules : public XTest {
protected:
    void SetUp() override {
        XTest::SetUp();
        link();
    }
    int index() { return x->get_scale_index(0, false); }
    // Stopped, with CH1 data of one sample per microsecond: the stop minimum is index 19.
    void stop_with_data_at_1us() {
        links.status = 0;
        DATA_ZOOM_INFO info;
        info.bValid = 1;
        info.SampleTime = 1e6;
        links.sources[0] = info;
        links.mains[0] = info;
    }
    int fine() { return x->get_fine(0, false); }
};

TEST_F(XRules, FineStepsAndKnobWithFineTuning) {
    struct Step {
        int index;
        double step;
    } steps[] = {{16, 100}, {17, 100}, {18, 100}, {19, 1000}, {20, 1000}, {21, 1000}, {22, 10000}, {10, 0}, {11, 1}};
    for (const Step& s : steps)
        EXPECT_EQ(x->get_fine_step(s.index), s.step) << s.index;

    x->set_fine_tuning(0, true, false, true);
    struct Turn {
        int steps, index, fine;
        double time;
    } turns[] = {
        {+1, 19, -900, 1.1e6}, {+1, 19, -800, 1.2e6}, {-1, 19, -900, 1.1e6},
        {-1, 18, 0, 1e6},      {-1, 18, -100, 990000},
    };
    for (const Turn& t : turns) {
        x->update_scale(0, t.steps);
        EXPECT_EQ(index(), t.index) << t.steps;
        EXPECT_EQ(fine(), t.fine) << t.steps;
        EXPECT_DOUBLE_EQ(x->get_scale_time(0, false), t.time);
    }
}

TEST_F(XRules, KnobLimitsAndPrompts) {
    x->set_scale_index(0, 45, false, true);
    drain_prompts();
    x->update_scale(0, 1);
    EXPECT_EQ(index(), 45);
    EXPECT_EQ(last_prompt(), prompt_text(49));

    x->set_scale_index(0, 10, false, true);
    drain_prompts();
    x->update_scale(0, -1);  // min index 10 (200 MHz): a limit
    EXPECT_EQ(index(), 10);
    EXPECT_EQ(last_prompt(), prompt_text(49));

    links.pf_running = true;
    x->update_scale(0, 1);
    EXPECT_EQ(index(), 10);
    EXPECT_EQ(last_prompt(), prompt_text(42));
    x->move_position(0, 5);
    EXPECT_EQ(x->get_depth(0, false), 500);
    links.pf_running = false;
    links.recording = true;
    x->update_scale(0, 1);
    EXPECT_EQ(index(), 10);
    links.recording = false;
}

TEST_F(XRules, CeilingOfThirtyTwo) {
    struct Case {
        const char* name;
        void (*apply)(XControl*, FakeLinks&);
    } cases[] = {
        {"zoom", [](XControl* x, FakeLinks&) { x->set_zoom_enable(true, true); }},
        {"xy", [](XControl* x, FakeLinks&) { x->set_timebase_mode(1, true); }},
        {"custom bandwidth", [](XControl*, FakeLinks& l) { l.custom = true; }},
        {"area zone or enhanced resolution", [](XControl*, FakeLinks& l) { l.scan_blocked = true; }},
    };
    for (const Case& c : cases) {
        x->set_zoom_enable(false, true);
        x->set_timebase_mode(0, true);
        links.custom = links.scan_blocked = false;
        x->set_scale_index(0, 30, false, true);
        c.apply(x.get(), links);
        x->update_scale(0, 5);
        EXPECT_EQ(index(), 32) << c.name;
        x->set_scale_index(0, 40, false, true);
        EXPECT_EQ(index(), 32) << c.name;
    }
}

TEST_F(XRules, StoppedDataLimitsTheFastestScale) {
    stop_with_data_at_1us();
    x->set_scale_index(0, 25, false, true);
    EXPECT_EQ(x->calculate_stop_min_scale(0), 19);
    EXPECT_DOUBLE_EQ(x->get_stop_min_scale_time(0), 2e-6);
    for (int steps : {-5, -1, -3}) {
        drain_prompts();
        x->update_scale(0, steps);
        EXPECT_EQ(index(), steps == -5 ? 20 : 19) << steps;
        EXPECT_EQ(last_prompt(), steps == -5 ? std::string() : prompt_text(49)) << steps;
    }
}

TEST_F(XRules, DirectIndexOutsideTheLimitsIsRefusedUnstored) {
    stop_with_data_at_1us();
    struct Case {
        const char* name;
        int index;
        bool stored;
    } cases[] = {
        {"in range", 22, true},
        {"at the stop minimum", 19, true},
        {"one below the stop minimum", 18, false},
        {"above the maximum", 46, false},
    };
    for (const Case& c : cases) {
        x->set_scale_index(0, 25, false, true);
        ASSERT_EQ(x->calculate_stop_min_scale(0), 19);
        const bool r = x->set_scale_index(0, c.index, false, true);
        EXPECT_EQ(index(), c.stored ? c.index : 25) << c.name;
        if (!c.stored) {
            EXPECT_FALSE(r) << c.name;
        }
    }
}

TEST_F(XRules, ScaleByTime) {
    EXPECT_TRUE(x->set_scale_time(0, false, true, 1500000));
    EXPECT_EQ(index(), 19);
    EXPECT_EQ(fine(), 0);
    x->set_scale_index(0, 18, false, true);
    x->set_fine_tuning(0, true, false, true);
    EXPECT_TRUE(x->set_scale_time(0, false, true, 1500000));
    EXPECT_EQ(index(), 19);
    EXPECT_EQ(fine(), -500);
    // Above an entry by more than 1 ps: the next entry, reported as not exact.
    EXPECT_FALSE(x->set_scale_time(0, false, true, 2000000.5));
    EXPECT_EQ(index(), 19);
    // With fine tuning on, the fine count follows the time asked for, not the one before
    // (-500 here would show 1.5 us for about 2 us).
    EXPECT_EQ(fine(), 0);
}

TEST_F(XRules, PositionLimitsFromTheMemory) {
    links.depth = 10000;
    links.interval = 400;
    x->move_position(0, 1000);
    EXPECT_EQ(x->get_depth(0, false), 750);
    EXPECT_DOUBLE_EQ(x->get_time(0, false), -250 * 1e6 / 125);
    EXPECT_EQ(last_prompt(), prompt_text(49));
    EXPECT_DOUBLE_EQ(x->get_max_position_time(0), 250 * 1e6 / 125);
    x->set_depth(0, 500, false, true);
    x->move_position(0, -2000000000);
    EXPECT_EQ(x->get_depth(0, false), 500 - 1250000000LL);
}

TEST_F(XRules, ExtendModeKeepsItsReference) {
    links.depth = 1000000;
    links.interval = 800;
    x->set_scale_index(0, 20, false, true);
    x->set_depth(0, 600, false, true);
    x->check_master_position(0);
    auto time_at = [&](int point) {
        return x->get_time(0, false) - (500 - point) * x->get_scale_time(0, false) / 125;
    };

    x->set_extend_mode(1, true);
    const double left = time_at(0);
    x->update_scale(0, 1);
    EXPECT_EQ(index(), 21);
    EXPECT_NEAR(time_at(0), left, x->get_scale_time(0, false) / 125);

    x->set_extend_mode(3, true);
    const std::int64_t trigger_x = x->get_depth(0, false);
    x->update_scale(0, -1);
    EXPECT_EQ(index(), 20);
    EXPECT_NEAR(x->get_depth(0, false), trigger_x, 1);
}

TEST_F(XRules, ZoomWindowFollowsTheZoomScale) {
    x->set_scale_index(0, 18, false, true);  // derives the main record's sample interval
    x->set_zoom_enable(true, true);
    x->adjust_zoom_position(0, 100);  // zoom equal to main: pulled back to the centre
    EXPECT_EQ(x->get_zoom_width(0), 1000);
    EXPECT_EQ(x->get_zoom_centre(0), 500);
    x->adjust_zoom_scale(0, -2);
    EXPECT_EQ(x->get_scale_index(0, true), 16);
    EXPECT_EQ(x->get_zoom_width(0), 200);
    x->adjust_zoom_scale(0, 5);  // never slower than the main scale
    EXPECT_EQ(x->get_scale_index(0, true), 18);
}

} // namespace
