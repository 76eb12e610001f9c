#pragma once
// A fixed number of equal bins over the range of a window of single-precision samples,
// with the peak ranges of its counts and the statistics and level estimators read from
// them. Bin i covers [minValue + i*binWidth, minValue + (i+1)*binWidth); the last bin
// also takes maxValue. NaN samples are stored but never binned.
//
// The implementation is split by concern: Histogram.cpp (construction, binning),
// HistogramPeaks.cpp (peak ranges and widths), HistogramStatistics.cpp (figures).
#include "plugins/jitter/HistAverage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace osc::jitter {

class Histogram {
public:
    using PeakRange = std::pair<std::int32_t, std::int32_t>;  // first bin, last bin

    static constexpr std::size_t kMaxSamples = 1000000;
    static constexpr std::int32_t kAverageDepth = 10;

    // Crossings of a peak at a level, in sample units.
    struct Crossing {
        float width = 0.0f;       // right crossing - left crossing
        float left = 0.0f;
        float right = 0.0f;
        float rightSlope = 0.0f;  // bin width per count on the falling side
    };

    // A negative bin count or sample count gives an empty histogram without bins.
    Histogram() = default;
    Histogram(std::int32_t bins, const std::vector<float>& data, std::int32_t start, std::int32_t count);
    Histogram(std::int32_t bins, const std::vector<float>& data);
    Histogram(std::int32_t bins, const std::vector<double>& data);
    Histogram(std::int32_t bins, const float* data, std::int32_t n);
    Histogram(std::int32_t bins, const std::array<float, 8>& data, std::int32_t start, std::int32_t count);
    Histogram(std::int32_t bins, const std::array<float, 8>& data);

    // --- window ------------------------------------------------------------------------
    void AddSample(float value);
    void AddSamples(const std::vector<float>& values);
    void Rebuild(bool restart);
    // Takes a count list for the bins as they are (cut or padded with zeros to the bin
    // count) and recomputes the total and the peak ranges from it; range and samples stay.
    void AssignCounts(const std::vector<std::int32_t>& counts);

    // --- fields ------------------------------------------------------------------------
    float BinWidth() const { return binWidth_; }
    void SetBinWidth(float v) { binWidth_ = v; }
    std::int32_t TotalCount() const { return totalCount_; }
    void SetTotalCount(std::int32_t v) { totalCount_ = v; }
    float MinValue() const { return minValue_; }
    void SetMinValue(float v) { minValue_ = v; }
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float v) { maxValue_ = v; }
    float TwoLevelThreshold() const { return twoLevelThreshold_; }
    void SetTwoLevelThreshold(float v) { twoLevelThreshold_ = v; }
    float TwoLevelFraction() const { return twoLevelFraction_; }
    std::int32_t WindowLength() const { return windowLength_; }
    void SetWindowLength(std::int32_t v) { windowLength_ = v; }
    std::int32_t BinCount() const { return static_cast<std::int32_t>(counts_.size()); }
    const std::vector<std::int32_t>& Counts() const { return counts_; }
    const std::vector<float>& Samples() const { return samples_; }
    const std::vector<PeakRange>& Peaks() const { return peaks_; }
    const HistAverage& Averager() const { return average_; }
    HistAverage& Averager() { return average_; }

    // --- peak ranges (HistogramPeaks.cpp) ------------------------------------------------
    // Bins whose count reaches mean + 2 standard deviations, grouped when close; fewer
    // than two groups give the outer edges of the occupied part instead.
    std::vector<PeakRange> FindPeaks(std::vector<std::int32_t> counts, std::int32_t first, std::int32_t n) const;
    float CountDeviation(std::int32_t first, std::int32_t n, const std::function<bool(float)>& accept,
                         float mean) const;
    // The bins where a peak of the range falls to percent of its height; level receives
    // that height.
    PeakRange LevelCrossings(std::int32_t percent, std::int32_t first, std::int32_t n, float& level) const;
    Crossing CrossingWidth(std::int32_t left, std::int32_t widthBins, float level) const;
    float DominantPeakWidth() const;

    // --- figures (HistogramStatistics.cpp) ---------------------------------------------
    float BinCentre(std::int32_t i) const;
    float Mean(std::int32_t first, std::int32_t n) const;
    float Mean() const { return Mean(0, BinCount()); }
    float StdDev(std::int32_t first, std::int32_t n) const;
    float StdDev() const { return StdDev(0, BinCount()); }
    float Rms(std::int32_t first, std::int32_t n) const;
    float Rms() const { return Rms(0, BinCount()); }
    float WeightedSum(std::int32_t first, std::int32_t n) const;
    float WeightedSum() const { return WeightedSum(0, BinCount()); }
    float Percentile(float p, std::int32_t first, std::int32_t n) const;
    float Percentile(float p) const { return Percentile(p, 0, BinCount()); }
    float Median() const { return Percentile(50.0f); }
    float CountBetween(float lo, float width) const;
    float FractionWithinSigma(std::int32_t k) const;
    std::int32_t MaxCount() const;
    float ModeValue() const;
    float FirstOccupiedCentre() const;
    float LastOccupiedCentre() const;
    float OccupiedSpan() const;
    float MeanCountPerBin() const;
    float MeanCount(std::int32_t first, std::int32_t end) const;
    std::int32_t PeakCount() const { return static_cast<std::int32_t>(peaks_.size()); }
    bool IsTwoLevel() const { return twoLevelThreshold_ <= twoLevelFraction_; }
    float BaseMode() const;
    float TopMode() const;
    float Base() const;
    float Top() const;
    float Amplitude() const;
    float BaseLevel() const;
    float TopLevel() const;
    float MidLevel() const;

private:
    void Init(std::int32_t bins);
    void StoreWindow(const float* data, std::size_t n);
    void TrimToNewest();
    // The valid part [first, end) of a bin range.
    std::pair<std::int32_t, std::int32_t> ClipRange(std::int32_t first, std::int32_t n) const;
    // Index of the first bin of [first, end) holding the range's largest count.
    std::int32_t FirstFullest(std::int32_t first, std::int32_t end) const;
    bool HalfIsFlat(std::int32_t first, std::int32_t end) const;
    bool HasData() const { return !counts_.empty() && totalCount_ > 0; }

    float binWidth_ = 0.0f;
    std::int32_t totalCount_ = 0;
    float minValue_ = 0.0f;
    float maxValue_ = 0.0f;
    float twoLevelThreshold_ = 0.05f;
    HistAverage average_;
    std::vector<std::int32_t> counts_;
    std::int32_t windowLength_ = 0;
    float twoLevelFraction_ = 0.0f;
    std::vector<float> samples_;
    std::vector<PeakRange> peaks_;
};

} // namespace osc::jitter
