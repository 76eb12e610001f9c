#include "plugins/jitter/EyeDiagram.h"

#include "plugins/jitter/SpectrumEstimate.h"

#include <cmath>

namespace osc::jitter {

std::int32_t EyeDiagram::RoundHalfAway(double x)
{
    return static_cast<std::int32_t>(x > 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

float EyeDiagram::EyeSpanInUi(float u, float s, std::int32_t c)
{
    const auto ui = static_cast<float>(static_cast<double>(u / s) * 1e12);
    const std::int32_t j = RoundHalfAway(static_cast<double>(ui * static_cast<float>(c) / 10.0f));
    return 10.0f * static_cast<float>(j) / ui;
}

std::vector<float> EyeDiagram::UpsampleLinear(const std::vector<float>& values, std::int32_t start, std::int32_t& n,
                                              std::int32_t k)
{
    std::vector<float> out = osc::jitter::UpsampleLinear(values, start, n, k);
    n = static_cast<std::int32_t>(out.size());
    return out;
}

bool EyeDiagram::PlanFold(const SignalRecord& r, Fold& fold) const
{
    // Without samples, TIE, clock or unit interval the fold has no offset, span or window.
    if (r.SampleCount() < 2 || r.tie.empty() || r.recoveredClock.empty() || !(r.uiSamples > 0.0f)
        || !(r.SampleRate() > 0.0f)) {
        return false;
    }
    float sum = 0.0f;
    for (double v : r.tie) sum = static_cast<float>(static_cast<double>(sum) + v);
    const float mean = sum / static_cast<float>(r.tie.size());
    fold.span = EyeSpanInUi(r.uiSamples, r.SampleRate(), 2);
    fold.ui = r.uiSamples;
    fold.factor = 1;
    if (fold.ui < 256.0f) {
        fold.factor = std::min(kMaxUpsample, static_cast<std::int32_t>(std::ceil(256.0f / fold.ui)));
    }
    fold.positions.resize(r.recoveredClock.size());
    for (std::size_t k = 0; k < r.recoveredClock.size(); ++k) {
        const float p = static_cast<float>(r.recoveredClock[k]) + mean;
        fold.positions[k] = fold.factor > 1 ? p * static_cast<float>(fold.factor) : p;
    }
    if (fold.factor > 1) fold.ui *= static_cast<float>(fold.factor);
    fold.window = static_cast<std::int32_t>(std::ceil(std::fmaf(fold.span, fold.ui, 1.0f)));
    return fold.window >= 2;
}

EyeRaster EyeDiagram::PrepareEyeRaster(SignalRecord& r)
{
    Fold fold;
    if (!PlanFold(r, fold)) return EyeRaster();
    upsampleFactor_ = fold.factor;
    // The upsampled record is read through the source, never materialised: a long record at
    // ten times its length would not fit.
    const SampleSource source(r.Samples(), r.SampleCount(), fold.factor);
    EyeRaster raster = BuildEyeRaster(kLevels, kColumns, kLevels, fold.window, source, fold.positions, 0.0f, 1.0f,
                                      static_cast<std::int32_t>(fold.positions.size()), centreHistogram_);
    r.eyeColumnTime = (1.0f / r.SampleRate()) / static_cast<float>(kColumns) * fold.span * fold.ui
                      / static_cast<float>(upsampleFactor_);
    return raster;
}

EyeRaster EyeDiagram::AccumulateEyeRaster(SignalRecord& r)
{
    if (r.eyeKey <= 0.0f) return EyeRaster();
    EyeRaster raster = PrepareEyeRaster(r);
    if (raster.Empty()) return raster;
    if (keyTolerance_ >= std::fabs(storedKey_ / r.eyeKey - 1.0f)) {
        if (accumulation_ && accumulation_->Width() == raster.Width() && accumulation_->Height() == raster.Height()) {
            accumulatedCount_ += r.eyeCount;
            AddRaster(*accumulation_, raster);
        } else {
            storedKey_ = r.eyeKey;
            accumulatedCount_ = r.eyeCount;
            accumulation_ = std::move(raster);
        }
    } else {
        accumulation_ = std::move(raster);
        storedKey_ = r.eyeKey;
    }
    return *accumulation_;
}

void EyeDiagram::StoreResults(const EyeLevels& levels, const std::optional<EyeWidthAndCrossing>& width,
                              const SignalRecord& r)
{
    if (width) {
        eyeWidth_ = r.eyeColumnTime * width->widthColumns;
        eyeCrossRatio_ = width->crossPercent;
    }
    eyeHeight_ = levels.eyeHeight / 1000.0f;
    // Levels are published as (index - 1) / 1000, the scale the result texts expect.
    zeroLevel_ = static_cast<float>(levels.zero - 1) / 1000.0f;
    oneLevel_ = static_cast<float>(levels.one - 1) / 1000.0f;
    eyeAmplitude_ = static_cast<float>(levels.amplitude) / 1000.0f;
    qFactor_ = levels.qFactor;
    extinctionRatio_ = levels.extinctionRatio;
}

void EyeDiagram::MeasureEye(const SignalRecord& r)
{
    const EyeLevels levels = EyeMeasure::MeasureEyeLevels(centreHistogram_);
    std::optional<EyeWidthAndCrossing> width;
    // An empty store keeps the previous width and crossing.
    if (rasterStore_ && !rasterStore_->Empty()) {
        width = EyeMeasure::MeasureEyeWidthAndCrossing(*rasterStore_, centreHistogram_, levels.zero, levels.one);
    }
    StoreResults(levels, width, r);
}

EyeRaster EyeDiagram::ComputeEye(SignalRecord& r)
{
    EyeRaster x = eyeMode_ == kModeAccumulate ? AccumulateEyeRaster(r) : PrepareEyeRaster(r);
    // Nothing folded (no data, or accumulation refused): the previous results stay.
    if (x.Empty()) return x;
    rasterStore_ = MirrorRaster(x, false, true);
    MeasureEye(r);
    EyeRaster rotated = RotateRaster(x);
    const EyeRaster d = QuantizeRaster(rotated);
    return FrameRaster(d);
}

} // namespace osc::jitter
