// The per-type set-ups, the power-analysis auto set and the two guided procedures, read
// from the calls the control makes on its links.
#include "tests/ui/10_3_inch/power_analysis/pa_rig.h"

#include <algorithm>

namespace {

using PaSetup = PaTest;

TEST_F(PaSetup, InrushStepsThroughSetupAndMeasurement) {
    switch_on(2);
    c->set_inrush_op_steps(-1, true);
    EXPECT_EQ(c->get_inrush_op_steps(), -1) << "from idle a request only arms";
    c->apply_analysis_setup(2);
    EXPECT_EQ(c->get_inrush_op_steps(), 0);
    rec.calls.clear();
    c->set_inrush_op_steps(-1, true);
    EXPECT_EQ(c->get_inrush_op_steps(), 1);
    for (const char* call : {"autoset_init", "channel_on 0 1", "channel_on 1 1", "channel_on 2 0", "channel_on 15 0",
                             "time_index 0 31", "time_depth 0 500", "bandwidth 0 1", "unit 0 0", "unit 1 1",
                             "acq_depth 0", "acq_mode 1", "trig_type 1 0", "trig_src 1 0 1", "trig_coupling 1 0",
                             "polarity 1 0 2", "level 1 0 250", "sweep 1 2"})
        EXPECT_TRUE(rec.called(call)) << call;
    EXPECT_DOUBLE_EQ(rec.scale[0], 5.0 / 6) << "maximum input voltage over six divisions";
    EXPECT_DOUBLE_EQ(rec.scale[1], 5.0 / 3) << "expected current over three";
    EXPECT_EQ(rec.prompts, (std::vector<int>{18, 18})) << "fine scale switched on for both channels";

    rec.acq_status = 2;  // still waiting for its trigger
    c->set_inrush_op_steps(1, true);
    rec.calls.clear();
    c->set_inrush_op_steps(-1, true);
    EXPECT_EQ(c->get_inrush_op_steps(), -2);
    EXPECT_EQ(rec.prompts.back(), 59);
    EXPECT_EQ(rec.count("add_item"), 0);

    rec.acq_status = 0;
    c->set_inrush_op_steps(1, true);
    c->set_inrush_op_steps(-1, true);
    EXPECT_EQ(c->get_inrush_op_steps(), -2);
    EXPECT_TRUE(rec.called("remove_kind 2"));
    EXPECT_TRUE(rec.called("add_item 67 0 1"));
    EXPECT_TRUE(rec.called("stati_on 0"));
}

TEST_F(PaSetup, TurnOffTestStepsOneZeroIdle) {
    c->set_turn_onoff_test_type(1, true);
    switch_on(9);
    c->apply_analysis_setup(9);
    EXPECT_EQ(c->get_turn_onoff_op_steps(), 1);
    c->set_turn_onoff_op_steps(-1, true);
    EXPECT_EQ(c->get_turn_onoff_op_steps(), 0);
    EXPECT_TRUE(rec.called("time_depth 0 500"));
    EXPECT_TRUE(rec.called("level 2 0 1500")) << "turn-off triggers on the output voltage";
    c->set_turn_onoff_op_steps(-1, true);
    EXPECT_EQ(c->get_turn_onoff_op_steps(), -2);
    EXPECT_TRUE(rec.called("add_item 83 0 1"));
}

TEST_F(PaSetup, NegativeSteadyOutputSitsAboveCentre) {
    c->set_turn_onoff_steady_vout(-12, true);
    c->set_turn_onoff_input_type(1, true);
    switch_on(9);
    c->apply_analysis_setup(9);
    ASSERT_EQ(c->get_turn_onoff_op_steps(), 0);
    c->set_turn_onoff_op_steps(-1, true);
    EXPECT_EQ(c->get_turn_onoff_op_steps(), 1);
    EXPECT_EQ(rec.position[2], 1500) << "three divisions above centre";
    EXPECT_DOUBLE_EQ(rec.scale[2], 2.0);
    EXPECT_EQ(rec.position[0], -1500) << "input type 1 puts the input three divisions below";
    EXPECT_TRUE(rec.called("time_depth 0 125"));
    EXPECT_TRUE(rec.called("time_scale 0 25000000000")) << "0.2 s over eight divisions";
    EXPECT_FALSE(rec.called("roll 0")) << "25 ms/div is not above the last scale before roll mode";
}

TEST_F(PaSetup, AutoSetOfInrushOrTurnOnOnlyResets) {
    for (int type : {2, 9}) {
        switch_on(type);
        c->set_inrush_op_steps(1, true);
        c->auto_setup(type);
        EXPECT_EQ(c->get_inrush_op_steps(), -2) << type;
        EXPECT_EQ(c->get_analysis_switch(), 1);
        EXPECT_TRUE(rec.called("snap_on 0"));
        EXPECT_TRUE(rec.called("meas_on 0"));
        EXPECT_TRUE(rec.called("roll 0"));
        EXPECT_EQ(rec.count("autoset_power"), 0) << type;
        EXPECT_EQ(rec.count("unit"), 0) << type;
    }
}

TEST_F(PaSetup, AutoSetOfRippleUsesTheDurationAndAcCoupling) {
    c->set_ripple_duration(0.5, true);
    switch_on(8);
    c->auto_setup(8);
    EXPECT_TRUE(rec.called("autoset_power 8 0 1 0 500"));
    EXPECT_TRUE(rec.called("coupling 0 1"));
    EXPECT_TRUE(rec.called("bandwidth 1 1"));
    EXPECT_EQ(rec.count("push 5"), 2);
    rec.calls.clear();
    c->auto_setup(4);
    EXPECT_TRUE(rec.called("autoset_power 4 0 1 3 0"));
    EXPECT_TRUE(rec.called("coupling 1 0"));
}

// The user's set-up is noted when the analysis goes on and put back after the reset that ends
// it or changes its type; a Bode sweep that switches it off keeps its own set-up.
TEST_F(PaSetup, TheUsersSetUpIsNotedOnAndPutBackWhenTheAnalysisEnds) {
    int kept = 0, put_back = 0;
    c->links().keep_user_setup = [&] {
        ++kept;
        return std::function<void()>([&] {
            ++put_back;
            rec.add("put_back");
        });
    };
    c->set_analysis_type(0, true);
    c->set_analysis_switch(true, true);
    c->set_analysis_switch(true, true);
    EXPECT_EQ(kept, 1) << "noted once, when it went on";
    EXPECT_EQ(put_back, 1) << "a reset while on puts it back";
    c->apply_analysis_setup(0);
    rec.calls.clear();
    c->set_analysis_type(3, true);
    EXPECT_EQ(put_back, 2) << "another type";
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls.back(), "put_back") << "after the reset removed the items";
    EXPECT_LT(std::find(rec.calls.begin(), rec.calls.end(), std::string("remove_kind 3")) - rec.calls.begin(),
              static_cast<long>(rec.calls.size()) - 1);
    c->set_analysis_switch(false, true);
    EXPECT_EQ(put_back, 3);
    c->set_analysis_switch(false, true);
    EXPECT_EQ(put_back, 3) << "forgotten once put back at switching off";

