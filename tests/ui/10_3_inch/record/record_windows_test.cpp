// The record window and the replay bar on the memory display: the range entries, the window
// and bar lifecycle, the maximum that follows the timebase, the replay label and a picture of
// the window that pngcheck accepts.
#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/record/RecordControl.h"
#include "core/horizontal/XControl.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "widgets/kel_bar.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_btn_title.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/record/kel_wave_record_minimize.h"
#include "ui/10_3_inch/record/kel_wave_record_set_view.h"
#include "toolkit/tk_mem_disp.h"

#include <cstdlib>
#include <string>

namespace {

class RecordWindows : public osc::test::ChannelUi {
protected:
    static void SetUpTestSuite() {
        ChannelUi::SetUpTestSuite();
        RecordControl::instance().init();
    }
    void SetUp() override {
        ChannelUi::SetUp();
        RecordLinks& l = r.links();
        l = RecordLinks{};
        l.acq_status = [] { return 1; };
        l.record_length = [this] { return length; };
        l.memory_capacity = [] { return 100000000u; };
        r.set_record_enable(true, false);
        frames(RECORD_PAUSED, 10, 0, 10, 0);
    }
    void TearDown() override {
        {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            if (kel_wave_record_set_view::instance)
                kel_wave_record_set_view::new_del_instance(gScreen());
            if (kel_wave_record_minimize::instance)
                kel_wave_record_minimize::new_del_instance(gScreen());
        }
        r.set_record_state(RECORD_IDLE, false);
        r.links() = RecordLinks{};
        ChannelUi::TearDown();
    }
    void frames(int state, std::uint32_t rec, std::uint32_t start, std::uint32_t end, std::uint32_t cur) {
        r.set_record_state(state, false);
        r.set_record_rec(rec, false);
        r.set_record_start(start, false);
        r.set_record_end(end, false);
        r.set_record_cur(cur, false);
    }
    kel_wave_record_set_view* toggle_window() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_wave_record_set_view* w = kel_wave_record_set_view::new_del_instance(gScreen());
        settle_ui();
        return w;
    }
    kel_wave_record_minimize* toggle_bar() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_wave_record_minimize* m = kel_wave_record_minimize::new_del_instance(gScreen());
        settle_ui();
        return m;
    }
    // Updates delivered and closed objects destroyed, as the UI thread does between cycles.
    static void settle_ui() {
        deliver();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        obj_destroy_release();
        deliver();
    }
    static void click(kel_obj* o) {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_event_send(o->obj, LV_EVENT_CLICKED, nullptr);
    }

    RecordControl& r = RecordControl::instance();
    std::uint32_t length = 1000; // 100000 frames of the memory
};

TEST_F(RecordWindows, RangeEntriesFollowTheRules) {
    kel_wave_record_set_view* w = toggle_window();
    ASSERT_NE(w, nullptr);
    struct Row {
        const char* name;
        std::uint32_t start, end, cur; // before
        char box;                     // 's' start, 'e' end
        std::int64_t v;
        std::uint32_t want_start, want_end, want_cur;
    } rows[] = {
        {"start 0 is the first frame", 4, 10, 6, 's', 0, 0, 10, 6},
        {"start negative is the first frame", 4, 10, 6, 's', -5, 0, 10, 6},
        {"start beyond the end is a one-frame range", 0, 10, 3, 's', 50, 9, 10, 9},
        {"start past the frame shown moves it", 0, 10, 1, 's', 5, 4, 10, 4},
        {"end below start + 1 is start + 1", 4, 10, 6, 'e', 2, 4, 5, 4},
        {"end above the recorded frames is RecordRec", 0, 5, 2, 'e', 99, 0, 10, 2},
        {"end before the frame shown pulls it in", 0, 10, 8, 'e', 6, 0, 6, 5},
    };
    for (const Row& row : rows) {
        frames(RECORD_PAUSED, 10, row.start, row.end, row.cur);
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        if (row.box == 's')
            w->enter_start(row.v);
        else
            w->enter_end(row.v);
        EXPECT_EQ(r.get_record_start(), row.want_start) << row.name;
        EXPECT_EQ(r.get_record_end(), row.want_end) << row.name;
        EXPECT_EQ(r.get_record_cur(), row.want_cur) << row.name;
    }
}

TEST_F(RecordWindows, EntriesWithoutFramesStoreNothing) {
    frames(RECORD_IDLE, 0, 0, 0, 0);
    kel_wave_record_set_view* w = toggle_window();
    ASSERT_NE(w, nullptr);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    w->enter_start(3);
    w->enter_end(3);
    EXPECT_EQ(r.get_record_start(), 0u) << "no index of all ones";
    EXPECT_EQ(r.get_record_end(), 0u);
    EXPECT_EQ(r.get_record_cur(), 0u);
}

TEST_F(RecordWindows, CurrentEntryPausesPlaybackOrJumpsWhenPaused) {
    kel_wave_record_set_view* w = toggle_window();
    ASSERT_NE(w, nullptr);
    frames(RECORD_PLAYING, 10, 2, 8, 5);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        w->enter_current(4);
    }
    EXPECT_EQ(r.get_record_state(), RECORD_PAUSED) << "the first entry while playing pauses";
    EXPECT_EQ(r.get_record_cur(), 5u);
    EXPECT_EQ(w->current_box->get_value(), 1);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    w->enter_current(20);
    EXPECT_EQ(r.get_record_cur(), 7u) << "held to the end of the range";
    w->enter_current(1);
    EXPECT_EQ(r.get_record_cur(), 2u) << "held to the start of the range";
}

