// The shared trigger widgets driven as a user drives them (picks, knob keys, typed values) and
// by cells written elsewhere: the time box, the source and polarity selectors, the time-width
// bound and the slew-rate badge.
#include <cstring>
#include <string>

#include "widgets/kel_drop_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_spinbox_copy.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_polarity.h"
#include "ui/10_3_inch/trigger/kel_trigger_slew_rate.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "ui/10_3_inch/trigger/kel_trigger_time_width.h"
#include "widgets/knob_keys.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

namespace osc::test {
namespace {

// A typed value as the box's field reports it once the keyboard closed.
void type_into(kel_spinbox_copy_title* box, const char* text) {
    std::strcpy(box->spinbox->out_buf, text);
    lv_event_send(box->spinbox->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
}

TEST_F(TriggerUiTest, TimeBoxShowsWholeCountsAndHoldsItsRange) {
    auto* box = new kel_spinbox_time(gScreen(), "Time", 160, 6, 1, -12, 6.4);
    box->set_time_range(1562500000, 1);
    box->set_time_width_update(0);
    EXPECT_EQ(box->get_time_width(), 1);
    EXPECT_DOUBLE_EQ(box->get_value(), 6.4e-9) << "the minimum is one count";
    box->set_time_width_update(1562500000);
    EXPECT_DOUBLE_EQ(box->get_value(), 10.0);

    struct Step {
        int8_t digit;
        uint32_t key;
        int64_t from, to;
    };
    const Step steps[] = {
        {-9, KAE_KEY_KNOB_A_RIGHT, 100, 101},              // ceil(1 / 6.4)
        {-6, KAE_KEY_KNOB_A_RIGHT, 100, 257},              // ceil(1000 / 6.4)
        {-6, KAE_KEY_KNOB_A_LEFT, 100, 1},                 // below the minimum: the minimum, no wrap
        {1, KAE_KEY_KNOB_A_RIGHT, 1562400000, 1562500000}, // past the maximum: the maximum
    };
    for (const Step& s : steps) {
        box->set_time_width(s.from);
        box->set_sel_bit(s.digit);
        knob(box->spinbox, s.key);
        EXPECT_EQ(box->get_time_width(), s.to) << "digit " << (int)s.digit << " from " << s.from;
        EXPECT_DOUBLE_EQ(box->get_value(), s.to * 6.4e-9);
    }

    int owner_saw = -1;
    struct Owner : kel_obj {
        int* seen;
        kel_spinbox_time* box;
        void cb(kas_event_t*) { *seen = (int)box->get_time_width(); }
    } owner;
    owner.seen = &owner_saw;
    owner.box = box;
    box->add_event(get_event_keyboard(), &owner, &Owner::cb);
    type_into(box, "0");
    EXPECT_EQ(box->get_time_width(), 1) << "typed 0: the minimum";
    EXPECT_EQ(owner_saw, 1) << "the owner reads the count after the box stored it";
    type_into(box, "20s");
    EXPECT_EQ(box->get_time_width(), 1562500000);
    type_into(box, "1.5\xC2\xB5s");
    EXPECT_EQ(box->get_time_width(), 234) << "1500 / 6.4 truncated";
    box->close();
}

TEST_F(TriggerUiTest, SourceSelectorKeepsOnlyTheSourcesItsViewAllows) {
    auto& m = t->model();
    struct Case {
        const char* name;
        bool digital, ext;
        uint8_t stored, kept;
    };
    const Case cases[] = {
        {"D3 without digital sources", false, false, 7, 0},
        {"EXT in a view with digital sources only", true, false, 20, 0},
        {"AC line where EXT is allowed", true, true, 22, 22},
        {"D3 with digital sources, analyzer off", true, false, 7, 7},
    };
    for (const Case& c : cases) {
        m.set_trigger_src(0, 0, c.stored, false);
        auto* s = new kel_trigger_source(gScreen(), "Source", c.digital, c.ext, 0);
        EXPECT_EQ(t->get_trigger_src(0, 0), c.kept) << c.name;
        EXPECT_EQ(s->get_selected(), c.kept) << c.name;
        s->close();
        settle();
    }

    m.set_trigger_src(0, 0, 2, false);
    auto* wide = new kel_trigger_source(gScreen(), "Source", false, false, 160, 22);
    EXPECT_EQ(wide->get_row(), 0) << "row 22 or more is row 0";
    EXPECT_EQ(wide->get_selected(), 2);
    EXPECT_EQ(wide->get_drop_btn()->width, 160);
    wide->close();
}

TEST_F(TriggerUiTest, SourceSelectorHidesDigitalChannelsWhileTheyAreOff) {
    static bool la_on = true;
    static kel_obj* observer = nullptr;
    la_on = true;
    get_logic_analyzer_links().get_la_active = [](int) { return la_on; };
    get_logic_analyzer_links().bind_la_active = [](int, kel_obj* o) { observer = o; };
    t->model().set_trigger_src(0, 0, 7, false);
    auto* s = new kel_trigger_source(gScreen(), "Source", true, true, 0);
    auto* drop = s->get_drop_btn();
    auto hidden = [&](int i) {
        return std::find(drop->hidden_ids.begin(), drop->hidden_ids.end(), i) != drop->hidden_ids.end();
    };
    EXPECT_EQ(observer, s);
    EXPECT_FALSE(hidden(4));
    EXPECT_TRUE(hidden(21)) << "EXT/5 is never offered";
    la_on = false;
    s->send_update(true);
    settle();
    for (int i = 4; i <= 19; i++)
        EXPECT_TRUE(hidden(i)) << "D" << i - 4;
    EXPECT_FALSE(hidden(0));
    EXPECT_EQ(t->get_trigger_src(0, 0), 7) << "the stored source stays";
    EXPECT_EQ(s->get_selected(), 7);
    s->close();
}

TEST_F(TriggerUiTest, SourcePicksWriteTheRowAndFollowTheCore) {
    t->model().set_trigger_type(0, TRIG_TYPE_SETUPHOLD, false);
    t->model().set_trigger_src(0, 0, 0, false);
    t->model().set_trigger_src(0, 1, 2, false);
    auto* clock = new kel_trigger_source(gScreen(), "Clock", true, false, 120, 0);
    auto* data = new kel_trigger_source(gScreen(), "Data", true, false, 120, 1);

    pick(data, 1);
    EXPECT_EQ(t->get_trigger_src(0, 1), 1);
    EXPECT_EQ(t->get_trigger_src_select(0), 1) << "row 1 takes the level knob";

    // Row 0's channel in row 1: the core moves row 0 away (CH1, or CH2 when it was CH1).
    pick(data, 0);
    settle();
    EXPECT_EQ(t->get_trigger_src(0, 0), 1);
    EXPECT_EQ(clock->get_selected(), 1);
    EXPECT_EQ(data->get_selected(), 0);
    t->model().set_trigger_src(0, 0, 3, false);
    pick(data, 3);
    settle();
    EXPECT_EQ(t->get_trigger_src(0, 0), 0);
    EXPECT_EQ(clock->get_selected(), 0);
    EXPECT_EQ(data->get_selected(), 3);
    clock->close();
    data->close();
}

TEST_F(TriggerUiTest, PolarityFollowsTheRowsSource) {
    auto& m = t->model();
    m.set_trigger_src(0, 0, 1, false);
    m.set_polarity(0, 0, 1, false); // CH2 falling
    m.set_trigger_src(0, 0, 0, false);
    m.set_polarity(0, 0, 0, false); // CH1 rising
    const char* texts[] = {"Rise", "Fall", "Both"};
    auto* p = new kel_trigger_polarity(gScreen(), "Slope", 3, texts, 0, 0);
    EXPECT_EQ(p->get_selected(), 0);

    t->set_trigger_src(0, 0, 1, true);
    settle();
    EXPECT_EQ(p->get_selected(), 1) << "CH2's own polarity";

    m.set_polarity(0, 0, 5, true);
    settle();
    EXPECT_EQ(p->get_selected(), 1) << "a polarity past the buttons keeps the shown one";

    p->set_selected(2);
    p->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_polarity(0, 0), 2);
    m.set_trigger_src(0, 0, 0, false);
    EXPECT_EQ(t->get_polarity(0, 0), 0) << "CH1 keeps its own";
    p->close();
}

TEST_F(TriggerUiTest, PulseWidthBoundInCountsOfOnePointSixNanoseconds) {
    t->model().set_trigger_type(0, TRIG_TYPE_PULSE, false);
    t->set_time_width(0, 1, 312, false); // 499.2 ns
    t->set_time_width(0, 0, 1, false);
    auto* lower = new kel_trigger_time_width(gScreen(), "Lower", 0);
    auto* upper = new kel_trigger_time_width(gScreen(), "Upper", 1);
    EXPECT_EQ(lower->min_count, 2u);
    EXPECT_EQ(lower->max_count, 2500000000u);
    EXPECT_DOUBLE_EQ(lower->get_value(), 3.2e-9) << "shown at the minimum";
    EXPECT_EQ(t->get_time_width(0, 0), 1u) << "without writing";

    t->set_time_width(0, 0, 312, false);
    lower->send_update(true);
    settle();
    lower->set_sel_bit(-6);
    knob(lower->spinbox, KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(t->get_time_width(0, 0), 2u) << "down by 1 us from 500 ns: the minimum, no wrap";
    EXPECT_DOUBLE_EQ(lower->get_value(), 3.2e-9);

    type_into(lower, "10ns");
    EXPECT_EQ(t->get_time_width(0, 0), 6u) << "10 / 1.6 truncated";
    type_into(upper, "5s");
    EXPECT_EQ(t->get_time_width(0, 1), 2500000000u);

    // Raising the lower bound past the upper one moves both; the other box follows.
    type_into(upper, "1\xC2\xB5s");
    type_into(lower, "2\xC2\xB5s");
    settle();
    EXPECT_EQ(t->get_time_width(0, 0), 1250u);
    EXPECT_EQ(t->get_time_width(0, 1), 1250u);
    EXPECT_DOUBLE_EQ(upper->get_value(), 2e-6);

    t->model().set_trigger_type(0, TRIG_TYPE_DELAY, false);
    auto* delay = new kel_trigger_time_width(gScreen(), "Delay", 7);
    EXPECT_EQ(delay->get_k(), 1);
    EXPECT_DOUBLE_EQ(delay->count_period_ns(), 6.4);
    EXPECT_EQ(delay->max_count, 1562500000u);
    EXPECT_EQ(delay->min_count, 0u);
    lower->close();
    upper->close();
    delay->close();
}

TEST_F(TriggerUiTest, SlewRateBadgeShowsOnlyForTheSlopeType) {
    auto* badge = new kel_trigger_slew_rate(gScreen());
    EXPECT_TRUE(is_hidden(badge));

    t->set_voltage0(0, 0, 1.5f, false);
    t->set_voltage1(0, 0, 0.5f, false);
    t->set_slope_condition(2, false);
    t->set_slope_time_width(0, 625, false);  // 1 us
    t->set_slope_time_width(1, 1250, false); // 2 us
    t->model().set_trigger_type(0, TRIG_TYPE_SLOPE, true);
    settle();
    ASSERT_FALSE(is_hidden(badge)) << "the type cell is observed";
    char low[20], high[20];
    ASSERT_TRUE(t->get_slew_rate_str(low, sizeof low, 1));
    ASSERT_TRUE(t->get_slew_rate_str(high, sizeof high, 0));
    EXPECT_EQ(std::string(low).rfind("500m", 0), 0u) << low;
    EXPECT_EQ(std::string(high).rfind("1V", 0), 0u) << high;
    EXPECT_EQ(std::string(badge->get_text()), std::string("SlewRate:") + low + "-" + high);
    EXPECT_EQ(badge->get_width(), badge->caption->get_text_width() + 10);

    t->set_slope_condition(1, true);
    settle();
    EXPECT_EQ(std::string(badge->get_text()), std::string("SlewRate:") + low);

    t->model().set_slope_time_width(0, 0, false);
    t->set_slope_condition(0, true);
    settle();
    EXPECT_STREQ(badge->get_text(), "SlewRate:---") << "no time, no rate";

    const int16_t area[4] = {4, 30, 900, 500};
    badge->place(area);
    EXPECT_EQ(badge->get_x(), (900 - badge->get_width()) / 2);
    EXPECT_EQ(badge->get_y(), 500 - 17 - badge->get_height());

    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    settle();
    EXPECT_TRUE(is_hidden(badge));
    badge->close();
}

} // namespace
} // namespace osc::test
