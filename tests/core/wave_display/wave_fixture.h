#pragma once
// Each case starts from no windows, empty hooks and a cleared screen buffer, and leaves
// the same behind. A case's stand-ins for the hooks go in through `fakes`.
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "tests/support/test_hooks.h"
#include "core/wave_display/wave_window/wave_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

class WaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wave_display_hooks() = WaveDisplayHooks{};
        ensure_screen_buffer();
        clear_screen_buffer();
    }
    void TearDown() override {
        windows_.clear();
        wave_display_hooks() = WaveDisplayHooks{};
    }

  public:
    static std::uint32_t px(int x, int y) { return get_screen_buffer()[y * kScreenWidth + x]; }
    static int count_if(const std::function<bool(std::uint32_t)>& f, WaveRect r = {0, 0, 1000, 424}) {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                n += f(px(x, y));
        return n;
    }
    static int lit(WaveRect r = {0, 0, 1000, 424}) {
        return count_if([](std::uint32_t c) { return c != 0; }, r);
    }

  protected:
    osc::test::TestHooks fakes;
    // A window as the views make them: constructed at (0, 0, 100, 100), then placed.
    WaveWindow& add_window(WaveRect r, std::vector<int> sources) {
        windows_.push_back(std::make_unique<WaveWindow>(0, 0, 100, 100));
        WaveWindow& w = *windows_.back();
        for (int s : sources)
            w.add_source(s);
        w.set_window_info(r);
        return w;
    }

    // A flat trace at `code` over n columns.
    static std::vector<float> flat(float code, int n = 1000) { return std::vector<float>(2 * n, code); }

    std::vector<std::unique_ptr<WaveWindow>> windows_;
};
