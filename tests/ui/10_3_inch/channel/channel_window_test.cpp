// The CHANNEL window and its widgets on the simulated board: what each widget writes through the
// vertical controller, the hardware commands it marks, the limits of its keyboard, and the
// simulated front end following a scale chosen in the window.
#include "data/language/LanguagePromptMessage.h"
#include "core/channel_board/ProbeControl.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "core/hardware/hw_command_table.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/channel/kel_ch_bw_mul.h"
#include "ui/10_3_inch/channel/kel_ch_coupling.h"
#include "ui/10_3_inch/channel/kel_ch_fine.h"
#include "ui/10_3_inch/channel/kel_ch_impedance.h"
#include "ui/10_3_inch/channel/kel_ch_offset.h"
#include "ui/10_3_inch/channel/kel_ch_probe_mul.h"
#include "ui/10_3_inch/channel/kel_ch_reverse.h"
#include "ui/10_3_inch/channel/kel_ch_scale.h"
#include "ui/10_3_inch/channel/kel_ch_set_ana.h"
#include "ui/10_3_inch/channel/kel_ch_topo.h"
#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_spinbox.h"
#include "widgets/kel_spinbox_copy.h"
#include "toolkit/lv_layout_check.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"

#include <string>

namespace {

using osc::test::ChannelUi;

std::string prompt_text(int id) { return LanguagePromptMessage::instance().get_text(prompt_message_key(id)); }

class ChannelWindow : public ChannelUi {
protected:
    void SetUp() override {
        ChannelUi::SetUp();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        win = kel_ch_set_ana::get_instance(gScreen(), 0);
    }
    // A keyboard commit of value on a field, as the keyboard window ends it.
    static void type(kel_key_line_edit* edit, kel_obj* owner, double value) {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        edit->set_input_value(value);
        owner->send_event(get_event_keyboard(), nullptr);
    }
    static void click(kel_obj* o) {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_event_send(o->obj, LV_EVENT_CLICKED, nullptr);
    }
    kel_ch_set_ana* win = nullptr;
};

TEST_F(ChannelWindow, OneWindowWhateverChannelIsAskedFor) {
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(kel_ch_set_ana::get_instance(gScreen(), 2), win);
    EXPECT_EQ(win->channel, 0);
    EXPECT_EQ(win->bandwidth->get_count(), 3) << "the bandwidth list drops the last item of its menu entry";
    win->select_channel(2);
    EXPECT_EQ(win->channel, 2);
    EXPECT_FALSE(y->get_model(2)->get_active()) << "showing an off channel does not switch it on";
    EXPECT_EQ(win->scale->ch_id, 2);
}

// A press outside the window within the waveform area closes it; one on the bars (a tile
// below, the top bar above) leaves it open for the tiles and buttons to act on.
TEST_F(ChannelWindow, APressOutsideWithinTheWaveformAreaClosesIt) {
    ASSERT_EQ(kel_ch_set_ana::open_instance(), win);
    for (uint16_t y_bar : {uint16_t(20), uint16_t(560)}) {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        window_press_dispatch(5, y_bar);
        obj_destroy_release();
    }
    EXPECT_EQ(kel_ch_set_ana::open_instance(), win) << "a press on a bar";
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        window_press_dispatch(5, 300);
        obj_destroy_release();
    }
    EXPECT_EQ(kel_ch_set_ana::open_instance(), nullptr);
    win = nullptr;
}

TEST_F(ChannelWindow, HelpOpensTheChannelPage) {
    static std::string opened;
    get_help_services().open_help = [](const char* key) { opened = key; };
    win->on_help();
    EXPECT_EQ(opened, "CHANNEL");
}

TEST_F(ChannelWindow, AConnectedProbeDisablesTheProbeList) {
    ProbeControl::instance().set_probe_state(0, 1, true);
    deliver();
    EXPECT_TRUE(win->probe->is_disabled());
    ProbeControl::instance().set_probe_state(0, 0, true);
    deliver();
    EXPECT_FALSE(win->probe->is_disabled());
}

TEST_F(ChannelWindow, FinePromptsOnlyOnAChange) {
    click(win->fine->btn);
    EXPECT_EQ(y->get_model(0)->get_coarse_en(), 1);
    EXPECT_EQ(last_prompt(), prompt_text(18));
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        win->fine->send_event(LV_EVENT_VALUE_CHANGED, nullptr); // on again: no change
    }
    EXPECT_EQ(last_prompt(), "");
    y->get_model(0)->set_fine(40, true);
    click(win->fine->btn);
    EXPECT_EQ(y->get_model(0)->get_coarse_en(), 0);
    EXPECT_EQ(y->get_model(0)->get_fine(), 0) << "off drops the fine part";
    EXPECT_EQ(last_prompt(), prompt_text(19));
}

