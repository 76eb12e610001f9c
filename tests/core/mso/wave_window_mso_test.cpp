// The composition as the acquisition thread's frame step.
#include "core/wave_display/FrameRing.h"
#include "board/sim/power_board/SimPowerBoard.h"
#include "core/utils/power_control.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"
#include "tests/core/wave_display/wave_fixture.h"
#include "core/mso/wave_window_mso.h"

#include <chrono>
#include <thread>

TEST_F(WaveTest, AcquisitionIterationComposesThroughTheWindows) {
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    connect_wave_window_to_acquire_core();
    ASSERT_TRUE(wave_display_hooks().acquisition.run_unlocked);
    // No vertical or acquisition controller in this program: the window draws as if they were made.
    fakes.install(wave_display_hooks().acquisition.controllers_ready, [] { return true; });
    add_window({0, 0, 1000, 424}, {4});

    const int filled = ring->filled_count();
    wave_window_disp(false, true);
    EXPECT_EQ(ring->filled_count(), filled + 1);
    ring->consume();
    EXPECT_EQ(ring->read_buffer()[0], 0x7F7F7Fu) << "the window's graticule reached the frame";
}

TEST_F(WaveTest, PowerOnIsAnsweredAfterTheFirstComposedFrameNotBefore) {
    osc::test::TempRoot root;
    ASSERT_TRUE(osc::test::install_stand_ins(root));
    osc::sim::SimPowerBoard::Config quiet;
    quiet.power_on_at_start = false;
    osc::sim::SimPowerBoard board(quiet);
    ASSERT_TRUE(board.start());
    PowerControl& pc = PowerControl::instance();
    pc.shutdown();  // a fresh link: frames composed by earlier cases do not count
    PowerControl::init();
    const std::uint64_t read_before = pc.bytes_read();
    ASSERT_TRUE(board.send_power_on());
    for (int i = 0; i < 5000 && pc.bytes_read() == read_before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(pc.bytes_read(), read_before) << "the link did not read the board's power-on";
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    connect_wave_window_to_acquire_core();
    add_window({0, 0, 1000, 424}, {4});

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(board.received_bytes(), 0u) << "no answer before a frame is composed";

    wave_window_disp(false, true);
    ASSERT_TRUE(board.wait_lines(3, 5000));
    for (const auto& l : board.received())
        EXPECT_EQ(l.text, "power on\n");
    ring->consume();
    pc.shutdown();
    board.stop();
}
