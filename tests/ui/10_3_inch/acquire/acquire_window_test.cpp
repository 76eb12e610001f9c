// The ACQUIRE window: which controls each mode shows, the averages ring, and the depth choice
// with an FFT that needs more points.
#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "ui/10_3_inch/acquire/kel_acquire_set.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/acquire/acquire_windows.h"
#include "tests/ui/10_3_inch/utility/utility_fixture.h"
#include "tests/support/test_hooks.h"

namespace osc::test {
namespace {

class AcquireWindowTest : public UtilityUiTest {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        UtilityUiTest::SetUp();
        a = create_acquire_controller();
        ASSERT_NE(a, nullptr);
        a->set_acq_mode(0, false);
        a->set_acq_depth(0, false);
        a->set_acq_aver_num(0, false);
        acquire_window_links() = AcquireWindowLinks{};
        fakes.install(acquire_window_links().record_depth, [](int) { return 12345u; });
        drain_prompts();
    }
    void TearDown() override {
        {
            named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "teardown");
            if (!kel_acquire_set::list().empty())
                kel_acquire_set::new_del_instance(gScreen());
        }
        cycle();
        acquire_window_links() = AcquireWindowLinks{};
        get_main_screen_parts() = main_screen_parts{};
        UtilityUiTest::TearDown();
    }
    kel_acquire_set* open() {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        kel_acquire_set::new_del_instance(gScreen());
        return kel_acquire_set::list().empty() ? nullptr : kel_acquire_set::list().front();
    }
    void choose_depth(kel_acquire_set* w, int item) {
        w->depth->set_selected(item);
        w->depth->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    AcquireControl* a = nullptr;
};

TEST_F(AcquireWindowTest, EachModeShowsItsOwnControls) {
    connect_acquire_window();
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        get_main_screen_parts().acquire.toggle_window();
    }
    ASSERT_EQ(kel_acquire_set::list().size(), 1u) << "the A button opens it";
    kel_acquire_set* w = kel_acquire_set::list().front();
    const struct {
        int mode;
        bool averages, resolution;
    } cases[] = {{3, true, false}, {4, false, true}, {0, false, false}, {1, false, false}, {2, false, false}};
    for (const auto& c : cases) {
        // From elsewhere (a key, SCPI): the window follows the cell.
        a->set_acq_mode(c.mode, true);
        cycle();
        EXPECT_EQ(w->mode->get_selected(), c.mode);
        EXPECT_EQ(!hidden(w->averages), c.averages) << c.mode;
        EXPECT_EQ(!hidden(w->resolution), c.resolution) << c.mode;
        EXPECT_EQ(!hidden(w->bandwidth), c.resolution) << c.mode;
    }
    a->set_acq_mode(3, true);
    render("acquire_average.png");
}

TEST_F(AcquireWindowTest, AveragesStepRoundTheRing) {
    kel_acquire_set* w = open();
    a->set_acq_aver_num(12, true);
    cycle();
    EXPECT_STREQ(w->averages->get_text(), "8192");
    w->averages->event_value = kel_knob_box::kStepUp;
    w->averages->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(a->get_acq_aver_num(), 0);
    cycle();
    EXPECT_STREQ(w->averages->get_text(), "2");
    w->averages->event_value = kel_knob_box::kStepDown;
    w->averages->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(a->get_acq_aver_num(), 12);
}

TEST_F(AcquireWindowTest, DepthChoiceFollowsTheFftNeed) {
    kel_acquire_set* w = open();
    // No FFT: the automatic depth stores the record now acquired.
    choose_depth(w, 0);
    EXPECT_EQ(a->get_acq_depth(), 0);
    EXPECT_EQ(a->get_memory_depth(), 12345u);
    EXPECT_EQ(take_prompt(), "");

    fakes.install(acquire_window_links().fft_required_points, [] { return 1000000LL; });
    for (int item : {2, 5, 0}) {
        choose_depth(w, item);
        EXPECT_EQ(w->depth->get_selected(), 4) << item;
        EXPECT_EQ(a->get_acq_depth(), 1);
        EXPECT_EQ(a->get_memory_depth(), 5000000u);
        EXPECT_NE(take_prompt(), "") << "the FFT depth prompt";
    }

    // More than the maximum: the last item, the maximum depth, nothing read past the table.
    fakes.install(acquire_window_links().fft_required_points, [this] { return (long long)a->get_max_memory_depth() + 1; });
    choose_depth(w, 1);
    EXPECT_EQ(w->depth->get_selected(), 7);
    EXPECT_EQ(a->get_memory_depth(), a->get_max_memory_depth());
    EXPECT_EQ(kel_acquire_set::depth_for_points(1LL << 40), 7);
}

TEST_F(AcquireWindowTest, WiredLinksAskTheOwners) {
    connect_acquire_window();
    AcquireWindowLinks& l = acquire_window_links();
    ASSERT_TRUE(l.fft_required_points && l.bw_mode2_active && l.pass_fail_on && l.stop_pass_fail);
    if (!get_fft_controller())
        EXPECT_EQ(l.fft_required_points(), -1) << "no FFT controller: no need";

    // The bandwidth-limit mode: an analog channel on with the custom limit.
    create_y_controller();
    YModel* ch1 = get_y_controller()->get_model(0);
    ch1->set_active(true, false);
    ch1->set_bandwidth(0, false);
    EXPECT_FALSE(l.bw_mode2_active());
    ch1->set_bandwidth(2, false);
    EXPECT_TRUE(l.bw_mode2_active());
    a->set_acq_depth(1, false);
    EXPECT_EQ(kel_acquire_set::depth_index(), 7);
    ch1->set_active(false, false);
    EXPECT_FALSE(l.bw_mode2_active()) << "only a channel that is on counts";
    ch1->set_bandwidth(0, false);

    // A depth choice stops a pass/fail test that is on.
    PassFailControl::create_instance();
    PassFailControl* pf = PassFailControl::instance();
    pf->set_operation(2, false);
    ASSERT_TRUE(l.pass_fail_on());
    kel_acquire_set* w = open();
    choose_depth(w, 2);
    EXPECT_EQ(pf->get_onoff(), 0);
    EXPECT_FALSE(l.pass_fail_on());
}

TEST(AcquireHz, BandwidthTexts) {
    EXPECT_EQ(format_hz(1.5e6), "1.5MHz");
    EXPECT_EQ(format_hz(2e9), "2GHz");
    EXPECT_EQ(format_hz(640), "640Hz");
}

} // namespace
} // namespace osc::test
