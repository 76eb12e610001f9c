#pragma once
// Results of the spectral method: periodic and random jitter.
#include "JitterAnalyzer.h"
#include "JitterCurve.h"

namespace osc::jitter {

class SignalRecord;

class SpectrumAnalyzer : public JitterAnalyzer {
public:
    JitterComponents GetComponents() const override;
    // Runs the spectral method on a record and keeps its figures.
    bool Analyze(SignalRecord& record);
    // The jitter spectrum of a record.
    JitterCurve SpectrumView(const SignalRecord& record) const;

    float Pj() const { return pj_; }
    float Rj() const { return rj_; }
    void SetPj(float v) { pj_ = v; }
    void SetRj(float v) { rj_ = v; }

private:
    float pj_ = 0.0f;
    float rj_ = 0.0f;
};

} // namespace osc::jitter
