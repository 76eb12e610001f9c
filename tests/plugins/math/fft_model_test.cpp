// The FFT channel's settings cells.
#include "data/sys_param/DataCellBase.h"
#include "plugins/math/FFTModel.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

TEST(FftModel, DrawCountAndRefreshShareOneByte) {
    osc::test::TempRoot root;
    FFTModel m("FFT1");
    m.set_draw_count(5, false);
    EXPECT_EQ(m.get_refresh(), 0);  // 5 lies outside refresh's 0..1: its default
    m.set_refresh(1, false);
    EXPECT_EQ(m.get_draw_count(), 1);
}

TEST(FftModel, TheRepeatedNameFindsTheMarkTraceCell) {
    osc::test::TempRoot root;
    FFTModel m("FFT2");
    m.set_fft_mark_trace_sel(2, false);
    m.set_fft_mark_count(7, false);
    DataCellBase* found = nullptr;
    {
        std::lock_guard<std::mutex> g(DataCellBase::param_mtx);
        auto it = DataCellBase::param.find("[FFT2]fft_mark_trace_sel");
        ASSERT_NE(it, DataCellBase::param.end());
        found = it->second;
    }
    EXPECT_EQ(found, m.cell(FftCell::mark_trace_sel));
    EXPECT_NE(found, m.cell(FftCell::mark_count));
    EXPECT_EQ(m.get_fft_mark_trace_sel(), 2);
    EXPECT_EQ(m.get_fft_mark_count(), 7);
}

TEST(FftModel, DefaultsAndClamps) {
    osc::test::TempRoot root;
    FFTModel m("FFT3");
    EXPECT_EQ(m.get_fft_freqmode(), 1);
    EXPECT_EQ(m.get_fft_slicesel(), 1);
    EXPECT_EQ(m.get_fft_trace_average_num(), 2);
    EXPECT_EQ(m.get_fft_mark_count(), 1);
    m.set_fft_slicesel(0, false);
    EXPECT_EQ(m.get_fft_slicesel(), 1);
    m.set_fft_trace_average_num(1, false);
    EXPECT_EQ(m.get_fft_trace_average_num(), 2);
    m.set_fft_mark_threshold(2e5f, false);
    EXPECT_EQ(m.get_fft_mark_threshold(), 100000.0f);
    EXPECT_TRUE(m.set_frequency(3, 1e6, false));
    EXPECT_EQ(m.get_fft_freqbw(), 1e6);
    EXPECT_FALSE(m.set_frequency(7, 1e6, false));
}
