// The acquisition thread's iteration end to end on the simulated board, with a stepped clock:
// the simulated engine captures CH1's 1 kHz sine, the main iteration takes the interrupt,
// reads and transforms the record, the display engine draws it, and the frame composition
// puts the image (or, in scan display, the trace) into a frame of the frame ring. The parts
// are joined by the same functions the program's start-up calls.
#include "board/frontend/AAD12Q0250_Ctrl.h"
#include "core/mso/AcqCoreWiring.h"
#include "core/acquire/AcquireSystem.h"
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
#include "core/wave_display/FrameRing.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/mso/MsoLoopHooks.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimAcquisitionBoard.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimDisplayEngine.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/sim/fpga/SimScanFifo.h"
#include "board/frontend/TALVENOXA_ChannelSet.h"
#include "core/trigger/TriggerControl.h"
#include "board/channel/VGA_LMH6518_SPI.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "tests/board/frontend/adc_rig.h"
#include "core/calibrate/cChannelCaliData.h"
#include "core/calibrate/cFactoryCaliData.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "core/mso/mso_acquire_hooks.h"
#include "core/mso/mso_thread.h"
#include "board/channel/talvenoxa_io.h"
#include "core/wave_display/wave_window/wave_draw.h"
#include "usr_lib/wave_palette.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "core/mso/wave_window_mso.h"
#include "tests/support/sim_frame_board.h"
#include "core/horizontal/x_scale_table.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <memory>

namespace {

using namespace osc::sim;

// One board per program; the core objects live for the process, as in the program.
using Board = osc::test::SimFrameBoard;

Board& board() { return osc::test::sim_frame_board(); }

SignalSpec sine(double hz, double vpp) {
    SignalSpec s;
    s.kind = SignalKind::sine;
    s.frequency_hz = hz;
    s.amplitude_v = vpp;
    return s;
}

bool is_ch1_hue(std::uint32_t c) {
    // CH1's palette block is yellow at every level: red and green, no blue.
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return b == 0 && r >= 0x30 && g >= 0x30 && std::abs(r - g) <= 0x20;
}

class MsoE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.core.fe_on && b.core.set_on && b.core.core_on);
        ASSERT_NE(b.core.manager, nullptr);
        ASSERT_NE(b.ring, nullptr);
        ctl = get_acquire_controller();
        x = get_x_controller();
        y = get_y_controller();
        tc = get_trigger_controller();
        ASSERT_TRUE(ctl && x && y && tc);
        SimBoardSignals s;
        s.set_channel(0, sine(1000, 2.0));
        for (int ch = 1; ch < 4; ++ch)
            s.set_channel(ch, SignalSpec{});
        b.core.acq.set_signals(s);
        // CH1 alone at 500 mV/div, position 0, DC; rising edge on CH1 at 0 V, AUTO; each
        // case sets its timebase.
        ASSERT_TRUE(osc::test::show_ch1_alone(XSCALE_500US));
        reset_main_iteration_state();
        while (b.ring->filled_count() > 0)
            b.ring->consume();
    }

    // Main iterations, the clock stepped between them, until a frame is handed over.
    const std::uint32_t* run_until_frame(int max_iterations, int step_ms, bool capture) {
        for (int i = 0; i < max_iterations; ++i) {
            clock->advance_ms(step_ms);
            b.core.fpga.step();
            if (capture && b.core.acq.can_capture())
                b.core.acq.complete_acquisition();
            main_function();
            if (b.ring->filled_count() > 0) {
                b.ring->consume();
                return b.ring->read_buffer();
            }
        }
        return nullptr;
    }

    Board& b = board();
    // Far past every interrupt an earlier case consumed: the link compares stamps.
    osc::ScopedFakeClock clock;
    AcquireControl* ctl = nullptr;
    XControl* x = nullptr;
    YControl* y = nullptr;
    TriggerControl* tc = nullptr;
};

