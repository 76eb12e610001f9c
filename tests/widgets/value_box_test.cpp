// Knob boxes, spin boxes and add/sub boxes driven by knob keys on a keypad, keyboard commits and
// owner calls; the spin format against its worked examples.
#include <cstring>
#include <string>

#include "widgets/kel_add_sub_box.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_knob_box_unit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_spinbox.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_spinbox_copy_title.h"
#include "widgets/kel_threshold_box.h"
#include "widgets/knob_keys.h"
#include "widgets/spin_format.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

keyboard_limits limits_of(double def, double max, double min, int type = 7) {
    keyboard_limits l;
    l.type = type;
    l.title = "Count";
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    return l;
}

// A keyboard commit as the field reports it after its window wrote the result buffer.
void commit(kel_knob_box* box, char* result_buf, const char* typed) {
    std::strcpy(result_buf, typed);
    lv_event_send(box->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
}

TEST_F(ValueWidgetTest, NumberBoxStepsClampsAndTakesTypedValuesRoundedUp) {
    const keyboard_limits l = limits_of(2, 4, 1);
    auto* box = new kel_knob_box_num(gScreen(), "Count", &l, 0, true);
    EventCounter ev;
    ev.watch(box);
    box->set_value(4);
    knob(box->edit, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_STREQ(box->get_text(), "4") << "held at the maximum";
    EXPECT_EQ(ev.value_changed, 1) << "the owner still hears the step";
    knob(box->edit, KAE_KEY_KNOB_A_LEFT);
    EXPECT_STREQ(box->get_text(), "3");
    knob(box->edit, KAE_KEY_KNOB_A_PRESS);
    EXPECT_STREQ(box->get_text(), "2") << "press restores the default";
    knob(box->edit, 150);
    EXPECT_EQ(box->get_event_value(), kel_knob_box::kPressed) << "other keys are ignored";
    EXPECT_EQ(ev.value_changed, 3);

    // An event an owner sends carries no key: no step, only a redraw.
    box->set_value(3);
    knob(box->edit, KAE_KEY_KNOB_A_RIGHT);
    lv_event_send(box->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(box->get_value(), 4);

    struct Typed {
        const char* text;
        const char* shown;
    };
    const keyboard_limits wide = limits_of(0, 10, -10);
    auto* typed = new kel_knob_box_num(gScreen(), "Count", &wide, 1, true);
    for (const Typed& t : {Typed{"2.1", "3"}, Typed{"-2.9", "-2"}, Typed{"7", "7"}}) {
        commit(typed, typed->result_buf, t.text);
        EXPECT_STREQ(typed->get_text(), t.shown) << t.text;
    }

    // Crossed limits: the maximum wins.
    const keyboard_limits crossed = limits_of(0, 3, 5);
    auto* odd = new kel_knob_box_num(gScreen(), "Count", &crossed, 0, true);
    for (uint32_t k : {KAE_KEY_KNOB_A_RIGHT, KAE_KEY_KNOB_A_LEFT, KAE_KEY_KNOB_A_PRESS}) {
        knob(odd->edit, k);
        EXPECT_STREQ(odd->get_text(), "3") << k;
    }
}

TEST_F(ValueWidgetTest, UnitBoxStepsByMagnitudeAndOnlyOnKnobKeys) {
    const keyboard_limits l = limits_of(0, 5e9, 0, 1);
    auto* box = new kel_knob_box_unit(gScreen(), "Freq", &l, 2, 4, 0);
    EXPECT_DOUBLE_EQ(box->max_value, 5e9);
    struct Step {
        double from;
        uint32_t key;
        double to;
    };
    for (const Step& s : {Step{999, KAE_KEY_KNOB_A_RIGHT, 1000}, Step{1000, KAE_KEY_KNOB_A_RIGHT, 1100},
                          Step{1e6, KAE_KEY_KNOB_A_LEFT, 900000}, Step{2e6, KAE_KEY_KNOB_A_RIGHT, 2.1e6},
                          Step{1e9, KAE_KEY_KNOB_A_RIGHT, 1e9 + 1}, Step{5, KAE_KEY_KNOB_A_LEFT, 4}}) {
        box->set_value(s.from);
        knob(box->edit, s.key);
        EXPECT_DOUBLE_EQ(box->cur_value, s.to) << s.from;
    }
    // An owner refreshing the text sends the event without a key: nothing moves, even after a
    // press (which would set 0 again).
    box->set_value(999);
    knob(box->edit, KAE_KEY_KNOB_A_RIGHT);
    lv_event_send(box->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_DOUBLE_EQ(box->cur_value, 1000);
    knob(box->edit, KAE_KEY_KNOB_A_PRESS);
    EXPECT_DOUBLE_EQ(box->cur_value, 0);
    box->set_value(42);
    lv_event_send(box->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_DOUBLE_EQ(box->cur_value, 42);
    EXPECT_STREQ(box->get_text(), "42Hz") << "re-clamped and redrawn";

    // A press sets 0, then the positive minimum holds.
    const keyboard_limits positive = limits_of(0, 100, 5, 1);
    auto* held = new kel_knob_box_unit(gScreen(), "Freq", &positive, 2, 4, 0);
    held->set_value(50);
    knob(held->edit, KAE_KEY_KNOB_A_PRESS);
    EXPECT_DOUBLE_EQ(held->cur_value, 5);

    // Keyboard: the typed text is shown as typed and parsed in the box's multiplier.
    commit(box, box->result_buf, "2.5kHz");
    EXPECT_DOUBLE_EQ(box->cur_value, 2500);
    EXPECT_STREQ(box->get_text(), "2.5kHz");
    EXPECT_DOUBLE_EQ(box->get_value(), 2500);
}

TEST_F(ValueWidgetTest, UnitBoxMembers) {
    // Nanoseconds: the limits in seconds are converted to the box's multiplier.
    const keyboard_limits l = limits_of(1e-6, 1e-3, 0, 1);
    auto* t = new kel_knob_box_time(gScreen(), "Time", &l, 0);
    EXPECT_EQ(t->unit, 1);
    EXPECT_EQ(t->multiple, 1);
    EXPECT_DOUBLE_EQ(t->max_value, 1e6);
    EXPECT_DOUBLE_EQ(t->def_value, 1e3);

    // The unit-key box shows the typed value and tells its owner once, without repeating the
    // last knob action.
    const keyboard_limits v = limits_of(0, 100, -100, 2);
    auto* k = new kel_knob_box_unit_key(gScreen(), "Level", &v, 3, 4, 0);
    k->set_value(10);
    knob(k->edit, KAE_KEY_KNOB_A_PRESS);
    ASSERT_DOUBLE_EQ(k->cur_value, 0);
    EventCounter ev;
    ev.watch(k);
    commit(k, k->result_buf, "12.5");
    EXPECT_DOUBLE_EQ(k->cur_value, 12.5);
    EXPECT_DOUBLE_EQ(k->get_value(), 12.5);
    EXPECT_EQ(ev.value_changed, 1);
    EXPECT_EQ(ev.keyboard, 1);

    // The threshold box takes volts 0..20 on the keyboard only.
    auto* th = new kel_threshold_box(gScreen(), "Threshold", 0);
    keyboard_limits got;
    th->edit->get_input_limits(&got);
    EXPECT_EQ(got.type, 2);
    EXPECT_DOUBLE_EQ(got.max_value, 20);
    EventCounter tev;
    tev.watch(th);
    knob(th->edit, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(th->get_event_value(), kel_knob_box::kStepUp);
    EXPECT_EQ(tev.value_changed, 1) << "the base still tells the owner the direction";
}

struct SpinCase {
    uint8_t kind, digits;
    int8_t min_bit;
    bool edit;
    int8_t sel;
    double value;
    const char* text;
    int cursor_start, cursor_len;
};

TEST(SpinFormat, WorkedExamples) {
    const SpinCase cases[] = {
        {4, 5, -3, false, 0, 1.5, "1.500 V", 0, 0},
        {4, 5, -3, true, -3, 1.5, "1.500 V", 4, 1},
        {4, 5, -3, true, 3, 1.5, "0.001 5 kV", 0, 1},
        {4, 5, -3, true, -4, 1.5, "1.500 V", 6, 1},
        {0, 15, -6, false, 0, 1234567.891, "1.234 567 891 000 MHz", 0, 0},
        {2, 10, -12, true, -12, 0.001, "1.000 000 000 ms", 12, 1},
        {10, 5, -2, false, 0, -37.5, "-37.50 %", 0, 0},
        {14, 15, 0, false, 0, 1024, "1.024 k", 0, 0},
        // Frequencies in their MHz row show one digit fewer than other kinds.
        {0, 6, -6, false, 0, 12345678, "12.345 MHz", 0, 0},
        {1, 6, -6, false, 0, 12345678, "12.345 6 MHz", 0, 0},
        // dB has one row: 20 dB stays 20 dB.
        {19, 5, 0, true, 3, 20, "002 0 dB", 0, 1},
        {19, 5, 0, false, 0, 20, "20 dB", 0, 0},
        // Zero at 10 mV steps: the cursor's digit shows while editing, one zero otherwise.
        {4, 5, -3, true, -2, 0, "00 mV", 0, 1},
        {4, 4, -2, false, 0, 0, "0 mV", 0, 0},
        {4, 4, -2, false, 0, 0.004, "0 mV", 0, 0},
        {4, 4, -2, false, 0, -0.05, "-50 mV", 0, 0},
        {2, 5, 1, false, 0, 0, "0 s", 0, 0},
        {15, 5, 0, false, 0, 1, "", 0, 0},
    };
    for (const SpinCase& c : cases) {
        const spin_text t = spin_format(c.kind, c.digits, c.min_bit, c.edit, c.sel, " ", c.value);
        EXPECT_EQ(t.text, c.text) << (int)c.kind << " " << c.value;
        EXPECT_EQ(t.cursor_start, c.cursor_start) << t.text;
        EXPECT_EQ(t.cursor_len, c.cursor_len) << t.text;
    }
    EXPECT_EQ(get_top_digit(1024), 3);
    EXPECT_EQ(get_top_digit(0.05), -2);
    EXPECT_EQ(get_top_digit(0.001), -3);
    EXPECT_EQ(get_top_digit(0), 0);
    EXPECT_DOUBLE_EQ(pow10_clamped(25), 1e19);
    EXPECT_DOUBLE_EQ(pow10_clamped(-25), 1e-19);
    EXPECT_DOUBLE_EQ(round_to_step(0.25, 0.5), 0.5) << "a tie goes up";
    EXPECT_DOUBLE_EQ(round_to_step(-0.25, 0.5), 0);
}

TEST_F(ValueWidgetTest, SpinBoxCursorStepsAndRange) {
    auto* s = new kel_spinbox_copy(gScreen(), 160, 5, 3, -3, 4);
    EXPECT_STREQ(s->get_text(), "1.024 0 kV") << "a new box shows 1024";
    EXPECT_TRUE(s->knob_icon->has_flag(LV_OBJ_FLAG_HIDDEN));

    s->set_sel_bit(-2);
    s->set_value(1024);
    EXPECT_EQ(s->get_sel_bit(), -2) << "the same value leaves the cursor";
    s->set_value(50);
    EXPECT_EQ(s->get_sel_bit(), 1) << "a new value puts it on the highest digit";
    s->set_value_quiet(7);
    EXPECT_EQ(s->get_sel_bit(), 1);

    // Knob B stops at the ends; knob A adds one unit of the cursor digit.
    s->set_sel_bit(-3);
    knob(s, KAE_KEY_KNOB_B_RIGHT);
    EXPECT_EQ(s->get_sel_bit(), -3);
    s->set_sel_bit(3);
    knob(s, KAE_KEY_KNOB_B_LEFT);
    EXPECT_EQ(s->get_sel_bit(), 3);
    knob(s, KAE_KEY_KNOB_B_RIGHT);
    EXPECT_EQ(s->get_sel_bit(), 2);

    EventCounter ev;
    ev.watch(s);
    s->set_value(9.5);
    s->set_range(10, 0);
    s->set_sel_bit(0);
    knob(s, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_DOUBLE_EQ(s->get_value(), 9.5) << "past the maximum: undone";
    EXPECT_EQ(s->get_step_dir(), 1);
    knob(s, KAE_KEY_STEP_DOWN);
    EXPECT_DOUBLE_EQ(s->get_value(), 8.5);
    EXPECT_EQ(s->get_step_dir(), 0);
    EXPECT_EQ(ev.value_changed, 2) << "a refused step is still reported";
    s->set_range(0, 0);
    s->set_sel_bit(1);
    knob(s, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_DOUBLE_EQ(s->get_value(), 18.5) << "no range: never refused";

    // A tap enters edit mode: cursor on the highest digit, highlighted, knob sign shown.
    tap_obj(s);
    EXPECT_TRUE(s->is_edit_mode());
    EXPECT_FALSE(s->knob_icon->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(s->get_sel_bit(), 1);
    EXPECT_STREQ(s->get_text(), "18.500 V");
    EXPECT_EQ(lv_label_get_text_selection_start(s->label->obj), 0u);
    EXPECT_EQ(lv_label_get_text_selection_end(s->label->obj), 1u);
    s->set_sel_bit(-4);
    EXPECT_EQ(lv_label_get_text_selection_start(s->label->obj), 7u) << "below the lowest digit: the suffix";
    lv_event_send(s->obj, LV_EVENT_DEFOCUSED, nullptr);
    EXPECT_FALSE(s->is_edit_mode());
    EXPECT_TRUE(s->knob_icon->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(lv_label_get_text_selection_end(s->label->obj), 0u);

    auto* titled = new kel_spinbox_copy_title(gScreen(), "Offset", 160, 5, 3, -3, 4, 0);
    EventCounter tev;
    tev.watch(titled);
    titled->set_value(2);
    knob(titled->spinbox, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_DOUBLE_EQ(titled->get_value(), 3);
    EXPECT_EQ(tev.value_changed, 1) << "re-sent on the captioned box";
    EXPECT_EQ(titled->spinbox->get_x(), 100);
}

TEST_F(ValueWidgetTest, EngineeringSpinBoxRenormalisesAndKeepsItsRange) {
    auto* s = new kel_spinbox(gScreen(), 200, "Hz");
    s->set_value(999.5, 0);
    EXPECT_STREQ(s->get_text(), "999.500 Hz");
    knob(s, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(s->get_exponent(), 3) << "kept below 1000";
    EXPECT_NEAR(s->get_value(), 1.0005, 1e-12);
    EXPECT_STREQ(s->get_text(), "1.000 kHz");
    s->set_range(-1e3, 1e3);
    s->set_value(1, 3);
    knob(s, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_DOUBLE_EQ(s->get_value(), 1) << "beyond the range: refused";
    s->set_value(5, -6);
    EXPECT_STREQ(s->get_text(), "5.000 \xCE\xBCHz");
}

TEST_F(ValueWidgetTest, AddSubBoxReportsEveryRequest) {
    auto* box = new kel_add_sub_box(gScreen(), "Scale", 120, 0);
    lv_obj_update_layout(lv_scr_act());
    EXPECT_EQ(box->plus_btn->get_x(), box->edit->get_x() + box->edit->get_width());
    EXPECT_EQ(box->minus_btn->get_x(), box->plus_btn->get_x() + box->plus_btn->get_width());
    EventCounter ev;
    ev.watch(box);
    tap_obj(box->plus_btn);
    EXPECT_EQ(box->get_event_value(), kel_add_sub_box::kPlus);
    tap_obj(box->minus_btn);
    EXPECT_EQ(box->get_event_value(), kel_add_sub_box::kMinus);
    knob(box->edit, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(box->get_event_value(), kel_add_sub_box::kPlus);
    knob(box->edit, KAE_KEY_KNOB_A_PRESS);
    EXPECT_EQ(box->get_event_value(), kel_add_sub_box::kPressed);
    EXPECT_EQ(ev.value_changed, 4);

    char out[20];
    box->enable_keyboard_input(limits_of(1, 10, 0), out, sizeof out);
    box->set_keyboard_title("Scale of C1");
    keyboard_limits l;
    box->get_input_limits(&l);
    EXPECT_DOUBLE_EQ(l.max_value, 10);
    EXPECT_STREQ(box->edit->title_buf, "Scale of C1");
    lv_event_send(box->edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    EXPECT_EQ(ev.keyboard, 1);
}

} // namespace
} // namespace osc::test
