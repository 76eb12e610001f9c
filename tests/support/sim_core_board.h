#pragma once
// The simulated board with the process's acquisition core on it, as the end-to-end programs
// share it: one FPGA link, front end, ADC and acquisition engine, the channel set on the
// front-end drivers, the core objects joined by connect_acquire_core and the hardware command
// table. Built once per program (sim_core_board()): the core objects live for the process, as
// in the program. A program that includes this links the core with its calibration images and
// its wiring (osc_acq_core_wiring), the simulated board and its ADC and front end.
#include "board/frontend/AAD12Q0250_Ctrl.h"
#include "core/mso/AcqCoreWiring.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/frontend/TALVENOXA_ChannelSet.h"
#include "core/trigger/TriggerControl.h"
#include "board/channel/VGA_LMH6518_SPI.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/acquire/acquire_enums.h"
#include "tests/board/frontend/adc_rig.h"
#include "core/calibrate/cChannelCaliData.h"
#include "core/calibrate/cFactoryCaliData.h"
#include "core/hardware/hw_interface.h"
#include "board/channel/talvenoxa_io.h"

#include <filesystem>

namespace osc::test {

struct SimCoreBoard {
    AdcRig& adc = adc_rig();
    osc::sim::SimFpga& fpga = adc.link.fpga;
    bool dirs = std::filesystem::create_directories(adc.link.root.host("/run/media/mmcblk0p7")) || true;
    osc::sim::SimReadPath reads{fpga};
    osc::sim::SimFrontEnd fe;
    bool fe_on = fe.attach();
    osc::sim::SimAdcCodeModel codes{fe, &adc.bridge};
    osc::sim::SimAcquisition acq{fpga, reads, adc.bridge, codes};
    hw_interface* hw = create_hw_interface();
    cFactoryCaliData factory;
    FixedTemperature temp;
    AAD12Q0250_Ctrl adc_ctl{&adc.link.link, &factory, &temp};
    cChannelCaliData chan;
    PhyParamCal cal{&chan, &factory};
    DAC_MS5268_DUAL_CHIP dac;
    VGA_LMH6518_SPI vga;
    talvenoxa_io relay;
    TALVENOXA_ChannelSet set{&cal, &adc_ctl, &vga, &dac, &relay};
    bool set_on = channel_set_instantiate(&set) == 1;
    bool core_on = connect_acquire_core();
    HW_TaskManager* manager = create_hw_manager();

    SimCoreBoard() {
        // The board as designed: no zero or gain errors, no lane errors.
        codes.use_exact_defaults(true);
        adc.bridge.hold_ready(false);
    }
};

inline SimCoreBoard& sim_core_board() {
    static SimCoreBoard* b = new SimCoreBoard();  // the core objects it joined live for the process
    return *b;
}

// CH1 alone at 500 mV/div, centred, DC, not inverted; the main timebase at `xscale`, centred;
// a rising edge on CH1 at 0 V triggers in AUTO; normal acquisition. False while the
// controllers do not exist.
inline bool show_ch1_alone(int xscale) {
    AcquireControl* ctl = get_acquire_controller();
    XControl* x = get_x_controller();
    YControl* y = get_y_controller();
    TriggerControl* tc = get_trigger_controller();
    if (!ctl || !x || !y || !tc)
        return false;
    for (int ch = 0; ch < 4; ++ch)
        y->get_model(ch)->set_active(ch == 0, true);
    y->get_model(0)->set_scale(8, true);
    y->get_model(0)->set_position(0, true);
    y->get_model(0)->set_coupling(0, true);
    y->get_model(0)->set_invert(false, true);
    x->set_time(0, false, true, 0.0);
    x->set_scale_index(0, xscale, false, true);
    tc->set_trigger_src(0, 0, 0, true);
    tc->set_polarity(0, 0, 0, true);
    tc->set_position0(0, 0, 0, true);
    tc->set_trigger_mode(0, 0, true);
    ctl->set_acq_mode(ACQ_MODE_NORMAL, true);
    return true;
}

// A screen a test writes into the acquisition record by hand stands for one the read step made
// at the current settings: the settings still pending go to the board and the open channels'
// screens are marked as made after them (a screen read waits for one that is not).
inline void screens_made_now() {
    if (HW_TaskManager* m = get_hw_manager())
        m->execute(false);
    if (AcquireSystem* s = get_acquire_system())
        s->mark_screens_current();
}

inline osc::sim::SignalSpec sim_sine(double hz, double vpp) {
    osc::sim::SignalSpec s;
    s.kind = osc::sim::SignalKind::sine;
    s.frequency_hz = hz;
    s.amplitude_v = vpp;
    return s;
}

} // namespace osc::test
