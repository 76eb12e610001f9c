// The pulse-width, slope and timeout views: their controls against their cells, the pictures
// that follow them and the limits their conditions use.
#include <cstring>
#include <string>

#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_spinbox_copy.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "widgets/kel_matrix_btns.h"
#include "ui/10_3_inch/trigger/kel_trigger_over.h"
#include "ui/10_3_inch/trigger/kel_trigger_pattern.h"
#include "ui/10_3_inch/trigger/trigger_pattern_grid.h"
#include "widgets/logic_analyzer_links.h"
#include "ui/10_3_inch/trigger/kel_trigger_pulse_width.h"
#include "ui/10_3_inch/trigger/kel_trigger_runt.h"
#include "ui/10_3_inch/trigger/kel_trigger_setuphold.h"
#include "ui/10_3_inch/trigger/kel_trigger_slope.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "ui/10_3_inch/trigger/kel_trigger_time_width.h"
#include "ui/10_3_inch/trigger/kel_trigger_timeout.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

namespace osc::test {
namespace {

#define PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/"

class TimingViewTest : public TriggerBandTest {
protected:
    // Whether the image shows the picture file (same size and pixels).
    static bool shows(kel_img* img, const char* path) {
        const kel_img_data* p = get_picture(path);
        const kel_img_data* d = img->data;
        return p && d && p->width() == d->width() && p->height() == d->height() &&
               std::memcmp(p->pixels(), d->pixels(), (size_t)p->width() * p->height() * 4) == 0;
    }
    static void choose(kel_one_check_box* box, int i) {
        box->set_selected(i);
        box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    static void commit(kel_spinbox_copy_title* box, const char* text) { TriggerBandTest::commit(box->spinbox, text); }
};

TEST_F(TimingViewTest, PulseWidthViewPolarityConditionAndLimits) {
    auto& m = t->model();
    m.set_trigger_type(0, TRIG_TYPE_PULSE, false);
    m.set_trigger_src(0, 0, 20, false); // EXT, set remotely
    auto* v = new kel_trigger_pulse_width(band);
    EXPECT_EQ(t->get_trigger_src(0, 0), 20) << "EXT is allowed here";
    EXPECT_EQ(v->source->get_selected(), 20) << "and stays selected although not offered";

    m.set_trigger_src(0, 0, 0, true);
    settle();
    choose(v->polarity, 1);
    EXPECT_EQ(t->get_polarity(0, 0), 1);
    EXPECT_TRUE(shows(v->picture, PICTURES "pulse_width/active.png"));
    choose(v->polarity, 0);
    EXPECT_EQ(t->get_polarity(0, 0), 0);
    EXPECT_TRUE(shows(v->picture, PICTURES "pulse_width/passive.png"));
    if (v->polarity->get_btns()->get_count() > 2) {
        choose(v->polarity, 2);
        EXPECT_EQ(t->get_polarity(0, 0), 1) << "every later button is positive";
    }

    m.set_polarity(0, 0, 1, true); // written elsewhere
    settle();
    EXPECT_EQ(v->polarity->get_selected(), 1);
    EXPECT_TRUE(shows(v->picture, PICTURES "pulse_width/active.png")) << "the picture follows as well";

    t->set_trigger_conditions(0, 2, true);
    settle();
    EXPECT_FALSE(hidden(v->lower));
    EXPECT_FALSE(hidden(v->upper));
    choose(v->condition, 0);
    EXPECT_EQ(t->get_trigger_conditions(0), 0);
    EXPECT_FALSE(hidden(v->lower));
    EXPECT_TRUE(hidden(v->upper));
    EXPECT_DOUBLE_EQ(v->lower->count_period_ns(), 1.6);
    v->close();
}

TEST_F(TimingViewTest, SlopeViewLimitsEdgeAndLevelLink) {
    t->model().set_trigger_type(0, TRIG_TYPE_SLOPE, false);
    t->model().set_trigger_src(0, 0, 5, false); // D1: not a slope source
    auto* v = new kel_trigger_slope(band);
    EXPECT_EQ(t->get_trigger_src(0, 0), 0) << "CH1 instead";

    choose(v->qualifier, 1);
    EXPECT_TRUE(hidden(v->lower));
    EXPECT_FALSE(hidden(v->upper));
    choose(v->qualifier, 2);
    EXPECT_FALSE(hidden(v->lower));
    EXPECT_FALSE(hidden(v->upper));

    t->set_slope_time_width(0, 2, true);
    t->set_slope_time_width(1, 312, true); // 500 ns
    settle();
    commit(v->lower, "1\xC2\xB5s");
    settle();
    EXPECT_EQ(t->get_slope_time_width(0), 625u);
    EXPECT_EQ(t->get_slope_time_width(1), 625u) << "the upper limit moved with it";
    EXPECT_EQ(v->upper->get_time_width(), 625);

    t->set_slope_polarity(1, true);
    settle();
    EXPECT_EQ(v->edge->get_selected(), 1);
    EXPECT_TRUE(shows(v->picture, PICTURES "slope_fall.png"));

    v->level_link->set_checked(true);
    v->level_link->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_level_link(), 1);
    v->close();
}

TEST_F(TimingViewTest, TimeoutViewStateAndTime) {
    t->model().set_trigger_type(0, TRIG_TYPE_TIMEOUT, false);
    t->model().set_trigger_src(0, 0, 20, false);
    auto* v = new kel_trigger_timeout(band);
    EXPECT_EQ(t->get_trigger_src(0, 0), 0) << "EXT is never a timeout source";

    choose(v->state, 2);
    settle();
    EXPECT_EQ(t->get_timeout_polarity(), 2);
    EXPECT_TRUE(shows(v->picture, PICTURES "timeout/arb.png"));
    t->set_timeout_polarity(0, true);
    settle();
    EXPECT_TRUE(shows(v->picture, PICTURES "timeout/rise.png"));

    commit(v->time, "20s");
    EXPECT_EQ(t->get_timeout_time(), 1562500000u);
    commit(v->time, "1ns");
    EXPECT_EQ(t->get_timeout_time(), 1u);
    v->close();
}

TEST_F(TimingViewTest, WindowViewPictureFollowsBothCells) {
    t->model().set_trigger_type(0, TRIG_TYPE_WINDOW, false);
    t->model().set_trigger_src(0, 0, 9, false); // D5
    auto* v = new kel_trigger_over(band);
    EXPECT_EQ(t->get_trigger_src(0, 0), 0) << "an analog source only";
    choose(v->polarity, 2);
    choose(v->position, 1);
    settle();
    EXPECT_TRUE(shows(v->picture, PICTURES "over/arb_exit.png"));
    t->set_window_position(2, true); // elsewhere
    settle();
    EXPECT_EQ(v->position->get_selected(), 2);
    EXPECT_TRUE(shows(v->picture, PICTURES "over/arb_time.png"));
    commit(v->time, "1ns");
    EXPECT_EQ(t->get_window_time(), 1u);
    v->close();
}

TEST_F(TimingViewTest, RuntViewLimitsFollowTheCondition) {
    t->model().set_trigger_type(0, TRIG_TYPE_RUNT, false);
    t->set_runt_condition(3, false);
    t->set_runt_time_width(0, 100, false);
    t->set_runt_time_width(1, 200, false);
    auto* v = new kel_trigger_runt(band);
    EXPECT_TRUE(hidden(v->lower));
    EXPECT_TRUE(hidden(v->upper)) << "no width condition, no limits";
    t->set_runt_condition(2, true);
    settle();
    EXPECT_FALSE(hidden(v->lower));
    EXPECT_FALSE(hidden(v->upper));
    EXPECT_EQ(v->lower->get_time_width(), 100);
    EXPECT_EQ(v->upper->get_time_width(), 200);

    commit(v->upper, "320ns"); // 50 counts, below the lower limit
    settle();
    EXPECT_EQ(t->get_runt_time_width(0), 50u);
    EXPECT_EQ(t->get_runt_time_width(1), 50u);
    EXPECT_EQ(v->lower->get_time_width(), 50);
    EXPECT_EQ(v->upper->get_time_width(), 50);
    v->close();
}

TEST_F(TimingViewTest, SetupHoldViewConditionPictureAndSources) {
    t->model().set_trigger_type(0, TRIG_TYPE_SETUPHOLD, false);
    t->model().set_trigger_src(0, 0, 0, false);
    t->model().set_trigger_src(0, 1, 1, false);
    auto* v = new kel_trigger_setuphold(band);
    choose(v->condition, 1);
    settle();
    EXPECT_EQ(t->get_setuphold_condition(), 1);
    EXPECT_TRUE(shows(v->picture, PICTURES "setuphold/hold.png"));
    t->set_setuphold_condition(2, true);
    settle();
    EXPECT_EQ(v->condition->get_selected(), 2);
    EXPECT_TRUE(shows(v->picture, PICTURES "setuphold/setuphold.png"));

    commit(v->time, "1ns");
    EXPECT_EQ(t->get_setuphold_time(), 1u);
    commit(v->time, "11s");
    EXPECT_EQ(t->get_setuphold_time(), 1562500000u);

    // The data channel chosen as clock: the data row moves to CH1 (CH2 when it was CH1).
    pick(v->clock, 1);
    settle();
    EXPECT_EQ(t->get_trigger_src(0, 0), 1);
    EXPECT_EQ(t->get_trigger_src(0, 1), 0);
    EXPECT_EQ(v->data->get_selected(), 0);
    v->close();
}

TEST_F(TimingViewTest, PatternViewKeepsOneEdgeAndFollowsIt) {
    static bool la_on = false;
    la_on = false;
    get_logic_analyzer_links().get_la_active = [](int) { return la_on; };
    t->model().set_trigger_type(0, TRIG_TYPE_PATTERN, false);
    unsigned char code[20];
    for (int i = 0; i < 20; i++)
        code[i] = (unsigned char)(i % 2);
    code[0] = 4; // F on CH1
    t->set_digital_code(code, 20, false);
    t->model().set_trigger_src(0, 0, 20, false); // EXT
    auto* v = new kel_trigger_pattern(band);
    auto stored = t->get_digital_code();
    for (int i = 4; i < 20; i++)
        EXPECT_EQ(stored[i], 2) << "D" << i - 4 << " becomes don't care while the digital channels are off";
    for (int s = 4; s < 20; s++) {
        EXPECT_TRUE(hidden(v->grid.buttons->get_btn(trigger_pattern_grid::button_of(s))));
        EXPECT_TRUE(hidden(v->grid.labels[s]));
    }
    EXPECT_EQ(t->get_trigger_src(0, 0), 0) << "EXT: CH1, which holds the edge";
    EXPECT_STREQ(v->grid.caption(0), "F");

    // R on CH2 while CH1 holds F: CH1 becomes X, and CH2 the selection and the source.
    v->grid.buttons->set_selected(1);
    v->grid.buttons->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_trigger_src(0, 0), 1) << "touching a button picks its source";
    v->pad->set_btn_clicked("R");
    settle();
    stored = t->get_digital_code();
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(stored[1], 3);
    EXPECT_STREQ(v->grid.caption(0), "X");
    EXPECT_EQ(v->grid.buttons->get_selected(), 1);
    EXPECT_EQ(t->get_trigger_src(0, 0), 1);
    for (int i = 4; i < 20; i++)
        EXPECT_EQ(stored[i], 2) << "the hidden places leave no trace";
    v->close();
}

} // namespace
} // namespace osc::test
