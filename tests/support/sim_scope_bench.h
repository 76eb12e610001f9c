#pragma once
// A simulated scope on the bench: the front end on its nodes, the FPGA with its read path,
// ADC and acquisition engine. The code model runs on the calibration defaults and every
// channel is set to 500 mV/div, DC, offset at the zero code, so 0 V reads code 2048 and one
// code is 1 mV.
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "tests/support/temp_root.h"

#include <cstdint>
#include <vector>

namespace osc::test {

// One full request on a spidev node of the simulated board.
void sim_spi_send(const char* node, std::vector<std::uint8_t> tx);

struct SimScopeBench {
    TempRoot root;
    osc::sim::SimFrontEnd fe;
    osc::sim::SimFpga fpga;
    osc::sim::SimReadPath rp{fpga};
    osc::sim::SimAdcBridge adc{fpga};
    osc::sim::SimAdcCodeModel codes{fe};
    osc::sim::SimAcquisition acq{fpga, rp, adc, codes};

    SimScopeBench();
    ~SimScopeBench();

    void couple(bool ac);
    // CH1 as given, the other inputs as `others` (0 V by default).
    void signals(const osc::sim::SignalSpec& ch1, const osc::sim::SignalSpec& others = osc::sim::SignalSpec{});
    void trigger(int source, int level);
    // Record of `depth` points with `pre_words` clock words (8 points at 1.25 GSa/s) before
    // the trigger, decimated by flow code x gap.
    void record(std::uint32_t depth, std::uint16_t pre_words, std::uint16_t flow, std::uint32_t gap);
    void pulse(std::uint16_t reg, std::uint16_t a, std::uint16_t b);
};

} // namespace osc::test
