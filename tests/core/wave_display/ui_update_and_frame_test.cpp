// The UI thread telling a cell's observers, or destroying them, while the acquisition thread
// composes a frame: an observer's update handler or destructor may wait for the window list (it
// opens, closes or looks up a waveform window) and the frame reads cells while it holds that
// list. Neither may end up waiting for the other, whichever comes first.
#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/sys_param.h"
#include "tests/core/wave_display/wave_fixture.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

// A UI object that shows a cell: runs `on_update` when the cell tells it and `on_destroy` when
// the UI cycle destroys it.
struct CellView : kel_obj {
    explicit CellView(lv_obj_t* parent) {
        set_lv_obj(lv_obj_create(parent), false, false);
        add_event(get_event_update(), this, &CellView::updated);
    }
    ~CellView() override {
        if (on_destroy)
            on_destroy();
    }
    void updated(kas_event_t*) {
        if (on_update)
            on_update();
    }
    std::function<void()> on_update, on_destroy;
};

class UiUpdateAndFrameTest : public WaveTest {
protected:
    void SetUp() override {
        WaveTest::SetUp();
        sys_param_reset_for_restart();
        lv_init();
        disp_ = lv_port_disp_init();
        register_custom_events();
        cell_.reset(newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, "ui_frame_source", &value_, 0, 0, 10, nullptr,
                                                true));
        view_ = new CellView(lv_disp_get_scr_act(disp_));
        cell_->bind(view_);
    }
    void TearDown() override {
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        cell_.reset();
        sys_param_reset_for_restart();
        WaveTest::TearDown();
    }

    // The interleaving of a stalled instrument: the acquisition thread composes a frame, holds
    // the window list and draws a window's marks, whose source is the cell; meanwhile the UI
    // thread runs `ui_step` (under "mtx_lvgl", as its cycle does), in which the view asks for the
    // window list (when_view_asks runs there first). Done under the cell mutex, the view would
    // wait for the frame and the frame for the cell mutex; the order check ends the program at
    // the view's take instead. True when both ended with the frame having read the cell.
    bool frame_and_ui_step_both_end(const std::function<void()>& ui_step,
                                    std::function<void()>& when_view_asks) {
        std::future<void> list_held = frame_holds_list_.get_future(), asked = view_asks_.get_future();
        // Kept as long as the view may call it (a view destroyed later calls it no more).
        when_view_asks = [this] {
            if (view_asked_)
                return;
            view_asked_ = true;
            view_asks_.set_value();
            windows_seen_ = wave_window_count();
        };
        add_window({0, 0, 1000, 424}, {0});
        auto& h = wave_display_hooks();
        fakes.install(h.acquisition.controllers_ready, [] { return true; });
        std::uint8_t drawn = 0xFF;
        fakes.install(h.search_marks.draw, [&](const WaveLayerTarget&) {
            frame_holds_list_.set_value();
            asked.wait();
            cell_->get_buffer(&drawn, sizeof drawn);
        });

        std::thread frame([] { wave_window_merge(false); });
        list_held.wait();
        {
            named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "lvgl_timer_handl_task");
            ui_step();
        }
        frame.join();
        return drawn == value_ && windows_seen_ == 1 && lock_order::held_count() == 0;
    }

    // Latches of the interleaving, each set once by one thread and waited for by the other.
    std::promise<void> frame_holds_list_, view_asks_;
    bool view_asked_ = false;
    std::uint8_t value_ = 0;
    std::unique_ptr<DataCellIO<std::uint8_t>> cell_;
    CellView* view_ = nullptr;
    std::size_t windows_seen_ = 0;
    lv_disp_t* disp_ = nullptr;
};

// The cell's view is told of a change by the UI cycle's update drain, and its handler looks up
// a waveform window.
TEST_F(UiUpdateAndFrameTest, AViewToldOfAChangeWhileAFrameHoldsTheWindowListLetsTheFrameReadItsCell) {
    ASSERT_TRUE(cell_->set(3, true));  // the view's update is queued for the UI thread
    EXPECT_TRUE(frame_and_ui_step_both_end([] { kel_obj::exeListUpdate(); }, view_->on_update));
}

// The cell's view is destroyed by the UI cycle's deferred destruction, and its destructor takes
// its waveform window down.
TEST_F(UiUpdateAndFrameTest, AViewDestroyedWhileAFrameHoldsTheWindowListLetsTheFrameReadItsCell) {
    {
        named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "close");
        view_->close();  // the wrapper goes at the end of the UI cycle
    }
    EXPECT_TRUE(frame_and_ui_step_both_end([] { obj_destroy_release(); }, view_->on_destroy));
}

} // namespace
