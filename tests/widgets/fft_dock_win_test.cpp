// The FFT waveform window: the waterfall slice line and its limits, the manual mark on knob A,
// what horizontal gestures do in each display mode, the vertical drag, and the cursor handles
// that never show.
#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "plugins/math/MathFFT.h"
#include "data/language/PromptManager.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "board/api/input_records.h"
#include "widgets/kel_dock_cont.h"
#include "ui/10_3_inch/dock/kel_fft_dock_win.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_manualmark_line.h"
#include "ui/10_3_inch/dock/kel_waterfall_line.h"
#include "tests/widgets/fft_window_fixture.h"

#include <string>

namespace {

constexpr int kFft1 = 12;

class FftDockTest : public osc::test::FftWindowTest {
protected:
    void SetUp() override {
        FftWindowTest::SetUp();
        reset();
        f = get_fft_controller();
        ASSERT_NE(f, nullptr);
        y()->get_model(0)->set_active(true, false);
        y()->get_model(kFft1)->set_active(true, false);
        f->set_fft_src(kFft1, 0, false);
        f->set_fft_points(kFft1, 0, false);
        f->set_fft_displaymode(kFft1, 0, false);
        f->set_fft_mark_trace_type(kFft1, 0, false);
        get_acquire_controller()->set_acq_status(ACQ_STATUS_TRIGED, false);
        win = new kel_fft_dock_win(kFft1);
        win->add_source(kFft1);
        root_dock_cont = new kel_dock_cont(win);
        set_root(606, 439);  // a 600 x 400 drawing area
        drain_prompts();
    }
    void TearDown() override {
        obj_destroy_release();
        FftWindowTest::TearDown();
        reset();
        y()->get_model(kFft1)->set_active(false, false);
    }
    static YControl* y() { return get_y_controller(); }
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
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    // The text of the newest prompt ("" without one).
    static std::string newest_prompt() {
        PromptItem item;
        std::string text;
        if (PromptManager::instance().pop_all(&item, false))
            text = item.text;
        if (PromptManager::instance().pop_all(&item, true))
            text = item.text;
        return text;
    }
    static std::string prompt_text(int id) {
        drain_prompts();
        show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5);
        return newest_prompt();
    }
    // Stopped waterfall with `stored` slices recorded and slice `shown` displayed.
    void stopped_waterfall(int stored, int shown) {
        f->set_fft_displaymode(kFft1, 1, false);
        MathFFT* e = f->engine(kFft1);
        get_acquire_controller()->set_acq_status(ACQ_STATUS_TRIGED, false);  // a clear needs a running acquisition
        e->ClearFFTResult();
        for (int i = 0; i <= stored; ++i)
            e->advance_waterfall_line();
        get_acquire_controller()->set_acq_status(ACQ_STATUS_STOP, false);
        f->set_fft_slicesel(kFft1, shown, false);
    }
    bool hidden(kel_obj* o) const { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }

    FFTControl* f = nullptr;
    kel_fft_dock_win* win = nullptr;
};

TEST_F(FftDockTest, WaterfallLineHiddenWhileRunningShownAtTheSliceAfterAStop) {
    ASSERT_NE(win->waterfall_line, nullptr);
    f->set_fft_displaymode(kFft1, 1, false);
    win->update_waterfall_line();
    EXPECT_TRUE(hidden(win->waterfall_line)) << "running";

    stopped_waterfall(50, 7);
    win->update_waterfall_line();
    EXPECT_FALSE(hidden(win->waterfall_line));
    const int expected = win->wave_h / 2 - 7 - 1;
    EXPECT_EQ(win->wave_win->get_waterfall_pos(), expected);
    EXPECT_EQ(win->waterfall_line->get_y(), expected);
    EXPECT_EQ(win->waterfall_line->get_x(), 5);
    EXPECT_EQ(f->get_fft_depth(kFft1), 50) << "the limit is the stored count";

    f->set_fft_displaymode(kFft1, 0, false);
    win->update_waterfall_line();
    EXPECT_TRUE(hidden(win->waterfall_line)) << "spectrum mode";
}

