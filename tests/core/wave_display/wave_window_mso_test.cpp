// The composition as the acquisition thread's frame step.
#include "FrameRing.h"
#include "MsoLoopHooks.h"
#include "wave_fixture.h"
#include "wave_window_mso.h"

TEST_F(WaveTest, AcquisitionIterationComposesThroughTheWindows) {
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    install_wave_window_hooks();
    ASSERT_TRUE(mso_loop_hooks().wave_window_disp);
    ASSERT_TRUE(wave_display_hooks().run_unlocked);
    add_window({0, 0, 1000, 424}, {4});

    const int filled = ring->filled_count();
    mso_loop_hooks().wave_window_disp(false, true);
    EXPECT_EQ(ring->filled_count(), filled + 1);
    ring->consume();
    EXPECT_EQ(ring->read_buffer()[0], 0x7F7F7Fu) << "the window's graticule reached the frame";
    mso_loop_hooks() = MsoLoopHooks{};
}
