// The expression editor and the advanced math page: tokens from the key matrices, the token
// cursor, the grammar check on OK and the hand-over of a correct text to the page.
#include "plugins/math/MathControl.h"
#include "tests/ui/10_3_inch/math/fft_ui_rig.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_line_edit_box.h"
#include "ui/10_3_inch/math/kel_math_adv_edit.h"
#include "ui/10_3_inch/math/kel_math_advance.h"
#include "ui/10_3_inch/math/kel_math_set.h"
#include "widgets/kel_matrix_btns.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"

#include <cstring>
#include <string>

namespace {

using osc::test::MathUi;

class MathEditor : public MathUi {
protected:
    void SetUp() override {
        MathUi::SetUp();
        for (int ch = 4; ch <= 7; ++ch)
            mc->set_math_type(ch, 1, true);
        deliver();
    }
    kel_math_adv_edit* editor(int ch, char* dest) { return new kel_math_adv_edit(gScreen(), static_cast<uint8_t>(ch), dest); }
    static void press(kel_matrix_btns* m, const char* key) { ASSERT_TRUE(m->set_btn_clicked(key)) << key; }
    static void click(kel_btn* b) { b->send_event(LV_EVENT_CLICKED, nullptr); }
    static bool key_disabled(kel_matrix_btns* m, int i) { return m->get_btn(static_cast<uint8_t>(i))->disabled_overlay != nullptr; }
    static std::string prompt_of(const char* key) { return LanguagePromptMessage::instance().get_text(key); }
    static bool editor_open() {
        for (kel_window* w : window_vec())
            if (dynamic_cast<kel_math_adv_edit*>(w) && w->obj && !w->is_pending_destroy())
                return true;
        return false;
    }
    char dest[100] = {};
};

TEST_F(MathEditor, AChannelUsesOnlyTheMathChannelsBeforeIt) {
    struct Case {
        int ch, first_disabled;
    } const cases[] = {{4, 4}, {7, 7}};
    for (const Case& c : cases) {
        kel_math_adv_edit* e = editor(c.ch, dest);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(key_disabled(e->kel_matrix_src, i), i >= c.first_disabled) << c.ch << " key " << i;
        e->close();
    }
}

TEST_F(MathEditor, DigitsJoinDeleteTakesTheLastAndTheCursorStopsAtBothEnds) {
    kel_math_adv_edit* e = editor(5, dest);
    press(e->kel_matrix_num, "1");
    press(e->kel_matrix_num, "2");
    EXPECT_EQ(e->display(), "12");
    click(e->del);
    EXPECT_EQ(e->display(), "1");
    click(e->right);
    EXPECT_EQ(e->get_cursor(), 1) << "right at the end";
    click(e->left);
    click(e->left);
    EXPECT_EQ(e->get_cursor(), 0) << "left at 0";
    click(e->del);
    EXPECT_EQ(e->display(), "1") << "delete at 0";
}

TEST_F(MathEditor, AFunctionGoesInAtTheCursorAndAnOpenBracketFailsOk) {
    set_expression(5, "C1+C2");
    kel_math_adv_edit* e = editor(5, dest);
    ASSERT_EQ(e->token_count(), 3u) << "the stored expression opens split into tokens";
    for (int i = 0; i < 3; ++i)
        click(e->left);
    press(e->kel_matrix_func, "sqrt(");
    EXPECT_EQ(e->display(), "sqrt(C1+C2");
    drain_prompts();
    click(e->ok);
    EXPECT_EQ(last_prompt(), prompt_of("MSG_ERROR_EXP"));
    EXPECT_EQ(dest[0], 0);
    EXPECT_FALSE(e->is_pending_destroy());
}

TEST_F(MathEditor, OkMarksTheOffendingTokenOrHandsACorrectTextToThePage) {
    auto* page = new kel_math_advance(gScreen(), 4);
    page->open_editor();
    auto* e = static_cast<kel_math_adv_edit*>(window_vec().back());
    press(e->kel_matrix_src, "C1");
    press(e->kel_matrix_misc, "+");
    drain_prompts();
    click(e->ok);
    EXPECT_EQ(last_prompt(), prompt_of("MSG_ERROR_EXP"));
    EXPECT_EQ(e->error_start(), 2);
    EXPECT_EQ(e->error_end(), 3);
    EXPECT_EQ(e->get_cursor(), 1) << "before the +";
    click(e->del);  // the C1 before the cursor
    click(e->right);
    press(e->kel_matrix_src, "C2");
    EXPECT_EQ(e->display(), "+C2");
    click(e->clear);
    for (const char* k : {"C1", "*", "C2"})
        press(std::strcmp(k, "*") == 0 ? e->kel_matrix_misc : e->kel_matrix_src, k);
    click(e->ok);
    deliver();
    char stored[101] = {};
    mc->get_expression(4, stored, 100);
    EXPECT_STREQ(stored, "C1*C2");
    EXPECT_STREQ(page->expression->get_text(), "C1*C2");
    EXPECT_TRUE(e->is_pending_destroy() || !e->obj);
    // The same text again still refreshes the box.
    page->expression->set_text("");
    page->open_editor();
    auto* again = static_cast<kel_math_adv_edit*>(window_vec().back());
    click(again->ok);
    deliver();
    EXPECT_STREQ(page->expression->get_text(), "C1*C2");
}

TEST_F(MathEditor, ATokenThatWouldOverflowTheTextIsDropped) {
    kel_math_adv_edit* e = editor(5, dest);
    drain_prompts();
    for (int i = 0; i < 40; ++i)
        press(e->kel_matrix_func, "floor(");
    const std::size_t n = e->token_count();
    EXPECT_LT(n, 40u);
    EXPECT_GT(n, 5u);
    EXPECT_EQ(last_prompt(), prompt_of("MSG_WARNING_SIZE_OVERFLOW"));
    press(e->kel_matrix_num, "1");
    EXPECT_EQ(e->token_count(), n);
}

TEST_F(MathEditor, TheRangeSelectorFollowsTheCellAndWritesIt) {
    auto* page = new kel_math_advance(gScreen(), 4);
    EXPECT_EQ(page->range->get_selected(), 0);
    mc->set_advance_range(4, 1, true);  // as a remote command writes it
    deliver();
    EXPECT_EQ(page->range->get_selected(), 1);
    page->range->set_selected(0);
    page->range->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(mc->get_advance_range(4), 0);
}

} // namespace

