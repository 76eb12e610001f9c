#pragma once
// The eye stage: folds a record on its recovered clock (shifted by the mean TIE) into a
// 256-level x 1920-column eye, alone or accumulated over records, measures it and hands
// out a display raster (turned a quarter, eight grey steps, framed). A second pipeline
// does the same on the column matrix.
#include "plugins/jitter/EyeMatrix.h"
#include "plugins/jitter/EyeMeasure.h"
#include "plugins/jitter/EyeRaster.h"
#include "plugins/jitter/SignalRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace osc::jitter {

class EyeDiagram {
public:
    static constexpr std::int32_t kLevels = 256;
    static constexpr std::int32_t kColumns = 1920;
    static constexpr std::int32_t kMaxUpsample = 10;
    static constexpr std::int32_t kModeAccumulate = 1;

    explicit EyeDiagram(float keyTolerance = 0.1f) : keyTolerance_(keyTolerance) {}

    // --- raster pipeline ---------------------------------------------------------------
    EyeRaster ComputeEye(SignalRecord& record);
    // The raster of this record alone; empty (nothing changed) when the record has no
    // samples, no TIE, no recovered clock or no unit interval.
    EyeRaster PrepareEyeRaster(SignalRecord& record);
    EyeRaster AccumulateEyeRaster(SignalRecord& record);
    void MeasureEye(const SignalRecord& record);

    // --- column-matrix pipeline ----------------------------------------------------------
    EyeMatrix ComputeEyeMatrix(SignalRecord& record);
    EyeMatrix PrepareEyeMatrix(SignalRecord& record);
    EyeMatrix AccumulateEyeMatrix(SignalRecord& record);
    void MeasureEyeMatrix(const SignalRecord& record);
    static EyeWidthAndCrossing MeasureMatrixWidthAndCrossing(const EyeMatrix& matrix,
                                                             const std::vector<std::int32_t>& histogram,
                                                             std::int32_t zero, std::int32_t one);
    void StoreMatrix(const EyeMatrix& matrix);
    EyeMatrix GetMatrix() const { return matrixStore_; }

    // --- helpers -----------------------------------------------------------------------------
    static std::vector<float> UpsampleLinear(const std::vector<float>& values, std::int32_t start, std::int32_t& n,
                                             std::int32_t k);
    static float EyeSpanInUi(float uiSamples, float sampleRate, std::int32_t count);
    static std::int32_t RoundHalfAway(double x);

    // --- results and state ---------------------------------------------------------------
    float EyeWidth() const { return eyeWidth_; }
    float EyeHeight() const { return eyeHeight_; }
    float ZeroLevel() const { return zeroLevel_; }
    float OneLevel() const { return oneLevel_; }
    float EyeAmplitude() const { return eyeAmplitude_; }
    float QFactor() const { return qFactor_; }
    float StoredKey() const { return storedKey_; }
    float ExtinctionRatio() const { return extinctionRatio_; }
    float EyeCrossRatio() const { return eyeCrossRatio_; }
    const std::vector<std::int32_t>& CentreHistogram() const { return centreHistogram_; }
    std::int32_t UpsampleFactor() const { return upsampleFactor_; }
    std::int32_t AccumulatedCount() const { return accumulatedCount_; }
    std::int32_t EyeMode() const { return eyeMode_; }
    void SetEyeMode(std::int32_t mode) { eyeMode_ = mode; }
    float KeyTolerance() const { return keyTolerance_; }
    // The time-mirrored copy of the last raster, which the measurements read.
    const std::optional<EyeRaster>& RasterStore() const { return rasterStore_; }

private:
    struct Fold {
        std::vector<float> positions;
        float span = 0.0f;
        float ui = 0.0f;
        std::int32_t factor = 1;
        std::int32_t window = 0;
    };
    // Fold positions, upsampling and window length of a record; false when undefined.
    bool PlanFold(const SignalRecord& record, Fold& fold) const;
    void StoreResults(const EyeLevels& levels, const std::optional<EyeWidthAndCrossing>& width,
                      const SignalRecord& record);

    float eyeWidth_ = 0.0f;
    float eyeHeight_ = 0.0f;
    float zeroLevel_ = 0.0f;
    float oneLevel_ = 0.0f;
    float eyeAmplitude_ = 0.0f;
    float qFactor_ = 0.0f;
    float storedKey_ = 0.0f;
    float extinctionRatio_ = 0.0f;
    float eyeCrossRatio_ = 0.0f;
    std::vector<std::int32_t> centreHistogram_;
    std::int32_t upsampleFactor_ = 0;
    std::int32_t accumulatedCount_ = 0;
    std::int32_t eyeMode_ = 0;
    std::optional<EyeRaster> rasterStore_;
    // The accumulation in the built orientation; rasterStore_ is its mirrored copy.
    std::optional<EyeRaster> accumulation_;
    float keyTolerance_ = 0.1f;
    EyeMatrix matrixStore_;
};

} // namespace osc::jitter
