#pragma once
// A fresh measurement-library instance per test, set up as the measurement driver does:
// 24 sources, 4096 codes, thresholds 90/50/10 % with 15 % hysteresis, automatic levels.

#include "meas_lib/meas_lib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

struct Seg {
    float level;
    size_t len;
};
// A record of flat segments {level, samples}.
inline std::vector<float> segments(std::initializer_list<Seg> segs) {
    std::vector<float> x;
    for (const Seg& s : segs)
        x.insert(x.end(), s.len, s.level);
    return x;
}

class MeasFixture : public ::testing::Test {
protected:
    static constexpr uint8_t kSources = 24;

    void SetUp() override {
        ctx_ = meas_context_create();
        prev_ = meas_context_select(ctx_);
        std::vector<meas_thresh_cfg> th(kSources, default_thresholds());
        meas_common_resources res{kSources, 4096, th.data(), 0, 0.001, 0, 0};
        ASSERT_EQ(common_resources_init(&res), 1);
    }

    void TearDown() override {
        meas_context_select(prev_);
        meas_context_destroy(ctx_);
    }

    static meas_thresh_cfg default_thresholds() { return meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0}; }

    // Describes source s over the whole record; the fixture keeps the samples alive.
    meas_source_info& load(uint8_t s, std::vector<float> samples, double dt = 1e-6) {
        records_.push_back(std::move(samples));
        const std::vector<float>& d = records_.back();
        meas_source_info& in = info_[s];
        in = meas_source_info{};
        in.data = d.data();
        in.start = 0;
        in.end = uint32_t(d.size());
        in.ref_pos = uint32_t(d.size() / 2);
        in.dt = dt;
        in.scale = 0.01;
        in.offset = 0.0;
        in.zero = 2048.0f;
        EXPECT_EQ(meas_set_source(s, &in), 1);
        return in;
    }

    // Gives source s a display mid-line; `points` of it at interval mid_dt.
    void set_mid_line(uint8_t s, std::vector<float> mid, double mid_dt) {
        records_.push_back(std::move(mid));
        meas_source_info& in = info_[s];
        in.mid_data = records_.back().data();
        in.mid_start = 0;
        in.mid_end = uint32_t(records_.back().size());
        in.mid_dt = mid_dt;
        EXPECT_EQ(meas_set_source(s, &in), 1);
    }

    static std::vector<float> square(size_t n, size_t period, float low, float high) {
        std::vector<float> x(n);
        for (size_t i = 0; i < n; ++i)
            x[i] = (i % period) < period / 2 ? low : high;
        return x;
    }

    static std::vector<float> sine(size_t n, double periods, float mid, float amp) {
        std::vector<float> x(n);
        const double pi = std::acos(-1.0);
        for (size_t i = 0; i < n; ++i)
            x[i] = float(mid + amp * std::sin(2.0 * pi * periods * double(i) / double(n)));
        return x;
    }

    static std::vector<float> params(uint8_t s) {
        std::vector<float> p(MEAS_PARAM_COUNT);
        for (int i = 0; i < MEAS_PARAM_COUNT; ++i)
            p[size_t(i)] = meas_param_get(s, i);
        return p;
    }

private:
    MeasContext* ctx_ = nullptr;
    MeasContext* prev_ = nullptr;
    std::deque<std::vector<float>> records_;

protected:
    meas_source_info info_[kSources + 1] = {};
};
