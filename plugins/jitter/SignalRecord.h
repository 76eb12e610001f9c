#pragma once
// The record that passes between the stages of the jitter and eye analysis. Times are
// fractional sample positions and levels lie on the 0..256 sample scale unless a field
// says otherwise; dividing by the sample rate gives seconds.
//
// Copies share the sample buffer (it is never changed in place, only replaced), so copying
// a record of millions of samples is cheap and either copy may outlive the other.
#include "plugins/jitter/JitterCurve.h"
#include "plugins/jitter/JitterResult.h"
#include "plugins/jitter/TieBin.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace osc::jitter {

class SignalRecord {
public:
    static constexpr float kDefaultSampleRate = 5e10f;

    SignalRecord() = default;

    // --- samples ---------------------------------------------------------------------
    bool HasSampleBuffer() const { return samples_ != nullptr; }
    // The buffer's values; nullptr when the record has no buffer. Only the first
    // SampleCount() values are valid.
    const float* Samples() const { return samples_ ? samples_->data() : nullptr; }
    std::size_t BufferSize() const { return samples_ ? samples_->size() : 0; }
    std::int32_t SampleCount() const { return sampleCount_; }
    // Limits the valid samples (a longer record is cut); never beyond the buffer.
    void SetSampleCount(std::int32_t n);
    // Gives the record a new buffer holding values; all of them are valid.
    void SetSamples(std::vector<float> values);
    // Keeps an empty buffer and no valid samples.
    void DiscardSamples();

    // --- sample rate -----------------------------------------------------------------
    // The effective rate: the rate the samples were taken at times the interpolation
    // factor last applied.
    float SampleRate() const { return sampleRate_; }
    // The rate the samples were taken at; also the effective rate until an interpolation
    // factor is applied.
    void SetSampleRate(float rate);
    // Sets the effective rate to the acquisition rate times factor. Applying it again
    // (on the next analysis of the same record) gives the same rate instead of
    // compounding, so the accumulated TIE histogram is not reset by every run.
    void ApplyInterpolation(std::int32_t factor);

    // Releases every per-run result vector together with its storage.
    void ReleaseResults();

    // Clock recovery on this record's samples and levels (see ClockRecovery); true when a
    // clock was recovered, the record unchanged otherwise.
    bool RecoverClockEdges();
    // TIE of the recovered clock with its per-UI series and pattern split (see
    // TimeIntervalError); true when the TIE was replaced and accumulated.
    bool ComputeTieCore();
    // The accumulated TIE histogram (see TieGrid).
    void GrowTieGrid();
    void AccumulateTie();
    JitterCurve TieHistogramView() const;
    // The TIE per UI over time.
    JitterCurve TrendView() const;

    // --- settings copies, per-run results (written in place by the stages) ----------
    std::int32_t trackingMethod = 0;
    std::int32_t signalKind = 0;
    std::int32_t clockTracking = 0;
    std::vector<double> tie;
    std::vector<double> tiePerUi;
    std::vector<double> residualPerUi;
    std::vector<double> edges;
    std::vector<double> recoveredClock;
    std::vector<std::int32_t> edgeUiIndex;
    float tiePeakSamples = 0.0f;
    float ddjSamples = 0.0f;
    float isiSamples = 0.0f;
    float dcdSamples = 0.0f;
    std::int32_t eyeCount = 0;
    float eyeKey = 0.0f;
    float topLevel = 0.0f;
    float baseLevel = 0.0f;
    float pllNaturalFrequency = 0.0f;
    float loopBandwidth = 0.0f;
    float loopDivisor = 0.0f;
    float pllDamping = 0.0f;
    float pjThresholdPercent = 0.0f;
    std::int32_t patternLength = 0;
    float hysteresisPercent = 0.0f;
    float thresholdPercent = 0.0f;
    float highPercent = 0.0f;
    float lowPercent = 0.0f;
    float uiSamples = 0.0f;
    float histResolution = 0.01f;
    float tieBinWidth = 1.0f;
    float savedSampleRate = kDefaultSampleRate;
    float referenceUi = 0.0f;
    std::int32_t tieHistogramBins = 3;
    std::vector<TieBin> tieHistogram;
    float eyeColumnTime = 0.0f;
    std::int32_t interpolation = 0;
    JitterResult jitterResult;

private:
    std::shared_ptr<const std::vector<float>> samples_;
    std::int32_t sampleCount_ = 0;
    float sampleRate_ = kDefaultSampleRate;
    float acquisitionRate_ = kDefaultSampleRate;
};

} // namespace osc::jitter
