// The waveform dock window base: drawing area and conversions, handle drags, cursor knobs
// and which handles show.
#include "core/wave_display/wave_window/WaveWindow.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "tests/widgets/window_fixture.h"

#include <vector>

namespace {

class PlainWave : public kel_wave_dock_win {
public:
    PlainWave() = default;
};

class WaveDockTest : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        reset();
        auto& l = get_cursor_dock_links();
        l.cursor_type = [this] { return type; };
        l.cursor_on_off = [this] { return on_off; };
        l.timebase_mode = [this] { return tb_mode; };
        get_meas_dock_links().meas_area_on = [this] { return meas_area; };
        l.move_xa = [this](int pts, int) { xa_moves.push_back(pts); };
        l.move_xb = [this](int pts, int) { xb_moves.push_back(pts); };
        win = new PlainWave();
        root_dock_cont = new kel_dock_cont(win);
        set_root(1006, 463);
    }
    void TearDown() override {
        obj_destroy_release();
        WindowTest::TearDown();
        reset();
    }
    void reset() {
        get_cursor_dock_links() = cursor_dock_links{};
        get_meas_dock_links() = meas_dock_links{};
        split_window_list().clear();
        focus_win = nullptr;
        root_dock_cont = nullptr;
        y_drag_accumulator[0] = y_drag_accumulator[1] = 0;
        for (auto& c : dock_window_counter)
            c = 0;
    }
    void set_root(int16_t w, int16_t h) {
        root_dock_cont->set_def_pos_size(7, 44, w, h);
        root_dock_cont->execute_def_pos_size();
    }
    void gesture(kel_obj* handle, int type_, int step) {
        GestureEvent g;
        g.type = type_;
        g.value = step;
        handle->send_event(get_event_gesture(), &g);
    }
    static bool shown(kel_obj* o) { return !o->has_flag(LV_OBJ_FLAG_HIDDEN); }

    PlainWave* win = nullptr;
    int type = 0, on_off = 0, tb_mode = 0;
    bool meas_area = false;
    std::vector<int> xa_moves, xb_moves;
};

TEST_F(WaveDockTest, FullAreaWindowMapsTheWholePicture) {
    EXPECT_EQ(win->wave_w, 1000);
    EXPECT_EQ(win->wave_h, 424);
    const WaveRect r = win->wave_win->rect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 1000);
    EXPECT_EQ(r.height, 424);
    EXPECT_EQ(win->screen_to_wave_x(503), 500);
    EXPECT_EQ(win->screen_to_wave_y(212), 2048);
    EXPECT_EQ(win->wave_to_screen_y(48, false), 424);
    EXPECT_EQ(win->wave_to_screen_y(2048, false), 212);
    EXPECT_EQ(win->wave_to_screen_x(500), 503);
}

TEST_F(WaveDockTest, HalfHeightYDragAccumulatesFractionalCodes) {
    set_root(1006, 231);
    ASSERT_EQ(win->wave_h, 192);
    const int y0 = win->wave_win->get_cursor_y0();
    gesture(win->cursor_ya, 8, 1); // 4000/192 = 20.83 codes
    EXPECT_EQ(win->wave_win->get_cursor_y0(), y0 - 20);
    gesture(win->cursor_ya, 8, 1); // 0.83 + 20.83 = 21.67
    EXPECT_EQ(win->wave_win->get_cursor_y0(), y0 - 41);
    EXPECT_NEAR(y_drag_accumulator[0], 2 * 4000.0 / 192 - 41, 1e-9);
    EXPECT_EQ(win->focus_a, 2) << "dragging Y-A hands knob A to it";
}

TEST_F(WaveDockTest, DragAcrossAHandleDoesNothing) {
    const int y0 = win->wave_win->get_cursor_y0();
    gesture(win->cursor_ya, 5, 10); // horizontal on a Y handle
    gesture(win->cursor_xa, 7, 10); // vertical on an X handle
    EXPECT_EQ(win->wave_win->get_cursor_y0(), y0);
    EXPECT_TRUE(xa_moves.empty());
    gesture(win->cursor_xa, 6, 10);
    EXPECT_EQ(xa_moves, std::vector<int>{10});
}