TEST_F(ChannelWindow, FiftyOhmForcesDcAndDisablesCoupling) {
    y->get_model(0)->set_coupling(1, true);
    deliver();
    win->impedance->choose(1);
    deliver();
    EXPECT_EQ(y->get_model(0)->get_impedance(), 1);
    EXPECT_EQ(y->get_model(0)->get_coupling(), 0);
    EXPECT_TRUE(win->coupling->is_disabled());
    EXPECT_TRUE(b.manager->is_pending(kHwCmdChannel));
    win->impedance->choose(0);
    deliver();
    EXPECT_FALSE(win->coupling->is_disabled());
}

TEST_F(ChannelWindow, CustomBandwidthClampsAndAppliesToEveryAnalogChannel) {
    y->get_model(0)->set_bandwidth(2, true);
    deliver();
    type(win->bandwidth->custom_edit, win->bandwidth->custom_edit, 10);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(y->get_model(ch)->get_custom_bw(), 50u) << ch;
    EXPECT_EQ(last_prompt(), prompt_text(49));
    type(win->bandwidth->custom_edit, win->bandwidth->custom_edit, 1e9);
    EXPECT_EQ(y->get_model(3)->get_custom_bw(), 200000000u);
    type(win->bandwidth->custom_edit, win->bandwidth->custom_edit, 1e6);
    EXPECT_EQ(y->get_model(1)->get_custom_bw(), 1000000u);
}

// The custom bandwidth's value field lies over the choice's own text: the field stands in for
// it, so the choice shows no text of its own under the field, and its item text again once a
// listed bandwidth is chosen. The last round picks the custom item from the list once more
// while it is the setting already.
TEST_F(ChannelWindow, TheCustomBandwidthFieldHidesNoTextOfTheChoice) {
    for (int bw : {2, 0, 2, -2}) {
        if (bw >= 0) {
            y->get_model(0)->set_bandwidth(bw, true);
            deliver();
        } else {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            win->bandwidth->drop_btn->set_selected(2); // the list shows the item it was given
            lv_event_send(win->bandwidth->drop_btn->obj, LV_EVENT_VALUE_CHANGED, nullptr);
        }
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_obj_update_layout(lv_scr_act());
        for (const auto& f : lv_layout_check(win->obj, lv_area_t{0, 0, 1023, 599}))
            EXPECT_NE(f.kind, lv_layout_fault_kind::covered) << "bandwidth " << bw << ": " << lv_layout_fault_line(f);
        if (bw == 0)
            EXPECT_STREQ(win->bandwidth->drop_btn->get_btn_text(), win->bandwidth->drop_btn->get_selected_text());
    }
}

TEST_F(ChannelWindow, OffsetTypedForATenTimesProbeIsStoredDividedByTen) {
    y->get_model(0)->set_scale(11, true); // a scale whose range holds 1 V
    y->get_model(0)->set_probe(10, true);
    deliver();
    type(win->offset->spinbox, win->offset, 1.0);
    EXPECT_NEAR(y->get_model(0)->get_offset(), 0.1, 1e-6);
    deliver();
    EXPECT_NEAR(win->offset->get_value(), 1.0, 1e-6) << "the box keeps showing the probe's value";
}

TEST_F(ChannelWindow, TypedScaleLimitsFollowImpedanceAndProbe) {
    keyboard_limits lim;
    win->scale->get_input_limits(&lim);
    EXPECT_DOUBLE_EQ(lim.max_value, 10.0) << "1 MOhm at 1X";
    EXPECT_DOUBLE_EQ(lim.min_value, 0.0005);
    win->impedance->choose(1); // re-applies the scale, which refreshes the box
    deliver();
    win->scale->get_input_limits(&lim);
    EXPECT_DOUBLE_EQ(lim.max_value, 1.0) << "50 Ohm at 1X";
    y->get_model(0)->set_probe(10, true);
    deliver();
    win->scale->get_input_limits(&lim);
    EXPECT_DOUBLE_EQ(lim.max_value, 10.0) << "50 Ohm at 10X";
    EXPECT_DOUBLE_EQ(lim.min_value, 0.005);
}

