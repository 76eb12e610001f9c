// The run/stop picture and the timebase button on the simulated board: the picture follows the
// acquisition status and the roll mode, a touch stops or runs, and the wheel over the timebase
// button steps the selected channel's timebase.
#include "AcquireControl.h"
#include "TriggerControl.h"
#include "XControl.h"
#include "channel_ui_rig.h"
#include "kel_H.h"
#include "kel_acq_state.h"
#include "kel_label.h"
#include "kel_mouse_scroll.h"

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

} // namespace
