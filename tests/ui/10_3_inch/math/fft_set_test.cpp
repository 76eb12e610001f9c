// The "FFT_SET" window: which channel it shows, its switch and auto button.
#include "core/horizontal/XControl.h"
#include "tests/ui/10_3_inch/math/fft_ui_rig.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/channel/kel_ch_switch.h"
#include "ui/10_3_inch/math/kel_fft_set.h"
#include "ui/10_3_inch/math/kel_math_fft.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "usr_lib/window_services.h"
#include "core/horizontal/x_scale_table.h"

namespace {

using osc::test::FftUi;

class FftSet : public FftUi {
protected:
    void TearDown() override {
        kel_fft_set::close_open();
        FftUi::TearDown();
    }
    static kel_fft_set* window() {
        return kel_fft_set::open_windows().empty() ? nullptr : kel_fft_set::open_windows().front();
    }
    static bool auto_disabled(kel_fft_set* w) {
        lv_timer_handler();
        return w->get_auto_btn()->disabled_overlay != nullptr;
    }
};

TEST_F(FftSet, TheTopBarOpensTheCurrentFftAndClosesTheOpenWindow) {
    fft->set_curr_active(14);
    kel_fft_set::toggle();
    kel_fft_set* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_channel(), 14);
    EXPECT_EQ(w->get_channel_btns()->get_selected(), 2);
    EXPECT_EQ(w->get_width(), 700);
    kel_fft_set::toggle();
    EXPECT_EQ(window(), nullptr);

    // The settings button of a dock window retargets an open window.
    kel_fft_set::open_for_channel(gScreen(), 13);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->get_channel(), 13);
    kel_fft_set::open_for_channel(gScreen(), 15);
    EXPECT_EQ(kel_fft_set::open_windows().size(), 1u);
    EXPECT_EQ(window()->get_channel(), 15);
    EXPECT_EQ(fft->get_curr_active(), 15);
}

TEST_F(FftSet, AChannelButtonRebuildsThePageAndHelpOpensTheFftEntry) {
    kel_fft_set::toggle();
    kel_fft_set* w = window();
    kel_math_fft* first = w->get_page();
    w->get_channel_btns()->set_selected(3);
    w->get_channel_btns()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(w->get_channel(), 15);
    EXPECT_NE(w->get_page(), first);
    EXPECT_EQ(w->get_page()->channel, 15);
    EXPECT_EQ(fft->get_curr_active(), 15);

    static std::string opened;
    get_help_services().open_help = [](const char* c) { opened = c; };
    w->on_help();
    EXPECT_EQ(opened, "FFT");
}

TEST_F(FftSet, TheAutoButtonFollowsTheRunStateAndTheSwitchUpdateTheScanRule) {
    fft_on(12);
    kel_fft_set::toggle();
    kel_fft_set* w = window();
    EXPECT_FALSE(auto_disabled(w));
    acq->stop();
    deliver();
    EXPECT_TRUE(auto_disabled(w)) << "stopped";
    // A switch update (channel state) sets it by the scan/roll rule: enabled again.
    y->get_model(12)->set_active(true, true);
    deliver();
    EXPECT_FALSE(auto_disabled(w));
    acq->run(ACQ_STATUS_AUTO);
    deliver();
    EXPECT_FALSE(auto_disabled(w));
}

TEST_F(FftSet, ScanTimebasesDisableTheSwitchAndTheAutoButton) {
    XControl* x = get_x_controller();
    fft_on(12);
    kel_fft_set::toggle();
    kel_fft_set* w = window();
    EXPECT_FALSE(w->get_switch()->is_disabled());
    x->set_scale_index(0, static_cast<std::int8_t>(kXScaleScanCeiling + 1), false, true);
    deliver();
    EXPECT_TRUE(w->get_switch()->is_disabled());
    EXPECT_TRUE(auto_disabled(w));
    x->set_scale_index(0, XSCALE_500US, false, true);
    deliver();
    EXPECT_FALSE(w->get_switch()->is_disabled());
    EXPECT_FALSE(auto_disabled(w));
}

TEST_F(FftSet, AnFftSwitchedOffElsewhereTurnsTheSwitchOffAndClearsItsFlagAndMarkList) {
    fft_on(12);
    fft->set_fft_mark_list(12, 1, true);
    kel_fft_set::toggle();
    kel_fft_set* w = window();
    deliver();
    EXPECT_TRUE(w->get_switch()->is_checked());
    y->set_channel_active(12, false);
    deliver();
    EXPECT_FALSE(w->get_switch()->is_checked());
    EXPECT_EQ(fft->get_fft_onoff(12), 0);
    EXPECT_EQ(fft->get_fft_mark_list(12), 0);
}

TEST_F(FftSet, TheSwitchTurnsTheFftOnWithItsLengthAndUnitReapplied) {
    fft->set_fft_unit(12, 1, true);
    fft->set_fft_points(12, 2, true);
    kel_fft_set::toggle();
    kel_fft_set* w = window();
    w->get_switch()->set_checked(true);
    w->get_switch()->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_TRUE(y->get_model(12)->get_active());
    EXPECT_EQ(fft->get_fft_onoff(12), 1);
    EXPECT_EQ(fft->get_fft_points(12), 2);
    EXPECT_EQ(fft->get_fft_unit(12), 1);
    EXPECT_EQ(fft->engine(12)->get_points_index(), 2);
}

} // namespace

// A press outside the window within the waveform area closes it; a press inside it or below the
// waveform area does not.
TEST_F(FftSet, APressOutsideWithinTheWaveformAreaClosesIt) {
    kel_fft_set::toggle();
    kel_fft_set* w = window();
    ASSERT_NE(w, nullptr);
    lv_area_t a;
    lv_obj_get_coords(w->obj, &a);
    window_press_dispatch(static_cast<uint16_t>((a.x1 + a.x2) / 2), static_cast<uint16_t>((a.y1 + a.y2) / 2));
    lv_timer_handler();
    EXPECT_EQ(window(), w) << "a press inside";
    window_press_dispatch(5, 560);
    lv_timer_handler();
    EXPECT_EQ(window(), w) << "below the waveform area";
    window_press_dispatch(5, 300);
    lv_timer_handler();
    EXPECT_EQ(window(), nullptr);
}

