// The top bar's summary items on the simulated board: the run/stop picture follows the
// acquisition status and the roll mode, a touch stops or runs, the wheel over the timebase
// button steps the selected channel's timebase, the acquisition button shows the depth and rate
// (or the product's configured texts) and the trigger button the trigger's type and source.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "usr_lib/Assistant.h"
#include "runtime_utils/PrivateConfig.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "ui/10_3_inch/top_bar/kel_A.h"
#include "ui/10_3_inch/top_bar/kel_H.h"
#include "ui/10_3_inch/top_bar/kel_T.h"
#include "ui/10_3_inch/top_bar/kel_acq_state.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/bott_bar/kel_mouse_scroll.h"

#include <map>
#include <string>

namespace {

class TopBarItems : public osc::test::ChannelUi {
protected:
    void SetUp() override {
        ChannelUi::SetUp();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        state = new kel_acq_state(gScreen());
        h = new kel_H(gScreen());
        h->set_pos(300, 0);
        lv_obj_update_layout(lv_scr_act());
    }
    kel_acq_state* state = nullptr;
    kel_H* h = nullptr;
    AcquireControl* a = get_acquire_controller();
    XControl* x = get_x_controller();
    TriggerControl* t = get_trigger_controller();
};

struct StateCase {
    int status;
    bool roll;
    const char* pic;
};

TEST_F(TopBarItems, PictureFollowsStatusAndRoll) {
    const int was_status = static_cast<int>(a->get_acq_status());
    const int was_roll = x->get_roll_en();
    for (const StateCase& c : {StateCase{0, false, "stop.png"}, StateCase{4, false, "auto.png"},
                               StateCase{5, true, "roll.png"}, StateCase{5, false, "scan.png"},
                               StateCase{9, false, "record.png"}}) {
        x->set_roll_en(c.roll ? 1 : 0, true);
        a->set_acq_status(c.status, true);
        deliver();
        EXPECT_EQ(state->pic, c.pic) << c.status << " roll " << c.roll;
    }
    x->set_roll_en(static_cast<std::uint8_t>(was_roll), true);
    a->set_acq_status(was_status, true);
}

TEST_F(TopBarItems, TouchWhileStoppedInSingleRunsInAuto) {
    t->set_trigger_mode(0, 2, false); // a sweep change may request a run: stop after it
    a->set_acq_status(0, false);
    state->on_click();
    EXPECT_EQ(t->get_trigger_mode(0), 0) << "Single becomes Auto before the run";
    EXPECT_NE(static_cast<int>(a->get_acq_status()), 0);
    state->on_click();
    EXPECT_EQ(static_cast<int>(a->get_acq_status()), 0) << "a touch while running stops";
}

TEST_F(TopBarItems, WheelOverTheTimebaseButtonStepsTheSelectedChannel) {
    ChannelOrder::instance().select_channel(0);
    const int before = x->get_scale_index(0, false);
    int16_t c[4];
    h->get_coords_raw(c);
    dispatch_mouse_scroll(96, (c[0] + c[2]) / 2, (c[1] + c[3]) / 2);
    EXPECT_EQ(x->get_scale_index(0, false), before + 1);
    dispatch_mouse_scroll(95, (c[0] + c[2]) / 2, (c[1] + c[3]) / 2);
    EXPECT_EQ(x->get_scale_index(0, false), before);
    EXPECT_FALSE(h->on_scroll(96, static_cast<int16_t>(c[2] + 5), static_cast<int16_t>((c[1] + c[3]) / 2)))
        << "outside the button the step passes on";
    deliver();
    EXPECT_STRNE(lv_label_get_text(h->scale_label->obj), "");
}

std::string text_of(kel_label* l) { return lv_label_get_text(l->obj); }

class AcquisitionButton : public TopBarItems {
protected:
    void SetUp() override {
        TopBarItems::SetUp();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        acq = new kel_A(gScreen());
    }
    void TearDown() override {
        configure("", "");
        TopBarItems::TearDown();
    }
    static void configure(const char* depth, const char* rate) {
        PrivateConfig::instance().parse(std::string("{\"Hardware\":{\"MemoryDepth\":\"") + depth +
                                        "\",\"SampleRate\":\"" + rate + "\"}}");
    }
    kel_A* acq = nullptr;
};

TEST_F(AcquisitionButton, ConfiguredTextsReplaceTheValues) {
    configure("*", "2GSa/s");
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    acq->update_storage_depth();
    acq->update_sample_rate();
    EXPECT_EQ(text_of(acq->depth_label), "") << "\"*\" hides the depth";
    EXPECT_EQ(text_of(acq->rate_label), "2GSa/s");
    configure("", "");
    acq->update_storage_depth();
    EXPECT_NE(text_of(acq->depth_label), "");
}

TEST_F(AcquisitionButton, DepthZeroShowsTheAutomaticDepthOfCh1sTimebase) {
    const std::uint32_t was = a->get_memory_pkg_depth();
    const int was_status = static_cast<int>(a->get_acq_status());
    a->set_memory_pkg_depth(0, false);
    a->set_acq_status(4, false); // running: the automatic depth of the timebase
    const std::int64_t automatic = get_acquire_system()->get_acquire_depth(x->get_scale_index(0, false));
    ASSERT_GT(automatic, 0);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    acq->update_storage_depth();
    Assistant as;
    as.set_value(static_cast<double>(automatic), 33, MULTIPLE_UNITY);
    char want[20] = {};
    as.LogicValueToStr(want, sizeof want, 3, -1, true);
    EXPECT_EQ(text_of(acq->depth_label), want);
    EXPECT_NE(std::string(want).find("pts"), std::string::npos);
    a->set_memory_pkg_depth(was, false);
    a->set_acq_status(was_status, false);
}

TEST_F(AcquisitionButton, ModeTextAndPictureAndTheTouch) {
    for (int m : {0, 1, 2, 3, 4}) {
        a->set_acq_mode(m, true);
        deliver();
        static const char* const texts[] = {"Normal", "Peak", "High Res", "Average", "ERes"};
        EXPECT_EQ(text_of(acq->mode_label), texts[m]);
    }
    EXPECT_STREQ(acq->mode_pic_name, "normal.png") << "ERes shows the normal picture";
    a->set_acq_mode(0, true);
    int opened = 0;
    get_main_screen_parts().acquire.toggle_window = [&opened] { opened++; };
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    acq->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(opened, 1);
    get_main_screen_parts() = main_screen_parts{};
}

class TriggerButton : public TopBarItems {
protected:
    void SetUp() override {
        TopBarItems::SetUp();
        t->set_trigger_type(0, 0, false);
        t->set_trigger_src(0, 0, 0, false);
        t->set_trigger_src_select(0, false);
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        trig = new kel_T(gScreen());
    }
    void TearDown() override {
        t->set_trigger_type(0, 0, false);
        t->set_trigger_src(0, 0, 0, false);
        TopBarItems::TearDown();
    }
    static std::string file(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    kel_T* trig = nullptr;
};

TEST_F(TriggerButton, TypePictures) {
    struct Row {
        int type, polarity;
        const char* pic;
    };
    for (const Row& r : {Row{0, 1, "edge_fall_s.png"}, Row{1, 0, "pulse_width_f.png"}, Row{1, 1, "pulse_width_r.png"},
                         Row{2, 0, "video_s.png"}, Row{12, 0, "bus_s.png"}, Row{13, 0, "bus_s.png"},
                         Row{27, 0, "bus_s.png"}}) {
        t->set_trigger_type(0, static_cast<std::uint8_t>(r.type), false);
        t->set_polarity(0, 0, static_cast<std::uint8_t>(r.polarity), true);
        deliver();
        EXPECT_EQ(file(trig->type_name), r.pic) << "type " << r.type;
    }
}

TEST_F(TriggerButton, SourcePictureAndLevelText) {
    // The trigger model holds sources 0..22 only: the highest it accepts is the AC line.
    for (int src : {1, 4, 19, 20, 21, 22}) {
        ASSERT_TRUE(t->set_trigger_src(0, 0, static_cast<std::uint8_t>(src), true)) << src;
        deliver();
        static const std::map<int, const char*> pics = {{1, "ch2.png"}, {4, "D0.png"},   {19, "D15.png"},
                                                        {20, "ext.png"}, {21, "ext_5.png"}, {22, "ac.png"}};
        EXPECT_EQ(file(trig->src_name), pics.at(src));
        char want[20] = {};
        t->format_voltage0(src, 0, want, sizeof want);
        EXPECT_EQ(text_of(trig->level_label), want);
    }
    EXPECT_FALSE(t->set_trigger_src(0, 0, 23, true)) << "a source above 22 cannot be held";
}

TEST_F(TriggerButton, SweepModeCouplingAndTheTouch) {
    t->set_trigger_mode(0, 1, true);
    t->set_trigger_coupling(0, 2, true);
    deliver();
    EXPECT_EQ(text_of(trig->mode_label), "Normal");
    EXPECT_EQ(text_of(trig->coupling_label), "LPF");
    t->set_trigger_mode(0, 0, false);
    t->set_trigger_coupling(0, 0, false);
    int opened = 0;
    get_main_screen_parts().trigger.toggle_window = [&opened] { opened++; };
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    trig->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(opened, 1);
    get_main_screen_parts() = main_screen_parts{};
}

} // namespace