TEST_F(RecordWindows, StepsStayAtTheEndsOfTheRange) {
    kel_wave_record_set_view* w = toggle_window();
    ASSERT_NE(w, nullptr);
    frames(RECORD_PAUSED, 10, 0, 10, 9);
    r.set_play_step(0, false);
    click(w->next_btn);
    EXPECT_EQ(r.get_play_step(), 0) << "next on the last frame stays";
    r.set_record_cur(0, false);
    click(w->prev_btn);
    EXPECT_EQ(r.get_play_step(), 0) << "back on the first frame stays";
    click(w->next_btn);
    EXPECT_EQ(r.get_play_step(), 1);
    frames(RECORD_PLAYING, 10, 0, 10, 3);
    click(w->next_btn);
    EXPECT_EQ(r.get_record_state(), RECORD_PAUSED) << "while playing a press only pauses";
}

TEST_F(RecordWindows, WindowAndReplayBarLifecycle) {
    ASSERT_NE(toggle_bar(), nullptr);
    ASSERT_NE(toggle_window(), nullptr);
    EXPECT_NE(kel_wave_record_minimize::instance, nullptr) << "opening the window keeps the bar";
    EXPECT_EQ(toggle_window(), nullptr);
    EXPECT_EQ(kel_wave_record_set_view::instance, nullptr);
    EXPECT_EQ(kel_wave_record_minimize::instance, nullptr) << "closing the window closes the bar too";

    // Closing the window while frames are available brings the bar up.
    ASSERT_NE(toggle_window(), nullptr);
    EXPECT_EQ(toggle_window(), nullptr);
    ASSERT_NE(kel_wave_record_minimize::instance, nullptr);

    // Maximize with the window open closes the window; its destruction then finds frames
    // and brings up a new bar.
    kel_wave_record_minimize* bar = kel_wave_record_minimize::instance;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_wave_record_set_view::new_del_instance(gScreen());
    }
    click(bar->maximize_btn);
    settle_ui();
    EXPECT_EQ(kel_wave_record_set_view::instance, nullptr);
    EXPECT_NE(kel_wave_record_minimize::instance, nullptr);

    // A new recording takes the frames away: the bar closes itself.
    r.set_record_state(RECORD_RECORDING, true);
    settle_ui();
    EXPECT_EQ(kel_wave_record_minimize::instance, nullptr);
}

TEST_F(RecordWindows, ATimebaseChangeLowersTheTarget) {
    kel_wave_record_set_view* w = toggle_window();
    ASSERT_NE(w, nullptr);
    r.set_record_target(5000, true);
    settle_ui();
    EXPECT_EQ(w->target_box->get_value(), 5000);
    length = 50000; // 2000 frames now fit
    XControl* x = get_x_controller();
    ASSERT_NE(x, nullptr);
    x->set_scale_time(0, false, true, 1e9);
    x->set_scale_time(0, false, true, 2e9); // one of the two is a change
    settle_ui();
    EXPECT_EQ(r.get_record_target(), 2000u);
    EXPECT_EQ(w->max_box->get_value(), 2000);
    EXPECT_EQ(w->target_box->get_value(), 2000);
}

// A recording and a running mask test do not go together: every change of the record switch
// that reaches the open window stops the test; opening the window alone leaves it running.
TEST_F(RecordWindows, RecordSwitchChangeStopsAMaskTest) {
    PassFailControl::create_instance();
    PassFailControl* pf = PassFailControl::instance();
    ASSERT_NE(pf, nullptr);
    pf->set_operation(2, false);
    ASSERT_EQ(pf->get_onoff(), 1);
    ASSERT_NE(toggle_window(), nullptr);
    EXPECT_EQ(pf->get_onoff(), 1) << "opening the window shows the switch, nothing more";
    r.set_record_enable(false, true); // as the remote command or the other view sets it
    settle_ui();
    EXPECT_EQ(pf->get_onoff(), 0);
}

// The end-prompt button says whether a recording's end beeps, from the cell, whoever sets it.
TEST_F(RecordWindows, EndPromptButtonReadsItsState) {
    r.set_end_prompt(false, false);
    kel_wave_record_set_view* w = toggle_window();
    ASSERT_NE(w, nullptr);
    const auto shown = [w] {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        return std::string(w->end_prompt_btn->get_text() ? w->end_prompt_btn->get_text() : "");
    };
    EXPECT_EQ(shown(), "Off");
    r.set_end_prompt(true, true); // as the remote command sets it
    settle_ui();
    EXPECT_EQ(shown(), "On");
    EXPECT_TRUE(w->end_prompt_btn->is_checked());
    click(w->end_prompt_btn->btn); // a tap toggles the checkable button first
    settle_ui();
    EXPECT_FALSE(r.get_end_prompt());
    EXPECT_EQ(shown(), "Off");
}

TEST_F(RecordWindows, ReplayLabelShowsFrameOfRange) {
    frames(RECORD_PAUSED, 10, 0, 10, 2);
    kel_wave_record_minimize* bar = toggle_bar();
    ASSERT_NE(bar, nullptr);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    EXPECT_STREQ(lv_label_get_text(bar->replay_label->obj), "REPLAY: 3/10");
}

TEST_F(RecordWindows, WindowRendersToAPng) {
    ASSERT_NE(toggle_window(), nullptr);
    const std::string dir = std::string(OSC_BUILD_DIR) + "/record_gallery";
    std::system(("mkdir -p '" + dir + "'").c_str());
    const std::string path = dir + "/wave_record.png";
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    lv_refr_now(nullptr);
    ASSERT_TRUE(osc::toolkit::write_png(path, (const lv_color_t*)ui_plane_pixels(), kUiHorRes, kUiVerRes));
    EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
}

} // namespace
