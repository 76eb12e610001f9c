#pragma once
// The simulated FPGA behind the program's link, one per test program, and a provider of
// the rest of the core whose answers the tests set.
#include "core/hardware/AcqCoreProvider.h"
#include "board/channel/BRISKA_FPGA.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <map>
#include <vector>

struct HwRig {
    osc::test::TempRoot root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    BRISKA_FPGA link;
    osc::sim::SimReadPath reads{fpga};
    hw_interface* hw = create_hw_interface();
};

inline HwRig& hw_rig() {
    static HwRig r;
    return r;
}

struct FixedCore : AcqCoreProvider {
    int mode = 0, status = 0, enhanced = 0, adc = 1, bw_limit = 0, compare = 0;
    bool roll = false;
    double rate = 0, current_st = 0;
    std::map<int, DATA_ZOOM_INFO> sources;
    std::map<int, DecodeBusTiming> buses;

    int acq_mode() override { return mode; }
    int acq_status() override { return status; }
    int enhanced_res() override { return enhanced; }
    bool is_roll_data() override { return roll; }
    int adc_mode(int) override { return adc; }
    int bandwidth_limit(int) override { return bw_limit; }
    int compare_sample_to_scale(int, int) override { return compare; }
    double front_end_sample_rate() override { return rate; }
    double current_channel_sample_time() override { return current_st; }
    bool get_source_info(int ch, DATA_ZOOM_INFO* out) override {
        auto it = sources.find(ch);
        if (it == sources.end())
            return false;
        *out = it->second;
        return true;
    }
    bool decode_bus_timing(int bus, DecodeBusTiming* out) override {
        auto it = buses.find(bus);
        if (it == buses.end())
            return false;
        *out = it->second;
        return true;
    }
};

// Connects a provider for one test.
struct ScopedCore {
    FixedCore core;
    ScopedCore() { set_acq_core_provider(&core); }
    ~ScopedCore() { set_acq_core_provider(nullptr); }
};

using Writes = std::vector<osc::sim::RegWrite>;
