// The "MATH_SET" window with its basic-operation and filter pages, and the math tiles' taps.
#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/MathControl.h"
#include "tests/ui/10_3_inch/math/fft_ui_rig.h"
#include "ui/10_3_inch/math/kel_ch_state_math.h"
#include "widgets/kel_checkbox.h"
#include "ui/10_3_inch/math/kel_math_basic.h"
#include "ui/10_3_inch/math/kel_math_filter.h"
#include "ui/10_3_inch/math/kel_math_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "usr_lib/window_services.h"

#include <string>

namespace {

using osc::test::MathUi;

class MathSet : public MathUi {
protected:
    void TearDown() override {
        if (window())
            kel_math_set::toggle();
        MathUi::TearDown();
    }
    static kel_math_set* window() {
        return kel_math_set::open_windows().empty() ? nullptr : kel_math_set::open_windows().front();
    }
};

TEST_F(MathSet, TheMathKeyOpensAndClosesItAndADockWindowRetargetsIt) {
    kel_math_set::new_del_instance(gScreen());
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->get_channel(), 4);
    EXPECT_EQ(window()->get_channel_btns()->get_selected(), 0);
    kel_math_set::open_for_channel(gScreen(), 6);
    deliver();
    EXPECT_EQ(kel_math_set::open_windows().size(), 1u);
    EXPECT_EQ(window()->get_channel(), 6);
    EXPECT_EQ(window()->get_channel_btns()->get_selected(), 2);
    kel_math_set::new_del_instance(gScreen());
    EXPECT_EQ(window(), nullptr);
}

TEST_F(MathSet, ATypeWrittenForTheShownChannelReplacesThePageAndAnotherChannelsDoesNot) {
    kel_math_set::toggle();
    kel_math_set* w = window();
    ASSERT_NE(dynamic_cast<kel_math_basic*>(w->get_page()), nullptr);
    kel_page* before = w->get_page();
    mc->set_math_type(5, 2, true);  // as a remote command writes it
    deliver();
    EXPECT_EQ(w->get_page(), before);
    mc->set_math_type(4, 2, true);
    deliver();
    EXPECT_NE(dynamic_cast<kel_math_filter*>(w->get_page()), nullptr);
    EXPECT_EQ(w->get_type()->get_selected(), 2);

    static std::string opened;
    get_help_services().open_help = [](const char* c) { opened = c; };
    w->on_help();
    EXPECT_EQ(opened, "FILTER");
}

TEST_F(MathSet, TheBasicPageStoresC4ForEverySourceOptionPastTheFourth) {
    kel_math_set::toggle();
    auto* basic = dynamic_cast<kel_math_basic*>(window()->get_page());
    ASSERT_NE(basic, nullptr);
    const char* const items[6] = {"C1", "C2", "C3", "C4", "M1", "M2"};
    basic->src1->set_items(items, 6);
    choose(basic->src1, 4);
    EXPECT_EQ(mc->get_src1(4), 3);
    choose(basic->src1, 1);
    EXPECT_EQ(mc->get_src1(4), 1);
}

TEST_F(MathSet, TheFilterPageShowsTheCutOffsOfItsTypeAndIgnoresAKnobPress) {
    mc->set_math_type(4, 2, true);
    kel_math_set::toggle();
    auto* f = dynamic_cast<kel_math_filter*>(window()->get_page());
    ASSERT_NE(f, nullptr);
    struct Case {
        int type;
        bool low, high;
    } const cases[] = {{0, false, true}, {1, true, false}, {2, true, true}, {3, true, true}};
    for (const Case& c : cases) {
        mc->set_filter_type(4, c.type, true);
        deliver();
        EXPECT_EQ(!hidden(f->low), c.low) << c.type;
        EXPECT_EQ(!hidden(f->high), c.high) << c.type;
    }
    const double n = mc->get_filter_nyquist();
    mc->set_filter_freq(4, 1, true, n * 0.9);
    mc->set_filter_freq(4, 0, true, n * 0.1);
    const double low = mc->get_filter_freq_low(4);
    knob(f->low, kel_knob_box::kPressed);
    EXPECT_EQ(mc->get_filter_freq_low(4), low);
    knob(f->low, kel_knob_box::kStepUp);
    EXPECT_GT(mc->get_filter_freq_low(4), low);
    // The keyboard refuses a frequency below one percent of the filter's Nyquist frequency.
    EXPECT_DOUBLE_EQ(f->low->get_edit()->limits.min_value, n / 100);
    EXPECT_DOUBLE_EQ(f->high->get_edit()->limits.max_value, n * 99 / 100);
}

TEST_F(MathSet, TileTapsOpenTheWindowSwitchItsChannelAndCloseItOnTheSelectedOne) {
    auto* m1 = new kel_ch_state_math(gScreen(), 4);
    auto* m2 = new kel_ch_state_math(gScreen(), 5);
    m1->click_handle();
    deliver();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(y->get_model(4)->get_active());
    m2->click_handle();
    deliver();
    EXPECT_EQ(window()->get_channel(), 5);
    EXPECT_TRUE(y->get_model(5)->get_active());
    ASSERT_EQ(ChannelOrder::instance().selected(), 5);
    m2->click_handle();
    deliver();
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(y->get_model(5)->get_active());
}

} // namespace

TEST_F(MathSet, APressOutsideWithinTheWaveformAreaClosesIt) {
    kel_math_set::new_del_instance(gScreen());
    ASSERT_NE(window(), nullptr);
    window_press_dispatch(5, 560);
    deliver();
    EXPECT_NE(window(), nullptr) << "below the waveform area";
    window_press_dispatch(5, 300);
    deliver();
    EXPECT_EQ(window(), nullptr);
}
