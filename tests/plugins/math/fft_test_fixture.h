#pragma once
// One engine on fake acquisition-core answers: running, every channel at position 0 with a
// scale of 1 per division (so source volts and FFT units per display unit are equal), none
// grounded. Cases change the answers they need.
#include "plugins/math/FftEngineLinks.h"
#include "plugins/math/MathFFT.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

struct FakeFftLinks : FftEngineLinks {
    bool running = true;
    std::map<int, int> positions, couplings;
    double scale = 1.0;
    std::map<int, double> scales;  // a channel's own scale, in place of `scale`
    int index = 9;
    bool has_index = true;
    int pushed = 0;
    std::vector<int> commands, prompts;
    std::map<int, bool> open;
    double rate = 1.25e9;        // channel-0 record: 0 = no record information
    std::int64_t length = 25000;  // channel-0 record length
    std::int64_t depth = -1;      // manual depth set, -1 none
    int pass_fail_stops = 0;

    bool acquisition_running() override { return running; }
    int position(int id) override { return positions.count(id) ? positions[id] : 0; }
    int coupling(int id) override { return couplings.count(id) ? couplings[id] : 0; }
    double scale_per_div(int id) override { return scales.count(id) ? scales[id] : scale; }
    bool scale_index(int, int* out) override {
        *out = index;
        return has_index;
    }
    void set_scale_index(int, int k) override { index = k; }
    void push_command(int id) override {
        ++pushed;
        commands.push_back(id);
    }
    bool controllers_exist() override { return true; }
    bool channel_open(int id) override { return open.count(id) && open[id]; }
    void set_channel_active(int id, bool on) override { open[id] = on; }
    void set_position(int id, int p) override { positions[id] = p; }
    void reapply_scale_and_position(int) override {}
    double record_sample_rate() override { return rate; }
    std::int64_t record_length() override { return length; }
    void set_manual_depth(std::uint32_t points) override { depth = points; }
    bool depth_setting_holds(std::int64_t points) override { return depth >= points; }
    void prompt(int id) override { prompts.push_back(id); }
    bool scan_or_roll() override { return false; }
    void stop_pass_fail() override { ++pass_fail_stops; }
    float* display_buffer(int) override { return nullptr; }
};

class FftEngineTest : public ::testing::Test {
protected:
    void SetUp() override { set_fft_engine_links(&links); }
    void TearDown() override {
        engine.reset();
        set_fft_engine_links(nullptr);
    }

    // An engine that is on, with its buffers.
    MathFFT& make_engine(int id = 12) {
        engine = std::make_unique<MathFFT>(id);
        engine->set_onoff(1);
        engine->update_buffers();
        return *engine;
    }

    // Writes a record and runs the two iterations: the hand-over, then (after the worker) the
    // render. False when the worker did not finish.
    bool run_record(const std::vector<float>& record, float* out = nullptr) {
        float* buf = engine->get_sample_buffer(engine->waterfall_active());
        std::copy(record.begin(), record.end(), buf);
        engine->mark_new_record();
        engine->calculate_fft(engine->channel_id(), out);
        if (!engine->wait_transform(20000))
            return false;
        engine->calculate_fft(engine->channel_id(), out);
        return true;
    }

    // Places magnitudes as if a transform had just finished, and renders them.
    void render_magnitudes(const std::vector<float>& mags, float* out = nullptr) {
        float* buf = engine->get_sample_buffer(engine->waterfall_active());
        std::copy(mags.begin(), mags.end(), buf);
        engine->inject_result_for_test();
        engine->calculate_fft(engine->channel_id(), out);
    }

    // A frequency window from start to end Hz with 1 Hz per bin (N 8192 at 8192 Sa/s).
    void window_hz(double start, double end) {
        engine->set_sample_rate(8192);
        engine->set_freq_mode(1);
        engine->set_start(start);
        engine->set_end(end);
    }

    FakeFftLinks links;
    std::unique_ptr<MathFFT> engine;
};
