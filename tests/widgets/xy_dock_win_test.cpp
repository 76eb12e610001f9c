// The XY waveform window: title and axis labels of the source pair, the shared scale of both
// axes, handle drags with their fractional steps, and which handles and knobs act by cursor type.
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_xy_dock_win.h"
#include "base/panel_keys.h"
#include "tests/widgets/window_fixture.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

class XyDockTest : public osc::test::WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        if (!get_y_controller())
            create_y_controller();
        if (!get_x_controller())
            create_x_controller();
    }
    void SetUp() override {
        WindowTest::SetUp();
        reset();
        auto& l = get_cursor_dock_links();
        l.cursor_type = [this] { return type; };
        l.cursor_on_off = [this] { return on_off; };
        l.xy_code = [](bool, int line) { return line == 0 ? 2048 : 3048; };
        l.move_xy = [this](int handle, int codes) { moves.emplace_back(handle, codes); };
        x()->set_xy_source_x(1, false);
        x()->set_xy_source_y(3, false);
        win = new kel_xy_dock_win();
        root_dock_cont = new kel_dock_cont(win);
        set_root(606, 339);  // a 600 x 300 drawing area
    }
    void TearDown() override {
        obj_destroy_release();
        WindowTest::TearDown();
        reset();
    }
    void reset() {
        get_cursor_dock_links() = cursor_dock_links{};
        split_window_list().clear();
        focus_win = nullptr;
        root_dock_cont = nullptr;
        for (double& a : kel_xy_dock_win::drag_accumulator)
            a = 0;
        last_cursor_handle = 255;
    }
    void set_root(int16_t w, int16_t h) {
        root_dock_cont->set_def_pos_size(7, 44, w, h);
        root_dock_cont->execute_def_pos_size();
    }
    static void gesture(kel_obj* handle, int type_, int step) {
        GestureEvent g;
        g.type = type_;
        g.value = step;
        handle->send_event(get_event_gesture(), &g);
    }
    static XControl* x() { return get_x_controller(); }
    static bool shown(kel_obj* o) { return !o->has_flag(LV_OBJ_FLAG_HIDDEN); }
    static std::string title(kel_xy_dock_win* w) { return lv_label_get_text(w->get_title_label()->obj); }
    static std::string label(kel_even_label* row, int i) { return lv_label_get_text(row->get_label(i)->obj); }
    // A label's value read back with its SI prefix.
    static double volts(const std::string& text) {
        std::size_t end = 0;
        const double v = std::stod(text, &end);
        const char p = end < text.size() ? text[end] : 0;
        return p == 'm' ? v * 1e-3 : p == 'u' ? v * 1e-6 : p == 'k' ? v * 1e3 : v;
    }

    kel_xy_dock_win* win = nullptr;
    int type = 2, on_off = 1;
    std::vector<std::pair<int, int>> moves;
};

TEST_F(XyDockTest, TitleAndLabelsFollowTheSourcePairAndKeepTheirLanguage) {
    EXPECT_EQ(title(win), "XY(C2-C4)");
    x()->set_xy_source_x(0, true);
    kel_obj::exeListUpdate();
    EXPECT_EQ(title(win), "XY(C1-C4)");
    win->update_language();
    EXPECT_EQ(title(win), "XY(C1-C4)") << "a language change keeps the pair";

    // Label 3 stands at the source's zero; each label one division from the next.
    const double s = get_y_controller()->get_scale_value(3), o = get_y_controller()->get_offset(3);
    for (int i : {0, 3, 6})
        EXPECT_NEAR(volts(label(win->y_labels, i)), (3 - i) * s - o, 1e-3 * (std::abs((3 - i) * s - o) + 1e-3))
            << "label " << i << ": " << label(win->y_labels, i);
    EXPECT_NEAR(volts(label(win->x_labels, 0)), -3 * get_y_controller()->get_scale_value(0) - get_y_controller()->get_offset(0),
                1e-3 * (3 * get_y_controller()->get_scale_value(0)));
}

TEST_F(XyDockTest, BothAxesShareTheScaleOfTheSmallerSide) {
    ASSERT_EQ(win->wave_w, 600);
    ASSERT_EQ(win->wave_h, 300);
    EXPECT_FLOAT_EQ(win->scale(), 0.075f);
    win->update_cursor_pos();
    // X-A at code 2048: the middle of the 600-pixel area, 3 pixels in.
    EXPECT_EQ(win->cursor_xa->get_x() + win->cursor_xa->get_width() / 2, 303);
    // Y-B at code 3048: 1000 codes above the middle.
    EXPECT_EQ(win->cursor_yb->get_y() + win->cursor_yb->get_height() / 2, 150 - 75);
}

TEST_F(XyDockTest, DragsStepByWholeCodesAndKeepTheFraction) {
    gesture(win->cursor_xa, 6, 1);  // 1 / 0.075 = 13.33 codes
    ASSERT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 13}}));
    EXPECT_NEAR(kel_xy_dock_win::drag_accumulator[0], 1 / 0.075 - 13, 1e-5);
    gesture(win->cursor_ya, 7, -2);  // upwards raises the Y line
    EXPECT_EQ(moves.back(), std::make_pair(2, 26));
    gesture(win->cursor_xb, 7, 5);  // vertical on an X handle
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(XyDockTest, ADragBeforeTheFirstLayoutChangesNothing) {
    auto* fresh = new kel_xy_dock_win();  // never laid out: no drawing area
    EXPECT_EQ(fresh->scale(), 0.0f);
    gesture(fresh->cursor_xa, 6, 1);
    gesture(fresh->cursor_yb, 8, 1);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(kel_xy_dock_win::drag_accumulator[0], 0.0);
    fresh->close();
}

TEST_F(XyDockTest, HandlesAndKnobsActOnlyForTheScreenType) {
    struct Case {
        int type, on_off;
        bool shown;
    } cases[] = {{2, 1, true}, {0, 1, false}, {1, 1, false}, {2, 0, false}};
    constexpr uint32_t kKnobAOneStepRight = KAE_KEY_KNOB_A_RIGHT | (1u << 16);
    for (const Case& c : cases) {
        type = c.type;
        on_off = c.on_off;
        moves.clear();
        win->update_cursor_visible();
        for (kel_obj* h : {static_cast<kel_obj*>(win->cursor_xa), static_cast<kel_obj*>(win->cursor_xb),
                           static_cast<kel_obj*>(win->cursor_ya), static_cast<kel_obj*>(win->cursor_yb)})
            EXPECT_EQ(shown(h), c.shown) << "type " << c.type << " on " << c.on_off;
        win->focus_a = 0;
        win->handle_key(kKnobAOneStepRight);
        EXPECT_EQ(moves.empty(), c.type != 2) << "type " << c.type;
    }
    type = 2;
    moves.clear();
    win->focus_a = 0;
    win->handle_key(kKnobAOneStepRight);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 9}})) << "one knob step: 500 / 53 codes";
    EXPECT_EQ(last_cursor_handle, 0);
}

} // namespace
