#pragma once
// The pass/fail controller over the simulated comparator, with display buffers, channel
// states and a register write log the tests control.
#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/pass_fail/PassFailEnv.h"
#include "board/sim/fpga/SimPassFail.h"

#include <map>
#include <utility>
#include <vector>

struct PassFailRig {
    SimPassFail fpga;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;
    std::map<int, std::vector<float>> buffers;
    std::vector<int> prompts;
    std::vector<int> runs;
    std::vector<int> aux_modes;
    int beeps = 0;
    int acq_status = 1;
    bool valid[4] = {true, true, true, true};
    bool ref_active[4] = {false, false, false, false};
    bool recording = false;
    bool scan_roll = false;
    bool zoom = false;
    bool dvm_aux = false;
    double gain = 1.0;
    std::time_t now = 0;

    PassFailRig() {
        PassFailControl::create_instance();
        for (int slot : {0, 1, 2, 3, 8, 9, 10, 11, 18, 19})
            buffers[slot].assign(2000, 2048.0f);
        PassFailEnv& e = pass_fail_env();
        e = PassFailEnv{};
        e.write_reg = [this](std::uint16_t r, std::uint16_t v) {
            writes.emplace_back(r, v);
            fpga.write(r, v);
        };
        e.read_reg = [this](std::uint16_t r) { return fpga.read(r); };
        e.beep = [this](std::uint32_t, int) { ++beeps; };
        e.prompt = [this](int id) { prompts.push_back(id); };
        e.record_running = [this] { return recording; };
        e.acquire_present = [] { return true; };
        e.acq_status = [this] { return acq_status; };
        e.acq_run = [this](int s) { runs.push_back(s); };
        e.scan_or_roll = [this] { return scan_roll; };
        e.controllers_present = [] { return true; };
        e.wave_valid = [this](int ch) { return ch >= 0 && ch < 4 && valid[ch]; };
        e.channel_active = [this](int ch) { return ch >= 8 && ch < 12 && ref_active[ch - 8]; };
        e.xgain = [this] { return gain; };
        e.zoom_enabled = [this] { return zoom; };
        e.display_buffer = [this](int slot) -> float* {
            auto it = buffers.find(slot);
            return it == buffers.end() ? nullptr : it->second.data();
        };
        e.set_aux_out_mode = [this](int m) { aux_modes.push_back(m); };
        e.wall_time = [this] { return now; };
        pass_fail_dvm_links().dvm_aux_switch = [this] { return dvm_aux; };
        c().restore_defaults();
        c().set_v_dot(1);
        c().set_h_dot(1);
        c().reset_counts();
        clear();
    }
    ~PassFailRig() {
        pass_fail_env() = PassFailEnv{};
        pass_fail_dvm_links() = PassFailDvmLinks{};
    }
    static PassFailControl& c() { return *PassFailControl::instance(); }
    void clear() {
        writes.clear();
        prompts.clear();
        runs.clear();
        aux_modes.clear();
        beeps = 0;
    }
    // Last value written to a register (-1 when none).
    int last(std::uint16_t reg) const {
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if (it->first == reg)
                return it->second;
        return -1;
    }
    void fill(int slot, float lo, float hi) {
        auto& b = buffers[slot];
        std::fill(b.begin(), b.begin() + 1000, lo);
        std::fill(b.begin() + 1000, b.end(), hi);
    }
};