TEST_F(MsoE2E, TriggeredSineIsReadComposedAndHandedToTheDisplay) {
    static int n = 0;
    clock->advance_ms(600000 * ++n);
    x->set_scale_index(0, XSCALE_500US, false, true);
    ctl->run(6);

    // The first iterations run the pending commands; then a capture completes, its
    // interrupt wakes the iteration, which reads, transforms and composes a frame.
    const std::uint32_t* frame = run_until_frame(20, 30, true);
    ASSERT_NE(frame, nullptr) << "no frame handed over";
    ASSERT_GT(b.core.acq.completions(), 0u);
    ASSERT_TRUE(ctl->is_data_valid(0));
    const float* d = ctl->get_main_disp_buffer(0);

    // The image of the trace: CH1's colour in (nearly) every column, at the rows of the
    // transformed trace. The image step moves the display engine's image down by
    // image_row_offset rows; an engine row holds 20 codes (about two screen rows) and the
    // scaling to 424 rows blends neighbouring rows (four rows of tolerance); the engine's columns may sit one column
    // off the program's (it is a functional model of the drawing, not an exact one).
    const int shift = image_row_offset(424);
    int columns_with_trace = 0, off_rows = 0, top = 424, bottom = -1;
    for (int col = 0; col < 1000; ++col) {
        double y_hi = 1e9, y_lo = -1e9;
        for (int c = std::max(0, col - 1); c <= std::min(999, col + 1); ++c) {
            if (d[c] == FLT_MAX)
                continue;
            y_hi = std::min(y_hi, wave_y_from_code(d[1000 + c], 424) + shift);
            y_lo = std::max(y_lo, wave_y_from_code(d[c], 424) + shift);
        }
        bool seen = false;
        for (int row = 0; row < 424; ++row) {
            if (!is_ch1_hue(frame[row * 1000 + col]))
                continue;
            seen = true;
            const bool off = row < y_hi - 4 || row > y_lo + 4;
            if (off && off_rows < 5)
                ADD_FAILURE() << "column " << col << " row " << row << " outside " << y_hi << ".." << y_lo;
            off_rows += off;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
        columns_with_trace += seen;
    }
    EXPECT_GE(columns_with_trace, 990);
    EXPECT_EQ(off_rows, 0);
    // +1 V and -1 V at 500 mV/div: two divisions either side of the centre.
    EXPECT_NEAR(top, wave_y_from_code(3048, 424) + shift, 3);
    EXPECT_NEAR(bottom, wave_y_from_code(1048, 424) + shift, 3);
    // The graticule at its default brightness over the image.
    EXPECT_EQ(frame[0], 0x7F7F7Fu);
    EXPECT_EQ(frame[423 * 1000 + 500], 0x7F7F7Fu);
}

TEST_F(MsoE2E, RollDisplayAt100msPerDivisionDrawsTheTraceFromTheScanFifos) {
    static int n = 0;
    clock->advance_ms(900000 * ++n);
    x->set_scale_index(0, XSCALE_100MS, false, true);
    ctl->run(6);

    // AUTO at 100 ms/div is the roll display. Iterations 50 ms apart: each one reads what
    // the scan FIFOs gathered and hands a frame over, without waiting for an interrupt.
    const std::uint32_t* frame = nullptr;
    int frames = 0;
    for (int i = 0; i < 12; ++i) {
        clock->advance_ms(50);
        b.core.fpga.step();
        main_function();
        while (b.ring->filled_count() > 0) {
            b.ring->consume();
            frame = b.ring->read_buffer();
            ++frames;
        }
    }
    ASSERT_TRUE(AcquireSystem::is_scan_running());
    EXPECT_GT(b.fifo.sampled(), 0u);
    ASSERT_GE(frames, 10);
    ASSERT_NE(frame, nullptr);

    // The trace is drawn as a trace (not an image), in CH1's palette colour, only between
    // the rows of +1 V and -1 V; a column holds 25 points over 0.8 ms, most of a period, so
    // it spans nearly the whole band. New points enter at the right: after 550 ms of the
    // 800 ms the screen holds, about 690 columns are drawn, up to the right edge.
    const std::uint32_t ch1 = get_palette_entry(0);
    const int top = int(wave_y_from_code(3048, 424)), bottom = int(wave_y_from_code(1048, 424));
    int drawn = 0, off_rows = 0, first = -1, last = -1, full_band = 0;
    for (int col = 0; col < 1000; ++col) {
        int lo = 424, hi = -1;
        for (int row = 0; row < 424; ++row)
            if (frame[row * 1000 + col] == ch1) {
                lo = std::min(lo, row);
                hi = std::max(hi, row);
                off_rows += row < top - 1 || row > bottom + 1;
            }
        if (hi < 0)
            continue;
        if (first < 0)
            first = col;
        last = col;
        ++drawn;
        full_band += lo <= top + 25 && hi >= bottom - 25;
    }
    EXPECT_GE(last, 997);
    EXPECT_NEAR(first, 1000 - 690, 30);
    EXPECT_GE(drawn, 640);
    EXPECT_GE(full_band, drawn * 9 / 10);
    EXPECT_EQ(off_rows, 0);
    EXPECT_EQ(frame[0], 0x7F7F7Fu);
}

} // namespace