TEST_F(ChannelWindow, ProbeFactorsOutsideTheListAndZeroEntries) {
    y->get_model(0)->set_probe(3, true);
    deliver();
    EXPECT_EQ(win->probe->get_selected(), 7);
    EXPECT_STREQ(win->probe->custom_edit->get_text(), "3X");
    y->get_model(0)->set_unit(1, true);
    deliver();
    EXPECT_FLOAT_EQ(y->get_model(0)->get_probe(), 3.0f) << "a unit change keeps the stored factor";
    EXPECT_STREQ(win->probe->custom_edit->get_text(), "333.33mV/A");
    type(win->probe->custom_edit, win->probe->custom_edit, 0);
    EXPECT_FLOAT_EQ(y->get_model(0)->get_probe(), 3.0f) << "0 is no ratio";
    type(win->probe->custom_edit, win->probe->custom_edit, 0.01);
    EXPECT_FLOAT_EQ(y->get_model(0)->get_probe(), 100.0f) << "10 mV/A stores 100";
    deliver();
    EXPECT_EQ(win->probe->get_selected(), 1);
}

TEST_F(ChannelWindow, InvertMarksTheCommandOfTheChannelsKind) {
    settle();
    click(win->reverse->btn);
    EXPECT_TRUE(y->get_model(0)->get_invert());
    EXPECT_TRUE(b.manager->is_pending(kHwCmdGainAndLevel));
    settle();
    kel_ch_reverse* math = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        math = new kel_ch_reverse(gScreen(), "math", 1, 4);
    }
    click(math->btn);
    EXPECT_TRUE(b.manager->is_pending(kHwCmdPassOnly));
    EXPECT_FALSE(b.manager->is_pending(kHwCmdGainAndLevel));
    y->get_model(4)->set_invert(false, true);
}

TEST_F(ChannelWindow, PositionBoxResetSetsZeroVolts) {
    kel_ch_zero_pos* pos = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        pos = new kel_ch_zero_pos(gScreen(), "pos", 0, 1);
    }
    y->get_model(0)->set_position(700, true);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        pos->event_value = kel_add_sub_box::kPressed;
        pos->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    EXPECT_EQ(y->get_model(0)->get_position(), 0);
    deliver();
    keyboard_limits lim;
    pos->get_input_limits(&lim);
    EXPECT_NEAR(lim.max_value, 8 * y->get_scale_value(0), 1e-9) << "eight divisions each way";
}

TEST_F(ChannelWindow, TwoHundredMillivoltsChosenInTheWindowReachTheFrontEnd) {
    settle();
    type(win->scale->get_edit(), win->scale, 0.2);
    EXPECT_NEAR(y->get_scale_value(0), 0.2, 1e-6);
    settle();
    EXPECT_NEAR(b.fe.channel_state(0).volts_per_div, 0.2, 1e-6);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        win->scale->event_value = kel_add_sub_box::kMinus; // the second button: coarser
        win->scale->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    settle();
    EXPECT_NEAR(b.fe.channel_state(0).volts_per_div, 0.5, 1e-6);
}

// The strip's ground and coupling indicators sit along its top edge: drawn on the screen, each
// face's light rim begins on the same row, so that neither is cut by the strip above it, for
// DC (both checked) and AC (the coupling unchecked).
TEST_F(ChannelWindow, TheInputStripShowsBothIndicatorsWhole) {
    // The first row from the strip's top where the column through the middle of o turns light.
    auto first_light_row = [](const lv_area_t& strip, kel_obj* o) {
        lv_area_t a{};
        lv_obj_get_coords(o->obj, &a);
        const int x = (a.x1 + a.x2) / 2;
        const uint32_t* px = ui_plane_pixels();
        for (int y = strip.y1; y <= strip.y2; ++y) {
            const uint32_t c = px[y * kUiHorRes + x];
            if (((c >> 16) & 0xFF) > 0xD0 && ((c >> 8) & 0xFF) > 0xD0 && (c & 0xFF) > 0xD0)
                return y - strip.y1;
        }
        return -1;
    };
    for (int coupling : {0, 1}) {
        y->get_model(0)->set_coupling(coupling, true);
        deliver();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_obj_update_layout(lv_scr_act());
        lv_refr_now(nullptr);
        lv_area_t strip{};
        lv_obj_get_coords(win->topo->obj, &strip);
        const int ground = first_light_row(strip, win->topo->ground);
        ASSERT_GE(ground, 0) << "coupling " << coupling;
        EXPECT_LE(ground, 2) << "coupling " << coupling;
        EXPECT_EQ(first_light_row(strip, win->topo->coupling), ground) << "coupling " << coupling;
    }
}

} // namespace
