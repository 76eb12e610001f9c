// The math waveform window: the title stating the math definition at each width, vertical drag
// and pinch on the math channel, horizontal gestures left to the main window.
#include "plugins/math/MathControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "board/api/input_records.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_math_dock_win.h"
#include "data/sys_param/sys_param.h"
#include "tests/widgets/window_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kMath2 = 5;

// "600mW" -> 0.6: the number and its engineering multiplier (the unit after it is left out).
double value_of(const std::string& label) {
    std::size_t used = 0;
    const double v = std::stod(label, &used);
    static const std::pair<const char*, double> multipliers[] = {
        {"p", 1e-12}, {"n", 1e-9}, {"\xC2\xB5", 1e-6}, {"u", 1e-6}, {"m", 1e-3}, {"k", 1e3}, {"M", 1e6}};
    for (const auto& [prefix, factor] : multipliers)
        if (label.compare(used, std::strlen(prefix), prefix) == 0)
            return v * factor;
    return v;
}

class MathDockTest : public osc::test::WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        if (!get_y_controller())
            create_y_controller();
        math_controller_init();
    }
    void SetUp() override {
        WindowTest::SetUp();
        reset();
        MathControl* m = get_math_controller();
        ASSERT_NE(m, nullptr);
        m->set_math_type(kMath2, 0, false);
        m->set_src1(kMath2, 0, false);
        m->set_src2(kMath2, 1, false);
        m->set_base_opt(kMath2, 0, false);
        win = new kel_math_dock_win(kMath2);
        root_dock_cont = new kel_dock_cont(win);
        set_root(1006, 463);
    }
    void TearDown() override {
        obj_destroy_release();
        WindowTest::TearDown();
        reset();
    }
    static void reset() {
        get_cursor_dock_links() = cursor_dock_links{};
        split_window_list().clear();
        focus_win = nullptr;
        root_dock_cont = nullptr;
    }
    static void set_root(int16_t w, int16_t h) {
        root_dock_cont->set_def_pos_size(7, 44, w, h);
        root_dock_cont->execute_def_pos_size();
    }
    static GestureEvent gesture(int type, int value) {
        GestureEvent g;
        g.type = type;
        g.value = value;
        return g;
    }
    kel_math_dock_win* win = nullptr;
};

TEST_F(MathDockTest, TitleStatesTheDefinitionAsWidthAllows) {
    EXPECT_EQ(win->title_text(310, 300), "M2(C1+C2)");
    EXPECT_EQ(win->title_text(299, 300), "M2");
    set_root(310, 463);
    win->update_title();
    EXPECT_EQ(std::string(lv_label_get_text(win->get_title_label()->obj)), "M2(C1+C2)");

    MathControl* m = get_math_controller();
    const std::string expr = "CH1*CH2+CH3*CH4-CH1*CH1+CH2*CH2-CH3/CH4*";  // 40 characters
    ASSERT_EQ(expr.size(), 40u);
    m->set_expression(kMath2, expr.c_str(), static_cast<std::uint32_t>(expr.size()), false);
    m->set_math_type(kMath2, 1, false);
    char stored[129] = {};
    m->get_expression(kMath2, stored, sizeof stored);
    if (std::strlen(stored) == expr.size())  // the controller kept the text as given
        EXPECT_EQ(win->title_text(400, 360), "M2(" + expr.substr(0, 20) + "...)");
    m->set_math_type(kMath2, 2, false);
    EXPECT_EQ(win->title_text(400, 360), "M2(Filter)");
    m->set_math_type(kMath2, 0, false);
}

// Changed later (the settings window, a loaded setup), the expression retitles the window and
// the expression's unit ends every level label.
TEST_F(MathDockTest, TitleAndLevelLabelsFollowTheExpressionAndItsUnit) {
    MathControl* m = get_math_controller();
    set_root(600, 463);
    m->set_expression(kMath2, "CH1*CH2", 8, false);
    m->set_expression_unit(kMath2, "W", 2, false);
    m->set_math_type(kMath2, 1, true);
    kel_obj::exeListUpdate();
    const auto title = [&] { return std::string(lv_label_get_text(win->get_title_label()->obj)); };
    const auto level = [&](int i) { return std::string(lv_label_get_text(win->y_labels->get_label(i)->obj)); };
    EXPECT_EQ(title(), "M2(CH1*CH2)");
    for (int i : {0, 3, 6})
        EXPECT_EQ(level(i).back(), 'W') << "label " << i << ": " << level(i);
    // Three divisions above the offset and three below, in the unit itself (not read as nano).
    YControl* y = get_y_controller();
    const double s = y->get_scale_value(kMath2), o = y->get_offset(kMath2);
    EXPECT_NEAR(value_of(level(0)), 3 * s - o, 1e-3 * (3 * s + std::abs(o))) << level(0);
    EXPECT_NEAR(value_of(level(6)), -3 * s - o, 1e-3 * (3 * s + std::abs(o))) << level(6);

    m->set_expression(kMath2, "CH3-CH4", 8, true);
    m->set_expression_unit(kMath2, "A", 2, true);
    kel_obj::exeListUpdate();
    EXPECT_EQ(title(), "M2(CH3-CH4)");
    for (int i : {0, 3, 6})
        EXPECT_EQ(level(i).back(), 'A') << "label " << i << ": " << level(i);
    m->set_math_type(kMath2, 0, false);
}

TEST_F(MathDockTest, VerticalGesturesMoveAndScaleTheChannelHorizontalOnesNothing) {
    YControl* y = get_y_controller();
    YModel* model = y->get_model(kMath2);
    if (!model)
        GTEST_SKIP() << "no math channel model in this build";
    const auto scale = model->get_scale();
    const auto pos = model->get_position();
    win->handle_gesture(gesture(5, 40));   // horizontal drag
    win->handle_gesture(gesture(14, 60));  // horizontal pinch
    EXPECT_EQ(model->get_scale(), scale);
    EXPECT_EQ(model->get_position(), pos);
    win->handle_gesture(gesture(13, 300));  // fingers apart: one step, whatever the distance
    EXPECT_EQ(model->get_scale(), scale - 1);
    win->handle_gesture(gesture(15, 10));
    EXPECT_EQ(model->get_scale(), scale);
}

} // namespace
