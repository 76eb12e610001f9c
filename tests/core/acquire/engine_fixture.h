#pragma once
// The acquisition fixture over the simulated FPGA's registers, with the status, scan and
// display-engine links answered by a fake the tests set.
#include "core/acquire/AcqEngineLinks.h"
#include "tests/core/acquire/acq_fixture.h"
#include "tests/core/hardware/hw_test_rig.h"

#include <functional>
#include <map>
#include <vector>

struct FakeEngineLinks : AcqEngineLinks {
    std::vector<int> executed;
    bool idle = true;
    double adc_st = 800; // ps
    std::map<std::pair<int, bool>, float> gains;
    std::vector<bool> roll_sets;
    double rate = 1.25e9;
    bool xy = false;
    bool valid[4] = {true, true, true, true};
    bool designs = false;
    int design_calls = 0;
    int pf_channel = -1;
    const std::uint8_t* pf_mask = nullptr;
    RecordPlayback play;
    std::vector<int> cur_sets, state_sets;
    int la_restarts = 0;

    bool execute_command(int id) override {
        executed.push_back(id);
        return true;
    }
    bool commands_idle() override { return idle; }
    double adc_sample_time(int) override { return adc_st; }
    void set_display_gain(int ch, bool zoom, float g) override { gains[{ch, zoom}] = g; }
    void set_roll_en(bool on) override { roll_sets.push_back(on); }
    bool xy_mode() override { return xy; }
    bool wave_valid(int ch) override { return ch >= 0 && ch < 4 && valid[ch]; }
    // As the vertical system does: the open analog channels into the engine's register.
    std::function<bool(int)> is_open;
    void set_opened_channel_bits(bool) override {
        int bits = 0;
        for (int ch = 0; ch < 4; ++ch)
            if (is_open && is_open(ch))
                bits |= 1 << ch;
        if (hw_interface* hw = get_hw_interface())
            hw->set_opened_ch(bits);
    }
    double sample_rate_for(unsigned) override { return rate; }
    void set_sample_mode(bool) override {}
    bool design_fir(int order, double, double, float* out) override {
        ++design_calls;
        if (!designs)
            return false;
        for (int k = 0; k <= order; ++k) // a triangle: a plain low-pass
            out[k] = static_cast<float>(59 - std::abs(k - 58));
        return true;
    }
    bool pass_fail_mask(int* ch, const std::uint8_t** mask) override {
        if (pf_channel < 0)
            return false;
        *ch = pf_channel;
        *mask = pf_mask;
        return true;
    }
    RecordPlayback record_playback() override { return play; }
    void set_record_cur(int f) override { cur_sets.push_back(f); }
    void set_record_state(int s) override { state_sets.push_back(s); }
    std::vector<double> armed;
    void arm_next_frame(double ns) override { armed.push_back(ns); }
    void la_scan_restart() override { ++la_restarts; }
};

class EngineTest : public AcqTest {
  protected:
    void SetUp() override {
        AcqTest::SetUp();
        ASSERT_TRUE(rig.attached);
        engine.is_open = [this](int ch) { return links.channel_open(ch); };
        fakes.install_links(set_acq_engine_links, acq_engine_links, engine);
        rig.fpga.clear_logs();
    }
    void TearDown() override {
        fakes.restore();
        AcqTest::TearDown();
    }
    // Values written to a register since the last clear, in order.
    std::vector<std::uint16_t> writes_to(std::uint16_t reg) const {
        std::vector<std::uint16_t> v;
        for (const auto& w : rig.fpga.write_log())
            if (w.addr == reg)
                v.push_back(w.value);
        return v;
    }
    HwRig& rig = hw_rig();
    FakeEngineLinks engine;
};
