// Button matrices, the keyboards on them, the web keyboard list and the entry field they edit.
#include <cstring>
#include <string>
#include <vector>

#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard_full.h"
#include "widgets/kel_keyboard_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_matrix_btns_grid.h"
#include "tests/widgets/keyboard_fixture.h"
#include "widgets/web_keyboard_list.h"

namespace osc::test {
namespace {

std::vector<int> row_lengths(kel_matrix_btns* m) {
    lv_obj_update_layout(m->obj);
    std::vector<int> rows;
    lv_coord_t last_y = -1;
    for (uint8_t i = 0; i < m->get_count(); i++) {
        const lv_coord_t y = lv_obj_get_y(m->get_btn(i)->obj);
        if (y != last_y)
            rows.push_back(0);
        rows.back()++;
        last_y = y;
    }
    return rows;
}

std::string text_of(kel_input_textarea* t) {
    char buf[256];
    t->get_text(buf, sizeof buf);
    return buf;
}

std::vector<std::string> captions(kel_matrix_btns* m) {
    std::vector<std::string> c;
    for (uint8_t i = 0; i < m->get_count(); i++)
        c.push_back(m->get_btn_text(i));
    return c;
}

TEST_F(KeyboardTest, GridRowsAndTextRows) {
    struct Case {
        uint8_t count, rows;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{7, 4, {2, 2, 2, 1}}, Case{4, 1, {4}}, Case{6, 3, {2, 2, 2}}}) {
        auto* g = new kel_matrix_btns_grid(gScreen(), c.count, c.rows, 5, 5, false);
        EXPECT_EQ(g->get_count(), c.count);
        EXPECT_EQ(row_lengths(g), c.expected) << (int)c.count << " in " << (int)c.rows;
        g->close();
    }
    const char* abc[] = {"A", "\n", "B", "C"};
    auto* m = new kel_matrix_btns(gScreen(), abc, 4, 5, 7, false);
    EXPECT_EQ(m->get_count(), 3);
    EXPECT_EQ(m->get_rows(), 2);
    lv_obj_update_layout(m->obj);
    EXPECT_EQ(lv_obj_get_x(m->get_btn(1)->obj), lv_obj_get_x(m->get_btn(0)->obj)) << "B under A";
    EXPECT_EQ(lv_obj_get_y(m->get_btn(1)->obj), m->get_btn(0)->data->height() + 7);
    EXPECT_EQ(m->is_btn_checked(3), -1);
    EXPECT_EQ(m->get_btn_text(3), nullptr);
    EXPECT_EQ(m->get_btn(3), nullptr);
    EXPECT_FALSE(m->add_text(3, "D"));
    EXPECT_FALSE(m->add_text(0, nullptr));
    // More widths than buttons: only the buttons there are take one.
    const float f[5] = {2, 2, 2, 2, 2};
    m->set_btn_widths(30, f, 5);
    EXPECT_EQ(m->get_btn(2)->data->width(), 60);
    const char* leading[] = {"\n", "A"};
    auto* empty = new kel_matrix_btns(gScreen(), leading, 2, 0, 0, false);
    EXPECT_EQ(empty->get_count(), 0);
    EXPECT_EQ(empty->get_rows(), 0);
}

TEST_F(KeyboardTest, PressByTouchAndByCaptionInRegistrationOrder) {
    const char* keys[] = {"1", "2", "\n", "Ok"};
    auto* first = new kel_matrix_btns(gScreen(), keys, 4, 5, 5, false);
    auto* second = new kel_matrix_btns(gScreen(), keys, 4, 5, 5, false);
    second->set_pos(300, 0);
    EventCounter a, b;
    a.watch(first);
    b.watch(second);
    tap_key(second, "2");
    EXPECT_EQ(second->get_selected(), 1);
    EXPECT_STREQ(second->get_selected_text(), "2");
    EXPECT_EQ(b.value_changed, 1);
    EXPECT_TRUE(web_keyboard_list_press("Ok"));
    EXPECT_EQ(a.value_changed, 1) << "the first registered matrix takes the caption";
    EXPECT_EQ(b.value_changed, 1);
    EXPECT_EQ(first->get_selected(), 2);
    EXPECT_FALSE(web_keyboard_list_press("Nope"));
    first->close();
    EXPECT_TRUE(web_keyboard_list_press("Ok")) << "a closed matrix leaves the list at once";
    EXPECT_EQ(b.value_changed, 2);
    obj_destroy_release();
    EXPECT_EQ(web_keyboard_list().size(), 1u);
}

TEST_F(KeyboardTest, SignKeyKeepsTheCursorOnItsDigit) {
    auto* entry = new kel_input_textarea(gScreen(), "12.5");
    auto* pad = new kel_keyboard_num(gScreen(), 10);
    pad->set_pos(0, 60);
    pad->set_target(entry);
    entry->set_cursor_pos(2);
    struct Step {
        const char* text;
        int cursor;
    };
    for (const Step& s : {Step{"-12.5", 3}, Step{"+12.5", 3}, Step{"-12.5", 3}}) {
        tap_key(pad, "+/-");
        EXPECT_EQ(text_of(entry), s.text);
        EXPECT_EQ(entry->get_cursor_pos(), s.cursor);
    }
    tap_key(pad, "7");
    EXPECT_EQ(text_of(entry), "-127.5");
    EXPECT_EQ(pad->get_btn(0)->data->width(), kNumericKeyWidth);
}

TEST_F(KeyboardTest, FullKeyboardMapsWidthsAndEnter) {
    auto* entry = new kel_input_textarea(gScreen(), "");
    auto* kb = new kel_keyboard_full(gScreen(), 10);
    kb->set_pos(0, 60);
    kb->set_target(entry);
    ASSERT_EQ(kb->get_count(), kFullKeyCount);
    auto key_width = [&](const char* caption) {
        for (uint8_t i = 0; i < kb->get_count(); i++)
            if (!std::strcmp(kb->get_btn_text(i), caption))
                return kb->get_btn(i)->data->width();
        return -1;
    };
    EXPECT_EQ(key_width("Enter"), 112) << "47 x 2.4";
    EXPECT_EQ(key_width("q"), 47);
    EXPECT_EQ(key_width("<left>"), 89);
    struct Step {
        const char* key;
        const char* first, *letter, *apostrophe_place; // keys 0, 15 ("q") and 39
    };
    const Step steps[] = {
        {"Caps", "`", "Q", "`"},  // caps
        {"Shift", "~", "q", "\""}, // shift-lower
        {"Shift", "`", "Q", "`"}, // caps again
        {"Caps", "`", "q", "'"},  // lower
    };
    for (const Step& s : steps) {
        tap_key(kb, s.key);
        EXPECT_STREQ(kb->get_btn_text(0), s.first) << s.key;
        EXPECT_STREQ(kb->get_btn_text(15), s.letter) << s.key;
        EXPECT_STREQ(kb->get_btn_text(39), s.apostrophe_place) << s.key;
    }
    tap_key(kb, "a");
    tap_key(kb, "Enter");
    EXPECT_EQ(text_of(entry), "a") << "Enter inserts nothing";
    tap_key(kb, "Backspace");
    EXPECT_EQ(text_of(entry), "");
}

TEST_F(KeyboardTest, EntryEditsCountCharacters) {
    auto* t = new kel_input_textarea(gScreen(), "abc");
    EXPECT_EQ(t->get_cursor_pos(), 3);
    t->cursor_left();
    t->cursor_left();
    EXPECT_STREQ(t->get_left_text(), "a");
    EXPECT_STREQ(t->get_right_text(), "bc");
    t->set_cursor_pos(-4);
    EXPECT_EQ(t->get_cursor_pos(), 0);
    t->del_char();
    EXPECT_EQ(text_of(t), "abc") << "nothing before the cursor";
    t->set_cursor_pos(99);
    EXPECT_EQ(t->get_cursor_pos(), 3);
    t->set_cursor_pos(2);
    t->del_char();
    EXPECT_EQ(text_of(t), "ac");
    EXPECT_EQ(t->get_cursor_pos(), 1);

    t->set_text_cursor_suffix("wave.csv");
    EXPECT_STREQ(t->get_left_text(), "wave");
    EXPECT_STREQ(t->get_right_text(), ".csv");
    t->select_before_dot(true);
    t->add_text("x");
    EXPECT_EQ(text_of(t), "x.csv");
    EXPECT_EQ(t->get_cursor_pos(), 1);
    t->set_text("1.5");
    t->select_all(true);
    t->add_text("2");
    EXPECT_EQ(text_of(t), "2");

    // Two-byte characters move, insert and delete whole.
    t->set_text("1\xC2\xB5s"); // 1µs
    EXPECT_EQ(t->get_length(), 3);
    t->cursor_left();
    t->cursor_left();
    EXPECT_STREQ(t->get_right_text(), "\xC2\xB5s");
    t->cursor_right();
    EXPECT_STREQ(t->get_left_text(), "1\xC2\xB5");
    t->del_char();
    EXPECT_EQ(text_of(t), "1s");
    t->add_text("\xCE\xA9"); // Ω
    EXPECT_EQ(text_of(t), "1\xCE\xA9s");
    EXPECT_EQ(t->get_cursor_pos(), 2);

    // get_text never writes past its size and never splits a character.
    char small[3];
    std::memset(small, 'z', sizeof small);
    EXPECT_EQ(t->get_text(small, sizeof small), 1u);
    EXPECT_STREQ(small, "1");
}

TEST_F(KeyboardTest, EntryRefusesTextBeyondItsLimit) {
    auto* t = new kel_input_textarea(gScreen(), "0123456789abcdef");
    t->add_char('x');
    EXPECT_EQ(text_of(t), "0123456789abcdef");
    EXPECT_EQ(take_prompt(), prompt_text("MSG_WARNING_SIZE_OVERFLOW"));
    t->set_max_length(18);
    t->add_text("\xC2\xB5\xC2\xB5"); // two characters, four bytes
    EXPECT_EQ(t->get_length(), 18);
    EXPECT_EQ(take_prompt(), "");
}

TEST_F(KeyboardTest, TapsPlaceTheCursor) {
    auto* t = new kel_input_textarea(gScreen(), "abcdef");
    t->set_pos(100, 100);
    t->set_cursor_pos(2);
    t->select_all(true);
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    lv_area_t field, right;
    lv_obj_get_coords(t->obj, &field);
    tap((lv_coord_t)(field.x2 - 5), (lv_coord_t)((field.y1 + field.y2) / 2));
    EXPECT_EQ(t->get_cursor_pos(), 6) << "right of the text: the end";
    EXPECT_EQ(t->is_selected(), 0);
    t->set_cursor_pos(1);
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    lv_obj_get_coords(t->right_label->obj, &right);
    lv_point_t p;
    lv_label_get_letter_pos(t->right_label->obj, 2, &p); // the "d" of "bcdef"
    tap((lv_coord_t)(right.x1 + p.x + 2), (lv_coord_t)((right.y1 + right.y2) / 2));
    EXPECT_EQ(t->get_cursor_pos(), 4) << "after the letters before the tapped one";
}

} // namespace
} // namespace osc::test
