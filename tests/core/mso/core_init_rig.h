#pragma once
// The simulated FPGA behind the program's link, with its voltmeter and its self-test echo
// switch, one per test program; each test adds a vertical controller of its own over a
// private root (y_fixture.h).
#include "board/channel/BRISKA_FPGA.h"
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimCalibrationOutput.h"
#include "board/sim/fpga/SimCounter.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/panel/SimPanel.h"
#include "board/sim/fpga/SimVoltmeter.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

struct CoreInitRig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    osc::sim::SimFrontEnd front_end;
    bool front_end_attached = front_end.attach();
    BRISKA_FPGA link;
    hw_interface* hw = create_hw_interface();
    osc::sim::SimVoltmeter voltmeter{fpga};
    osc::sim::SimReadbackFault echo{fpga};
};

inline CoreInitRig& core_init_rig() {
    static CoreInitRig r;
    return r;
}

// The same board with the acquisition engine and the calibration output, built before the
// program's link so that they see every register the start-up writes.
struct CoreInitSimRig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    osc::sim::SimFrontEnd front_end;
    bool front_end_attached = front_end.attach();
    osc::sim::SimReadPath reads{fpga};
    osc::sim::SimAdcBridge adc{fpga};
    // With the chip behind it: the lane errors a test gives the chip reach the codes.
    osc::sim::SimAdcCodeModel codes{front_end, &adc};
    osc::sim::SimAcquisition acq{fpga, reads, adc, codes};
    osc::sim::SimCalibrationOutput output{fpga, acq};
    // The key panel the start-up opens and sends its LED frames to; lives for the process.
    osc::sim::SimPanel* panel = new osc::sim::SimPanel();
    bool panel_on = panel->start();
    BRISKA_FPGA link;
    hw_interface* hw = create_hw_interface();
    osc::sim::SimVoltmeter voltmeter{fpga};
    osc::sim::SimReadbackFault echo{fpga};
    osc::sim::SimCounter counter{fpga};
};

inline CoreInitSimRig& core_init_sim_rig() {
    static CoreInitSimRig r;
    return r;
}
