#pragma once
// The parameters of a jitter analysis. Most numeric setters round and clamp to
// kSettingLimits; bit rate, loop divisor and loop bandwidth are kept consistent; the
// setters of values that invalidate accumulated data raise SettingsChanged() so the next
// analysis starts its accumulation afresh.
#include "plugins/jitter/SettingLimits.h"

#include <cstdint>
#include <string>

namespace osc::jitter {

class JitterSettings {
public:
    // The bit rate the settings start from before the first analysis measures one.
    static constexpr float kInitialBitRate = 2.5e9f;

    JitterSettings();

    // --- accumulated-data invalidation ---------------------------------------------
    bool SettingsChanged() const { return settingsChanged_; }
    void SetSettingsChanged(bool changed) { settingsChanged_ = changed; }

    // --- bit rate and clock-recovery loop --------------------------------------------
    float BitRate() const { return bitRate_; }
    void SetBitRate(float x);
    // Stores the measured bit rate as is (automatic bit rate after an analysis).
    void StoreMeasuredBitRate(float x) { bitRate_ = x; }
    float LoopDivisor() const { return loopDivisor_; }
    void SetLoopDivisor(float x);
    float LoopBandwidth() const { return loopBandwidth_; }
    void SetLoopBandwidth(float x);
    float UpperBandwidth() const { return upperBandwidth_; }
    void SetUpperBandwidth(float x);
    float PllDamping() const { return pllDamping_; }
    void SetPllDamping(float x);
    float PllNaturalFrequency() const { return pllNaturalFrequency_; }
    void SetPllNaturalFrequency(float x);
    std::uint8_t AutoBitRate() const { return autoBitRate_; }
    void SetAutoBitRate(std::uint8_t v) { autoBitRate_ = v; }
    std::int32_t ClockTracking() const { return clockTracking_; }
    void SetClockTracking(std::int32_t v);
    std::int32_t BandwidthMode() const { return bandwidthMode_; }
    void SetBandwidthMode(std::int32_t v) { bandwidthMode_ = v; }

    // --- edges, levels, histograms -------------------------------------------------
    float HysteresisPercent() const { return hysteresisPercent_; }
    void SetHysteresisPercent(float x);
    float ThresholdPercent() const { return thresholdPercent_; }
    void SetThresholdPercent(float x);
    float HighPercent() const { return highPercent_; }
    void SetHighPercent(float x);
    float LowPercent() const { return lowPercent_; }
    void SetLowPercent(float x);
    float PjThresholdPercent() const { return pjThresholdPercent_; }
    void SetPjThresholdPercent(float x);
    float HistResolution() const { return histResolution_; }
    void SetHistResolution(float x);
    std::int32_t TieHistogramBins() const { return tieHistogramBins_; }
    void SetTieHistogramBins(std::int32_t v) { tieHistogramBins_ = v; }
    std::int32_t Interpolation() const { return interpolation_; }
    void SetInterpolation(std::int32_t v) { interpolation_ = v; }
    std::int32_t BerExponent() const { return berExponent_; }
    void SetBerExponent(std::int32_t v);

    // --- values clients store and read back -----------------------------------------
    std::uint8_t AuxFlag1() const { return auxFlag1_; }
    void SetAuxFlag1(std::uint8_t v) { auxFlag1_ = v; }
    float AuxValue1() const { return auxValue1_; }
    void SetAuxValue1(float v) { auxValue1_ = v; }
    std::int32_t AuxFlags() const { return auxFlags_; }
    void SetAuxFlags(std::int32_t v) { auxFlags_ = v; }
    std::uint8_t AuxFlag2() const { return auxFlag2_; }
    void SetAuxFlag2(std::uint8_t v) { auxFlag2_ = v; }
    std::uint8_t AuxFlag3() const { return auxFlag3_; }
    void SetAuxFlag3(std::uint8_t v) { auxFlag3_ = v; }
    float AuxValue2() const { return auxValue2_; }
    void SetAuxValue2(float x);
    std::int32_t AuxInt1() const { return auxInt1_; }
    void SetAuxInt1(std::int32_t v) { auxInt1_ = v; }
    std::int32_t AuxInt2() const { return auxInt2_; }
    void SetAuxInt2(std::int32_t v) { auxInt2_ = v; }
    std::int32_t AuxInt3() const { return auxInt3_; }
    void SetAuxInt3(std::int32_t v) { auxInt3_ = v; }
    float AuxPercent() const { return auxPercent_; }
    void SetAuxPercent(float x);
    std::int32_t AuxTracking1() const { return auxTracking1_; }
    void SetAuxTracking1(std::int32_t v);
    std::int32_t AuxTracking2() const { return auxTracking2_; }
    void SetAuxTracking2(std::int32_t v);
    std::int32_t AuxTracking3() const { return auxTracking3_; }
    void SetAuxTracking3(std::int32_t v);
    std::int32_t AuxInt4() const { return auxInt4_; }
    void SetAuxInt4(std::int32_t v) { auxInt4_ = v; }
    std::uint8_t AuxFlag4() const { return auxFlag4_; }
    void SetAuxFlag4(std::uint8_t v) { auxFlag4_ = v; }
    std::uint8_t AuxFlag5() const { return auxFlag5_; }
    void SetAuxFlag5(std::uint8_t v) { auxFlag5_ = v; }
    std::int32_t AuxCount() const { return auxCount_; }
    void SetAuxCount(std::int32_t v) { auxCount_ = v; }
    float AuxValue3() const { return auxValue3_; }
    void SetAuxValue3(float v) { auxValue3_ = v; }
    std::uint8_t AuxTrackingFlag() const { return auxTrackingFlag_; }
    void SetAuxTrackingFlag(std::uint8_t v);
    std::uint8_t AuxFlag6() const { return auxFlag6_; }
    void SetAuxFlag6(std::uint8_t v) { auxFlag6_ = v; }
    std::uint8_t AuxFlag7() const { return auxFlag7_; }
    void SetAuxFlag7(std::uint8_t v) { auxFlag7_ = v; }
    std::uint8_t AuxFlag8() const { return auxFlag8_; }
    void SetAuxFlag8(std::uint8_t v) { auxFlag8_ = v; }
    std::uint8_t AuxFlag9() const { return auxFlag9_; }
    void SetAuxFlag9(std::uint8_t v) { auxFlag9_ = v; }
    const std::string& AuxText1() const { return auxText1_; }
    void SetAuxText1(const std::string& v);
    const std::string& AuxText2() const { return auxText2_; }
    void SetAuxText2(const std::string& v);
    std::int32_t AuxInt5() const { return auxInt5_; }
    void SetAuxInt5(std::int32_t v) { auxInt5_ = v; }