TEST_F(WaveDockTest, KnobAPushAlternatesOnlyWithBothCursorTypes) {
    struct Case {
        int type;
        std::vector<int> focus_after_pushes;
    } cases[] = {{2, {2, 0, 2, 0}}, {0, {0, 0, 0}}, {1, {2, 2}}};
    for (const auto& c : cases) {
        type = c.type;
        win->update_cursor_handle();
        for (size_t i = 0; i < c.focus_after_pushes.size(); i++) {
            win->handle_key(129);
            EXPECT_EQ(win->focus_a, c.focus_after_pushes[i]) << "type " << c.type << " push " << i;
        }
    }
    type = 2;
    win->update_cursor_handle();
    win->handle_key(150);
    EXPECT_EQ(win->focus_b, 3);
    EXPECT_EQ(last_cursor_handle, 3);
    EXPECT_TRUE(win->cursor_yb->is_select());
    EXPECT_FALSE(win->cursor_xb->is_select());
}

TEST_F(WaveDockTest, OnlyBits16To23CountAsSteps) {
    win->handle_key((0x7Fu << 24) | (3u << 16) | 128);
    win->handle_key((0x01u << 24) | (2u << 16) | 127);
    EXPECT_EQ(xa_moves, (std::vector<int>{3, -2}));
    // Knob A on Y-A: 3 pixels are 3 * 500 / 53 = 28 codes, upwards for a right turn.
    type = 1;
    win->update_cursor_handle();
    const int y0 = win->wave_win->get_cursor_y0();
    win->handle_key((0x55u << 24) | (3u << 16) | 128);
    EXPECT_EQ(win->wave_win->get_cursor_y0(), y0 + 28);
}

TEST_F(WaveDockTest, BeforeTheFirstLayoutNothingDividesByZero) {
    auto* loose = new PlainWave(); // not docked: no drawing area yet
    ASSERT_EQ(loose->wave_w, 0);
    EXPECT_EQ(loose->screen_to_wave_x(50), 500);
    EXPECT_EQ(loose->screen_to_wave_y(50), 2048);
    loose->move_cursor_xa(5);
    loose->move_cursor_xb(5);
    EXPECT_TRUE(xa_moves.empty());
    EXPECT_TRUE(xb_moves.empty());
    loose->close();
}

TEST_F(WaveDockTest, HandlesShownByCursorTypeRangeAndMode) {
    struct Case {
        int on_off, type, tb_mode;
        bool meas_area;
        bool xa, xb, ya, yb;
    } cases[] = {
        {0, 0, 0, false, false, false, false, false},
        {1, 0, 0, false, true, true, false, false},
        {1, 1, 0, false, false, false, true, true},
        {1, 1, 0, true, true, true, true, true},
        {1, 2, 0, false, true, true, true, true},
        {1, 2, 1, false, false, false, false, false},
        {1, 2, 1, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        on_off = c.on_off;
        type = c.type;
        tb_mode = c.tb_mode;
        meas_area = c.meas_area;
        win->update_cursor_visible();
        const bool got[4] = {shown(win->cursor_xa), shown(win->cursor_xb), shown(win->cursor_ya), shown(win->cursor_yb)};
        const bool want[4] = {c.xa, c.xb, c.ya, c.yb};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(got[i], want[i]) << "on " << c.on_off << " type " << c.type << " mode " << c.tb_mode
                                       << " area " << c.meas_area << " handle " << i;
    }
}

TEST_F(WaveDockTest, WaveWindowsCountSeparatelyAndKeepEachSourceOnce) {
    EXPECT_EQ(win->window_no, 0);
    EXPECT_EQ(dock_window_counter[0], 0) << "the waveform windows' own counter";
    EXPECT_EQ(dock_window_counter[2], 1);
    win->add_source(2);
    win->add_source(2);
    EXPECT_EQ(win->source_id, 2);
    EXPECT_EQ(win->sources.size(), 2u);
    EXPECT_EQ(win->wave_win->sources().size(), 1u);
}

} // namespace

namespace {

class EvenLabelTest : public osc::test::WindowTest {};

TEST_F(EvenLabelTest, OverlappingLabelsAreThinnedThenTheTwoAroundTheMiddleShow) {
    auto* row = new kel_even_label(gScreen());
    row->set_width(200); // three survivors still overlap, two do not
    row->set_height(20);
    row->create_labels(11);
    for (int i = 0; i < 11; i++)
        row->set_text(i, "0.000 ms");
    row->layout(1);
    std::vector<int> shown;
    for (int i = 0; i < 11; i++)
        if (!row->get_label(i)->has_flag(LV_OBJ_FLAG_HIDDEN))
            shown.push_back(i);
    EXPECT_EQ(shown, (std::vector<int>{3, 7}));
    ASSERT_EQ(row->visible.size(), 2u);
    EXPECT_EQ(row->visible[0], row->get_label(0));
    EXPECT_EQ(row->visible[1], row->get_label(8));
    EXPECT_EQ(row->get_label(11), nullptr);
    row->close();
}

} // namespace
