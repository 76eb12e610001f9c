#pragma once
// What the tail-fit and normalised-Q-scale methods keep of a run: total, deterministic and
// random jitter, total jitter at a bit error ratio of 1e-12, and the Q-scale and bathtub
// curve data. Each method reports them through its own GetComponents.
#include "plugins/jitter/CurveSet.h"
#include "plugins/jitter/DecompositionResult.h"
#include "plugins/jitter/JitterAnalyzer.h"

#include <utility>

namespace osc::jitter {

class SignalRecord;

class DecompositionAnalyzer : public JitterAnalyzer {
public:
    float Tj() const { return tj_; }
    float Dj() const { return dj_; }
    float Rj() const { return rj_; }
    float TjAtBer() const { return tjAtBer_; }
    void SetTj(float v) { tj_ = v; }
    void SetDj(float v) { dj_ = v; }
    void SetRj(float v) { rj_ = v; }
    void SetTjAtBer(float v) { tjAtBer_ = v; }
    const CurveSet& QScaleCurves() const { return qScaleCurves_; }
    const CurveSet& BathtubCurves() const { return bathtubCurves_; }
    void SetQScaleCurves(CurveSet c) { qScaleCurves_ = std::move(c); }
    void SetBathtubCurves(CurveSet c) { bathtubCurves_ = std::move(c); }

protected:
    DecompositionAnalyzer() = default;
    // Keeps a run's figures and curves here and its figures in the record's jitter result.
    void Keep(const DecompositionResult& r, SignalRecord& record);

    float tj_ = 0.0f;
    float dj_ = 0.0f;
    float rj_ = 0.0f;
    float tjAtBer_ = 0.0f;
    CurveSet qScaleCurves_;
    CurveSet bathtubCurves_;
};

} // namespace osc::jitter