    c->set_analysis_switch(true, true);
    EXPECT_EQ(kept, 2);
    c->switch_off_keeping_setup();
    EXPECT_EQ(put_back, 3);
    EXPECT_EQ(c->get_analysis_switch(), 0);

    // A default setup drops the note (the defaults replaced that set-up): a reset after it
    // puts nothing back.
    c->set_analysis_switch(true, true);
    EXPECT_EQ(kept, 3);
    c->forget_user_setup();
    c->set_analysis_switch(false, true);
    EXPECT_EQ(put_back, 3);
}

// The pages' auto set takes "mtxMainThread": it is handed to the acquisition thread, and the
// analysis is set up again after it.
TEST_F(PaSetup, ThePagesAutoSetRunsOnTheAcquisitionThreadAndSetsTheAnalysisUp) {
    std::function<void()> posted;
    c->links().run_on_acquisition = [&](std::function<void()> work) {
        posted = std::move(work);
        return true;
    };
    switch_on(0);
    c->request_auto_setup(0);
    EXPECT_EQ(rec.count("autoset_power"), 0) << "nothing on the calling thread";
    ASSERT_TRUE(posted);
    posted();
    EXPECT_TRUE(rec.called("autoset_power 0 0 1 10 0"));
    EXPECT_EQ(rec.count("add_item"), 12);
    EXPECT_TRUE(c->get_pwr_quality_power_diagram());
}

