// The pulse-width, slope and timeout views: their controls against their cells, the pictures
// that follow them and the limits their conditions use.
#include <cstring>
#include <string>

#include "kel_checkbox.h"
#include "kel_img.h"
#include "kel_img_data.h"
#include "kel_obj_sample.h"
#include "kel_one_check_box.h"
#include "kel_one_check_btns.h"
#include "kel_spinbox_copy.h"
#include "kel_spinbox_time.h"
#include "kel_trigger_pulse_width.h"
#include "kel_trigger_slope.h"
#include "kel_trigger_source.h"
#include "kel_trigger_time_width.h"
#include "kel_trigger_timeout.h"
#include "trigger_ui_fixture.h"

namespace osc::test {
namespace {

#define PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/"

class TimingViewTest : public TriggerUiTest {
protected:
    void SetUp() override {
        TriggerUiTest::SetUp();
        band = kel_obj_sample::wrap(lv_obj_create(lv_scr_act()));
        band->set_size(800, 240);
        lv_obj_update_layout(band->obj);
    }
    void TearDown() override {
        band->close();
        TriggerUiTest::TearDown();
    }
    static bool hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }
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
    static void commit(kel_spinbox_copy_title* box, const char* text) {
        std::strcpy(box->spinbox->out_buf, text);
        lv_event_send(box->spinbox->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    }

    kel_obj* band = nullptr;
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

} // namespace
} // namespace osc::test
