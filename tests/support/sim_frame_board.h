#pragma once
// The shared simulated board (sim_core_board.h) with the parts that turn captures into
// frames: the display engine, the scan FIFOs and the pass/fail block joined to the engine as
// the program's start-up joins them, the acquisition iteration's frame composition and the
// main waveform window showing CH1..CH4. Built once per program; a program that includes
// this links the wave-window composition (osc_wave_window_mso) besides what sim_core_board.h
// asks.
#include "core/wave_display/FrameRing.h"
#include "board/sim/fpga/SimAcquisitionBoard.h"
#include "board/sim/fpga/SimDisplayEngine.h"
#include "board/sim/fpga/SimPassFail.h"
#include "board/sim/fpga/SimScanFifo.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "tests/support/sim_core_board.h"
#include "usr_lib/wave_palette.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "core/mso/wave_window_mso.h"

#include <memory>

namespace osc::test {

struct SimFrameBoard {
    SimCoreBoard& core = sim_core_board();
    osc::sim::SimScanFifo fifo{core.fpga};
    osc::sim::SimDisplayEngine display{core.fpga};
    SimPassFail pass_fail;
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    std::unique_ptr<WaveWindow> window;

    SimFrameBoard() {
        pass_fail.attach(core.fpga);
        osc::sim::attach_acquisition_board(core.fpga, core.acq, fifo, display, &pass_fail);
        connect_wave_window_to_acquire_core();
        build_wave_palette(50, false, false, false);
        window = std::make_unique<WaveWindow>(0, 0, 100, 100);
        for (int id = 0; id < 4; ++id)
            window->add_source(id);
        window->set_window_info(WaveRect{0, 0, 1000, 424});
    }
};

inline SimFrameBoard& sim_frame_board() {
    static SimFrameBoard* b = new SimFrameBoard();  // the core objects it joined live for the process
    return *b;
}

} // namespace osc::test
