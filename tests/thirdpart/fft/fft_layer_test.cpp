#include "thirdpart/fft/ne10_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

namespace {

std::vector<float> seeded_record(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> noise(0.0f, 50.0f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = 2048.0f + 700.0f * std::sin(0.013f * float(i)) + noise(gen);
    return x;
}

std::vector<ne10_fft_cpx_float32_t> transform(std::vector<float>& x) {
    std::vector<ne10_fft_cpx_float32_t> out(x.size() / 2 + 1);
    ne10_fft_r2c_cfg_float32_t cfg = ne10_fft_alloc_r2c_float32(ne10_int32_t(x.size()));
    EXPECT_NE(cfg, nullptr);
    ne10_fft_r2c_1d_float32(out.data(), x.data(), cfg);
    ne10_fft_destroy_r2c_float32(cfg);
    return out;
}

} // namespace

TEST(FftLayer, MatchesPlainDftWithoutScaling) {
    const size_t n = 64;
    std::vector<float> x = seeded_record(n, 7);
    const std::vector<float> before = x;
    std::vector<ne10_fft_cpx_float32_t> got = transform(x);
    EXPECT_EQ(x, before) << "the input must be left unchanged";
    const double pi = std::acos(-1.0);
    for (size_t k = 0; k <= n / 2; ++k) {
        std::complex<double> ref;
        for (size_t i = 0; i < n; ++i)
            ref += double(x[i]) * std::polar(1.0, -2.0 * pi * double(k * i) / double(n));
        EXPECT_NEAR(got[k].r, ref.real(), 0.05) << "bin " << k;
        EXPECT_NEAR(got[k].i, ref.imag(), 0.05) << "bin " << k;
    }
}

TEST(FftLayer, RefusesUnsupportedLengths) {
    for (ne10_int32_t n : {0, -8, 1, 3, 1000, 8191, 8388608})
        EXPECT_EQ(ne10_fft_alloc_r2c_float32(n), nullptr) << n;
    ne10_fft_r2c_1d_float32(nullptr, nullptr, nullptr); // no crash
    ne10_fft_destroy_r2c_float32(nullptr);
}

TEST(FftLayer, InitFailureCanBeSimulated) {
    EXPECT_EQ(ne10_init(), NE10_OK);
    osc::fft_fail_init_for_test(true);
    EXPECT_EQ(ne10_init(), NE10_ERR);
    osc::fft_fail_init_for_test(false);
    EXPECT_EQ(ne10_init(), NE10_OK);
}

TEST(FftLayer, EachLengthIsPlannedOnce) {
    std::vector<float> x = seeded_record(16384, 1);
    transform(x);
    const int after_first = osc::fft_plans_created();
    for (int i = 0; i < 5; ++i)
        transform(x);
    EXPECT_EQ(osc::fft_plans_created(), after_first);
}

TEST(FftLayer, UnalignedAndOverlappingBuffersGiveTheSameBins) {
    const size_t n = 8192;
    std::vector<float> x = seeded_record(n, 3);
    const std::vector<ne10_fft_cpx_float32_t> ref = transform(x);

    std::vector<float> shifted(n + 1);
    std::copy(x.begin(), x.end(), shifted.begin() + 1);
    std::vector<ne10_fft_cpx_float32_t> out(n / 2 + 2);
    ne10_fft_r2c_cfg_float32_t cfg = ne10_fft_alloc_r2c_float32(ne10_int32_t(n));
    ne10_fft_r2c_1d_float32(out.data() + 1, shifted.data() + 1, cfg);
    for (size_t k = 0; k <= n / 2; ++k) {
        ASSERT_NEAR(out[k + 1].r, ref[k].r, 1e-2f * (1.0f + std::fabs(ref[k].r))) << k;
        ASSERT_NEAR(out[k + 1].i, ref[k].i, 1e-2f * (1.0f + std::fabs(ref[k].i))) << k;
    }

    // Transform in place: the samples sit at the start of the bin buffer.
    std::vector<ne10_fft_cpx_float32_t> inplace(n / 2 + 1);
    std::copy(x.begin(), x.end(), reinterpret_cast<float*>(inplace.data()));
    ne10_fft_r2c_1d_float32(inplace.data(), reinterpret_cast<float*>(inplace.data()), cfg);
    ne10_fft_destroy_r2c_float32(cfg);
    for (size_t k = 0; k <= n / 2; ++k)
        ASSERT_FLOAT_EQ(inplace[k].r, ref[k].r) << k;
}

TEST(FftLayer, ConcurrentTransformsGiveIdenticalBins) {
    const size_t n = 65536;
    std::vector<float> x = seeded_record(n, 11);
    const std::vector<ne10_fft_cpx_float32_t> ref = transform(x);
    std::vector<std::vector<ne10_fft_cpx_float32_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&x, &r] {
            std::vector<float> own = x;
            for (int rep = 0; rep < 20; ++rep)
                r = transform(own);
        });
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        for (size_t k = 0; k <= n / 2; ++k) {
            ASSERT_EQ(r[k].r, ref[k].r) << k;
            ASSERT_EQ(r[k].i, ref[k].i) << k;
        }
}
