// The level, bit-rate and holdoff boxes and the edge, Nth-edge, delay and duration views, built
// on a band like the window's and driven by knob keys, picks, typed values and cells written
// elsewhere.
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/trigger/TriggerLevelLinks.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_matrix_btns.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_spinbox_copy.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_Nth_edge.h"
#include "ui/10_3_inch/trigger/kel_trigger_delay.h"
#include "ui/10_3_inch/trigger/kel_trigger_duration.h"
#include "ui/10_3_inch/trigger/kel_trigger_edge.h"
#include "ui/10_3_inch/trigger/kel_trigger_holdoff.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_polarity.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "widgets/knob_keys.h"
#include "data/language/language_package.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

TriggerLevelLinks trigger_core_links(YControl* y, XControl* x);

namespace osc::test {
namespace {

class TriggerViewTest : public TriggerBandTest {
protected:
    static void SetUpTestSuite() {
        TriggerBandTest::SetUpTestSuite();
        create_y_controller();
    }
    void SetUp() override {
        TriggerBandTest::SetUp();
        t->set_level_links(trigger_core_links(get_y_controller(), nullptr));
        for (int ch = 0; ch < 4; ch++)
            get_y_controller()->get_model(ch)->set_active(true, false);
    }
    static bool list_hidden(kel_drop_btn_title* l, int i) {
        auto& ids = l->get_drop_btn()->hidden_ids;
        return std::find(ids.begin(), ids.end(), i) != ids.end();
    }
    static const char* text_of(kel_btn* b) { return lv_label_get_text(b->get_label()->obj); }
};

TEST_F(TriggerViewTest, LevelBoxFollowsItsRowsSourceAndPointsTheLevelKnob) {
    auto& m = t->model();
    t->set_trigger_src(0, 0, 0, true);
    settle();
    auto* box = new kel_trigger_level(band, "Level", 0, 0);
    // A new box's keyboard already takes the source's range (a first typed level is not
    // clamped to 0).
    keyboard_limits typed;
    box->edit->get_input_limits(&typed);
    EXPECT_GT(typed.max_value, 0);
    EXPECT_LT(typed.min_value, 0);
    struct Case {
        uint8_t src;
        bool shown;
    };
    for (const Case c : {Case{7, false}, Case{0, true}, Case{22, false}, Case{20, true}}) {
        t->set_trigger_src(0, 0, c.src, true);
        settle();
        EXPECT_EQ(!hidden(box), c.shown) << "source " << (int)c.src;
    }
    t->set_trigger_src(0, 0, 0, true);
    settle();

    // A knob step moves one pixel of a 53-pixel division.
    const int p0 = t->get_position0(0, 0);
    knob(box->edit, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_position0(0, 0), p0 + 9);

    // A typed level at the probe tip: 500 units a division, rounded half away from zero.
    const double scale = get_y_controller()->get_scale_value(0);
    commit(box->edit, "0.3V");
    EXPECT_EQ(t->get_position0(0, 0), (int)std::round(0.3 * 500 / scale));
    EXPECT_EQ(kel_trigger_level::text_to_position(0, "-0.3V"), -(int)std::round(0.3 * 500 / scale));
    EXPECT_EQ(kel_trigger_level::text_to_position(20, "3.306V"), 500) << "EXT: 3.306 V a division";
    EXPECT_EQ(kel_trigger_level::text_to_position(7, "1V"), 0) << "a digital line has no level";
    drain_prompts();
    commit(box->edit, "1000V");
    EXPECT_EQ(t->get_position0(0, 0), t->get_level_pos_max(0)) << "clamped to the source's range";
    EXPECT_FALSE(take_prompt().empty()) << "with the prompt";

    // The knob press on row 1, level 1 of a two-level type points the level knob there.
    m.set_trigger_type(0, TRIG_TYPE_RUNT, false);
    m.set_level_position(0, 1, 0, 100, false);
    m.set_level_position(0, 1, 1, -50, false);
    auto* lower = new kel_trigger_level(band, "Lower", 1, 1);
    const int p1 = t->get_position1(0, 1);
    knob(lower->edit, KAE_KEY_KNOB_A_PRESS);
    EXPECT_EQ(t->get_trigger_src_select(0), 1);
    EXPECT_EQ(t->get_trigger_level_select(0), 1);
    EXPECT_EQ(t->get_position1(0, 1), p1) << "pointed at, not moved";
}

TEST_F(TriggerViewTest, BitRateBoxTakesATypedRateAsItsCustomItem) {
    const char* items[] = {"9600", "115200", "Custom"};
    keyboard_limits l;
    l.type = 9;
    l.title = "Bit rate";
    l.def_value = 9600;
    l.max_value = 1e7;
    l.min_value = 100;
    auto* box = new kel_buad_mul(band, "Bit rate", 3, items, 2, l, 0, 160, 0);
    EXPECT_STREQ(box->custom_edit->get_text(), "9600");
    int keyboard_events = 0;
    struct Owner : kel_obj {
        int* n;
        void cb(kas_event_t*) { (*n)++; }
    } owner;
    owner.n = &keyboard_events;
    box->add_event(get_event_keyboard(), &owner, &Owner::cb);

    pick(box, 2);
    ASSERT_NE(box->custom_edit->get_keyboard(), nullptr) << "the custom item opens the keyboard";
    box->custom_edit->close_keyboard();
    box->select_item(0);
    box->custom_edit->set_input_value(250000);
    lv_event_send(box->custom_edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_EQ(box->get_selected(), 2) << "a typed rate selects the custom item";
    EXPECT_DOUBLE_EQ(box->get_custom_value(), 250000);
    EXPECT_NE(std::string(box->custom_edit->get_text()).find("bps"), std::string::npos) << box->custom_edit->get_text();
    EXPECT_EQ(keyboard_events, 1) << "the owner hears it on the list";
}

TEST_F(TriggerViewTest, HoldoffBoxStopsAtItsEnds) {
    auto* box = new kel_trigger_holdoff(band, "Holdoff", 0);
    t->set_trigger_hold_count(0, 3125000000u, true);
    settle();
    knob(box->edit, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_trigger_hold_count(0), 3125000000u);
    t->set_trigger_hold_count(0, 0, true);
    settle();
    knob(box->edit, KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(t->get_trigger_hold_count(0), 0u);
    knob(box->edit, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_trigger_hold_count(0), 1u) << "one count a step";
    std::strcpy(box->edit->out_buf, "32ns");
    lv_event_send(box->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_EQ(t->get_trigger_hold_count(0), 10u);
}

TEST_F(TriggerViewTest, EdgeViewCouplingFollowsTheSource) {
    auto& m = t->model();
    m.set_trigger_coupling(0, 1, false); // AC
    m.set_trigger_src(0, 0, 20, false);  // EXT
    auto* v = new kel_trigger_edge(band);
    EXPECT_EQ(t->get_trigger_src(0, 0), 20) << "the edge view keeps EXT";
    for (int i : {20, 21, 22})
        EXPECT_TRUE(list_hidden(v->source, i)) << "not offered: " << i;
    EXPECT_EQ(v->coupling->get_selected(), 1) << "EXT shows its stored AC coupling";
    EXPECT_FALSE(list_hidden(v->coupling, 0));
    EXPECT_FALSE(list_hidden(v->coupling, 1));
    EXPECT_TRUE(list_hidden(v->coupling, 2));

    t->set_trigger_src(0, 0, 22, true);
    settle();
    EXPECT_FALSE(list_hidden(v->coupling, 0));
    EXPECT_TRUE(list_hidden(v->coupling, 1)) << "AC line: DC only";
    t->set_trigger_src(0, 0, 0, true);
    settle();
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(list_hidden(v->coupling, i));

    v->coupling->get_drop_btn()->selected = 200; // an index past a longer list
    v->coupling->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_trigger_coupling(0), 3) << "sent as 4, kept within the cell";

    m.set_polarity(0, 0, 1, true); // written elsewhere
    settle();
    EXPECT_EQ(v->slope->get_selected(), 1);
    v->slope->set_selected(2);
    v->slope->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_polarity(0, 0), 2);
    v->close();
}

TEST_F(TriggerViewTest, NthEdgeViewHoldsTimeAndEdgeNumber) {
    t->model().set_trigger_src(0, 0, 20, false);
    auto* v = new kel_trigger_Nth_edge(band);
    EXPECT_EQ(t->get_trigger_src(0, 0), 0) << "no external source in this view";
    for (int i : {20, 21, 22})
        EXPECT_TRUE(list_hidden(v->source, i));
    commit(v->time->spinbox, "0");
    EXPECT_EQ(t->get_nth_time(), 1u) << "6.4 ns at least";
    commit(v->time->spinbox, "20s");
    EXPECT_EQ(t->get_nth_time(), 1562500000u) << "10 s at most";
    v->time->set_sel_bit(-9);
    knob(v->time->spinbox, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_nth_time(), 1562500000u);

    std::strcpy(v->edge_num->result_buf, "0");
    lv_event_send(v->edge_num->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    settle();
    EXPECT_EQ(t->get_nth_edge_num(), 1u);
    EXPECT_EQ(v->edge_num->get_value(), 1);
    std::strcpy(v->edge_num->result_buf, "70000");
    lv_event_send(v->edge_num->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    settle();
    EXPECT_EQ(t->get_nth_edge_num(), 65535u);

    t->set_nth_polarity(1, true);
    settle();
    EXPECT_EQ(v->slope->get_selected(), 1);
    v->close();
}

TEST_F(TriggerViewTest, DelayViewShowsTheLimitsOfItsCondition) {
    t->model().set_trigger_type(0, TRIG_TYPE_DELAY, false);
    auto* v = new kel_trigger_delay(band);
    for (auto* s : {v->source0, v->source1})
        for (int i : {20, 21, 22})
            EXPECT_TRUE(list_hidden(s, i));
    struct Case {
        uint8_t condition;
        bool lower, upper;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, true, true}}) {
        t->set_delay_condition(c.condition, true);
        settle();
        EXPECT_EQ(!hidden(v->lower), c.lower) << "condition " << (int)c.condition;
        EXPECT_EQ(!hidden(v->upper), c.upper) << "condition " << (int)c.condition;
    }
    commit(v->upper->spinbox, "64ns");
    commit(v->lower->spinbox, "128ns");
    settle();
    EXPECT_EQ(t->get_delay_time_width(1), 20u) << "the lower limit pushed the upper one";
    EXPECT_EQ(v->upper->get_time_width(), 20);
    EXPECT_EQ(v->lower->get_time_width(), 20);
    v->close();
}

TEST_F(TriggerViewTest, DurationViewEditsThePatternOfItsSources) {
    static bool la_on = false;
    la_on = false;
    get_logic_analyzer_links().get_la_active = [](int) { return la_on; };
    unsigned char code[20];
    for (auto& c : code)
        c = 0;
    code[0] = 3; // R on CH1
    t->set_duration_digital_code(code, 20, false);
    t->model().set_trigger_src(0, 0, 20, false);
    auto* v = new kel_trigger_duration(band);
    auto stored = t->get_duration_digital_code();
    for (int i = 4; i < 20; i++)
        EXPECT_EQ(stored[i], 2) << "D" << i - 4 << " becomes X while the digital channels are off";
    for (int s = 4; s < 20; s++)
        EXPECT_TRUE(hidden(v->sources->get_btn(kel_trigger_duration::button_of(s))));
    EXPECT_FALSE(hidden(v->sources->get_btn(3)));
    EXPECT_EQ(v->sources->get_selected(), 0) << "a stored EXT selects CH1";
    EXPECT_EQ(t->get_trigger_src(0, 0), 0);
    EXPECT_STREQ(text_of(v->sources->get_btn(0)), "R") << "shown although the pad cannot enter it";
    v->close();
    settle();

    la_on = true;
    t->model().set_trigger_src(0, 0, 7, false); // D3
    v = new kel_trigger_duration(band);
    EXPECT_EQ(v->sources->get_selected(), 11);
    EXPECT_FALSE(hidden(v->sources->get_btn(11)));
    v->pad->set_btn_clicked("H");
    stored = t->get_duration_digital_code();
    EXPECT_EQ(stored[7], 0) << "H at D3's index";
    EXPECT_EQ(stored[0], 3) << "the others stay";
    v->sources->set_selected(1);
    v->sources->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_trigger_src(0, 0), 1);
    v->close();
}

TEST_F(TriggerViewTest, ViewsWithoutTheirMenuSectionStillWork) {
    const std::string menu = root.host(std::string(LANGUAGE_ROOT) + "/LNG_00/Menu.txt");
    std::ifstream in(menu);
    std::stringstream all;
    all << in.rdbuf();
    const std::string original = all.str();
    std::ofstream(menu) << std::regex_replace(original, std::regex("MENU TRIGGER_EDGE>"), "MENU TRIGGER_GONE>");
    auto* v = new kel_trigger_edge(band);
    std::ofstream(menu) << original;
    EXPECT_STREQ(v->item_caption(1), "without menu");
    EXPECT_EQ(v->coupling->get_count(), 2);
    EXPECT_STREQ(v->coupling->get_text(1), "menu error");
    EXPECT_STREQ(lv_label_get_text(v->slope->title->obj), "without menu");
    v->close();
}

TEST_F(TriggerViewTest, WindowBuildsTheRegisteredViews) {
    register_trigger_views();
    t->model().set_trigger_type(0, TRIG_TYPE_NTH_EDGE, false);
    kel_trigger_set_view* w = kel_trigger_set_view::new_del_instance(gScreen());
    settle();
    EXPECT_NE(dynamic_cast<kel_trigger_Nth_edge*>(w->current_view), nullptr);
    pick(w->type_list, TRIG_TYPE_DELAY);
    settle();
    EXPECT_NE(dynamic_cast<kel_trigger_delay*>(w->current_view), nullptr);
    pick(w->type_list, TRIG_TYPE_DURATION);
    settle();
    EXPECT_NE(dynamic_cast<kel_trigger_duration*>(w->current_view), nullptr);
    pick(w->type_list, TRIG_TYPE_EDGE);
    settle();
    EXPECT_NE(dynamic_cast<kel_trigger_edge*>(w->current_view), nullptr);
}

} // namespace
} // namespace osc::test
