#pragma once
// How the simulated FPGA's acquisition parts are joined on the board:
//   - each completed capture of the acquisition engine reaches the display engine, which
//     draws it into the waveform image (12-bit codes; a filtered record's words carry the
//     code shifted left by 4);
//   - the scan FIFOs sample the engine's test signals through the front end, behind the
//     acquisition's decimation: their input runs at the ADC's rate divided by flow code (74)
//     times deep_gap (76/78), which is how the firmware sizes a scan sweep (taken again at
//     every FPGA tick and at every sys_rst write, so a sweep after a change samples at the
//     new rate);
//   - the pass/fail block, when one is given, compares each completed capture of its source
//     channel as the display engine places it on the screen's 1000 columns;
//   - sys_rst (2) reaches both the engine and the scan FIFOs. Only one claim of a register
//     takes effect (the latest), so the board claims it last and forwards every write to
//     both.
#include <cstdint>

namespace osc::sim {

class SimAcquisition;
class SimDisplayEngine;
class SimFpga;
class SimScanFifo;
} // namespace osc::sim

class SimPassFail;

namespace osc::sim {

// Joins the parts of one board (test rigs build their own).
void attach_acquisition_board(SimFpga& fpga, SimAcquisition& engine, SimScanFifo& fifo, SimDisplayEngine& display,
                              SimPassFail* pass_fail = nullptr);

// The running program's board: sim_acquisition(), sim_scan_fifo(), sim_display_engine() and
// sim_pass_fail() on sim_fpga(). Called once by the program's start-up on the simulated board, after the
// FPGA is attached; later calls do nothing.
void sim_attach_acquisition_board();

} // namespace osc::sim