    // --- clamp functions: the value a setter would store, nothing stored -------------
    float ClampBitRate(float x) const;
    float ClampLoopDivisor(float x) const;
    float ClampPllDamping(float x) const;
    float ClampHysteresisPercent(float x) const;
    float ClampAuxValue2(float x) const;
    float ClampMidPercent(float x) const;   // auxPercent, thresholdPercent
    float ClampHighPercent(float x) const;
    float ClampLowPercent(float x) const;
    float ClampPllNaturalFrequency(float x) const;
    std::int32_t ClampBerExponent(std::int32_t x) const;
    float ClampHistResolution(float x) const;
    // Loop bandwidth below a caller-given upper bound and above MinLoopBandwidth().
    float ClampLoopBandwidth(float x, float upper) const;
    // Upper bandwidth above a caller-given lower bound and below MaxLoopBandwidth().
    float ClampUpperBandwidth(float x, float lower) const;

    // --- bounds derived from the bit rate ---------------------------------------------
    float MaxLoopBandwidth() const;
    float MinLoopBandwidth() const;
    float BandwidthGap() const;
    float DampingFactorK() const;
    float MaxNaturalFrequency() const;
    float MinNaturalFrequency() const;

    // Rounding helpers shared with the analysis (to 1e-7 and 1e-3, halves away from 0).
    static float Round7(float x);
    static float Round3(float x);

private:
    void ApplyLoopBandwidthRule(float requested);
    void RaiseIfChanged(std::int32_t& field, std::int32_t v);

    std::uint8_t auxFlag1_ = 1;
    float auxValue1_ = 1000000.0f;
    float bitRate_ = kInitialBitRate;
    float loopDivisor_ = 1667.0f;
    float pllDamping_ = 0.707f;
    std::uint8_t autoBitRate_ = 1;
    float hysteresisPercent_ = 20.0f;
    float pllNaturalFrequency_ = 0.0f;
    std::int32_t clockTracking_ = 0;
    std::int32_t auxFlags_ = 0;
    std::uint8_t auxFlag2_ = 1;
    std::uint8_t auxFlag3_ = 0;
    float auxValue2_ = 0.0f;
    std::int32_t auxInt1_ = 0;
    std::int32_t auxInt2_ = 0;
    std::int32_t auxInt3_ = 0;
    float auxPercent_ = 50.0f;
    std::int32_t auxTracking1_ = 0;
    std::int32_t auxTracking2_ = 0;
    std::int32_t auxTracking3_ = 0;
    std::int32_t auxInt4_ = 0;
    float thresholdPercent_ = 50.0f;
    float highPercent_ = 90.0f;
    float lowPercent_ = 10.0f;
    float pjThresholdPercent_ = 50.0f;
    std::uint8_t auxFlag4_ = 0;
    std::uint8_t auxFlag5_ = 0;
    std::int32_t auxCount_ = 127;
    float histResolution_ = 0.01f;
    std::int32_t tieHistogramBins_ = 3;
    std::int32_t interpolation_ = 1;
    float auxValue3_ = 50.0f;
    std::uint8_t auxTrackingFlag_ = 0;
    std::uint8_t auxFlag6_ = 0;
    float loopBandwidth_ = 0.0f;
    float upperBandwidth_ = 0.0f;
    std::uint8_t auxFlag7_ = 0;
    std::uint8_t auxFlag8_ = 0;
    std::uint8_t auxFlag9_ = 0;
    std::string auxText1_;
    std::string auxText2_;
    std::int32_t berExponent_ = 12;
    std::int32_t bandwidthMode_ = 0;
    std::int32_t auxInt5_ = 0;

    bool settingsChanged_ = false;
};

} // namespace osc::jitter
