// The hex entry of the timing-analysis pages: the box's digits, knob cycle and digit keys
// through the input group, the keyboard window and its display, the knob LED on the simulated
// key panel, and the shape limit of 128 bits.
#include <chrono>
#include <cstring>
#include <thread>
#include <string>

#include "core/panel_leds/PanelLedControl.h"
#include "board/sim/panel/SimPanel.h"
#include "board/input/KeyPanelUart.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_box.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_keyboard.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_textarea.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_title.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_matrix_btns.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"

namespace osc::test {
namespace {

constexpr uint32_t kLeft = 92, kRight = 93, kUp = 128, kDown = 127;

class HexEntryTest : public TimingUiTest {
protected:
    kel_analyze_hex_title* make(uint8_t bits) {
        auto* t = new kel_analyze_hex_title(host, "ID", bits, 1, 160, 0);
        EXPECT_STREQ(t->get_box()->get_text(), "11111111"); // until a value or a width is set
        const uint8_t zeros[4] = {};
        t->set_value(zeros);
        settle();
        return t;
    }
    void focus(kel_analyze_hex_box* b) {
        if (!lv_obj_get_group(b->obj))
            lv_group_add_obj(group, b->obj);
        lv_group_focus_obj(b->obj);
        b->send_event(LV_EVENT_CLICKED, nullptr);
    }
    void keys(kel_analyze_hex_box* b, uint32_t k, int n) {
        for (int i = 0; i < n; i++)
            knob(b, k);
    }
    static std::string text(kel_analyze_hex_box* b) { return b->get_text(); }
    static kel_analyze_hex_keyboard* open(kel_analyze_hex_box* b) {
        tap_gesture(b);
        return b->get_keyboard();
    }
    void press(kel_matrix_btns* m, const char* caption) {
        for (uint8_t i = 0; i < m->get_count(); i++)
            if (!std::strcmp(m->get_btn_text(i), caption)) {
                m->get_btn(i)->send_event(LV_EVENT_CLICKED, nullptr);
                return;
            }
        FAIL() << "no key " << caption;
    }
};

TEST_F(HexEntryTest, ElevenBitKnobCycleOnTheTopDigit) {
    kel_analyze_hex_box* b = make(11)->get_box();
    EXPECT_EQ(text(b), "000");
    focus(b);
    EXPECT_EQ(b->get_high_light_bit(), 0);
    keys(b, kUp, 9);
    EXPECT_EQ(text(b), "700"); // the top digit holds three bits
    keys(b, kDown, 7);
    EXPECT_EQ(text(b), "000");
    knob(b, kDown);
    EXPECT_EQ(text(b), "X00");
    knob(b, kDown);
    EXPECT_EQ(text(b), "700");
    uint8_t v[2] = {};
    b->get_data(v, 2);
    EXPECT_EQ(v[1] & 0x07, 0x07);
}

TEST_F(HexEntryTest, StepUpFromFShowsXWithZeroBits) {
    kel_analyze_hex_title* t = make(11);
    kel_analyze_hex_box* b = t->get_box();
    EventCounter ev;
    ev.watch(t);
    focus(b);
    keys(b, kRight, 5); // stops at the rightmost digit
    EXPECT_EQ(b->get_high_light_bit(), 2);
    keys(b, kUp, 15);
    uint8_t v[2] = {};
    b->get_data(v, 2);
    EXPECT_EQ(v[0], 0x0F);
    knob(b, kUp);
    EXPECT_EQ(text(b), "00X");
    b->get_data(v, 2);
    EXPECT_EQ(v[0], 0x00);
    EXPECT_EQ(ev.value_changed, 16);
    keys(b, kLeft, 5);
    EXPECT_EQ(b->get_high_light_bit(), 0);
}

TEST_F(HexEntryTest, TwentyNineBitsShowEightDigitsTheTopOneBit) {
    kel_analyze_hex_box* b = make(29)->get_box();
    EXPECT_EQ(text(b), "00000000");
    focus(b);
    keys(b, kUp, 3);
    EXPECT_EQ(text(b), "10000000");
    const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    b->set_value(all);
    EXPECT_EQ(text(b), "1FFFFFFF");
}

TEST_F(HexEntryTest, KeyboardMaxOkAndClose) {
    kel_analyze_hex_title* t = make(7);
    kel_analyze_hex_box* b = t->get_box();
    EventCounter ev;
    ev.watch(t);
    kel_analyze_hex_keyboard* k = open(b);
    ASSERT_NE(k, nullptr);
    kel_analyze_hex_textarea* ta = k->get_text_area();
    press(k->get_control_keys(), "Max");
    EXPECT_EQ(std::string(ta->value_bin(), 7), "1111111");
    EXPECT_EQ(std::string(ta->value_hex(), 2), "F7"); // least significant digit first
    press(k->get_control_keys(), "Ok");
    settle();
    EXPECT_EQ(b->get_keyboard(), nullptr);
    EXPECT_EQ(text(b), "7F");
    uint8_t v[2] = {};
    b->get_data(v, 2);
    EXPECT_EQ(v[0], 0xFF); // whole bytes: the caller masks to its width
    EXPECT_EQ(ev.value_changed, 1);

    // A keyboard closed by its close button leaves the value as it was.
    k = open(b);
    press(k->get_control_keys(), "Min");
    k->close_btn->send_event(LV_EVENT_CLICKED, nullptr);
    settle();
    EXPECT_EQ(b->get_keyboard(), nullptr);
    EXPECT_EQ(text(b), "7F");
    EXPECT_EQ(ev.value_changed, 1);
}

TEST_F(HexEntryTest, TextAreaTypingAndCursorRing) {
    kel_analyze_hex_box* b = make(10)->get_box();
    kel_analyze_hex_keyboard* k = open(b);
    ASSERT_NE(k, nullptr);
    kel_analyze_hex_textarea* ta = k->get_text_area();
    EXPECT_EQ(ta->get_cursor_pos(), 128 + 2); // the most significant hexadecimal digit
    press(k->get_letter_keys(), "F");          // a 2-bit top digit takes at most 3
    EXPECT_EQ(ta->value_hex()[2], '3');
    EXPECT_EQ(ta->get_cursor_pos(), 128 + 1);
    ta->set_cursor_pos(9); // the leftmost binary digit
    press(k->get_letter_keys(), "A");
    EXPECT_EQ(std::string(ta->value_bin(), 10), "0000000011");
    EXPECT_EQ(ta->get_cursor_pos(), 8);
    press(k->get_digit_keys(), "1");
    EXPECT_EQ(ta->value_bin()[8], '1');
    ta->set_cursor_pos(9);
    k->get_left_btn()->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(ta->get_cursor_pos(), 128); // the rightmost hexadecimal digit
    k->get_up_btn()->send_event(LV_EVENT_CLICKED, nullptr);
    k->get_down_btn()->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(ta->get_cursor_pos(), 128); // one row: up and down stay
    k->get_right_btn()->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(ta->get_cursor_pos(), 9);
    EXPECT_EQ(cut_labels(k->obj), "");
    EXPECT_FALSE(render_png("timing_hex_keyboard.png").empty());
    EXPECT_EQ(lv_color_to32(lv_obj_get_style_text_color(ta->bin_label_list()[0]->obj, LV_PART_MAIN)) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(HexEntryTest, TextAreaRowsByWidth) {
    struct Row {
        uint8_t bits;
        int most_words, words_per_row;
    };
    for (Row r : {Row{7, 18, 5}, Row{10, 12, 3}, Row{11, 11, 3}, Row{29, 4, 1}}) {
        const uint8_t zeros[16] = {};
        auto* ta = new kel_analyze_hex_textarea(host, zeros, r.bits, 255);
        EXPECT_EQ(ta->word_total(), r.most_words) << (int)r.bits;
        EXPECT_EQ(ta->words_per_row(), r.words_per_row) << (int)r.bits;
        ta->close();
    }
}

TEST_F(HexEntryTest, ShapeStaysWithin128Bits) {
    kel_analyze_hex_title* t = new kel_analyze_hex_title(host, "P", 16, 8, 160, 0);
    kel_analyze_hex_box* b = t->get_box();
    t->set_bit_width(32); // 32 x 8 would overrun the digit arrays
    EXPECT_EQ(b->bit_width() * b->word_total(), 128);
    EXPECT_EQ(text(b).size(), 32u);
    t->set_word_total(200);
    EXPECT_EQ(b->word_total(), 4);
    uint8_t v[17];
    EXPECT_FALSE(b->get_data(v, 17));
}

// The knob LED as the key panel receives it.
class HexEntryLedTest : public HexEntryTest {
protected:
    void SetUp() override {
        HexEntryTest::SetUp();
        ASSERT_TRUE(osc::sim::start_sim_panel());
        ASSERT_NE(create_key_panel(), nullptr);
        set_panel_led_state_source({[] { return PanelLedState{}; }});
        ASSERT_NE(PanelLedControl::create(), nullptr);
        kel_cursor_control::instance().init(); // the cursor function keeps the LED lit while on
        kel_cursor_control::instance().set_cursor_on_off(0, false);
    }
    void TearDown() override {
        kel_cursor_control::instance().set_cursor_on_off(0, false);
        set_panel_led_state_source({});
        destroy_key_panel();
        osc::sim::stop_sim_panel();
        HexEntryTest::TearDown();
    }
    // The last value the panel received for LED 37 (-1: none), waiting up to two seconds.
    static int knob_led_frame(int expected) {
        const uint8_t id = PanelLedControl::instance()->led_id(37);
        int last = -1;
        for (int i = 0; i < 2000 && last != expected; i++) {
            last = -1;
            for (const auto& f : osc::sim::sim_panel().led_frames())
                if (f.bytes.size() >= 5 && f.bytes[3] == id)
                    last = f.bytes[4];
            if (last != expected)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return last;
    }
};

TEST_F(HexEntryLedTest, KnobLedFollowsFocusUnlessCursorsAreOn) {
    kel_analyze_hex_box* b = make(11)->get_box();
    focus(b);
    EXPECT_EQ(knob_led_frame(1), 1);
    b->send_event(LV_EVENT_DEFOCUSED, nullptr);
    EXPECT_EQ(knob_led_frame(0), 0);
    kel_cursor_control::instance().set_cursor_on_off(1, false);
    focus(b);
    b->send_event(LV_EVENT_DEFOCUSED, nullptr);
    EXPECT_EQ(knob_led_frame(1), 1);
}

} // namespace
} // namespace osc::test