TEST_F(MathEditor, APressOutsideWithinTheWaveformAreaClosesIt) {
    editor(5, dest);
    window_press_dispatch(5, 560);
    deliver();
    EXPECT_TRUE(editor_open()) << "below the waveform area";
    window_press_dispatch(5, 300);
    deliver();
    EXPECT_FALSE(editor_open());
}

TEST_F(MathEditor, ThePageTakesItsEditorAlongWhenItGoes) {
    // The editor hands its text to the page that opened it: when the settings window replaces
    // that page (a remote type change, another channel shown), the editor closes with it.
    struct Case {
        const char* what;
        void (*change)(MathControl*);
    } const cases[] = {
        {"type changed", [](MathControl* m) { m->set_math_type(4, 0, true); }},
        {"other channel", [](MathControl* m) { m->set_math_active_ch(5, true); }},
    };
    for (const Case& c : cases) {
        mc->set_math_type(4, 1, true);
        kel_math_set::open_for_channel(gScreen(), 4);
        deliver();
        ASSERT_FALSE(kel_math_set::open_windows().empty());
        auto* page = dynamic_cast<kel_math_advance*>(kel_math_set::open_windows().front()->get_page());
        ASSERT_NE(page, nullptr) << c.what;
        page->open_editor();
        ASSERT_TRUE(editor_open());
        c.change(mc);
        deliver();
        EXPECT_FALSE(editor_open()) << c.what;
        kel_math_set::toggle();
        deliver();
    }
}