TEST_F(PaSetup, PowerQualityWithoutRoomAddsNothingButShowsTheDiagram) {
    switch_on(0);
    rec.room = false;
    c->apply_analysis_setup(0);
    EXPECT_TRUE(rec.called("remove_item 24 0 0"));
    EXPECT_EQ(rec.count("add_item"), 0);
    EXPECT_EQ(rec.count("meas_on"), 0);
    EXPECT_TRUE(c->get_pwr_quality_power_diagram());
    EXPECT_TRUE(rec.called("math1 2 0 1"));
    rec.room = true;
    rec.calls.clear();
    c->apply_analysis_setup(0);
    EXPECT_TRUE(rec.called("has_room 12"));
    EXPECT_EQ(rec.count("add_item"), 12);
    EXPECT_TRUE(rec.called("add_item 24 0 0"));
    EXPECT_TRUE(rec.called("stati_on 1"));
}

TEST_F(PaSetup, OtherTypesPrepareTheirItemsMathAndWindows) {
    struct Case {
        int type;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {3, {"has_room 1", "add_item 68 0 1", "math1 3 0 1"}},
        {4, {"has_room 9", "add_item 69 0 1", "add_item 77 0 1", "math1 2 0 1"}},
        {5, {"has_room 2", "add_item 78 0 1", "add_item 79 0 1"}},
        {8, {"has_room 2", "add_item 80 0 1", "add_item 81 0 1"}},
        {7, {"trend_item 23 0 0", "trend_on 1"}},
    };
    for (const Case& k : cases) {
        switch_on(k.type);
        c->apply_analysis_setup(k.type);
        for (const std::string& call : k.calls)
            EXPECT_TRUE(rec.called(call)) << k.type << ": " << call;
        c->apply_analysis_setup(k.type == 3 ? 4 : 3);  // not the current type: nothing
    }
    switch_on(1);
    c->apply_analysis_setup(1);
    EXPECT_TRUE(c->get_cur_harmonics_table());
    EXPECT_FALSE(c->get_cur_harmonics_hist());
}

TEST_F(PaSetup, SoaSetupRestartsASingleShotStoppedAcquisition) {
    switch_on(6);
    rec.sweep = 2;
    rec.acq_status = 0;
    c->record_soa_result(true);
    c->apply_analysis_setup(6);
    EXPECT_TRUE(rec.called("sweep 0 0"));
    EXPECT_TRUE(rec.called("run 6"));
    EXPECT_TRUE(c->get_soa_wave());
    EXPECT_EQ(c->get_soa_statistics().tests, 0u);
}

TEST_F(PaSetup, ChannelPositionAndFineFollowTheirRules) {
    c->set_channel_position(13, 100, true);
    EXPECT_TRUE(rec.called("clear_fft_hold 13"));
    EXPECT_TRUE(rec.called("push 5"));
    rec.calls.clear();
    c->set_channel_position(13, 100, true);
    EXPECT_EQ(rec.count("push 5"), 0) << "unchanged";
    c->set_channel_fine(2, true, true);
    c->set_channel_fine(2, true, true);
    c->set_channel_fine(2, false, true);
    EXPECT_EQ(rec.prompts, (std::vector<int>{18, 19}));
    EXPECT_TRUE(rec.called("readjust 2"));
}

} // namespace
