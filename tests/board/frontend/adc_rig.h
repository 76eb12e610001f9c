#pragma once
// The process's FPGA link on the simulated FPGA with the simulated ADC behind its bridge,
// and a board temperature the test sets.
#include "board/frontend/AAD12Q0250_Ctrl.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/api/FrontEndLinks.h"
#include "board/api/TEMPRATURE_Read.h"
#include "core/calibrate/cFactoryCaliData.h"
#include "core/hardware/hw_interface.h"
#include "tests/board/channel/link_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace osc::test {

struct AdcRig {
    LinkRig& link = link_rig();
    sim::SimAdcBridge bridge{link.fpga};
};

inline AdcRig& adc_rig() {
    static AdcRig rig;
    return rig;
}

class FixedTemperature : public TEMPRATURE_Read {
public:
    float celsius = 25.0f;
    bool answers = true;
    int get_temperature(int, int* out) override {
        if (answers)
            *out = static_cast<int>(celsius);
        return answers ? 1 : 0;
    }
    int get_temperature(int, float* out) override {
        if (answers)
            *out = celsius;
        return answers ? 1 : 0;
    }
};

// A fresh factory image (defaults) and a fresh ADC object aligned on the simulated ADC. The
// front end's links answer as without an acquisition core (stopped, no data), but for the
// channel mode, which goes to the FPGA through the register operations as in the program.
class AdcTest : public ::testing::Test {
protected:
    void SetUp() override {
        front_end_links() = {};
        front_end_links().write_channel_mode = [](int mode) { create_hw_interface()->write_channel_mode(mode); };
        rig.bridge.hold_ready(false);
        cali = std::make_unique<cFactoryCaliData>();
        temp.celsius = cali->get_save_temp();
        adc = std::make_unique<AAD12Q0250_Ctrl>(&rig.link.link, cali.get(), &temp);
        rig.link.fpga.clear_logs();
        rig.bridge.clear_chip_writes();
    }
    void TearDown() override { front_end_links() = {}; }

    // Chip registers written since the last clear, in order.
    std::vector<int> written_regs(int chip = 0) const {
        std::vector<int> regs;
        for (const auto& w : rig.bridge.chip_writes())
            if (w.chip == chip)
                regs.push_back(w.reg);
        return regs;
    }
    static bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

    AdcRig& rig = adc_rig();
    FixedTemperature temp;
    std::unique_ptr<cFactoryCaliData> cali;
    std::unique_ptr<AAD12Q0250_Ctrl> adc;
};

inline CHANNEL_HW_INFO record(int mode, int range, unsigned open_mask = 1) {
    CHANNEL_HW_INFO r;
    r.active = 1;
    r.adc_mode = static_cast<std::uint8_t>(mode);
    r.v_range = static_cast<std::int8_t>(range);
    r.open_mask = static_cast<std::uint16_t>(open_mask);
    return r;
}

} // namespace osc::test
