// The FFT window's layout against a remote FFT command, under the thread checker. The layout
// runs on the UI thread under "mtx_lvgl"; a remote command works the spectrum under
// "mtxMainThread", as the acquisition's render does. The layout re-applies the record's rate and
// the frequency window, which drops the spectrum: if it did so itself, the remote command's
// clear right after it would be reported as a race, since the two threads share no lock.
#include "core/acquire/AcquireControl.h"
#include "core/hardware/DeferredActions.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "plugins/math/FFTControl.h"
#include "plugins/math/MathFFT.h"
#include "ui/10_3_inch/dock/kel_fft_dock_win.h"
#include "widgets/kel_dock_cont.h"
#include "tests/widgets/fft_window_fixture.h"

#include <atomic>
#include <thread>

namespace {

constexpr int kFft1 = 12;

class FftDockLayoutTsan : public osc::test::FftWindowTest {
protected:
    void SetUp() override {
        FftWindowTest::SetUp();
        f = get_fft_controller();
        ASSERT_NE(f, nullptr);
        get_y_controller()->get_model(0)->set_active(true, false);
        get_y_controller()->get_model(kFft1)->set_active(true, false);
        f->set_fft_src(kFft1, 0, false);
        AcquireControl* a = get_acquire_controller();
        a->set_acq_status(ACQ_STATUS_TRIGED, false);  // the spectrum is cleared only while running
        a->get_source_info(0)->SampleTime = 800;        // a 1.25 GSa/s record
        a->publish_source_info(0);
        f->engine(kFft1)->set_sample_rate(5e8);
        win = new kel_fft_dock_win(kFft1);
        win->add_source(kFft1);
        root_dock_cont = new kel_dock_cont(win);
        root_dock_cont->set_def_pos_size(7, 44, 606, 439);
        {
            named_lock<timed_recursive_mutex> main(mtxMainThread, "mtxMainThread", "acquisition");
            deferred_actions().run_pending();
        }
        f->engine(kFft1)->set_sample_rate(5e8);
    }
    void TearDown() override {
        {
            named_lock<timed_recursive_mutex> main(mtxMainThread, "mtxMainThread", "acquisition");
            deferred_actions().run_pending();
        }
        obj_destroy_release();
        FftWindowTest::TearDown();
        root_dock_cont = nullptr;
        get_y_controller()->get_model(kFft1)->set_active(false, false);
    }

    FFTControl* f = nullptr;
    kel_fft_dock_win* win = nullptr;
};

TEST_F(FftDockLayoutTsan, ALayoutLeavesTheSpectrumToTheAcquisitionThread) {
    // The remote thread waits for the layout on a relaxed flag, which orders nothing for the
    // checker: only a lock both sides take would.
    std::atomic<bool> laid_out{false};
    std::thread remote([&] {
        while (!laid_out.load(std::memory_order_relaxed))
            std::this_thread::yield();
        named_lock<timed_recursive_mutex> main(mtxMainThread, "mtxMainThread", "remote");
        f->detection_reset(kFft1);
    });
    {
        named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "layout");
        root_dock_cont->execute_def_pos_size();
        win->on_layout();
    }
    laid_out.store(true, std::memory_order_relaxed);
    remote.join();

    EXPECT_DOUBLE_EQ(f->engine(kFft1)->get_sample_rate(), 5e8) << "the layout left the engine alone";
    EXPECT_TRUE(deferred_actions().has_pending()) << "handed to the acquisition thread";
    {
        named_lock<timed_recursive_mutex> main(mtxMainThread, "mtxMainThread", "acquisition");
        deferred_actions().run_pending();
    }
    EXPECT_DOUBLE_EQ(f->engine(kFft1)->get_sample_rate(), 1.25e9) << "the record's rate re-applied";
}

} // namespace
