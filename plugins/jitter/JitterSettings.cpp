#include "plugins/jitter/JitterSettings.h"

#include <cmath>

namespace osc::jitter {

namespace {

// In this bandwidth mode the loop bandwidth stays a fixed gap below the upper bandwidth.
constexpr std::int32_t kBandwidthModeGapped = 2;

template <typename T>
T ClampTo(T x, const Range<T>& r)
{
    if (x > r.hi) return r.hi;
    if (x < r.lo) return r.lo;
    return x;
}

float RoundTo(float x, double scale)
{
    return static_cast<float>(std::round(static_cast<double>(x) * scale) / scale);
}

// Setters keep their value on a NaN request: a NaN passes every clamp and would poison
// the derived loop settings.
bool Rejected(float x) { return std::isnan(x); }

} // namespace

float JitterSettings::Round7(float x) { return RoundTo(x, 1e7); }
float JitterSettings::Round3(float x) { return RoundTo(x, 1e3); }

JitterSettings::JitterSettings()
{
    upperBandwidth_ = MaxLoopBandwidth();
    ApplyLoopBandwidthRule(bitRate_ / loopDivisor_);
}

// --- bounds -----------------------------------------------------------------------------

float JitterSettings::MaxLoopBandwidth() const { return Round7(bitRate_ / 20.0f); }
float JitterSettings::MinLoopBandwidth() const { return Round7(bitRate_ / 1000000.0f); }
float JitterSettings::BandwidthGap() const { return Round7(bitRate_ / 1000.0f * 10.0f); }

float JitterSettings::DampingFactorK() const
{
    const float a = 1.0f + 2.0f * pllDamping_ * pllDamping_;
    return std::sqrt(a + std::sqrt(a * a + 1.0f));
}

float JitterSettings::MaxNaturalFrequency() const { return bitRate_ / 2.5f / DampingFactorK(); }
float JitterSettings::MinNaturalFrequency() const { return bitRate_ / 1000.0f / DampingFactorK(); }

// --- clamp functions --------------------------------------------------------------------

float JitterSettings::ClampBitRate(float x) const { return ClampTo(Round7(x), kSettingLimits.bitRate); }
float JitterSettings::ClampLoopDivisor(float x) const
{
    return ClampTo(std::trunc(x), kSettingLimits.loopDivisor);
}
float JitterSettings::ClampPllDamping(float x) const { return ClampTo(Round3(x), kSettingLimits.pllDamping); }
float JitterSettings::ClampHysteresisPercent(float x) const
{
    return ClampTo(Round3(x), kSettingLimits.hysteresisPercent);
}
float JitterSettings::ClampAuxValue2(float x) const
{
    return Round7(ClampTo(Round7(x), kSettingLimits.auxValue2));
}
float JitterSettings::ClampMidPercent(float x) const { return ClampTo(std::trunc(x), kSettingLimits.midPercent); }
float JitterSettings::ClampHighPercent(float x) const { return ClampTo(std::trunc(x), kSettingLimits.highPercent); }
float JitterSettings::ClampLowPercent(float x) const { return ClampTo(std::trunc(x), kSettingLimits.lowPercent); }
std::int32_t JitterSettings::ClampBerExponent(std::int32_t x) const { return ClampTo(x, kSettingLimits.berExponent); }
float JitterSettings::ClampHistResolution(float x) const { return ClampTo(x, kSettingLimits.histResolution); }

float JitterSettings::ClampPllNaturalFrequency(float x) const
{
    float g = Round7(x);
    const float hi = MaxNaturalFrequency();
    const float lo = MinNaturalFrequency();
    if (g > hi) {
        g = hi;
    } else if (g < lo) {
        g = lo;
    }
    return Round7(g);
}

float JitterSettings::ClampLoopBandwidth(float x, float upper) const
{
    const float r = Round7(x);
    if (r > upper) return upper;
    return std::fmax(r, MinLoopBandwidth());
}

float JitterSettings::ClampUpperBandwidth(float x, float lower) const
{
    const float r = Round7(x);
    const float upper = MaxLoopBandwidth();
    if (r > upper) return upper;
    return std::fmax(r, lower);
}

// --- bit rate and loop ------------------------------------------------------------------

void JitterSettings::ApplyLoopBandwidthRule(float requested)
{
    const float upper = bandwidthMode_ == kBandwidthModeGapped ? upperBandwidth_ - BandwidthGap()
                                                               : MaxLoopBandwidth();
    const float result = ClampLoopBandwidth(requested, upper);
    if (result == loopBandwidth_) return;
    loopBandwidth_ = result;
    // A zero bit rate gives a zero bandwidth: 0 / 0 has no divisor to derive, so the
    // divisor keeps its last valid value.
    const float divisor = bitRate_ / result;
    if (!std::isnan(divisor)) {
        loopDivisor_ = ClampLoopDivisor(divisor);
    }
}

void JitterSettings::SetBitRate(float x)
{
    if (Rejected(x)) return;
    const float v = ClampBitRate(x);
    if (v == bitRate_) return;
    bitRate_ = v;
    const Range<float> bounds{Round7(v / 1000000.0f), Round7(v / 20.0f)};
    loopBandwidth_ = ClampTo(Round7(v / loopDivisor_), bounds);
    autoBitRate_ = 0;
}

void JitterSettings::SetLoopDivisor(float x)
{
    if (Rejected(x)) return;
    const float v = ClampLoopDivisor(x);
    if (v == loopDivisor_) return;
    loopDivisor_ = v;
    loopBandwidth_ = ClampTo(Round7(bitRate_ / v), Range<float>{MinLoopBandwidth(), MaxLoopBandwidth()});
}

void JitterSettings::SetLoopBandwidth(float x)
{
    if (Rejected(x)) return;
    ApplyLoopBandwidthRule(x);
}

void JitterSettings::SetUpperBandwidth(float x)
{
    if (Rejected(x)) return;
    float v;
    if (bandwidthMode_ == kBandwidthModeGapped) {
        v = ClampUpperBandwidth(x, loopBandwidth_ + BandwidthGap());
    } else {
        v = ClampTo(Round7(x), Range<float>{MinLoopBandwidth(), MaxLoopBandwidth()});
    }
    if (v != upperBandwidth_) upperBandwidth_ = v;
}

void JitterSettings::SetPllDamping(float x)
{
    if (!Rejected(x)) pllDamping_ = ClampPllDamping(x);
}

void JitterSettings::SetPllNaturalFrequency(float x)
{
    if (Rejected(x)) return;
    const float v = ClampPllNaturalFrequency(x);
    if (v == pllNaturalFrequency_) return;
    pllNaturalFrequency_ = v;
    settingsChanged_ = true;
}

void JitterSettings::RaiseIfChanged(std::int32_t& field, std::int32_t v)
{
    if (field == v) return;
    field = v;
    settingsChanged_ = true;
}

void JitterSettings::SetClockTracking(std::int32_t v) { RaiseIfChanged(clockTracking_, v); }
void JitterSettings::SetAuxTracking1(std::int32_t v) { RaiseIfChanged(auxTracking1_, v); }
void JitterSettings::SetAuxTracking2(std::int32_t v) { RaiseIfChanged(auxTracking2_, v); }
void JitterSettings::SetAuxTracking3(std::int32_t v) { RaiseIfChanged(auxTracking3_, v); }

void JitterSettings::SetAuxTrackingFlag(std::uint8_t v)
{
    if (auxTrackingFlag_ == v) return;
    auxTrackingFlag_ = v;
    settingsChanged_ = true;
}

// --- edges, levels, histograms ------------------------------------------------------------

void JitterSettings::SetHysteresisPercent(float x)
{
    if (!Rejected(x)) hysteresisPercent_ = ClampHysteresisPercent(x);
}
void JitterSettings::SetThresholdPercent(float x)
{
    if (!Rejected(x)) thresholdPercent_ = ClampMidPercent(x);
}
void JitterSettings::SetHighPercent(float x)
{
    if (!Rejected(x)) highPercent_ = ClampHighPercent(x);
}
void JitterSettings::SetLowPercent(float x)
{
    if (!Rejected(x)) lowPercent_ = ClampLowPercent(x);
}
void JitterSettings::SetAuxPercent(float x)
{
    if (!Rejected(x)) auxPercent_ = ClampMidPercent(x);
}
void JitterSettings::SetAuxValue2(float x)
{
    if (!Rejected(x)) auxValue2_ = ClampAuxValue2(x);
}
void JitterSettings::SetPjThresholdPercent(float x)
{
    if (Rejected(x)) return;
    pjThresholdPercent_ = x < kSettingLimits.minPjThresholdPercent ? kSettingLimits.minPjThresholdPercent : x;
}
void JitterSettings::SetHistResolution(float x)
{
    if (!Rejected(x)) histResolution_ = ClampHistResolution(x);
}
void JitterSettings::SetBerExponent(std::int32_t v) { berExponent_ = ClampBerExponent(v); }

void JitterSettings::SetAuxText1(const std::string& v)
{
    if (v != auxText1_) auxText1_ = v;
}
void JitterSettings::SetAuxText2(const std::string& v)
{
    if (v != auxText2_) auxText2_ = v;
}

} // namespace osc::jitter
