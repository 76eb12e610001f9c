#pragma once
// A settings model and pipeline of their own per test, over an empty cell registry, with
// the timebase, vertical and trigger answers and the other parts given by a fake whose
// answers the tests set.
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireCoreProvider.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "tests/support/test_hooks.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct FakeAcqLinks : AcqLinks {
    bool xsys = true;
    int index[2] = {XSCALE_1US, XSCALE_1US}; // main, zoom
    double fine_time[2] = {0, 0};            // 0: the table time
    double trig[2] = {0, 0};
    std::int64_t pre = 1;
    bool zoom = false, roll = false;
    bool open[22] = {true};
    int bw[22] = {};
    int coupl[22] = {};
    int pos[22] = {};
    bool inv[22] = {};
    int yindex[22] = {};
    double vdiv[22] = {}; // current V/div with probe
    double rate = 1.25e9;
    int trig_src = 0, trig_mode = 0;
    bool area[2] = {false, false};
    int record = 0;
    std::vector<int> pushes, prompts;
    int area_offs = 0, gestures_off = 0;

    bool x_system_exists() override { return xsys; }
    int scale_index(int, bool z) override { return index[z]; }
    double scale_time(int, bool z) override {
        return fine_time[z] != 0 ? fine_time[z] : get_scale_table_time(index[z]);
    }
    double trig_time(int, bool z) override { return trig[z]; }
    std::int64_t pre_sample(int, bool) override { return pre; }
    int time_to_point(double scale, double time) override {
        return 500 - static_cast<int>(std::round(time * 125 / scale));
    }
    bool zoom_enabled() override { return zoom; }
    bool roll_en() override { return roll; }
    float display_gain(int, bool) override { return 1.0f; }
    LogicValue x_scale_value(int) override { return LogicValue{}; }
    bool channel_open(int id) override { return id >= 0 && id < 22 && open[id]; }
    int bandwidth_limit(int id) override { return id >= 0 && id < 22 ? bw[id] : 0; }
    bool custom_bandwidth(int, double* out) override {
        *out = 50;
        return true;
    }
    int coupling(int id) override { return coupl[id]; }
    bool position(int id, int* out) override {
        *out = pos[id];
        return true;
    }
    bool invert(int id) override { return inv[id]; }
    int yscale_index(int id) override { return yindex[id]; }
    int fine(int) override { return 0; }
    float probe(int) override { return 1.0f; }
    double volts_per_div(int id, LogicValue* out) override {
        if (out)
            out->Value = vdiv[id];
        return vdiv[id];
    }
    void set_wave_valid(int, bool) override {}
    double sample_rate() override { return rate; }
    // One FFT (id 12) of 8192 points on CH1, idle, when fft_on: the records handed to it.
    bool fft_on = false;
    int fft_runs = 0;
    std::vector<float> fft_buf = std::vector<float>(8192);
    bool fft_present() override { return fft_on; }
    int fft_source(int ch) override { return ch == 12 ? 0 : -1; }
    bool fft_direct_idle(int ch) override { return fft_on && ch == 12; }
    int fft_points(int) override { return 8192; }
    int fft_prepare(int, double, std::int64_t, bool held) override { return held ? -1 : 0; }
    float* fft_input(int) override { return fft_buf.data(); }
    void fft_finish(int) override { ++fft_runs; }
    int trigger_src() override { return trig_src; }
    int trigger_mode() override { return trig_mode; }
    bool area_trigger_on(int z) override { return area[z]; }
    void area_trigger_off(int z) override {
        area[z] = false;
        ++area_offs;
    }
    bool push_command(int id) override {
        pushes.push_back(id);
        return true;
    }
    void prompt(int id) override { prompts.push_back(id); }
    void gesture_aim_off() override { ++gestures_off; }
    int record_state() override { return record; }
    bool board_temperature(float*) override { return false; }
    int restored = -1;
    void restore_vertical(int id, const AcqVerticalSettings&) override { restored = id; }
    int wave = 0; // display wave type: 0 vectors, 1 dots
    int wave_type() override { return wave; }

    // Math channel 4 + i: type (-1 off), sources; basic runs counted.
    int math_type[4] = {-1, -1, -1, -1};
    int math_s1[4] = {}, math_s2[4] = {};
    int math_basic_runs = 0;
    bool math_channel(int ch, int* s1, int* s2, int* type) override {
        const int i = ch - 4;
        if (i < 0 || i > 3 || math_type[i] < 0)
            return false;
        *s1 = math_s1[i];
        *s2 = math_s2[i];
        *type = math_type[i];
        return true;
    }
    void math_basic(int) override { ++math_basic_runs; }
};

// The register operations' questions answered by the pipeline under test, in single
// channel mode.
struct TestCore : WithAcquireCore<AcqCoreProvider> {
    int adc_mode(int) override { return 1; }
};

class AcqTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sys_param_reset_for_restart();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        fakes.install_links(set_acq_links, acq_links, links);
        ChannelOrder::instance().reset_order();
        ctl.reset(new AcquireControl());
        set_acquire_controller(ctl.get());
        sys.reset(new AcquireSystem(ctl.get()));
        set_acquire_system(sys.get());
        set_acq_core_provider(&core);
        for (double& v : links.vdiv)
            v = 0.5;
    }
    void TearDown() override {
        set_acq_core_provider(nullptr);
        set_acquire_system(nullptr);
        set_acquire_controller(nullptr);
        fakes.restore();
        sys.reset();
        ctl.reset();
        sys_param_reset_for_restart();
    }
    AcquireModel& m(int ch) { return *ctl->get_model(ch); }
    static bool pushed(const std::vector<int>& v, int id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    }

    osc::test::TempRoot root;
    FakeAcqLinks links;
    osc::test::TestHooks fakes;
    TestCore core;
    std::unique_ptr<AcquireControl> ctl;
    std::unique_ptr<AcquireSystem> sys;
};

// A valid record of `depth` points with every point usable.
inline DATA_ZOOM_INFO whole_record(std::int64_t depth, double sample_time, std::int64_t trigger) {
    DATA_ZOOM_INFO r;
    r.bValid = 1;
    r.DataDepth = depth;
    r.SampleTime = sample_time;
    r.Start = r.Left = 0;
    r.End = r.Right = depth;
    r.Trigger = trigger;
    r.sample = r.insert = 1;
    return r;
}
