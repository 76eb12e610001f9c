#pragma once
// Results of the spectral method: periodic and random jitter.
#include "plugins/jitter/JitterAnalyzer.h"
#include "plugins/jitter/JitterCurve.h"

#include <cstddef>
#include <vector>

namespace osc::jitter {

class SignalRecord;

class SpectrumAnalyzer : public JitterAnalyzer {
public:
    JitterComponents GetComponents() const override;
    // Runs the spectral method on a record, keeps its figures (also in the record's
    // JitterResult) and returns the display spectrum of the per-UI TIE in dB.
    std::vector<double> Analyze(SignalRecord& record);
    // The jitter spectrum of a record (refreshing the figures).
    JitterCurve SpectrumView(SignalRecord& record);

    // Amplitude spectrum of a (zero-padded); b (zero-padded) split into spectral lines
    // above f * (smallest + largest line) -> periodic peak-to-peak, and the rest -> RMS.
    static std::vector<double> AnalyzeTieSpectrum(std::vector<double>& a, std::vector<double>& b, float& pj,
                                                  float& rj, float f);
    // Fewer residual values than this give no spectrum.
    static constexpr std::size_t kMinValues = 1024;

    float Pj() const { return pj_; }
    float Rj() const { return rj_; }
    void SetPj(float v) { pj_ = v; }
    void SetRj(float v) { rj_ = v; }

private:
    float pj_ = 0.0f;
    float rj_ = 0.0f;
};

} // namespace osc::jitter
