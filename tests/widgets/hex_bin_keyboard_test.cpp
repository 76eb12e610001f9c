// The bit-pattern keyboard: views, cursor ring, keys, knob LED and its picture.
#include <cstring>
#include <string>

#include "widgets/kel_full_keyboard.h"
#include "widgets/kel_hex_bin_keyboard.h"
#include "widgets/kel_hex_bin_textarea.h"
#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_keyboard_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_soft_keyboard_num.h"
#include "tests/widgets/keyboard_fixture.h"

namespace osc::test {
namespace {

std::string label_text(kel_label* l) { return lv_label_get_text(l->obj); }

std::string hex_text(kel_hex_bin_textarea* t) {
    std::string s;
    for (kel_label* l : t->hex_labels)
        s += label_text(l);
    return s;
}

std::string bin_text(kel_hex_bin_textarea* t) {
    std::string s;
    for (kel_label* l : t->bin_labels)
        s += label_text(l);
    return s;
}

TEST_F(KeyboardTest, PatternViewsOfTenBitWords) {
    uint8_t v[16] = {}, m[16] = {};
    auto* kb = new kel_hex_bin_keyboard(gScreen(), "Data", v, m, 10, 2);
    kel_hex_bin_textarea* t = kb->get_text_area();
    EXPECT_EQ(t->bin_labels.size(), 20u);
    EXPECT_EQ(t->real_row, 1) << "two 10-bit words in one row";
    EXPECT_EQ(t->hex_digits_per_word(), 3);
    EXPECT_EQ(t->get_cursor_pos(), kHexCursorBase + 5) << "on the most significant digit";
    tap_key(kb->letter_keys, "F");
    EXPECT_EQ(hex_text(t), "300000") << "a 2-bit top digit takes 3 at most";
    EXPECT_EQ(t->get_cursor_pos(), kHexCursorBase + 4) << "every key moves right";
    uint8_t ov[16] = {}, om[16] = {};
    kb->get_bytes(ov, om);
    EXPECT_EQ(ov[2] & 0x0C, 0x0C) << "bits 18 and 19";
    EXPECT_EQ(ov[1], 0);
    tap_key(kb->function_keys, "Max");
    EXPECT_EQ(hex_text(t), "3FF3FF");
    EXPECT_EQ(bin_text(t), std::string(20, '1'));
    tap_key(kb->function_keys, "Def");
    EXPECT_EQ(hex_text(t), "000000");
    kb->close();
}

TEST_F(KeyboardTest, PatternDontCareAndCursorRing) {
    uint8_t v[16] = {0x0D}, m[16] = {0x04};
    auto* kb = new kel_hex_bin_keyboard(nullptr, "Data", v, m, 8, 1);
    kel_hex_bin_textarea* t = kb->get_text_area();
    EXPECT_EQ(hex_text(t), "0*") << "bits 1X01";
    EXPECT_EQ(bin_text(t), "00001x01");
    t->set_cursor_pos(0);
    t->cursor_right();
    EXPECT_EQ(t->get_cursor_pos(), kHexCursorBase + 1) << "from bit 0 to the top hex digit";
    t->cursor_left();
    EXPECT_EQ(t->get_cursor_pos(), 0) << "and back";
    t->set_cursor_pos(kHexCursorBase);
    t->cursor_right();
    EXPECT_EQ(t->get_cursor_pos(), 7) << "from hex digit 0 to the top bit";
    tap_key(kb->hex_keys, "X"); // bit 7
    tap_key(kb->hex_keys, "X");
    tap_key(kb->hex_keys, "X");
    tap_key(kb->hex_keys, "X");
    EXPECT_EQ(hex_text(t), "X*");
    tap_key(kb->letter_keys, "A");
    EXPECT_EQ(bin_text(t), "xxxx1x01") << "letters do nothing in the binary view";
    uint8_t ov[16] = {}, om[16] = {};
    kb->get_bytes(ov, om);
    EXPECT_EQ(om[0], 0xF4);
    EXPECT_EQ(ov[0] & 0x0B, 0x09);
    char hex[128], bin[128];
    kb->get_texts(hex, bin);
    EXPECT_EQ(std::string(bin, 8), "10X1XXXX") << "indexed by bit number";
    kb->close();
}

TEST_F(KeyboardTest, PatternShapeIsClampedBeforeCopying) {
    uint8_t v[16], m[16] = {};
    std::memset(v, 0xAA, sizeof v);
    auto* kb = new kel_hex_bin_keyboard(gScreen(), "Data", v, m, 63, 4);
    kel_hex_bin_textarea* t = kb->get_text_area();
    EXPECT_EQ(t->bit_width, 32);
    EXPECT_EQ(t->word_total, 4);
    EXPECT_EQ(t->bits(), 128);
    kb->close();
    obj_destroy_release();
    auto* small = new kel_hex_bin_keyboard(gScreen(), "Data", v, m, 1, 0);
    EXPECT_EQ(small->get_text_area()->bit_width, 2);
    EXPECT_EQ(small->get_text_area()->word_total, 1);
    EXPECT_EQ(small->get_text_area()->row_max_word, 16);
    small->close();
}

TEST_F(KeyboardTest, OkSendsEveryTimeAndTheOwnerCloses) {
    uint8_t v[16] = {}, m[16] = {};
    auto* kb = new kel_hex_bin_keyboard(gScreen(), "Data", v, m, 8, 2);
    EventCounter ev;
    ev.watch(kb);
    tap_key(kb->function_keys, "Ok");
    tap_key(kb->function_keys, "Ok");
    obj_destroy_release();
    EXPECT_EQ(ev.keyboard, 2);
    EXPECT_NE(kb->obj, nullptr);
    EXPECT_EQ(hex_text(kb->get_text_area()).size(), 4u);
    kb->close();
}

TEST_F(KeyboardTest, FullKeyboardWindowSwitchesCaseAndHandsTheTextOver) {
    char out[20];
    auto* w = new kel_full_keyboard(gScreen(), "Name", out, sizeof out);
    EventCounter ev;
    ev.watch(w);
    tap_key(w->get_keyboard(), "a");
    tap_key(w->get_keyboard(), "Caps");
    EXPECT_TRUE(w->is_upper());
    tap_key(w->get_keyboard(), "B");
    tap_key(w->get_keyboard(), "Enter");
    EXPECT_STREQ(out, "aB");
    EXPECT_EQ(ev.keyboard, 1);
    w->close();
}

TEST_F(KeyboardLedTest, FocusedPatternLightsTheKnobLed) {
    uint8_t v[16] = {}, m[16] = {};
    auto* kb = new kel_hex_bin_keyboard(gScreen(), "Data", v, m, 8, 1);
    EXPECT_EQ(lv_group_get_focused(group), kb->get_text_area()->obj);
    EXPECT_EQ(knob_led_frame(1), 1);
    auto* other = new kel_input_textarea(gScreen(), "x"); // an image hands focus to the screen
    lv_group_focus_obj(other->obj);
    EXPECT_EQ(knob_led_frame(0), 0) << "defocus turns it off";
    lv_group_focus_obj(kb->get_text_area()->obj);
    EXPECT_EQ(knob_led_frame(1), 1);
    kb->close();
    obj_destroy_release();
    EXPECT_EQ(knob_led_frame(0), 0) << "closing the window turns it off";
}

// Renders windows on the display port and writes them as PNG; a few known pixels are checked.
TEST_F(KeyboardTest, KeyboardWindowsRenderToPng) {
    auto render = [&](const char* name) {
        const std::string path = render_png(name);
        EXPECT_FALSE(path.empty());
        return path;
    };
    auto px = screen_px;

    char out[50];
    keyboard_limits lim;
    lim.title = "Level";
    lim.max_value = 10;
    auto* num = new kel_soft_keyboard_num(gScreen(), lim, out, sizeof out, UNIT_NONE);
    num->center();
    num->set_value_text("2.5");
    const std::string p1 = render("keyboard_numeric.png");
    lv_area_t key;
    lv_obj_get_coords(num->get_digits()->get_btn(4)->obj, &key);
    EXPECT_EQ(px((lv_coord_t)(key.x1 + 6), (lv_coord_t)(key.y1 + 6)), 0x3A3F47u) << "key face";
    lv_area_t cur;
    lv_obj_get_coords(num->get_entry()->cursor->obj, &cur);
    EXPECT_EQ(px((lv_coord_t)(cur.x1 + 1), (lv_coord_t)((cur.y1 + cur.y2) / 2)), 0xFFFFFFu) << "cursor";
    num->close();
    obj_destroy_release();

    uint8_t v[16] = {0xA5, 0x3C}, m[16] = {0, 0x0F};
    auto* hb = new kel_hex_bin_keyboard(gScreen(), "Pattern", v, m, 8, 2);
    const std::string p2 = render("keyboard_hex_bin.png");
    lv_area_t d;
    kel_label* top = hb->get_text_area()->hex_labels[0];
    lv_obj_get_coords(top->obj, &d);
    int red = 0;
    for (lv_coord_t y = d.y1; y <= d.y2; y++)
        for (lv_coord_t x = d.x1; x <= d.x2; x++)
            red += (px(x, y) & 0xFF0000) > 0x800000 && (px(x, y) & 0xFF00) < 0x4000;
    EXPECT_GT(red, 5) << "the cursor digit is red";
    hb->close();
    obj_destroy_release();
    const std::string cmd = "pngcheck -q '" + p1 + "' '" + p2 + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

} // namespace
} // namespace osc::test
