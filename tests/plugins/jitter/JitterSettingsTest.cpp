#include "plugins/jitter/JitterSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace osc::jitter {
namespace {

struct ClampCase {
    const char* name;
    std::function<void(JitterSettings&, float)> set;
    std::function<float(const JitterSettings&)> get;
    float input;
    float stored;
};

TEST(JitterSettings, SettersRoundAndClampToTheirLimits)
{
    auto bitRate = [](JitterSettings& s, float v) { s.SetBitRate(v); };
    auto damping = [](JitterSettings& s, float v) { s.SetPllDamping(v); };
    auto threshold = [](JitterSettings& s, float v) { s.SetThresholdPercent(v); };
    auto pj = [](JitterSettings& s, float v) { s.SetPjThresholdPercent(v); };
    auto ber = [](JitterSettings& s, float v) { s.SetBerExponent(static_cast<std::int32_t>(v)); };
    auto high = [](JitterSettings& s, float v) { s.SetHighPercent(v); };
    auto low = [](JitterSettings& s, float v) { s.SetLowPercent(v); };
    auto hyst = [](JitterSettings& s, float v) { s.SetHysteresisPercent(v); };
    auto aux2 = [](JitterSettings& s, float v) { s.SetAuxValue2(v); };
    const ClampCase cases[] = {
        {"bit rate above 5e9", bitRate, [](auto& s) { return s.BitRate(); }, 6e9f, 5e9f},
        {"negative bit rate", bitRate, [](auto& s) { return s.BitRate(); }, -1.0f, 0.0f},
        {"damping to 3 decimals", damping, [](auto& s) { return s.PllDamping(); }, 0.7074f, 0.707f},
        {"damping above 2", damping, [](auto& s) { return s.PllDamping(); }, 3.0f, 2.0f},
        {"threshold truncated", threshold, [](auto& s) { return s.ThresholdPercent(); }, 50.9f, 50.0f},
        {"threshold below 45", threshold, [](auto& s) { return s.ThresholdPercent(); }, 44.0f, 45.0f},
        {"pj threshold below 20", pj, [](auto& s) { return s.PjThresholdPercent(); }, 10.0f, 20.0f},
        {"pj threshold has no upper limit", pj, [](auto& s) { return s.PjThresholdPercent(); }, 500.0f, 500.0f},
        {"ber exponent below 4", ber, [](auto& s) { return float(s.BerExponent()); }, 3.0f, 4.0f},
        {"ber exponent above 14", ber, [](auto& s) { return float(s.BerExponent()); }, 15.0f, 14.0f},
        {"high percent above 95", high, [](auto& s) { return s.HighPercent(); }, 99.0f, 95.0f},
        {"low percent below 5", low, [](auto& s) { return s.LowPercent(); }, 1.0f, 5.0f},
        {"hysteresis above 30", hyst, [](auto& s) { return s.HysteresisPercent(); }, 31.0f, 30.0f},
        {"aux value above 1000", aux2, [](auto& s) { return s.AuxValue2(); }, 2000.0f, 1000.0f},
    };
    for (const auto& c : cases) {
        JitterSettings s;
        c.set(s, c.input);
        EXPECT_FLOAT_EQ(c.get(s), c.stored) << c.name;
    }
}

TEST(JitterSettings, LoopDivisorAndBandwidthFollowEachOther)
{
    JitterSettings s;
    s.SetBitRate(2.5e9f);
    EXPECT_EQ(s.BitRate(), 2.5e9f);

    s.SetLoopDivisor(10.0f);
    EXPECT_EQ(s.LoopDivisor(), 20.0f);
    EXPECT_EQ(s.LoopBandwidth(), 1.25e8f);

    s.SetLoopDivisor(2e6f);
    EXPECT_EQ(s.LoopDivisor(), 1000000.0f);
    EXPECT_EQ(s.LoopBandwidth(), 2500.0f);

    // A bandwidth request above bitRate / 20 stores that bound and the divisor 20.
    s.SetLoopBandwidth(5e8f);
    EXPECT_EQ(s.LoopBandwidth(), 1.25e8f);
    EXPECT_EQ(s.LoopDivisor(), 20.0f);

    // A new bit rate keeps the divisor and moves the bandwidth with it.
    s.SetBitRate(1e9f);
    EXPECT_EQ(s.LoopDivisor(), 20.0f);
    EXPECT_EQ(s.LoopBandwidth(), 5e7f);
}

TEST(JitterSettings, StartsFromAFiniteLoopAtTheInitialBitRate)
{
    const JitterSettings s;
    EXPECT_GT(s.BitRate(), 0.0f);
    EXPECT_EQ(s.LoopBandwidth(), JitterSettings::Round7(s.BitRate() / 1667.0f));
    EXPECT_TRUE(std::isfinite(s.LoopDivisor()));
    EXPECT_GE(s.LoopDivisor(), 1666.0f);
    EXPECT_LE(s.LoopDivisor(), 1667.0f);
    EXPECT_EQ(s.AutoBitRate(), 1);
}

// A zero bit rate makes the bandwidth zero: the divisor must not become 0 / 0.
TEST(JitterSettings, ZeroBitRateKeepsTheDivisorFinite)
{
    JitterSettings s;
    s.SetBitRate(0.0f);
    EXPECT_EQ(s.LoopBandwidth(), 0.0f);
    s.SetLoopBandwidth(1e6f);
    s.SetLoopDivisor(500.0f);
    s.SetLoopBandwidth(3.0f);
    EXPECT_EQ(s.LoopDivisor(), 500.0f);
    EXPECT_EQ(s.LoopBandwidth(), 0.0f);
    EXPECT_FALSE(std::isnan(s.MaxNaturalFrequency()));
}

TEST(JitterSettings, OnlyANewBitRateSwitchesAutomaticBitRateOff)
{
    JitterSettings s;
    s.SetBitRate(s.BitRate());
    EXPECT_EQ(s.AutoBitRate(), 1) << "the current rate again changes nothing";
    s.SetLoopDivisor(100.0f);
    s.SetLoopBandwidth(1e6f);
    s.SetPllNaturalFrequency(1e7f);
    s.SetUpperBandwidth(1e7f);
    EXPECT_EQ(s.AutoBitRate(), 1);
    s.SetBitRate(1e9f);
    EXPECT_EQ(s.AutoBitRate(), 0);
}

TEST(JitterSettings, ChangedFlagRisesOnlyOnARealChangeOfTrackingValues)
{
    JitterSettings s;
    s.SetClockTracking(0);
    s.SetAuxTracking1(0);
    s.SetAuxTrackingFlag(0);
    s.SetBitRate(1e9f);
    s.SetThresholdPercent(47.0f);
    EXPECT_FALSE(s.SettingsChanged());
    s.SetClockTracking(1);
    EXPECT_TRUE(s.SettingsChanged());
    s.SetSettingsChanged(false);
    s.SetPllNaturalFrequency(1e7f);
    EXPECT_TRUE(s.SettingsChanged());
    s.SetSettingsChanged(false);
    s.SetPllNaturalFrequency(1e7f);
    EXPECT_FALSE(s.SettingsChanged());
    s.SetAuxTracking3(4);
    EXPECT_TRUE(s.SettingsChanged());
}

TEST(JitterSettings, NaturalFrequencyKeepsTheLoopWithinItsBandwidthLimits)
{
    JitterSettings s;
    s.SetBitRate(2.5e9f);
    const float k = s.DampingFactorK();
    EXPECT_NEAR(k, std::sqrt(2.0 + std::sqrt(5.0)), 1e-3);  // damping 0.707
    s.SetPllNaturalFrequency(1e12f);
    EXPECT_EQ(s.PllNaturalFrequency(), JitterSettings::Round7(s.MaxNaturalFrequency()));
    s.SetPllNaturalFrequency(1.0f);
    EXPECT_EQ(s.PllNaturalFrequency(), JitterSettings::Round7(s.MinNaturalFrequency()));
    EXPECT_NEAR(s.PllNaturalFrequency() * k, 2.5e6, 1.0);
}

TEST(JitterSettings, GappedBandwidthModeKeepsLoopBelowUpperBandwidth)
{
    JitterSettings s;
    s.SetBitRate(1e9f);
    s.SetBandwidthMode(2);
    s.SetUpperBandwidth(3e7f);
    EXPECT_EQ(s.UpperBandwidth(), 3e7f);
    s.SetLoopBandwidth(4e7f);
    EXPECT_EQ(s.LoopBandwidth(), 3e7f - s.BandwidthGap());
    EXPECT_EQ(s.BandwidthGap(), 1e7f);
    // The upper bandwidth cannot come closer to the loop than the gap.
    s.SetUpperBandwidth(1e6f);
    EXPECT_EQ(s.UpperBandwidth(), s.LoopBandwidth() + s.BandwidthGap());
}

TEST(JitterSettings, HistogramResolutionStaysAllocatableAndNaNIsRefused)
{
    JitterSettings s;
    s.SetHistResolution(0.02f);
    EXPECT_EQ(s.HistResolution(), 0.02f);
    s.SetHistResolution(0.0f);
    EXPECT_EQ(s.HistResolution(), 1e-4f);
    s.SetHistResolution(-3.0f);
    EXPECT_EQ(s.HistResolution(), 1e-4f);
    s.SetHistResolution(7.0f);
    EXPECT_EQ(s.HistResolution(), 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    s.SetBitRate(nan);
    s.SetPllDamping(nan);
    s.SetHistResolution(nan);
    EXPECT_EQ(s.HistResolution(), 1.0f);
    EXPECT_FALSE(std::isnan(s.BitRate()));
    EXPECT_FALSE(std::isnan(s.PllDamping()));
}

} // namespace
} // namespace osc::jitter