TEST_F(FftDockTest, WaterfallDragKeepsTheSliceBetweenOneAndTheStoredCount) {
    struct Case {
        const char* name;
        int stored, shown, step, slice;
    };
    const Case cases[] = {
        {"drag down past slice 1", 30, 5, 20, 1},
        {"drag up past the stored count", 30, 5, -100, 30},
        {"drag up by two", 30, 5, -2, 7},
        {"nothing stored yet", -1, 5, -3, 1},
    };
    for (const Case& c : cases) {
        stopped_waterfall(c.stored, c.shown);
        win->waterfall_gesture(gesture(c.step < 0 ? 7 : 8, c.step));
        EXPECT_EQ(f->get_fft_slice(kFft1), c.slice) << c.name;
        EXPECT_EQ(f->get_fft_slicesel(kFft1), c.slice) << c.name;
        EXPECT_EQ(win->wave_win->get_waterfall_pos(), win->wave_h / 2 - 1 - c.slice) << c.name;
    }
}

TEST_F(FftDockTest, HorizontalDragPromptsInWaterfallModeAndPansInSpectrumMode) {
    const std::string stopped = prompt_text(43), disabled = prompt_text(42);
    ASSERT_NE(stopped, disabled);

    stopped_waterfall(10, 3);
    const double start = f->get_fft_startfreq(kFft1);
    win->handle_gesture(gesture(5, 20));
    EXPECT_EQ(newest_prompt(), stopped);
    get_acquire_controller()->set_acq_status(ACQ_STATUS_TRIGED, false);
    win->handle_gesture(gesture(16, 60));
    EXPECT_EQ(newest_prompt(), disabled);
    EXPECT_EQ(f->get_fft_startfreq(kFft1), start) << "no frequency step in waterfall mode";

    f->set_fft_displaymode(kFft1, 0, false);
    f->set_fft_freqmode(kFft1, 1, false);
    f->set_fft_startfreq(kFft1, false, 1e6);
    f->set_fft_endfreq(kFft1, false, 2e6);
    const double before = f->get_fft_startfreq(kFft1);
    win->handle_gesture(gesture(6, -30));
    EXPECT_EQ(newest_prompt(), "");
    EXPECT_NE(f->get_fft_startfreq(kFft1), before) << "a drag pans in spectrum mode";
}

TEST_F(FftDockTest, KnobAMovesTheManualMarkOnePixelPerEventWithinTheWidth) {
    ASSERT_NE(win->mark_line, nullptr);
    EXPECT_EQ(win->mark_channel, kFft1);
    const uint32_t right_five_steps = (5u << 16) | 128, left = 127;

    f->set_manual_mark_pos(kFft1, 10);
    win->handle_key(right_five_steps);
    EXPECT_EQ(f->get_manual_mark_pos(kFft1), 10) << "only with the manual mark type";

    f->set_fft_mark_trace_type(kFft1, 2, false);
    win->handle_key(right_five_steps);
    EXPECT_EQ(f->get_manual_mark_pos(kFft1), 11);
    EXPECT_EQ(win->wave_win->get_manualmark_pos(), 11);
    EXPECT_EQ(win->mark_line->get_x(), 11 + 3);

    f->set_manual_mark_pos(kFft1, 0);
    win->handle_key(left);
    EXPECT_EQ(f->get_manual_mark_pos(kFft1), 0);
    f->set_manual_mark_pos(kFft1, win->wave_w - 1);
    win->handle_key(right_five_steps);
    EXPECT_EQ(f->get_manual_mark_pos(kFft1), win->wave_w - 1);
    win->handle_key(130);
    EXPECT_EQ(f->get_manual_mark_pos(kFft1), win->wave_w - 1);
}

TEST_F(FftDockTest, VerticalDragOfTheBackgroundHeightMovesAbout4000Units) {
    YModel* m = y()->get_model(kFft1);
    m->set_position(-1000, false);
    const int h = win->get_background()->get_height() - 3;
    win->handle_gesture(gesture(8, -h / 2));  // half the height up
    EXPECT_NEAR(m->get_position(), 1000, 2);

    set_root(606, 39);  // a background of 3 pixels or less has no height to divide by
    ASSERT_LE(win->get_background()->get_height(), 3);
    const int before = m->get_position();
    win->handle_gesture(gesture(7, 1));
    EXPECT_EQ(m->get_position(), before);
}

TEST_F(FftDockTest, CursorHandlesNeverShow) {
    auto& l = get_cursor_dock_links();
    l.cursor_on_off = [] { return 1; };
    l.cursor_type = [] { return 2; };
    win->update_cursor_handle();
    win->update_cursor_visible();
    for (kel_cursor_line* h : {win->cursor_xa, win->cursor_xb, win->cursor_ya, win->cursor_yb})
        EXPECT_TRUE(hidden(h));
    EXPECT_EQ(std::string(lv_label_get_text(win->get_title_label()->obj)), "FFT1");
}

} // namespace
