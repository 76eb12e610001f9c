#include "plugins/jitter/EyeDiagram.h"

#include <cmath>

namespace osc::jitter {

EyeMatrix EyeDiagram::PrepareEyeMatrix(SignalRecord& r)
{
    Fold fold;
    if (!PlanFold(r, fold)) return EyeMatrix();
    upsampleFactor_ = fold.factor;
    const SampleSource source(r.Samples(), r.SampleCount(), fold.factor);
    EyeMatrix m = BuildEyeMatrix(kLevels, kColumns, kLevels, fold.window, source, fold.positions, centreHistogram_,
                                 0.0f, 1.0f);
    r.eyeColumnTime = (1.0f / r.SampleRate()) / static_cast<float>(m.size()) * fold.span * fold.ui
                      / static_cast<float>(upsampleFactor_);
    return m;
}

EyeMatrix EyeDiagram::AccumulateEyeMatrix(SignalRecord& r)
{
    if (r.eyeKey <= 0.0f) return EyeMatrix();
    EyeMatrix m = PrepareEyeMatrix(r);
    if (m.empty()) return m;
    auto sameSize = [&] {
        return matrixStore_.size() == m.size() && !m.empty() && matrixStore_.front().size() == m.front().size();
    };
    if (keyTolerance_ >= std::fabs(storedKey_ / r.eyeKey - 1.0f)) {
        if (sameSize()) {
            accumulatedCount_ += r.eyeCount;
            AddMatrix(matrixStore_, m);
        } else {
            storedKey_ = r.eyeKey;
            accumulatedCount_ = r.eyeCount;
            matrixStore_ = std::move(m);
        }
    } else {
        matrixStore_ = std::move(m);
        storedKey_ = r.eyeKey;
    }
    return matrixStore_;
}

EyeWidthAndCrossing EyeDiagram::MeasureMatrixWidthAndCrossing(const EyeMatrix& m,
                                                              const std::vector<std::int32_t>& hist,
                                                              std::int32_t zero, std::int32_t one)
{
    const auto w = static_cast<std::int32_t>(m.size());
    const auto h = static_cast<std::int32_t>(m.empty() ? 0 : m.front().size());
    return EyeMeasure::MeasureWidthAndCrossing(
        w, h,
        [&](std::int32_t t, std::int32_t r) {
            const auto& column = m[static_cast<std::size_t>(t)];
            return static_cast<std::size_t>(r) < column.size() ? static_cast<double>(column[static_cast<std::size_t>(r)])
                                                               : 0.0;
        },
        hist, zero, one, true);
}

void EyeDiagram::MeasureEyeMatrix(const SignalRecord& r)
{
    const EyeLevels levels = EyeMeasure::MeasureEyeLevels(centreHistogram_);
    std::optional<EyeWidthAndCrossing> width;
    if (!matrixStore_.empty() && !matrixStore_.front().empty()) {
        width = MeasureMatrixWidthAndCrossing(matrixStore_, centreHistogram_, levels.zero, levels.one);
    }
    StoreResults(levels, width, r);
}

void EyeDiagram::StoreMatrix(const EyeMatrix& m)
{
    if (matrixStore_ != m) matrixStore_ = m;
}

EyeMatrix EyeDiagram::ComputeEyeMatrix(SignalRecord& r)
{
    EyeMatrix m = eyeMode_ == kModeAccumulate ? AccumulateEyeMatrix(r) : PrepareEyeMatrix(r);
    if (m.empty()) return m;
    StoreMatrix(m);
    MeasureEyeMatrix(r);
    EyeMatrix rotated = RotateMatrix(m);
    return FrameMatrix(QuantizeMatrix(rotated));
}

} // namespace osc::jitter
