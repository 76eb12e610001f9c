#pragma once
// A private measurement-library instance whose sources are flat records a test sets: a DC level
// or a square wave (0.01 V per code around code 2048, 1 us per sample). The engine's source
// loader answers "ready" for every source while it lives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"

namespace osc::test {

class MeasLibSources {
public:
    static constexpr std::uint8_t kSources = 24;
    static constexpr double kVoltsPerCode = 0.01;
    static constexpr float kZero = 2048.0f;

    MeasLibSources() {
        ctx_ = meas_context_create();
        prev_ = meas_context_select(ctx_);
        std::vector<meas_thresh_cfg> th(kSources, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
        meas_common_resources res{kSources, 4096, th.data(), 0, 0.001, 0, 0};
        EXPECT_EQ(common_resources_init(&res), 1);
        // The sources set in the library are the snapshot: loading one always succeeds.
        meas_engine_links().source.load = [](std::uint8_t, int) { return true; };
    }
    ~MeasLibSources() {
        meas_engine_links().source.load = nullptr;
        meas_context_select(prev_);
        meas_context_destroy(ctx_);
    }
    MeasLibSources(const MeasLibSources&) = delete;
    MeasLibSources& operator=(const MeasLibSources&) = delete;

    // Source s becomes a flat record at `volts`.
    void dc_source(std::uint8_t s, double volts, std::size_t n = 1000) {
        records_.emplace_back(n, kZero + static_cast<float>(volts / kVoltsPerCode));
        set_source(s, records_.back());
    }
    // Source s becomes a square wave between codes low and high.
    void square_source(std::uint8_t s, std::size_t n, std::size_t period, float low, float high) {
        std::vector<float> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = (i % period) < period / 2 ? low : high;
        records_.push_back(std::move(x));
        set_source(s, records_.back());
    }

private:
    void set_source(std::uint8_t s, const std::vector<float>& d) {
        meas_source_info in{};
        in.data = d.data();
        in.start = 0;
        in.end = static_cast<std::uint32_t>(d.size());
        in.ref_pos = static_cast<std::uint32_t>(d.size() / 2);
        in.dt = 1e-6;
        in.scale = kVoltsPerCode;
        in.zero = kZero;
        ASSERT_EQ(meas_set_source(s, &in), 1);
        ASSERT_EQ(meas_statistics(s), 1);
    }

    MeasContext* ctx_ = nullptr;
    MeasContext* prev_ = nullptr;
    std::vector<std::vector<float>> records_;
};

} // namespace osc::test
